/*
 * Keeps a QPlainTextEdit and the legend model in step. The field's document holds one paragraph
 * per line while the model holds CR LF breaks, so positions are converted through block numbers in
 * both directions. A user edit first raises contentsChange, which marks it pending, then
 * textChanged, which hands the whole text to the model. The model's own rewrites come back through
 * applyRewrite under the applying flag, so they are not fed back to the model. The cursor is
 * remembered after each handled change and put back when a rewrite restores a refused edit.
 */
#include "compose/MemoBinding.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Sets the flag for its lifetime and then puts back its earlier value rather than false, so a
// scope opened while the flag is already set does not clear it on exit.
class ApplyingScope {
  public:
    explicit ApplyingScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~ApplyingScope() { m_flag = m_was; }
    ApplyingScope(const ApplyingScope&) = delete;
    ApplyingScope& operator=(const ApplyingScope&) = delete;

  private:
    bool& m_flag;
    bool m_was;
};

// The document takes "\n" where the model has CR LF; setPlainText and insertText make each "\n" a
// paragraph break.
QString documentText(QString modelText) {
    modelText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return modelText;
}

}  // namespace

MemoBinding::MemoBinding(QPlainTextEdit* memo, LegendModel& model, QObject* parent)
    : QObject(parent), m_memo(memo), m_document(memo->document()), m_model(model) {
    StyleMemo(memo);
    {
        // The initial fill is the binding's own change, so it must not be marked pending or handed
        // to the model.
        const ApplyingScope applying(m_applying);
        m_memo->setPlainText(documentText(m_model.PrevMemoText()));
    }
    connect(m_document, &QTextDocument::contentsChange, this, &MemoBinding::onContentsChange);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &MemoBinding::onTextChanged);
    connect(m_memo, &QPlainTextEdit::cursorPositionChanged, this, &MemoBinding::onCursorMoved);
    connect(m_memo, &QPlainTextEdit::selectionChanged, this, &MemoBinding::onCursorMoved);
    // The destructor clears this sink again, so the model never calls into a destroyed binding.
    m_model.setRewriteSink([this](const LegendModel::Rewrite& r) { applyRewrite(r); });
    rememberCursor();
}

MemoBinding::~MemoBinding() {
    m_model.setRewriteSink(nullptr);
}

void MemoBinding::StyleMemo(QPlainTextEdit* memo) {
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    memo->setPalette(palette);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    memo->setFont(font);
    memo->setUndoRedoEnabled(false);
}

// toRawText keeps each paragraph break as U+2029, and each becomes CR LF; for example, paragraphs
// "ab" and "c" give "ab\r\nc", five characters.
QString MemoBinding::ModelText(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

QString MemoBinding::memoText() const {
    return ModelText(*m_document);
}

// Block b starts at model index position(b) + b: every earlier paragraph break is two
// characters there and one in the field.
int MemoBinding::documentPosition(int index) const {
    // Finds the last block whose model start is at or before index; mid rounds up so that setting
    // low = mid always narrows the range.
    int low = 0;
    int high = m_document->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (m_document->findBlockByNumber(mid).position() + mid <= index) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    const QTextBlock block = m_document->findBlockByNumber(low);
    // Clamping to length - 1 maps both characters of a CR LF onto the field's single break. For
    // example, in "ab\r\nc" index 3 (the LF) gives block 0, within 3, clamped to 2.
    const int within = std::min(index - block.position() - low, block.length() - 1);
    return block.position() + std::max(0, within);
}

int MemoBinding::modelIndex(int position) const {
    // Adds one for each earlier block, because each earlier break is one character longer in the
    // model.
    return position + m_document->findBlock(position).blockNumber();
}

void MemoBinding::onContentsChange() {
    if (!m_applying) {
        // Cursor moves between this signal and textChanged are then ignored, so the remembered
        // cursor stays where it was before the edit.
        m_pending = true;
    }
}

void MemoBinding::onTextChanged() {
    // While MemoGuard is set, the change is one the model itself is making.
    if (m_applying || m_model.MemoGuard()) {
        return;
    }
    m_model.takeText(memoText());
    m_pending = false;
    rememberCursor();
}

void MemoBinding::onCursorMoved() {
    if (!m_applying && !m_pending) {
        rememberCursor();
    }
}

void MemoBinding::rememberCursor() {
    const QTextCursor cursor = m_memo->textCursor();
    m_anchor = cursor.anchor();
    m_position = cursor.position();
}

void MemoBinding::restoreCursor() {
    QTextCursor cursor = m_memo->textCursor();
    // characterCount counts the final paragraph separator, so end is the last valid cursor
    // position.
    const int end = m_document->characterCount() - 1;
    // Setting the anchor first and then the position with KeepAnchor brings back the selection and
    // its direction.
    cursor.setPosition(std::clamp(m_anchor, 0, end));
    cursor.setPosition(std::clamp(m_position, 0, end), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
}

void MemoBinding::applyRewrite(const LegendModel::Rewrite& r) {
    const ApplyingScope applying(m_applying);
    // A separate cursor edits the document, so the user's cursor is shifted by the edit instead of
    // being moved to it.
    QTextCursor cursor(m_document);
    // r.position counts from 1; removing 2 characters at position 5 spans model indexes 4 to 6.
    cursor.setPosition(documentPosition(r.position - 1));
    cursor.setPosition(documentPosition(r.position - 1 + r.removed), QTextCursor::KeepAnchor);
    if (r.inserted.isEmpty()) {
        cursor.removeSelectedText();
    } else {
        cursor.insertText(documentText(r.inserted));
    }
    // After a refused edit is put back, the cursor returns to where it was before that edit, and
    // later cursor moves are remembered again.
    if (r.restore) {
        restoreCursor();
        m_pending = false;
    }
}
