/*
 * Right-aligns the attachment group and sizes the recipient fields; for example, width 1000 gives
 * a = 340 and attachListLeft = 1000 − 340 − 20 = 640.
 */
#include "app/HeaderLayout.h"

HeaderLayout HeaderLayout::compute(const Input& in) {
    HeaderLayout out;
    const int w = in.panelWidth;
    const int a = static_cast<int>(w * 0.34);
    out.attachButtonLeft = w - 20 - in.attachButtonWidth;
    out.attachListWidth = a - in.attachButtonWidth;
    out.attachListLeft = w - a - 20;
    out.attachLabelLeft = out.attachListLeft - 5 - in.attachLabelWidth;
    out.fieldWidth = static_cast<int>(0.95 * (out.attachLabelLeft - in.recipientLeft));
    return out;
}
