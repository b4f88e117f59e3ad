#pragma once

#include <QString>

// Names of the working documents grabs are written to: screen01.sw to screen09.sw, then
// screen10.sw onwards, counting from the number of pages and skipping names in use.
class CaptureDocumentName {
  public:
    // folder ends with a separator; pageCount counts the "EMail" page and the image tabs.
    static QString Next(const QString& folder, int pageCount);
    // The bare name for one number: "screen0N.sw" below 10, else "screenN.sw".
    static QString ForNumber(int number);
};
