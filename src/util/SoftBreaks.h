#pragma once

#include <QString>

// Text editors report the places where they wrapped a line as CR CR LF ("soft breaks");
// a plain line break is CR LF.
namespace SoftBreaks {

inline constexpr char16_t kSoftBreak[] = u"\r\r\n";

// Joins wrapped lines again; the space at which the editor wrapped stays.
QString RemoveSoftBreaks(const QString& text);

// Makes every soft break a plain CR LF, first dropping the space before it when asked.
QString SoftBreaksToLineBreaks(const QString& text, bool dropSpaces);

}  // namespace SoftBreaks
