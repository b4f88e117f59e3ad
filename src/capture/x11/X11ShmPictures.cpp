#include "capture/x11/X11ShmPictures.h"

#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

struct X11ShmPictures::Segment {
    int id = -1;
    void* memory = nullptr;
    std::size_t bytes = 0;
    xcb_shm_seg_t server = 0;
};

// What a picture holds on to: its segment and the pool it goes back to.
struct Lease {
    std::shared_ptr<X11ShmPictures> pool;
    void* segment;
};

std::shared_ptr<X11ShmPictures> X11ShmPictures::Create(xcb_connection_t* connection,
                                                       xcb_window_t root, std::size_t bytes) {
    if (!connection || bytes == 0) {
        return nullptr;
    }
    XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    if (!version) {
        return nullptr;
    }
    std::shared_ptr<X11ShmPictures> pool(new X11ShmPictures(connection, root, bytes));
    pool->refillSoon();
    return pool;
}

X11ShmPictures::X11ShmPictures(xcb_connection_t* connection, xcb_window_t root, std::size_t bytes)
    : m_connection(connection), m_root(root), m_bytes(bytes) {}

X11ShmPictures::~X11ShmPictures() {
    for (Segment* segment : m_ready) {
        destroy(segment, false);
    }
}

X11ShmPictures::Segment* X11ShmPictures::makeSegment(std::size_t bytes, bool warm) {
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return nullptr;
    }
    void* memory = ::shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    auto* segment = new Segment{id, memory, bytes, xcb_generate_id(m_connection)};
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        m_connection,
        xcb_shm_attach_checked(m_connection, segment->server, static_cast<std::uint32_t>(id), 0)));
    // Both sides have it mapped now; the segment goes away with the last of them.
    ::shmctl(id, IPC_RMID, nullptr);
    if (error) {
        ::shmdt(memory);
        delete segment;
        return nullptr;
    }
    if (warm) {
        // Our side first, then the server's: a copy of the desktop into it touches every page
        // the way the next grab will.
        std::memset(memory, 0, bytes);
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
        if (geometry && std::size_t{geometry->width} * geometry->height * 4 <= bytes) {
            XcbReply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(
                m_connection,
                xcb_shm_get_image(m_connection, m_root, 0, 0, geometry->width, geometry->height,
                                  ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->server, 0),
                nullptr));
        }
    }
    return segment;
}

void X11ShmPictures::destroy(Segment* segment, bool detachServer) {
    if (detachServer) {
        xcb_shm_detach(m_connection, segment->server);
        xcb_flush(m_connection);
    }
    ::shmdt(segment->memory);
    delete segment;
}

X11ShmPictures::Segment* X11ShmPictures::take(std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_connected) {
        return nullptr;
    }
    const auto fits = std::find_if(m_ready.begin(), m_ready.end(),
                                   [bytes](const Segment* s) { return s->bytes >= bytes; });
    if (fits == m_ready.end()) {
        return nullptr;
    }
    Segment* segment = *fits;
    m_ready.erase(fits);
    return segment;
}

void X11ShmPictures::giveBack(Segment* segment) {
    // Under the lock, so no segment talks to the server after disconnect() has returned.
    const std::lock_guard<std::mutex> hold(m_lock);
    Segment* surplus = segment;
    if (m_connected && segment->bytes >= m_bytes) {
        // The one given back goes first: both sides have touched it most recently.
        m_ready.insert(m_ready.begin(), segment);
        surplus = nullptr;
        if (static_cast<int>(m_ready.size()) > kSpare) {
            surplus = m_ready.back();
            m_ready.pop_back();
        }
    }
    if (surplus) {
        destroy(surplus, m_connected);
    }
}

void X11ShmPictures::release(void* info) {
    auto* lease = static_cast<Lease*>(info);
    lease->pool->giveBack(static_cast<Segment*>(lease->segment));
    delete lease;
}

void X11ShmPictures::refill() {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // One at a time: the machine has other work, and the grab's encoder wants the cores.
        if (!m_connected || m_making > 0 || static_cast<int>(m_ready.size()) >= kSpare) {
            return;
        }
        ++m_making;
    }
    const std::weak_ptr<X11ShmPictures> weak = weak_from_this();
    QThreadPool::globalInstance()->start([weak] {
        const std::shared_ptr<X11ShmPictures> pool = weak.lock();
        if (pool) {
            pool->makeSpare();
        }
    });
}

void X11ShmPictures::refillSoon(int delayMs) {
    const std::weak_ptr<X11ShmPictures> weak = weak_from_this();
    QTimer::singleShot(delayMs, [weak] {
        if (const std::shared_ptr<X11ShmPictures> pool = weak.lock()) {
            pool->refill();
        }
    });
}

void X11ShmPictures::makeSpare() {
    Segment* segment = makeSegment(m_bytes, true);
    const std::lock_guard<std::mutex> hold(m_lock);
    if (segment && m_connected && static_cast<int>(m_ready.size()) < kSpare) {
        m_ready.push_back(segment);
    } else if (segment) {
        destroy(segment, m_connected);
    }
    // Only now: disconnect() waits for this, and the segment above talked to the server.
    --m_making;
    m_made.notify_all();
    const bool more = m_connected && static_cast<int>(m_ready.size()) < kSpare;
    if (more) {
        ++m_making;
        const std::weak_ptr<X11ShmPictures> weak = weak_from_this();
        QThreadPool::globalInstance()->start([weak] {
            if (const std::shared_ptr<X11ShmPictures> pool = weak.lock()) {
                pool->makeSpare();
            }
        });
    }
}

void X11ShmPictures::disconnect() {
    std::vector<Segment*> ready;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // A spare being made talks to the server: it ends before the connection may go.
        m_made.wait(hold, [this] { return m_making == 0; });
        m_connected = false;
        ready.swap(m_ready);
    }
    for (Segment* segment : ready) {
        destroy(segment, true);
    }
}

int X11ShmPictures::readyCount() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_ready.size());
}

QImage X11ShmPictures::copy(const QRect& area, QImage::Format format,
                            bool (*accepts)(xcb_connection_t*, std::uint8_t)) {
    const std::size_t stride = static_cast<std::size_t>(area.width()) * 4;
    // The spares are made again once this grab is done, whatever it finds: the grab runs on
    // the event loop's thread, so the timer fires only after its encoding and its tab.
    refillSoon(0);
    Segment* segment = take(stride * static_cast<std::size_t>(area.height()));
    if (!segment) {
        return QImage();
    }
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, m_root, static_cast<std::int16_t>(area.x()),
                          static_cast<std::int16_t>(area.y()),
                          static_cast<std::uint16_t>(area.width()),
                          static_cast<std::uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment->server, 0),
        &error));
    std::free(error);
    if (!reply || !accepts(m_connection, reply->depth) ||
        reply->size < stride * static_cast<std::size_t>(area.height())) {
        giveBack(segment);
        return QImage();
    }
    auto* lease = new Lease{shared_from_this(), segment};
    return QImage(static_cast<uchar*>(segment->memory), area.width(), area.height(),
                  static_cast<qsizetype>(stride), format, &X11ShmPictures::release, lease);
}
