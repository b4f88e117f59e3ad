#pragma once

#include <QString>

// The comments of every image tab as the mail legend sees them: through their legend numbers.
// The legend model tells them what changed; an adapter over the image tabs carries it out.
class LegendComments {
  public:
    virtual ~LegendComments() = default;

    // Every comment whose legend number is `number` takes `text` and its tab redraws.
    virtual void setEntryText(int number, const QString& text) = 0;
    // Comments numbered first .. first + count - 1 leave the legend (number 0) but stay on their
    // pictures; every higher number drops by count.
    virtual void dropNumbers(int first, int count) = 0;
    // An entry was put back as number `first`: every number from there on rises by one.
    virtual void raiseNumbers(int first) = 0;
    // Every comment leaves the legend.
    virtual void clearNumbers() = 0;
};
