#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class Settings;

// The comment editor: a multi-line field above a strip with "&Properties", "&Ok" and
// "&Cancel". Created once and reused; Esc cancels. Its text carries the field's wraps as soft
// breaks, so a comment breaks into the lines the editor showed.
class TfrmComment : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 160;
    static constexpr int kStripHeight = 41;

    // The field takes its look from the drawing settings.
    explicit TfrmComment(const Settings& settings, QWidget* parent = nullptr);

    // The field takes the drawing settings' colours and font.
    void StyleEditor();
    // Does now what the first show would do short of making the native window (style, the
    // field's font, layout), so that showing the editor after a drawn arrow costs little more
    // than making and mapping its window. Called once at start.
    void prepare();
    // A text with CR LF breaks (soft breaks are dropped and the field wraps it anew).
    void setText(const QString& text);
    // The text with CR LF for typed breaks and CR CR LF where the field wrapped.
    QString Text() const;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* bnProperties = nullptr;
    QPushButton* bnOk = nullptr;
    QPushButton* bnCancel = nullptr;

  signals:
    // "&Properties": the drawing page is to be shown; the editor restyles itself afterwards.
    void propertiesRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    const Settings& m_settings;
};
