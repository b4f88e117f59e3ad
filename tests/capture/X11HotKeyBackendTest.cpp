/*
 * Drives X11HotKeyBackend against a real X server. xdotool synthesizes key presses, and drain
 * hands the events queued on the test connection to each backend's handleEvent. The helpers either
 * wait for a press or prove its absence with a marker key. X11KeyMap's key and modifier
 * translation is checked without a server.
 */
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>

#include "X11Display.h"
#include "capture/x11/X11HotKeyBackend.h"
#include "capture/x11/X11KeyMap.h"
#include "util/ShortcutText.h"

namespace {

void xdotool(const QStringList& arguments) {
    // The ASSERT returns only from this helper; the failure is still recorded for the test.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << "xdotool failed";
}

void drain(X11Display& display, std::initializer_list<X11HotKeyBackend*> backends) {
    // Flushes first, so pending grab requests reach the server before polling. Every event goes to
    // every listed backend and is then freed with free, which matches how xcb allocates events.
    xcb_flush(display.connection());
    while (xcb_generic_event_t* event = xcb_poll_for_event(display.connection())) {
        for (X11HotKeyBackend* backend : backends)
            backend->handleEvent(event);
        std::free(event);
    }
}

// Hands the connection's events to the backend until a press was reported; the bound only
// ends a test whose press never comes.
int pressesUntilOne(X11Display& display, X11HotKeyBackend& backend, int& counter) {
    const int before = counter;
    QElapsedTimer bound;
    bound.start();
    // The 30-second limit only ends a test whose press never arrives; the 5 ms sleep keeps the
    // loop from spinning.
    while (counter == before && bound.elapsed() < 30000) {
        drain(display, {&backend});
        QThread::msleep(5);
    }
    return counter - before;
}

// A key that must not be reported is followed by a marker key grabbed by a second backend on
// the same connection. A connection's events come in order, so once the marker's press has
// arrived, a press of the first key would have arrived before it: no time window is needed.
int pressesBeforeMarker(X11Display& display, X11HotKeyBackend& backend, int& counter) {
    // The marker shares the connection, so its press is ordered after any press of the key under
    // test.
    X11HotKeyBackend marker(display.connection(), display.root(), false);
    int markers = 0;
    marker.setPressedHandler([&markers] { ++markers; });
    EXPECT_TRUE(marker.registerKey(ShortcutText::TextToShortCut("Ctrl+Alt+M")));
    const int before = counter;
    xdotool({"key", "ctrl+alt+m"});
    QElapsedTimer bound;
    bound.start();
    while (markers == 0 && bound.elapsed() < 30000) {
        drain(display, {&backend, &marker});
        QThread::msleep(5);
    }
    EXPECT_EQ(markers, 1) << "the marker key never arrived";
    // The marker combination is released so a later call can grab it again.
    marker.unregisterKey();
    return counter - before;
}

class X11HotKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!display.ok()) {
            GTEST_SKIP() << "no X server for the X11 tests";
        }
        backend = std::make_unique<X11HotKeyBackend>(display.connection(), display.root(), false);
        backend->setPressedHandler([this] { ++presses; });
    }
    X11Display display;
    std::unique_ptr<X11HotKeyBackend> backend;
    int presses = 0;
};

}  // namespace

TEST(X11KeyMap, EveryListedKeyHasAKeysym) {
    for (const QString& entry : ShortcutText::HotKeyTexts()) {
        EXPECT_NE(X11KeyMap::KeySym(ShortcutText::TextToShortCut(entry)), 0u)
            << entry.toStdString();
    }
    EXPECT_EQ(X11KeyMap::KeySym(0x4041), 0x61u);    // a
    EXPECT_EQ(X11KeyMap::KeySym(0x007B), 0xFFC9u);  // F12
    EXPECT_EQ(X11KeyMap::KeySym(0x002D), 0xFF63u);  // Insert
    EXPECT_EQ(X11KeyMap::KeySym(0x002E), 0xFFFFu);  // Delete
    EXPECT_EQ(X11KeyMap::KeySym(0xA008), 0xFF08u);  // BackSpace
    // A code the key map does not list gives keysym 0.
    EXPECT_EQ(X11KeyMap::KeySym(0x4031), 0u);
    EXPECT_EQ(X11KeyMap::ModifierMask(0xE041),
              XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    // With no modifier bits set, the mask is 0.
    EXPECT_EQ(X11KeyMap::ModifierMask(0x0070), 0);
}

TEST_F(X11HotKeyTest, PressOfTheGrabbedKeyIsReported) {
    ASSERT_TRUE(backend->registerKey(ShortcutText::TextToShortCut("Ctrl+A")));
    xdotool({"key", "ctrl+a"});
    EXPECT_EQ(pressesUntilOne(display, *backend, presses), 1);
    // Ctrl+B is not grabbed, so the marker must arrive with no press counted.
    xdotool({"key", "ctrl+b"});
    EXPECT_EQ(pressesBeforeMarker(display, *backend, presses), 0);
}

// Num Lock and Caps Lock add modifier bits to the key state; a press must still be reported with
// each lock on, alone or together.
TEST_F(X11HotKeyTest, LockKeysDoNotStopTheKey) {
    ASSERT_TRUE(backend->registerKey(ShortcutText::TextToShortCut("Shift+F5")));
    for (const QStringList& locks : {QStringList{"Num_Lock"}, QStringList{"Caps_Lock"},
                                     QStringList{"Num_Lock", "Caps_Lock"}}) {
        xdotool(QStringList{"key"} + locks);
        xdotool({"key", "shift+F5"});
        EXPECT_EQ(pressesUntilOne(display, *backend, presses), 1) << locks.join('+').toStdString();
        xdotool(QStringList{"key"} + locks);  // back off
    }
}

TEST_F(X11HotKeyTest, CombinationHeldByAnotherClientIsRefused) {
    X11Display other;
    X11HotKeyBackend holder(other.connection(), other.root(), false);
    ASSERT_TRUE(holder.registerKey(0xC053));
    // The X server lets only one client grab a combination, so the same key is refused while
    // another connection holds it.
    EXPECT_FALSE(backend->registerKey(0xC053));
    xdotool({"key", "ctrl+alt+s"});
    EXPECT_EQ(pressesBeforeMarker(display, *backend, presses), 0);
    holder.unregisterKey();
    // Once the holder releases it, the same combination can be claimed.
    EXPECT_TRUE(backend->registerKey(0xC053));
}

TEST_F(X11HotKeyTest, ReleasedKeyIsSilent) {
    // Registered and then released at once, so the later press must go unreported.
    ASSERT_TRUE(backend->registerKey(0x207B));
    backend->unregisterKey();
    xdotool({"key", "shift+F12"});
    EXPECT_EQ(pressesBeforeMarker(display, *backend, presses), 0);
    // Released combinations can be claimed by others again.
    X11Display other;
    X11HotKeyBackend next(other.connection(), other.root(), false);
    EXPECT_TRUE(next.registerKey(0x207B));
}
