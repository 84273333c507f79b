// Painting: DCs clipped to what shows of a window, the update region and
// erasing, exposure, the frame, and the tree and stats the host prints.
#include <gtest/gtest.h>

#include "platform/user/core.h"
#include "recorder.h"

namespace {

using test::Fixture;

// Checks drawing by reading single screen pixels and the message log. Tests colour whole windows
// with Fill, then change what shows or what is invalid, let host.Pump deliver the paint messages
// and look at what is left of the colour. Positions are chosen at the first and last pixel of a
// window where clipping could be off by one. The last tests read the presented rectangles and the
// text lines about windows and timers.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

// Draws straight into the client area, outside WM_PAINT, and leaves the update region as it was.
// The rectangle reaches far past the screen, so the clipping of the DC alone decides what changes.
// COLORREF keeps red in the low byte while host.At gives it in the high one: RGB(255, 0, 0) reads
// back as kRed.
void Fill(HWND h, COLORREF colour) {
    HDC dc = GetDC(h);
    RECT r{-1000, -1000, 3000, 3000};
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
}

struct PaintTest : Fixture {
    const char* cls = test::RecordingClass("RecPaint");
};

// The windows overlap on purpose: back fills the screen, child lies in it from 10 to 29, front
// above it from 100 to 149.
TEST_F(PaintTest, AWindowDCNeverDrawsOverTheWindowsAboveNorOverClippedChildren) {
    HWND back = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, 0, 0, 0, nullptr);
    HWND child = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, back, HMENU(1), 0, nullptr);
    HWND front = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, 0, 0, 0, nullptr);
    host.Pump();
    Fill(front, RGB(0, 255, 0));
    // The lower window must be filled last; in the other order front would cover a stray fill and
    // the test could not fail.
    Fill(back, RGB(255, 0, 0));
    EXPECT_EQ(host.At(0, 0), kRed);
    // The pixel just outside front's corner, to show that no more than front is spared.
    EXPECT_EQ(host.At(99, 99), kRed);
    EXPECT_EQ(host.At(100, 100), kGreen);  // the window above stays
    EXPECT_EQ(host.At(149, 149), kGreen);
    EXPECT_NE(host.At(15, 15), kRed);      // and so does the child
    (void)child;
    // The window above goes: what it covered is painted again by the one below.
    test::Log().clear();
    DestroyWindow(front);
    host.Pump();
    bool painted = false;
    // Looks for at least one WM_PAINT to back, whatever else the exposure brought.
    for (const test::Record& r : test::Log()) painted = painted || (r.window == back && r.message == WM_PAINT);
    EXPECT_TRUE(painted);
}

// Without WS_CLIPCHILDREN a parent draws under its children (a group box shows
// the dialog's background); the children, invalidated with it, paint after it.
TEST_F(PaintTest, AParentWithoutClipChildrenDrawsUnderItsChildrenAndTheyPaintAfterIt) {
    HWND back = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    HWND child = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, back, HMENU(1), 0, nullptr);
    host.Pump();
    Fill(back, RGB(255, 0, 0));
    // The same point as in the test before, inside the child, now takes the parent's colour.
    EXPECT_EQ(host.At(15, 15), kRed);
    test::Log().clear();
    // Names the parent alone, yet the child must be painted too, or the parent's background would
    // stay over it.
    InvalidateRect(back, nullptr, TRUE);
    host.Pump();
    std::vector<HWND> painted;
    for (const test::Record& r : test::Log())
        if (r.message == WM_PAINT) painted.push_back(r.window);
    // Comparing the whole list checks the order and also that neither window is painted twice.
    EXPECT_EQ(painted, (std::vector<HWND>{back, child}));
}

