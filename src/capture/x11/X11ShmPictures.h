#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <QImage>
#include <QRect>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Screen pictures the X server writes straight into memory shared with it (MIT-SHM): no reply
// travels through the socket and nothing is copied again. Each picture lives in a segment of
// its own that the new tab keeps; when the tab lets it go the segment comes back for the next
// grab. Fresh memory costs more here than the copy itself, so spare segments are made and
// touched on both sides (ours and the server's) in the background, one at a time: a moment after
// the start, and after a grab as soon as its own work (encoding, the new tab) is done, so a
// user pressing again a tenth of a second later finds one ready. A grab that finds no spare
// ready (right after the start) gets a null picture and copies the ordinary way.
class X11ShmPictures : public std::enable_shared_from_this<X11ShmPictures> {
  public:
    // Segments ready between grabs.
    static constexpr int kSpare = 2;
    // How long after the start the spares are made.
    static constexpr int kRefillDelayMs = 400;

    // Null when the server offers no MIT-SHM. `bytes` is the size of a segment (the whole
    // desktop at 32 bits a pixel).
    static std::shared_ptr<X11ShmPictures> Create(xcb_connection_t* connection, xcb_window_t root,
                                                  std::size_t bytes);
    ~X11ShmPictures();
    X11ShmPictures(const X11ShmPictures&) = delete;
    X11ShmPictures& operator=(const X11ShmPictures&) = delete;

    // The area of the root window at 32 bits a pixel in the given format, or a null picture
    // when no spare segment is ready or the server did not deliver (the caller then asks the
    // ordinary way). The depth of the server's answer is checked by `accepts`.
    QImage copy(const QRect& area, QImage::Format format,
                bool (*accepts)(xcb_connection_t*, std::uint8_t depth));

    // Makes the missing spare segments in the background, starting now.
    void refill();
    // The same after the delay, from the calling thread's event loop: 0 means when it next
    // runs.
    void refillSoon(int delayMs = kRefillDelayMs);
    // The connection is about to go: segments still held by pictures are then only unmapped.
    void disconnect();
    // Segments ready for the next grab (tests and benchmarks wait for it).
    int readyCount();

  private:
    struct Segment;
    X11ShmPictures(xcb_connection_t* connection, xcb_window_t root, std::size_t bytes);
    Segment* take(std::size_t bytes);
    Segment* makeSegment(std::size_t bytes, bool warm);
    void makeSpare();
    void destroy(Segment* segment, bool detachServer);
    void giveBack(Segment* segment);
    static void release(void* lease);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::size_t m_bytes;
    std::mutex m_lock;
    std::condition_variable m_made;
    std::vector<Segment*> m_ready;
    int m_making = 0;
    bool m_connected = true;
};
