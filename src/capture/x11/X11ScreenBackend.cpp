/*
 * Captures areas of the X root window and finds the focused window's outer rectangle. A copy first
 * tries the shared-memory pool. It then falls back to GetImage in pipelined bands written straight
 * into an RGB32 picture. Only when the server's pixel layout cannot be taken as is does the area
 * go through Qt. Parts of an area that lie off the desktop come back black.
 */
#include "capture/x11/X11ScreenBackend.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "capture/x11/X11ShmPictures.h"
#include "util/PictureMemory.h"

namespace {

// xcb replies are malloc'd and owned by the caller; XcbReply frees them on every return path.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The format of a ZPixmap image of this depth on this server, when QImage can use the
// server's bytes as they are.
std::optional<QImage::Format> directFormat(xcb_connection_t* connection, std::uint8_t depth) {
    // The server's bytes can be used as they are only when server and host both put the least
    // significant byte first, and the depth is 24 or 32 packed into 32 bits a pixel.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        return std::nullopt;
    }
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth && formats.data->bits_per_pixel == 32 &&
            (depth == 24 || depth == 32)) {
            return QImage::Format_RGB32;
        }
    }
    return std::nullopt;
}

// A plain function, so it can be passed as the depth check that X11ShmPictures::copy takes as a
// function pointer.
bool DirectDepth(xcb_connection_t* connection, std::uint8_t depth) {
    return directFormat(connection, depth).has_value();
}

}  // namespace

X11ScreenBackend::X11ScreenBackend(xcb_connection_t* connection, xcb_window_t root,
                                   SharedMemory shm)
    : m_connection(connection), m_root(root) {
    // The segment holds the whole desktop at 4 bytes a pixel (1920 × 1080 gives 8,294,400 bytes),
    // so any area fits; a failed geometry gives 0 bytes, Create returns null, and every copy uses
    // GetImage.
    if (shm == SharedMemory::Use) {
        const QRect desktop = virtualDesktop();
        m_shm = X11ShmPictures::Create(
            connection, root, static_cast<std::size_t>(desktop.width()) * desktop.height() * 4);
    }
}

X11ScreenBackend::~X11ScreenBackend() {
    // disconnect waits for a spare still being made and detaches the ready segments while the
    // connection still works.
    if (m_shm) {
        m_shm->disconnect();
    }
}

int X11ScreenBackend::readySegments() const {
    return m_shm ? m_shm->readyCount() : 0;
}

QRect X11ScreenBackend::virtualDesktop() {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
    if (!geometry) {
        return QRect();
    }
    return QRect(0, 0, geometry->width, geometry->height);
}

// A primary screen of 1920 × 1080 logical pixels at ratio 2 gives 3840 × 2160; without a screen
// the root window's size is used.
QSize X11ScreenBackend::primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return virtualDesktop().size();
    }
    // The window rectangles are in device pixels; so is the limit.
    return (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
}

xcb_atom_t X11ScreenBackend::atom(const char* name) {
    // only_if_exists is set, so a name no client has interned yields XCB_ATOM_NONE instead of
    // creating the atom.
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::optional<xcb_window_t> X11ScreenBackend::activeWindow() {
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE) {
        return std::nullopt;  // no window manager ever announced one
    }
    // Asks for one 32-bit WINDOW item; fewer than 4 bytes back means the property is unset.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, active, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    xcb_window_t window = 0;
    std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
    if (window == 0 || window == m_root) {
        return std::nullopt;
    }
    return window;
}

std::optional<QRect> X11ScreenBackend::foregroundWindowRect() {
    const std::optional<xcb_window_t> window = activeWindow();
    if (!window) {
        return std::nullopt;
    }
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, *window), nullptr));
    if (!geometry) {
        return std::nullopt;  // the handle is no longer a window
    }
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, *window, m_root, 0, 0), nullptr));
    if (!origin) {
        return std::nullopt;
    }
    // The border lies outside the geometry's size: at origin 100,50 with border 1 and size 800 ×
    // 600, the rectangle is 99,49 at 802 × 602.
    const int border = geometry->border_width;
    QRect rect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
               geometry->height + 2 * border);

    const xcb_atom_t extentsAtom = atom("_NET_FRAME_EXTENTS");
    XcbReply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, *window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The extents widen the rectangle by the window manager's frame: left 2, right 2, top 30 and
    // bottom 2 turn 99,49 802 × 602 into 97,19 806 × 634.
    if (extentsAtom != XCB_ATOM_NONE && extents && extents->format == 32 &&
        xcb_get_property_value_length(extents.get()) >= 16) {
        std::uint32_t e[4] = {};  // left, right, top, bottom
        std::memcpy(e, xcb_get_property_value(extents.get()), sizeof e);
        rect.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
    }
    return rect;
}

