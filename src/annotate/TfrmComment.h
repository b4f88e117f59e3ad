#pragma once

#include <QDialog>
#include <functional>

#include "annotate/CommentStyle.h"

class QPlainTextEdit;
class QPushButton;

// The comment editor: a multi-line field above a strip with "&Properties", "&Ok" and
// "&Cancel". Created once and reused; Esc cancels. Its text carries the field's wraps as soft
// breaks, so a comment breaks into the lines the editor showed.
class TfrmComment : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 160;
    static constexpr int kStripHeight = 41;

    explicit TfrmComment(QWidget* parent = nullptr);

    // The drawing settings the field takes its look from.
    std::function<CommentStyle()> drawingSettings;
    // Shows the Properties dialog with only its drawing page; true on OK.
    std::function<bool()> showDrawingProperties;

    // The field takes the drawing settings' colours and font.
    void StyleEditor();
    // A text with CR LF breaks (soft breaks are dropped and the field wraps it anew).
    void SetText(const QString& text);
    // The text with CR LF for typed breaks and CR CR LF where the field wrapped.
    QString Text() const;

    void bnPropertiesClick();

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* bnProperties = nullptr;
    QPushButton* bnOk = nullptr;
    QPushButton* bnCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};
