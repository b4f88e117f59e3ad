/*
 * Undoes and redoes a redaction by pasting saved pixel patches into the clean and uncropped
 * pictures. It then rebuilds the shown picture over the clean patch's area.
 */
#include "annotate/undo/RedactEdit.h"

#include <QPainter>

#include "annotate/TImageTab.h"

namespace {

void PutBack(QImage& picture, const RedactEdit::Patch& patch) {
    if (patch.area.isEmpty()) {
        return;
    }
    QPainter painter(&picture);
    // Source mode copies the patch as it is, alpha included, instead of blending it over the
    // pixels beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(patch.area.topLeft(), patch.pixels);
}

}  // namespace

RedactEdit::RedactEdit(TImageTab& tab, Patches before, Patches after)
    : TabEdit(tab, QStringLiteral("Redact"), Counts::AsChange),
      m_before(std::move(before)),
      m_after(std::move(after)) {}

RedactEdit::Patch RedactEdit::take(const QImage& picture, const QRect& area) {
    // An empty area gives a null image, which PutBack never draws.
    return {area, area.isEmpty() ? QImage() : picture.copy(area)};
}

void RedactEdit::show(const Patches& patches) {
    TImageTab& tab = Tab();
    // The offset belongs to the uncropped picture, which is about to change.
    const QPoint offset = tab.cropOffset();
    PutBack(tab.CleanImage, patches.clean);
    PutBack(tab.UncroppedImage, patches.uncropped);
    tab.setCropOffset(offset);
    repaint(QRegion(patches.clean.area));
}
