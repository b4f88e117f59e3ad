/*
 * Delays building an icon until its first use. Every clone shares one Shared block, so the builder
 * runs once for the icon and all its copies. Each drawing, sizing or adding call is passed on to
 * the built icon.
 */
#include "util/DeferredIconEngine.h"

#include <QPainter>

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> build)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->build = std::move(build);
}

DeferredIconEngine::DeferredIconEngine(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared)) {}

QIcon& DeferredIconEngine::icon() {
    if (!m_shared->built) {
        // Marked built before the builder runs, so a use of the icon from inside the builder
        // returns the still-empty icon instead of building again.
        m_shared->built = true;
        m_shared->icon = m_shared->build();
        // Dropped after use so whatever the builder captured is released.
        m_shared->build = nullptr;
    }
    return m_shared->icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    return icon().pixmap(size, scale, mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) {
    icon().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                                 QIcon::State state) {
    icon().addFile(fileName, size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

QString DeferredIconEngine::iconName() {
    return icon().name();
}

QString DeferredIconEngine::key() const {
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine* DeferredIconEngine::clone() const {
    // Shares the block rather than copying it, which is what makes a copied QIcon reuse the one
    // build.
    return new DeferredIconEngine(m_shared);
}
