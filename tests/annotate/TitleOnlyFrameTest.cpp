/*
 * Checks that the comment editor asks for a title bar with no buttons. The first test checks this
 * through the Qt window flags, which hold on every platform. The second test runs only when
 * SHOTWIRE_X11_TESTS is set, and it uses its own XCB connection. It makes a bare 100x100 window,
 * lets TitleOnlyFrame::applyTo write the hints on it, and reads back the five 32-bit words of
 * _MOTIF_WM_HINTS to compare the function and decoration bits.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "annotate/TfrmComment.h"
#include "annotate/TitleOnlyFrame.h"
#include "settings/Settings.h"

// Whatever the platform, the editor asks for a title and no title-bar buttons.
TEST(CommentFrame, AsksForATitleAndNoButtons) {
    Settings settings;
    TfrmComment editor(settings);
    const Qt::WindowFlags flags = editor.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint}) {
        // std::hex prints the flag that fails as a hexadecimal value.
        EXPECT_FALSE(flags & button) << std::hex << button;
    }
}

// On X11 the window manager reads the Motif hints; values as the Motif reference defines them
// (MWM_HINTS_FUNCTIONS 1, MWM_HINTS_DECORATIONS 2; MWM_FUNC_RESIZE 2, MWM_FUNC_MOVE 4;
// MWM_DECOR_BORDER 2, MWM_DECOR_RESIZEH 4, MWM_DECOR_TITLE 8). Run under xvfb-run with
// SHOTWIRE_X11_TESTS=1.
TEST(X11CommentFrame, MotifHintsOfferMoveAndResizeOnly) {
    if (std::getenv("SHOTWIRE_X11_TESTS") == nullptr) {
        GTEST_SKIP() << "no X server of its own";
    }
    int screenNumber = 0;
    // A null display name makes XCB use the DISPLAY environment variable, such as the one xvfb-run
    // sets.
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    TitleOnlyFrame::applyTo(c, w);

    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof(name) - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_get_property_reply_t* prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 5), nullptr);
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(xcb_get_property_value_length(prop), 20);
    uint32_t hints[5];
    std::memcpy(hints, xcb_get_property_value(prop), sizeof(hints));
    // The first word says which of the later words count: here only functions and decorations.
    EXPECT_EQ(hints[0], 1u | 2u);
    EXPECT_EQ(hints[1], 2u | 4u) << "no minimise (8), maximise (16) or close (32)";
    EXPECT_EQ(hints[2], 2u | 4u | 8u) << "no menu (16), minimise (32) or maximise (64) buttons";
    // XCB replies are allocated with malloc, so they are released with free.
    std::free(prop);
    std::free(atom);
    xcb_disconnect(c);
}
