#include "app/Glyphs.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace Glyphs {
namespace {

QPixmap canvas() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    return pm;
}

QIcon letterIcon(const QString& letters, const QColor& color) {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(letters.size() > 1 ? 10 : 14);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, letters);
    return QIcon(pm);
}

QIcon arrowIcon() {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(QPointF(5, 19), QPointF(18, 6));
    QPainterPath head;
    head.moveTo(20, 4);
    head.lineTo(12, 7);
    head.lineTo(17, 12);
    head.closeSubpath();
    p.fillPath(head, QColor(200, 30, 30));
    return QIcon(pm);
}

}  // namespace

QIcon icon(const QString& name) {
    QStyle* s = QApplication::style();
    static const QHash<QString, QStyle::StandardPixmap> standard = {
        {"new", QStyle::SP_FileIcon},
        {"load", QStyle::SP_DialogOpenButton},
        {"saveas", QStyle::SP_DialogSaveButton},
        {"save", QStyle::SP_DriveFDIcon},
        {"delete", QStyle::SP_TrashIcon},
        {"clear", QStyle::SP_DialogResetButton},
        {"close", QStyle::SP_TitleBarMinButton},
    };
    if (standard.contains(name)) {
        return s->standardIcon(standard.value(name));
    }
    if (name == QLatin1String("draw")) {
        return arrowIcon();
    }
    static const QHash<QString, QPair<QString, QColor>> letters = {
        {"saveall", {"SA", QColor(40, 90, 160)}}, {"properties", {"P", QColor(90, 90, 90)}},
        {"move", {"M", QColor(40, 130, 60)}},     {"crop", {"C", QColor(150, 90, 20)}},
        {"legend", {"L", QColor(110, 60, 150)}},  {"zip", {"Z", QColor(120, 100, 30)}},
        {"send", {"@", QColor(30, 110, 170)}},    {"outbox", {"O", QColor(30, 80, 130)}},
        {"sent", {"S", QColor(30, 80, 130)}},     {"format", {"F", QColor(100, 100, 100)}},
    };
    const auto entry = letters.value(name, {name.left(1).toUpper(), QColor(80, 80, 80)});
    return letterIcon(entry.first, entry.second);
}

QIcon appIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 110, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 5, 30, 22), 4, 4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 7, 7);
    p.setBrush(QColor(30, 110, 170));
    p.drawEllipse(QPointF(16, 16), 4, 4);
    return QIcon(pm);
}

}  // namespace Glyphs
