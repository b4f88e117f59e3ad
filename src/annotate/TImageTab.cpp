/*
 * Builds an image page's scroll area and view, and keeps Image equal to CleanImage with the
 * comments painted over it. Image shares CleanImage's pixels until comments are painted, and equal
 * cache keys mark that state, so ShownImage can paint later on demand. A crop offset is bound to
 * the cache key of the uncropped picture it was measured on.
 */
#include "annotate/TImageTab.h"

#include <QFile>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "annotate/ImageView.h"
#include "annotate/TComment.h"
#include "util/PictureMemory.h"

TImageTab::TImageTab(QWidget* sheet) : Sheet(sheet) {
    // Without a page, no widgets are made and View stays null, which updateView checks for.
    if (Sheet == nullptr) {
        return;
    }
    auto* layout = new QVBoxLayout(Sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new QScrollArea(Sheet);
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox->setAccessibleName(QStringLiteral("Picture area"));
    layout->addWidget(ScrollBox);
    View = new ImageView(*this);
    ScrollBox->setWidget(View);
}

TImageTab::~TImageTab() {
    if (!BitmapFileName.isEmpty()) {
        QFile::remove(BitmapFileName);
    }
}

void TImageTab::Redraw() {
    // With no comments or no picture there is nothing to paint, so Image just takes the clean
    // pixels.
    if (Comments.empty() || CleanImage.isNull()) {
        Image = CleanImage;  // shared until something paints on it
    } else {
        paintComments();
    }
    updateView();
}

void TImageTab::redrawWhenShown() {
    Image = CleanImage;
    updateView();
}

const QImage& TImageTab::ShownImage() {
    if (commentsUnpainted()) {
        paintComments();
    }
    return Image;
}

bool TImageTab::commentsUnpainted() const {
    return !Comments.empty() && !CleanImage.isNull() && Image.cacheKey() == CleanImage.cacheKey();
}

void TImageTab::paintComments() {
    PictureMemory::CopyInto(CleanImage, Image);
    QPainter painter(&Image);
    for (const auto& comment : Comments) {
        comment->DrawArrow(painter);
        comment->DrawText(painter);
    }
}

void TImageTab::updateView(const QRect& area) {
    if (View != nullptr) {
        View->pictureChanged(area);
    }
}

void TImageTab::markSaved() {
    m_marked = false;
    History.markSaved();
}

QPoint TImageTab::cropOffset() const {
    // A different UncroppedImage has another cache key, so an offset stored for the old picture
    // reads as (0, 0).
    return m_cropPicture == UncroppedImage.cacheKey() ? m_cropOffset : QPoint();
}

void TImageTab::setCropOffset(QPoint offset) {
    m_cropOffset = offset;
    m_cropPicture = UncroppedImage.cacheKey();
}

void TImageTab::shiftComments(QPoint by) {
    for (const auto& c : Comments) {
        c->TipX += by.x();
        c->TipY += by.y();
        c->TextX += by.x();
        c->TextY += by.y();
        // The anchor, arrow head and repaint rectangle are recomputed to follow the moved
        // positions.
        c->CalcGeometry();
    }
}
