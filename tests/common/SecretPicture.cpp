/*
 * paint lays the six colours left to right as 16 by 16 squares from kArea's top-left. found tries
 * every position where a row of six samples 16 pixels apart fits, and accepts the first one whose
 * samples each match their colour in turn. notCovered counts the pixels of an area that stray from
 * one colour.
 */
#include "common/SecretPicture.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdlib>

namespace SecretPicture {
namespace {

const std::array<QColor, 6> kBlocks = {QColor(250, 20, 20),  QColor(20, 250, 20),
                                       QColor(20, 20, 250),  QColor(240, 240, 20),
                                       QColor(20, 240, 240), QColor(240, 20, 240)};
// The search allows more drift per channel than the coverage check does.
constexpr int kSearchNoise = 40;
constexpr int kBoxNoise = 16;

bool near(QRgb got, const QColor& want, int tolerance) {
    return std::abs(qRed(got) - want.red()) <= tolerance &&
           std::abs(qGreen(got) - want.green()) <= tolerance &&
           std::abs(qBlue(got) - want.blue()) <= tolerance;
}

}  // namespace

void paint(QImage& picture) {
    QPainter painter(&picture);
    for (int i = 0; i < static_cast<int>(kBlocks.size()); ++i) {
        painter.fillRect(QRect(kArea.left() + 16 * i, kArea.top(), 16, 16), kBlocks[i]);
    }
}

bool found(const QImage& picture) {
    // The distance from the first sample to the last, 80 for six blocks, so x + 80 stays inside
    // the width.
    const int span = 16 * (static_cast<int>(kBlocks.size()) - 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x + span < picture.width(); ++x) {
            bool all = true;
            for (int i = 0; all && i < static_cast<int>(kBlocks.size()); ++i) {
                all = near(picture.pixel(x + 16 * i, y), kBlocks[i], kSearchNoise);
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

int notCovered(const QImage& picture, const QRect& area, const QColor& color) {
    int wrong = 0;
    // QRect's bottom() and right() are inclusive, hence the <= bounds.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            wrong += near(picture.pixel(x, y), color, kBoxNoise) ? 0 : 1;
        }
    }
    return wrong;
}

}  // namespace SecretPicture
