// The sdl host's question whether a window manager runs, asked of Xvfb with
// the marks a window manager leaves played by the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/sdl/x11/screen.h"
#include "platform/host/sdl/x11/x11.h"
#include "support/e2e.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, Bool, Status) would rewrite the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

void Names(Display* x11, Window on, Window named) {
    Atom check = XInternAtom(x11, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x11, on, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&named), 1);
}

TEST(WindowManager, SeenByItsSelectionOrALiveSupportingWindowNotByAStaleOne) {
    if (!xvfb::Have({"Xvfb"})) GTEST_SKIP() << "Xvfb is needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log");
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    setenv("DISPLAY", x.Name().c_str(), 1);
    Display* x11 = XOpenDisplay(nullptr);
    ASSERT_TRUE(x11);
    Window root = DefaultRootWindow(x11);

    EXPECT_FALSE(host::sdl::x11::WindowManagerRuns()) << "a bare server";

    // An EWMH manager: the root names a window that names itself.
    Window check = XCreateSimpleWindow(x11, root, 0, 0, 1, 1, 0, 0, 0);
    Names(x11, root, check);
    Names(x11, check, check);
    XSync(x11, False);
    EXPECT_TRUE(host::sdl::x11::WindowManagerRuns()) << "a live supporting window";

    // The manager went, its property on the root stayed.
    XDestroyWindow(x11, check);
    XSync(x11, False);
    EXPECT_FALSE(host::sdl::x11::WindowManagerRuns()) << "a stale supporting window";

    // An ICCCM manager: it owns the screen's WM_S0 selection.
    Window owner = XCreateSimpleWindow(x11, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x11, XInternAtom(x11, "WM_S0", False), owner, CurrentTime);
    XSync(x11, False);
    EXPECT_TRUE(host::sdl::x11::WindowManagerRuns()) << "the WM_S0 selection owned";

    XCloseDisplay(x11);
    unsetenv("DISPLAY");
}

// What the saver starts from before SDL's video is there: the screen's size,
// the one monitor that shows all of it, and the pointer on it.
TEST(WindowManager, TheScreenIsReadBeforeSdlStarts) {
    if (!xvfb::Have({"Xvfb"})) GTEST_SKIP() << "Xvfb is needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log", "1024x640x24");
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    setenv("DISPLAY", x.Name().c_str(), 1);
    host::sdl::x11::ScreenFacts facts;
    ASSERT_TRUE(host::sdl::x11::ReadScreen(facts));
    EXPECT_EQ(1024, facts.width);
    EXPECT_EQ(640, facts.height);
    EXPECT_TRUE(facts.oneMonitor);
    EXPECT_FALSE(facts.windowManager);
    EXPECT_TRUE(facts.pointerKnown);
    EXPECT_TRUE(facts.pointerX >= 0 && facts.pointerX < 1024 && facts.pointerY >= 0 && facts.pointerY < 640);
    EXPECT_TRUE(facts.connection);
    host::sdl::x11::CloseScreenConnection(facts);
    EXPECT_FALSE(facts.connection);

    // No display to read: the caller leaves it to SDL to say why.
    setenv("DISPLAY", ":99999", 1);
    host::sdl::x11::ScreenFacts none;
    EXPECT_FALSE(host::sdl::x11::ReadScreen(none));
    EXPECT_FALSE(none.connection);
    unsetenv("DISPLAY");
}

// Xlib's error handler has one owner: a trap catches what comes while it
// lives, traps nest, and once the last one is gone an error is a line on
// stderr again, not the end of the program.
TEST(XErrors, ATrapCatchesWhileItLivesAndPutsTheHandlerBack) {
    if (!xvfb::Have({"Xvfb"})) GTEST_SKIP() << "Xvfb is needed";
    e2e::TempDir dir;
    xvfb::Server x(dir.path + "/xvfb.log");
    if (!x.Ok()) GTEST_SKIP() << x.Error();
    Display* x11 = XOpenDisplay(x.Name().c_str());
    ASSERT_TRUE(x11);
    const Window gone = 0x1fffff0;  // no client's window
    host::sdl::x11::SurviveProtocolErrors();
    {
        host::sdl::x11::ErrorTrap outer;
        {
            host::sdl::x11::ErrorTrap inner;
            XMapWindow(x11, gone);
            EXPECT_FALSE(inner.Synced(x11));
            EXPECT_EQ(BadWindow, inner.LastError());
        }
        EXPECT_TRUE(outer.Synced(x11)) << "the inner trap's error reached the outer one";
        XUnmapWindow(x11, gone);
        EXPECT_FALSE(outer.Synced(x11));
    }
    testing::internal::CaptureStderr();
    XMapWindow(x11, gone);
    XSync(x11, False);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("uhr: X error 3 ")) << said;
    XCloseDisplay(x11);
}

}  // namespace
