/*
 * Converts between a plain text field and comment text, where paragraphs are joined by CRLF and
 * the places where the field wrapped a line carry the soft-break mark. setText strips those marks
 * and lets the field wrap the text again.
 */
#include "annotate/SoftBreakText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "util/SoftBreaks.h"

namespace {

const QString kHardBreak = QStringLiteral("\r\n");
const QString kSoftBreak = QString::fromUtf16(SoftBreaks::kSoftBreak);

// A line break inside a paragraph (Shift+Enter) counts as a typed one.
QString WithHardBreaks(QString text) {
    return text.replace(QChar::LineSeparator, kHardBreak);
}

}  // namespace

QString SoftBreakText::Text(const QPlainTextEdit& edit) {
    QTextDocument* document = edit.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    QString result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) {
            result += kHardBreak;
        }
        if (layout != nullptr) {
            // Laying the block out first makes lineCount reflect the current wrapping rather than
            // a stale or absent layout.
            layout->ensureBlockLayout(block);
        }
        const QString text = block.text();
        const QTextLayout* lines = block.layout();
        const int count = lines != nullptr ? lines->lineCount() : 0;
        if (count <= 1) {
            result += WithHardBreaks(text);
            continue;
        }
        // A paragraph "hello world" wrapped after "hello " becomes "hello ", the soft break, then
        // "world".
        for (int i = 0; i < count; ++i) {
            const QTextLine line = lines->lineAt(i);
            const QString part = text.mid(line.textStart(), line.textLength());
            result += WithHardBreaks(part);
            // A line that ends at a Shift+Enter break was not wrapped by the field.
            if (i + 1 < count && !part.endsWith(QChar::LineSeparator)) {
                result += kSoftBreak;
            }
        }
    }
    return result;
}

void SoftBreakText::setText(QPlainTextEdit& edit, const QString& text) {
    QString plain = SoftBreaks::RemoveSoftBreaks(text);
    plain.replace(kHardBreak, QStringLiteral("\n"));
    // Lone carriage returns become paragraph breaks in the field as well.
    plain.replace(u'\r', u'\n');
    edit.setPlainText(plain);
}
