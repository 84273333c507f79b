// Handles, object lifetimes, memory DC defaults and DC state.
#include <gtest/gtest.h>

#include "canvas.h"

namespace {

// Follows GDI handles from creation through selection to deletion, and checks the state a DC
// starts with, saves and restores. The tests share the library's global live counts, and many end
// by requiring them to be zero, so a handle left behind by a test shows up there. That is why
// objects are selected out before they are deleted: a selected object refuses deletion and would
// stay in the counts. Bitmap layout, coordinate mapping and refused handles are covered as well.
TEST(GdiObjects, CreateAndFreeBringsEveryCountBackToZero) {
    ASSERT_TRUE(CountsAreZero());
    HDC dc = CreateCompatibleDC(0);
    HBITMAP colour = CreateBitmap(10, 10, 1, 32, nullptr);
    // The DC still holds its default 1 x 1 monochrome bitmap, so this one comes out monochrome
    // too.
    HBITMAP mono = CreateCompatibleBitmap(dc, 10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH pattern = CreatePatternBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    HRGN region = CreateEllipticRgn(0, 0, 10, 10);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    gdi::Counts c = gdi::LiveCounts();
    EXPECT_EQ(c.dc, 1);
    // Just the two bitmaps made here; the DC's default bitmap is not counted.
    EXPECT_EQ(c.bitmap, 2);
    EXPECT_EQ(c.brush, 2);
    EXPECT_EQ(c.pen, 1);
    EXPECT_EQ(c.region, 1);
    EXPECT_EQ(c.font, 1);

    HGDIOBJ oldBitmap = SelectObject(dc, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    // The colour bitmap goes first, while the pattern brush made from it still exists: such a
    // brush does not keep its source bitmap from being deleted.
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(colour), mono, brush, pattern, pen, region, font}) {
        EXPECT_TRUE(DeleteObject(o));
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiObjects, FreshMemoryDcDefaults) {
    HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetCurrentPosition(dc), 0u);
    // The stock objects come back when something else is selected.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // The default bitmap is 1 x 1 monochrome.
    HBITMAP b = CreateBitmap(4, 4, 1, 1, nullptr);
    // SelectObject returns what was selected before, which gives the test a handle to the default
    // bitmap to inspect and later put back.
    HGDIOBJ initial = SelectObject(dc, b);
    BITMAP bm{};
    ASSERT_EQ(GetObject(initial, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    SelectObject(dc, initial);
    DeleteObject(b);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(dc);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiObjects, CompatibleBitmapFollowsTheDc) {
    gdi::Counts before = gdi::LiveCounts();
    HDC fresh = CreateCompatibleDC(0);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 5, 3);
    HBITMAP colour = CreateBitmap(5, 3, 1, 32, nullptr);
    // Compatibility follows the bitmap selected at the time of the call. With a 32-bit bitmap in
    // the DC, the next compatible bitmap has 32 bits, while the one made earlier stays monochrome.
    HGDIOBJ old = SelectObject(fresh, colour);
    HBITMAP second = CreateCompatibleBitmap(fresh, 5, 3);
    struct {
        HBITMAP bitmap;
        int bits;
        // Rows are padded to 16-bit words: 5 pixels of 1 bit need one byte, rounded up to 2, and 5
        // pixels of 32 bits need 20.
        int widthBytes;
    } cases[] = {{mono, 1, 2}, {colour, 32, 20}, {second, 32, 20}};
    for (auto& c : cases) {
        BITMAP bm{};
        GetObject(c.bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmBitsPixel, c.bits);
        EXPECT_EQ(bm.bmPlanes, 1);
        EXPECT_EQ(bm.bmWidthBytes, c.widthBytes);
        EXPECT_EQ(bm.bmWidth, 5);
        EXPECT_EQ(bm.bmHeight, 3);
    }
    SelectObject(fresh, old);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteObject(second);
    DeleteDC(fresh);
    gdi::Counts after = gdi::LiveCounts();
    EXPECT_EQ(after.bitmap, before.bitmap);
    EXPECT_EQ(after.dc, before.dc);
}

// A DC is made in the place of freed ones with nothing of theirs: state,
// clip, saved states and bitmap all start afresh.
TEST(GdiObjects, ADcMadeAfterFreedOnesStartsAfresh) {
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    // Repeating the round lets later DCs be made after several have been freed, each of which had
    // changed state, a clip and two saved levels.
    for (int round = 0; round < 3; ++round) {
        HDC used[3];
        for (HDC& dc : used) {
            dc = CreateCompatibleDC(0);
            // The pen's handle is not kept here; the loop below gets it back as the return value
            // of SelectObject.
            SelectObject(dc, CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
            SetBkColor(dc, RGB(1, 2, 3));
            SetWindowOrg(dc, 5, 6);
            ASSERT_NE(SaveDC(dc), 0);
            // With the window origin at (5, 6) this rectangle lands at device (-4, -5) to (-2,
            // -3), outside the bitmap. If a new DC inherited the clip, its clip box would not be
            // the 1 x 1 one expected below.
            IntersectClipRect(dc, 1, 1, 3, 3);
            ASSERT_NE(SaveDC(dc), 0);
        }
        // The first keeps the bitmap when it goes: DeleteDC lets it go.
        SelectObject(used[0], bitmap);
        for (HDC dc : used) {
            // The pen was current at both SaveDC calls, so it is deleted after the DC and its
            // saved levels are gone.
            HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
            EXPECT_TRUE(DeleteDC(dc));
            EXPECT_TRUE(DeleteObject(pen));
        }
        HDC dc = CreateCompatibleDC(0);
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(GetWindowOrg(dc), 0u);
        EXPECT_FALSE(RestoreDC(dc, -1));
        RECT box{};
        // With no clip set, the box is the extent of the selected bitmap: 1 x 1 by default, then 8
        // x 8 once the larger bitmap is in.
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.right, 1);
        EXPECT_EQ(box.bottom, 1);
        HGDIOBJ initial = SelectObject(dc, bitmap);
        // A bitmap can be in one DC at a time, so a nonzero result shows that DeleteDC released it
        // from the first used DC.
        EXPECT_NE(initial, 0);
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.right, 8);
        EXPECT_EQ(box.bottom, 8);
        // The clip and its bounds follow what the DC is given.
        IntersectClipRect(dc, 2, 3, 5, 7);
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 2);
        EXPECT_EQ(box.top, 3);
        // A region of 0 removes the clip, and the box goes back to the whole bitmap.
        SelectClipRgn(dc, 0);
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
        // Takes the bitmap out so that the next round can select it and the final DeleteObject can
        // succeed.
        SelectObject(dc, initial);
        EXPECT_TRUE(DeleteDC(dc));
    }
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiObjects, SelectedAndStockObjectsCannotBeDeleted) {
    HDC a = CreateCompatibleDC(0);
    HDC b = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    HGDIOBJ old = SelectObject(a, bitmap);
    HGDIOBJ oldPen = SelectObject(b, pen);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(pen));
    // One bitmap, one DC.
    EXPECT_EQ(SelectObject(b, bitmap), 0);
    for (int stock : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                      NULL_PEN, SYSTEM_FONT}) {
        EXPECT_FALSE(DeleteObject(GetStockObject(stock))) << stock;
        EXPECT_NE(GetStockObject(stock), 0) << stock;
    }
    SelectObject(a, old);
    SelectObject(b, oldPen);
    EXPECT_NE(SelectObject(b, bitmap), 0);  // free again
    // This default bitmap came from the other DC, which has it selected again. It can serve both
    // because the default is shared, unlike bitmaps a caller creates. The deletion below succeeds
    // only if this selection took the bitmap out.
    SelectObject(b, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(a);
    DeleteDC(b);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiObjects, NullAndStaleHandlesAreRefused) {
    HDC staleDc = CreateCompatibleDC(0);
    DeleteDC(staleDc);
    HBITMAP staleBitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    DeleteObject(staleBitmap);
    HBRUSH staleBrush = CreateSolidBrush(0);
    DeleteObject(staleBrush);
    RECT r{0, 0, 4, 4};
    POINT pts[3] = {{0, 0}, {3, 0}, {0, 3}};
    // Runs the same calls on a null handle and on one whose DC has been deleted. Both must fail
    // with each function's own error value: FALSE, 0 or 0xFFFFFFFF. CreateCompatibleDC is the one
    // call that treats them differently.
    for (HDC dc : {static_cast<HDC>(0), staleDc}) {
        SCOPED_TRACE(dc);
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), 0);
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, 0, 0, 0, SRCCOPY));
        EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, PATCOPY));
        EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(SetPixel(dc, 0, 0, 0), 0xFFFFFFFFu);
        EXPECT_FALSE(LineTo(dc, 1, 1));
        EXPECT_FALSE(Polygon(dc, pts, 3));
        EXPECT_FALSE(Arc(dc, 0, 0, 4, 4, 0, 0, 0, 0));
        EXPECT_EQ(FillRect(dc, &r, GetStockObject(BLACK_BRUSH)), 0);
        EXPECT_EQ(DrawText(dc, "x", 1, &r, 0), 0);
        EXPECT_FALSE(TextOut(dc, 0, 0, "x", 1));
        HDC made = CreateCompatibleDC(dc);  // 0 means the screen
        EXPECT_EQ(made != 0, dc == 0);
        if (made) DeleteDC(made);
        EXPECT_EQ(CreateCompatibleBitmap(dc, 4, 4), 0);
        EXPECT_EQ(SaveDC(dc), 0);
        EXPECT_FALSE(RestoreDC(dc, -1));
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
        TEXTMETRIC tm;
        EXPECT_FALSE(GetTextMetrics(dc, &tm));
    }
    // The stale handles once named a bitmap and a brush, so functions that expect a bitmap or a
    // region must check that the handle is live as well as its kind.
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(0), staleBitmap, staleBrush}) {
        BITMAP bm;
        EXPECT_FALSE(DeleteObject(o));
        EXPECT_EQ(GetObject(o, sizeof bm, &bm), 0);
        EXPECT_EQ(CreatePatternBrush(o), 0);
        EXPECT_FALSE(PtInRegion(o, 0, 0));
        EXPECT_EQ(OffsetRgn(o, 1, 1), ERROR);
    }
    // Stray handles of other kinds are no regions or bitmaps.
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(CombineRgn(brush, brush, brush, RGN_OR), ERROR);
    // The rectangle merely serves as a buffer of at least 4 bytes; nothing is copied, since a
    // brush has no bitmap bits.
    EXPECT_EQ(GetBitmapBits(brush, 4, &r), 0);
    DeleteObject(brush);
    // Deleted slots are handed out again only after everything else.
    HBRUSH next = CreateSolidBrush(0);
    EXPECT_NE(next, staleBrush);
    DeleteObject(next);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiObjects, SaveAndRestoreBringBackTheState) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // SaveDC returns the new depth of the saved stack, counting from 1, and that number can be
    // passed to RestoreDC later.
    int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    SelectObject(canvas.dc, pen);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    SetBkMode(canvas.dc, TRANSPARENT);
    SetWindowOrg(canvas.dc, 5, 6);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    SetTextColor(canvas.dc, RGB(7, 8, 9));
    // -1 means the most recent save. It brings back level 2, taken after the first changes, so the
    // colour is (1, 2, 3) and the pen is still selected.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    EXPECT_FALSE(DeleteObject(pen));  // selected
    // A positive number names a level: this restores the state from before the first changes and
    // removes that level from the stack. The pen is thereby out of the DC, which lets it be
    // deleted at the end.
    EXPECT_TRUE(RestoreDC(canvas.dc, level));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetWindowOrg(canvas.dc), 0u);
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));  // nothing saved any more
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, MappingWithOrigins) {
    HDC dc = CreateCompatibleDC(0);
    SetWindowOrg(dc, 10, 20);
    SetViewportOrg(dc, 3, 4);
    POINT p[2] = {{0, 0}, {13, 24}};
    // Logical is device minus viewport origin plus window origin. For (0, 0) that gives 0 - 3 + 10
    // = 7 and 0 - 4 + 20 = 16; for (13, 24) it gives 20 and 40. LPtoDP reverses it.
    ASSERT_TRUE(DPtoLP(dc, p, 2));
    EXPECT_EQ(p[0].x, 7);
    EXPECT_EQ(p[0].y, 16);
    EXPECT_EQ(p[1].x, 20);
    EXPECT_EQ(p[1].y, 40);
    ASSERT_TRUE(LPtoDP(dc, p, 2));
    EXPECT_EQ(p[1].x, 13);
    EXPECT_EQ(p[1].y, 24);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    // The device's depth is reported, not that of the monochrome bitmap the DC holds.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    DeleteDC(dc);
}

