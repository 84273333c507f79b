// Display DCs on an attached surface: origin, visible region, changed
// rectangles, the pixel format.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "canvas.h"

namespace {

// Runs drawing calls through display DCs while a plain pixel buffer stands in as the attached
// screen. Screen fills its buffer with a sentinel colour, attaches it and discards old changed
// rectangles, so a test can tell touched pixels from untouched ones. The pitch counts pixels, not
// bytes, and may exceed the width. On destruction it attaches an empty surface before the buffer
// is freed, so the attached surface does not outlive its memory.
struct Screen {
    std::vector<uint32_t> pixels;
    gdi::Surface surface;
    Screen(int w, int h, int pitch) : pixels(static_cast<size_t>(pitch) * h, 0xDEADBE) {
        surface = gdi::Surface{pixels.data(), w, h, pitch};
        gdi::AttachScreen(surface);
        gdi::TakeDirtyRects();
    }
    ~Screen() { gdi::AttachScreen(gdi::Surface{}); }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * surface.pitch + x]; }
};

// The visible rectangles are in screen coordinates and form an L shape; the origin (10, 5) shifts
// drawing coordinates only.
TEST(GdiDisplay, WindowDcDrawsThroughItsOriginIntoTheVisibleRectangles) {
    Screen screen(64, 48, 70);
    gdi::RectList visible{RECT{10, 5, 40, 30}, RECT{40, 5, 50, 10}};
    HDC dc = gdi::CreateDisplayDC(10, 5, visible);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 64);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 48);
    EXPECT_FALSE(DeleteDC(dc));  // a window's DC goes back through USER

    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    // With the origin added this spans -90 to 210 across, more than the surface, so the visible
    // region alone limits the fill.
    RECT all{-100, -100, 200, 200};
    FillRect(dc, &all, brush);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool in = (x >= 10 && x < 40 && y >= 5 && y < 30) || (x >= 40 && x < 50 && y >= 5 && y < 10);
            ASSERT_EQ(screen.At(x, y), in ? 0x00112233u : 0xDEADBEu) << x << "," << y;
        }
    }
    // The padding past the row's width is never touched.
    EXPECT_EQ(screen.At(66, 7), 0xDEADBEu);
    // Taking the list also empties it. The test compares the union of the rectangles, leaving the
    // library free to split them as it likes.
    gdi::RectList dirty = gdi::TakeDirtyRects();
    ASSERT_FALSE(dirty.empty());
    RECT box = dirty.front();
    for (const RECT& r : dirty) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 30);
    EXPECT_TRUE(gdi::TakeDirtyRects().empty());

    // Logical (0, 0) is the origin; pixels read back exactly.
    SetPixel(dc, 1, 2, RGB(4, 5, 6));
    // (1, 2) plus the origin (10, 5) is (11, 7). The surface holds red in the high byte of the
    // three, whereas a COLORREF holds it in the lowest.
    EXPECT_EQ(screen.At(11, 7), 0x00040506u);
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(dc, 35, 20), 0xFFFFFFFFu);  // not visible

    // A memory DC made from it draws in the screen's format; the screen
    // copies into it.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 8, 8, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 1, 2), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0x11, 0x22, 0x33));

    // A new visible region takes effect at once.
    gdi::SetDisplayDCClip(dc, 0, 0, gdi::RectList{RECT{0, 40, 64, 48}});
    // Drops the rectangle left by SetPixel, so that the list below holds the blackness alone.
    gdi::TakeDirtyRects();
    BitBlt(dc, 0, 0, 64, 48, 0, 0, 0, BLACKNESS);
    EXPECT_EQ(screen.At(5, 45), 0u);
    EXPECT_EQ(screen.At(5, 39), 0xDEADBEu);
    dirty = gdi::TakeDirtyRects();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].top, 40);

    // The memory DC is still alive, so the count is compared with its earlier value, not with
    // zero.
    int dcs = gdi::LiveCounts().dc;
    gdi::ReleaseDisplayDC(dc);
    EXPECT_EQ(gdi::LiveCounts().dc, dcs - 1);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(memory);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiDisplay, NoScreenMeansNothingDrawnAndNoHarm) {
    gdi::AttachScreen(gdi::Surface{});
    HDC dc = gdi::CreateDisplayDC(0, 0, gdi::RectList{RECT{0, 0, 100, 100}});
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    LineTo(dc, 50, 50);
    TextOut(dc, 0, 0, "x", 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(gdi::TakeDirtyRects().empty());
    gdi::ReleaseDisplayDC(dc);
    EXPECT_TRUE(CountsAreZero());
}

}  // namespace
