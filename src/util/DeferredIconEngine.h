#pragma once

#include <QIcon>
#include <QIconEngine>
#include <functional>
#include <memory>

// The engine behind DeferredIcon: forwards everything to the real icon, built on first use.
// Copies share the built icon, so a picture set on several actions is built once.
class DeferredIconEngine : public QIconEngine {
  public:
    explicit DeferredIconEngine(std::function<QIcon()> build);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    struct Shared {
        std::function<QIcon()> build;
        QIcon icon;
        bool built = false;
    };
    explicit DeferredIconEngine(std::shared_ptr<Shared> shared);
    QIcon& icon();

    std::shared_ptr<Shared> m_shared;
};