TEST(GdiObjects, BitmapBitsInThePackedLayout) {
    // Monochrome: rows word-aligned, most significant bit first.
    const uint8_t bits[] = {0xA5, 0x80, 0x0F, 0x00};
    HBITMAP mono = CreateBitmap(9, 2, 1, 1, bits);
    uint8_t back[4] = {};
    EXPECT_EQ(GetBitmapBits(mono, sizeof back, back), 4);
    EXPECT_EQ(back[0], 0xA5);
    EXPECT_EQ(back[1], 0x80);  // the padding bits stay clear
    EXPECT_EQ(back[2], 0x0F);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, mono);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 4, 1), RGB(255, 255, 255));
    // Pixel 9 has a bit in the row's padding, but the bitmap's width decides what is readable.
    EXPECT_EQ(GetPixel(dc, 9, 0), 0xFFFFFFFFu);  // outside
    SelectObject(dc, old);
    // Colour: 0x00RRGGBB a pixel.
    const uint32_t pixels[] = {0x00112233, 0x00445566};
    HBITMAP colour = CreateBitmap(2, 1, 1, 32, pixels);
    SelectObject(dc, colour);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x11, 0x22, 0x33));
    uint32_t read[2] = {};
    EXPECT_EQ(GetBitmapBits(colour, sizeof read, read), 8);
    EXPECT_EQ(read[1], 0x00445566u);
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(dc);
    EXPECT_TRUE(CountsAreZero());
}

TEST(GdiObjects, BadBitmapSizes) {
    // A side of zero gives the shared 1 x 1 monochrome bitmap, as on the platform.
    HBITMAP empty = CreateBitmap(0, 5, 1, 1, nullptr);
    BITMAP bm{};
    ASSERT_NE(empty, 0);
    GetObject(empty, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    // The shared bitmap refuses deletion like a stock object and is not in the live counts, so
    // nothing is left over here.
    EXPECT_FALSE(DeleteObject(empty));
    // A negative side, a width of 40000 and a depth of 7 bits each give 0 and leave no bitmap in
    // the counts.
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 1, nullptr), 0);
    EXPECT_EQ(CreateBitmap(40000, 5, 1, 32, nullptr), 0);
    EXPECT_EQ(CreateBitmap(5, 5, 1, 7, nullptr), 0);
    EXPECT_TRUE(CountsAreZero());
}

}  // namespace