QImage X11ScreenBackend::copyRect(const QRect& area) {
    if (area.width() <= 0 || area.height() <= 0) {
        return QImage();
    }
    // The server refuses to read outside the root window: copy the part on the desktop and
    // leave the rest black.
    const QRect inside = area.intersected(virtualDesktop());
    if (inside == area) {
        return copyInside(area);
    }
    // Area -10,0 100 × 100 copies 0,0 90 × 100 and draws it at 10,0.
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (!inside.isEmpty()) {
        const QImage part = copyInside(inside);
        QPainter painter(&picture);
        painter.drawImage(inside.topLeft() - area.topLeft(), part);
    }
    return picture;
}

QImage X11ScreenBackend::copyInside(const QRect& area) {
    // A null picture from the pool (no spare ready, a failed request or an unusable depth) falls
    // back to GetImage.
    if (m_shm) {
        QImage picture = m_shm->copy(area, QImage::Format_RGB32, DirectDepth);
        if (!picture.isNull()) {
            return picture;
        }
    }
    return getImage(area);
}

QImage X11ScreenBackend::getImage(const QRect& area) {
    // In bands of about a megabyte into a picture of large pages: one reply of the whole area
    // would be a block of fresh small pages as large as the picture, which costs more than the
    // copy. Two requests are kept in flight, so the server works while a band is copied.
    constexpr qsizetype kBandBytes = qsizetype{1} << 20;
    const int width = area.width();
    // Rows per band: a width of 1920 gives 1,048,576 / 7680 = 136 rows; an area wider than 262,144
    // pixels still gets one row.
    const int band = std::max(1, static_cast<int>(kBandBytes / (qsizetype{width} * 4)));
    const auto request = [&](int top) {
        return xcb_get_image(
            m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(area.x()),
            static_cast<std::int16_t>(area.y() + top), static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(std::min(band, area.height() - top)), ~0u);
    };
    QImage picture;
    std::vector<xcb_get_image_cookie_t> cookies;
    int asked = 0;
    for (int top = 0; top < area.height(); top += band) {
        // Keeps requests out up to two bands ahead: at top 0 bands 0 and 1 are asked, at top 136
        // band 2, so the server fills the next band while this one is copied.
        while (asked < area.height() && asked < top + 2 * band) {
            cookies.push_back(request(asked));
            asked += band;
        }
        xcb_generic_error_t* error = nullptr;
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            m_connection, cookies[static_cast<std::size_t>(top / band)], &error));
        std::free(error);
        const int rows = std::min(band, area.height() - top);
        const int length = reply ? xcb_get_image_data_length(reply.get()) : 0;
        // No reply gives a null picture; an unusable layout or a short reply sends the whole area
        // through Qt.
        if (!reply || !directFormat(m_connection, reply->depth) || length < rows * width * 4) {
            // Collect the answers still due before giving up on the bands.
            for (std::size_t i = static_cast<std::size_t>(top / band) + 1; i < cookies.size();
                 ++i) {
                xcb_discard_reply(m_connection, cookies[i].sequence);
            }
            return reply ? grabThroughQt(area) : QImage();
        }
        if (picture.isNull()) {
            picture = PictureMemory::NewPicture(width, area.height(), QImage::Format_RGB32);
            if (picture.isNull()) {
                for (std::size_t i = static_cast<std::size_t>(top / band) + 1; i < cookies.size();
                     ++i) {
                    xcb_discard_reply(m_connection, cookies[i].sequence);
                }
                return QImage();
            }
        }
        // The stride comes from the reply's length, so any row padding is skipped; only width × 4
        // bytes of each row are copied.
        const int stride = length / rows;
        const auto* data = xcb_get_image_data(reply.get());
        for (int y = 0; y < rows; ++y) {
            std::memcpy(picture.scanLine(top + y), data + qsizetype{y} * stride,
                        static_cast<std::size_t>(width) * 4);
        }
    }
    return picture;
}

QImage X11ScreenBackend::grabThroughQt(const QRect& area) {
    // A server this code cannot read directly: let Qt convert its pixels.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 makes Qt grab from the whole screen, cut to the area.
    return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage()
                  : QImage();
}