TEST_F(PaintTest, BeginPaintErasesWithTheClassBrushAndValidates) {
    // A class brush may be a system colour number plus one; the one is added because 0 stands for
    // no brush.
    const char* white = test::RecordingClass("RecPaintWhite", 0, HBRUSH(COLOR_WINDOW + 1));
    HWND h = CreateWindow(white, "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, 0, 0, 0, nullptr);
    Fill(h, RGB(255, 0, 0));
    InvalidateRect(h, nullptr, TRUE);
    host.Pump();
    // First and last pixel of the 100 by 100 window at 10, 10, so the erasing reaches its edges.
    EXPECT_EQ(host.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(host.At(109, 109), 0xFFFFFFu);
    // Invalidated without erasing: painted, but the background stays.
    Fill(h, RGB(255, 0, 0));
    // In client coordinates, so it covers 10 to 19 on the screen and takes in the pixel checked
    // below.
    RECT part{0, 0, 10, 10};
    InvalidateRect(h, &part, FALSE);
    test::Log().clear();
    host.Pump();
    EXPECT_EQ(host.At(10, 10), kRed);
    // The empty list leaves no message out, so this also shows that no WM_ERASEBKGND was sent.
    EXPECT_EQ(test::MessagesOf(h, {}), std::vector<UINT>{WM_PAINT});
    // Nothing left to paint: no more WM_PAINT.
    MSG m;
    // WM_PAINT is made from the update region when asked for, so finding none means the region is
    // empty.
    EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    InvalidateRect(h, nullptr, TRUE);
    // Takes back the whole update region before a paint message was fetched, so the window never
    // hears of it.
    ValidateRect(h, nullptr);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, TheFrameShowsActiveAndInactiveCaptions) {
    HWND a = CreateWindowEx(WS_EX_DLGMODALFRAME, cls, "A", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20,
                            200, 100, 0, 0, 0, nullptr);
    host.Pump();
    // Halfway along the caption and 2 pixels below the 4 pixel frame.
    uint32_t activeCaption = host.At(20 + 100, 20 + 4 + 2);
    EXPECT_EQ(activeCaption, 0x000080u);
    EXPECT_EQ(host.At(20, 20), 0x000000u);                      // the outer line
    EXPECT_EQ(host.At(20 + 4 + 1, 20 + 4 + 1), 0xC0C0C0u);      // the system-menu box
    // Creating a visible popup makes it the active window, and that repaints a's caption as
    // inactive.
    HWND b = CreateWindow(cls, "B", WS_POPUP | WS_VISIBLE, 400, 400, 20, 20, 0, 0, 0, nullptr);
    host.Pump();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(host.At(20 + 100, 20 + 4 + 2), 0xFFFFFFu);  // inactive: white
    // The caption's hit test finds the system-menu box.
    EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(20 + 4 + 5, 20 + 4 + 5)), HTSYSMENU);
    // The hit test takes screen coordinates. At x 120, y 30 is in the caption and y 80 below it; x
    // 20 is the outermost column of the frame.
    EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(120, 30)), HTCAPTION);
    EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(120, 80)), HTCLIENT);
    EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(20, 80)), HTBORDER);
}

TEST_F(PaintTest, OnlyTheChangedRectanglesArePresented) {
    HWND h = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    host.Pump();
    // Drops what the first painting presented, so the fill below is all that can be counted.
    host.presented.clear();
    HDC dc = GetDC(h);
    RECT r{30, 40, 50, 45};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(h, dc);
    // One tick of virtual time lets the host present what was drawn.
    host.Advance(1);
    ASSERT_EQ(host.presented.size(), 1u);
    // The window has no frame and sits at 0, 0, so its client coordinates are also the screen's.
    EXPECT_EQ(host.presented[0].left, 30);
    EXPECT_EQ(host.presented[0].bottom, 45);
}

TEST_F(PaintTest, TreeLinesAndStats) {
    // The rectangle is printed by its edges: 235 + 170 = 405 and 192 + 96 = 288. The style joins
    // WS_POPUP 0x80000000, WS_VISIBLE 0x10000000 and WS_CAPTION 0x00C00000. The ANSI byte \xC4
    // comes out as UTF-8, \xC3\x84.
    HWND d = CreateWindowEx(WS_EX_DLGMODALFRAME, cls, "Uhr \xC4", WS_POPUP | WS_CAPTION | WS_VISIBLE, 235, 192, 170,
                            96, 0, 0, 0, nullptr);
    // Quotes in the text have to be escaped in the line, and the id of -1 has to keep its sign.
    CreateWindow(cls, "\"q\"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 4, 4, 10, 10, d, HMENU(-1), 0, nullptr);
    std::vector<std::string> lines = user::TreeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"hwnd\":" + std::to_string(d) +
                            ",\"parent\":0,\"owner\":0,\"class\":\"RecPaint\",\"id\":0,\"text\":\"Uhr \xC3\x84\","
                            "\"rect\":[235,192,405,288],\"style\":\"0x90C00000\",\"visible\":true,\"enabled\":true,"
                            "\"active\":true,\"focus\":true,\"checked\":0,\"default\":false}");
    EXPECT_NE(lines[1].find("\"parent\":" + std::to_string(d)), std::string::npos);
    EXPECT_NE(lines[1].find("\"id\":-1,\"text\":\"\\\"q\\\"\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"enabled\":false"), std::string::npos);
    // One timer, so that the stats show a count other than zero beside the two windows.
    SetTimer(d, 1, 100, nullptr);
    std::string stats = user::StatsLine();
    EXPECT_NE(stats.find(",\"window\":2,\"timer\":1,\"hook\":0}"), std::string::npos) << stats;
}

}  // namespace
