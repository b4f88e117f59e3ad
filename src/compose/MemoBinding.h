#pragma once

#include <QObject>
#include <QString>

#include "compose/LegendModel.h"

class QPlainTextEdit;
class QTextDocument;

// Binds the mail text field (`Memo1` of the main window) to the legend model. The field shows
// one paragraph per line; the model sees the text with CR LF line breaks. Every user edit
// reaches LegendModel::takeText; every rewrite by the model is applied to the field as a
// small edit, so the reader's cursor moves with the text, and a refused edit puts the cursor
// and selection back where they were before it. The field's own undo is switched off: undoing
// the program's rewrites behind the model's back would leave the legend out of step.
class MemoBinding : public QObject {
    Q_OBJECT
  public:
    // The field must outlive the binding; the model too.
    MemoBinding(QPlainTextEdit* memo, LegendModel& model, QObject* parent = nullptr);
    ~MemoBinding() override;

    // White, with a vertical scroll bar, "MS Sans Serif" 16 pixels high (or the nearest font).
    static void StyleMemo(QPlainTextEdit* memo);
    // A document's text with every paragraph break as CR LF.
    static QString ModelText(const QTextDocument& document);
    // The field's text in the model's form.
    QString memoText() const;

    // Position conversions, both counted from 0.
    int documentPosition(int modelIndex) const;
    int modelIndex(int documentPosition) const;

  private:
    void onContentsChange();
    void onTextChanged();
    void onCursorMoved();
    void applyRewrite(const LegendModel::Rewrite& rewrite);
    void rememberCursor();
    void restoreCursor();

    QPlainTextEdit* m_memo;
    QTextDocument* m_document;
    LegendModel& m_model;
    bool m_applying = false;  // the binding itself is changing the field
    bool m_pending = false;   // the field changed and the change is not handled yet
    int m_anchor = 0;         // the cursor as the user last left it, in the field's positions
    int m_position = 0;
};
