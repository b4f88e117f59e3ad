#pragma once

#include <QRect>

// Geometry of the "EMail" page's header strip. The right-hand attachment group takes about a
// third of the width and the recipient and subject fields share what is left of the label.
struct HeaderLayout {
    struct Input {
        int panelWidth = 0;
        int attachButtonWidth = 0;  // the narrow field that opens the attachments dialog
        int attachLabelWidth = 0;   // "&Attachments:"
        int recipientLeft = 0;      // left edge of the recipient field
    };
    int attachButtonLeft = 0;
    int attachListLeft = 0;
    int attachListWidth = 0;
    int attachLabelLeft = 0;
    int fieldWidth = 0;  // recipient and subject fields

    static HeaderLayout compute(const Input& in);
};
