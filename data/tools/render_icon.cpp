// Renders the program's SVG icon as the PNG sizes of the hicolor theme, at build time, so the
// package carries both without a separate drawing tool. Uses Qt's SVG icon engine plugin.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <size> <out.png>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    if (size <= 0 || image.isNull() || image.size() != QSize(size, size)) {
        std::fprintf(stderr, "render_icon: cannot render %s at %d\n", argv[1], size);
        return 1;
    }
    return image.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
