#pragma once

#include <QString>

class QPlainTextEdit;

// Reads a multi-line field the way the comments store their texts: a line break typed with
// Enter is CR LF, and wherever the field wrapped a line it reports CR CR LF, the space at
// which it wrapped staying before the break. A text drawn from that breaks into the very lines
// the field showed.
class SoftBreakText {
  public:
    // The field's text with its wraps as it lays the text out now.
    static QString Text(const QPlainTextEdit& edit);
    // Puts a text with CR LF (or bare LF) line breaks into the field; soft breaks are dropped
    // first so that the field wraps the text anew to its own width.
    static void setText(QPlainTextEdit& edit, const QString& text);
};
