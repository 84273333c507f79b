// The raster core: operations, conversions, clipping, overlap, patterns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "canvas.h"
#include "gdi/raster/simd.h"

namespace {

// The brush is passed straight to FillRect and is not selected into the DC, so a brush the caller
// has selected there stays in place, which the named operations test relies on. Right and bottom
// are exclusive: 0, 0, 4, 1 paints four pixels of row 0.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect{l, t, r, b};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// With P = 0xF0, S = 0xCC and D = 0xAA in every channel, each channel of
// the result is the operation's index byte itself, for every one of the 256.
// The suite runs a second time with UHR_SIMD=portable (the `portable:`
// tests); they are worth something only if that copy is the one that runs.
TEST(GdiRaster, RunsTheCopyAskedFor) {
    // getenv gives null when the variable is unset. Without the forced setting the test passes and
    // checks nothing, since which copy runs then depends on the machine.
    const char* forced = std::getenv("UHR_SIMD");
    if (forced && std::strcmp(forced, "portable") == 0) {
        EXPECT_FALSE(gdi::UseAvx2());
    }
}

// Bit i of the index is the result for the pattern, source and destination bits that spell i. The
// three bytes hold all eight combinations, so one pixel checks a whole operation: index 0x5A is P
// ^ D, and 0xF0 ^ 0xAA is 0x5A.
TEST(GdiRaster, EveryTernaryOperationOnColour) {
    Canvas src(1, 1, 32, RGB(0xCC, 0xCC, 0xCC));
    Canvas dst(1, 1);
    HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    HGDIOBJ old = SelectObject(dst.dc, pattern);
    for (int rop = 0; rop < 256; ++rop) {
        // The blit overwrites the destination, so 0xAA has to be put back before the next index.
        SetPixel(dst.dc, 0, 0, RGB(0xAA, 0xAA, 0xAA));
        // The index sits in bits 16 to 23 of the operation code, as it does in SRCCOPY,
        // 0x00CC0020. The low word is left zero here, so the result has to come from the index
        // alone.
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, static_cast<DWORD>(rop) << 16));
        EXPECT_EQ(dst.At(0, 0), RGB(rop, rop, rop)) << "rop " << rop;
    }
    // GDI does not delete an object that is still selected into a DC, so the old brush goes back
    // first.
    SelectObject(dst.dc, old);
    DeleteObject(pattern);
}

TEST(GdiRaster, EveryTernaryOperationOnMonochrome) {
    Canvas src(1, 1, 1);
    Canvas dst(1, 1, 1);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int rop = 0; rop < 256; ++rop) {
        // One bit per pixel cannot hold all eight combinations at once, so i runs through them
        // with P as bit 2, S as bit 1 and D as bit 0. For index 0xCC (copy the source) and i = 2,
        // only S is set, and 0xCC >> 2 is 0x33, whose low bit is 1: white.
        for (int i = 0; i < 8; ++i) {
            int p = (i >> 2) & 1, s = (i >> 1) & 1, d = i & 1;
            SetPixel(src.dc, 0, 0, s ? RGB(255, 255, 255) : 0);
            SetPixel(dst.dc, 0, 0, d ? RGB(255, 255, 255) : 0);
            SelectObject(dst.dc, p ? white : black);
            BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, static_cast<DWORD>(rop) << 16);
            COLORREF want = ((rop >> i) & 1) ? RGB(255, 255, 255) : 0;
            ASSERT_EQ(dst.At(0, 0), want) << "rop " << rop << " p" << p << " s" << s << " d" << d;
        }
    }
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
}

// The named operations, on a row of known pixels, through their fast paths
// across a width the vector loops split into body and tail.
TEST(GdiRaster, NamedOperationsOnKnownPixels) {
    const COLORREF S = RGB(0x12, 0x34, 0x56), D = RGB(0x9A, 0xBC, 0xDE), P = RGB(0x0F, 0xF0, 0x3C);
    // A COLORREF uses only its low 24 bits. The mask clears the top byte that ~ sets, which would
    // otherwise make the comparison with At fail.
    auto inv = [](COLORREF c) { return ~c & 0xFFFFFF; };
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF want;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"NOTSRCCOPY", NOTSRCCOPY, inv(S)},
        {"SRCAND", SRCAND, S & D},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & inv(D)},
        {"NOTSRCERASE", NOTSRCERASE, inv(S | D)},
        {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, inv(S) | D},
        {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, (P | inv(S) | D) & 0xFFFFFF},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, inv(D)},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    // A 256-bit vector holds eight 32-bit pixels, so 37 makes four full vectors and leaves five
    // pixels over.
    const int width = 37;
    Canvas src(width, 2, 32, S);
    Canvas dst(width, 2);
    HBRUSH brush = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    for (const Case& c : cases) {
        // Many of the operations read the destination, so D is painted again for each case, over
        // whatever the last one left.
        Fill(dst.dc, 0, 0, width, 2, D);
        BitBlt(dst.dc, 0, 0, width, 2, src.dc, 0, 0, c.rop);
        for (int x = 0; x < width; ++x) {
            // The second row is the one checked, so the step from one row to the next has to be
            // right too.
            ASSERT_EQ(dst.At(x, 1), c.want) << c.name << " at " << x;
        }
    }
    SelectObject(dst.dc, old);
    DeleteObject(brush);
}

TEST(GdiRaster, ColourToMonochromeTakesTheSourceBackground) {
    // The two colours differ by one in blue alone, so a match that is not exact would turn pixel 1
    // white in the mask.
    const COLORREF key = RGB(10, 200, 30), other = RGB(10, 200, 31);
    Canvas src(4, 1, 32, other);
    SetPixel(src.dc, 0, 0, key);
    SetPixel(src.dc, 2, 0, key);
    SetPixel(src.dc, 3, 0, RGB(255, 255, 255));  // white is no longer special
    Canvas mask(4, 1, 1);
    // In a colour to monochrome blit, pixels equal to the source DC's background colour become 1
    // (white) and the others 0 (black). With the key as background, pixels 0 and 2 come out white,
    // and the white pixel 3 comes out black.
    SetBkColor(src.dc, key);
    SetTextColor(src.dc, RGB(1, 1, 1));  // plays no part
    BitBlt(mask.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.Picture(RGB(255, 255, 255))[0], "#.#.");
    // NOTSRCCOPY between masks.
    Canvas inverse(4, 1, 1);
    // Both sides have one bit per pixel, so no colours are matched here and the bits are simply
    // inverted.
    BitBlt(inverse.dc, 0, 0, 4, 1, mask.dc, 0, 0, NOTSRCCOPY);
    EXPECT_EQ(inverse.Picture(RGB(255, 255, 255))[0], ".#.#");
}

TEST(GdiRaster, MonochromeToColourTakesTheDestinationColours) {
    // The leftmost pixel is the top bit of the byte: 0xA0 is 1010 0000. Rows given to CreateBitmap
    // are padded to 16 bits, hence the second byte.
    const uint8_t bits[] = {0xA0, 0x00};  // 1 0 1 0
    HBITMAP monoBitmap = CreateBitmap(4, 1, 1, 1, bits);
    HDC mono = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mono, monoBitmap);
    SetTextColor(mono, RGB(1, 1, 1));  // the source's colours play no part
    SetBkColor(mono, RGB(2, 2, 2));
    const COLORREF text = RGB(0x80, 0x40, 0x20), back = RGB(0x0F, 0xF0, 0xFF), dest = RGB(0xF0, 0x3C, 0x55);
    Canvas dst(4, 1);
    SetTextColor(dst.dc, text);
    SetBkColor(dst.dc, back);
    // A 1 bit becomes the destination's background colour and a 0 bit its text colour, before the
    // raster operation is applied.
    BitBlt(dst.dc, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), back);
    EXPECT_EQ(dst.At(1, 0), text);
    Fill(dst.dc, 0, 0, 4, 1, dest);
    BitBlt(dst.dc, 0, 0, 4, 1, mono, 0, 0, SRCAND);
    // Pixel 2 is a 1 bit: 0xF0 & 0x0F, 0x3C & 0xF0 and 0x55 & 0xFF give RGB(0, 0x30, 0x55). Pixel
    // 3 is a 0 bit and gives RGB(0x80, 0, 0). The colours share some bits and not others, so a
    // plain copy or a swap of the two would show.
    EXPECT_EQ(dst.At(2, 0), dest & back);
    EXPECT_EQ(dst.At(3, 0), dest & text);
    // The defaults of a fresh DC: 1 is white, 0 black.
    Canvas fresh(4, 1, 32, dest);
    BitBlt(fresh.dc, 0, 0, 4, 1, mono, 0, 0, SRCAND);
    EXPECT_EQ(fresh.At(0, 0), dest);
    EXPECT_EQ(fresh.At(1, 0), RGB(0, 0, 0));
    SelectObject(mono, old);
    DeleteObject(monoBitmap);
    DeleteDC(mono);
}

TEST(GdiRaster, BlitsAreClippedToDestinationAndSource) {
    Canvas src(3, 3, 32, RGB(255, 0, 0));
    Canvas dst(4, 4);
    // Hangs over the top-left corner of the destination.
    BitBlt(dst.dc, -1, -1, 3, 3, src.dc, 0, 0, SRCCOPY);
    // The blit covers -1 to 1 both ways. Its first row and column are cut off, and 2 x 2 pixels
    // remain at the corner.
    EXPECT_EQ(dst.Picture(RGB(255, 0, 0)), (std::vector<std::string>{"##..", "##..", "....", "...."}));
    // Reads beyond the source: only what the source has arrives.
    Fill(dst.dc, 0, 0, 4, 4, RGB(255, 255, 255));
    // From (1, 1) the 3 x 3 source has only two rows and two columns left, so four of the hundred
    // pixels asked for are written and the white around them stays.
    BitBlt(dst.dc, 1, 1, 10, 10, src.dc, 1, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(RGB(255, 0, 0)), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
    // Entirely outside: nothing, and no harm.
    EXPECT_TRUE(BitBlt(dst.dc, 100, -100, 3, 3, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 3, 3, src.dc, -50, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 0, 3, src.dc, 0, 0, SRCCOPY));
    // The four red pixels are those of the blit before. None of the three empty blits added to
    // them, though each reported success.
    EXPECT_EQ(dst.Count(RGB(255, 0, 0)), 4);
}

TEST(GdiRaster, OverlappingCopiesWithinOneBitmap) {
    // The moves go right, left, down, up and along the diagonal both ways. No single copying order
    // suits them all: with dx = 2 copied from left to right, column 2 would be overwritten before
    // it is read for column 4.
    struct Case {
        int dx, dy, sx, sy;
    } cases[] = {{2, 0, 0, 0}, {0, 0, 2, 0}, {0, 2, 0, 0}, {0, 0, 0, 2}, {1, 1, 0, 0}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        // A new canvas for every case, with each pixel's colour recording its own position, so a
        // wrong pixel tells where it was copied from.
        Canvas canvas(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(canvas.dc, x, y, RGB(x, y, 7));
        BitBlt(canvas.dc, c.dx, c.dy, 6, 6, canvas.dc, c.sx, c.sy, SRCCOPY);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(canvas.At(c.dx + x, c.dy + y), RGB(c.sx + x, c.sy + y, 7))
                    << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy << " at " << x << "," << y;
    }
}

TEST(GdiRaster, PatternBrushesTileFromTheDcOrigin) {
    // A 3 x 2 pattern of distinct colours.
    uint32_t tile[6];
    // Bitmap memory holds 0x00RRGGBB, so the six pixels are reds from 0x10 to 0x60. A COLORREF has
    // red in its low byte, which is why tileAt takes the channels apart and puts them together
    // again.
    for (int i = 0; i < 6; ++i) tile[i] = 0x00100000u * static_cast<uint32_t>(i + 1);
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, tile);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);  // the brush keeps its own copy
    Canvas canvas(10, 7);
    RECT r{1, 2, 8, 7};
    FillRect(canvas.dc, &r, brush);
    auto tileAt = [&](int x, int y) {
        uint32_t p = tile[(y % 2) * 3 + (x % 3)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // The tiles are counted from (0, 0) of the DC and not from the rectangle's corner: pixel (1,
    // 2) shows tile[1], where a count from the corner would give tile[0].
    for (int y = 2; y < 7; ++y)
        for (int x = 1; x < 8; ++x) ASSERT_EQ(canvas.At(x, y), tileAt(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.At(0, 2), RGB(255, 255, 255));
    // A moved window origin moves the drawing, not the tiles.
    SetWindowOrg(canvas.dc, 1, 1);
    // With the window origin at (1, 1) the region's 0 to 4 lands on device pixels -1 to 3, so 0 to
    // 2 are what shows, and the loops below stop there.
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    FillRgn(canvas.dc, region, brush);
    SetWindowOrg(canvas.dc, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) ASSERT_EQ(canvas.At(x, y), tileAt(x, y));
    // The brush origin does move them.
    SetBrushOrg(canvas.dc, 1, 0);
    r = RECT{0, 0, 3, 1};
    FillRect(canvas.dc, &r, brush);
    // With the brush origin at (1, 0), pixel x takes tile column (x - 1) mod 3. Pixel 1 shows
    // column 0, and pixel 0 wraps back to column 2.
    EXPECT_EQ(canvas.At(1, 0), tileAt(0, 0));
    EXPECT_EQ(canvas.At(0, 0), tileAt(2, 0));
    DeleteObject(region);
    DeleteObject(brush);
}

// The transparent blit as the saver builds it: five DCs, four bitmaps and
// eight raster operations; the destination must keep its pixels wherever
// the bitmap has the key, the bitmap must come back unchanged, and nothing
// may remain.
TEST(GdiRaster, TheSixteenStepTransparentBlit) {
    const COLORREF key = RGB(0, 255, 0);
    const int S = 19;  // odd, to reach the kernels' tails
    Canvas dest(S + 10, S + 10, 32, RGB(0, 0, 200));
    // Counted after the destination canvas exists and before the bitmap does, so the counts match
    // at the end only if everything made in between is gone.
    gdi::Counts before = gdi::LiveCounts();
    HBITMAP bitmap = CreateBitmap(S, S, 1, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The picture holds the awkward cases: white, black, which must be drawn like any other
        // colour, and in the last corner a green one step from the key, which must not count as
        // transparent.
        Fill(dc, 0, 0, S, S, key);
        Fill(dc, 3, 3, 9, 12, RGB(255, 255, 255));
        Fill(dc, 10, 2, 17, 5, RGB(0, 0, 0));
        SetPixel(dc, 18, 18, RGB(0, 254, 0));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    std::vector<uint32_t> original(S * S);
    GetBitmapBits(bitmap, S * S * 4, original.data());

    const int x = 5, y = 5;
    HDC source = CreateCompatibleDC(dest.dc);
    SelectObject(source, bitmap);
    BITMAP bm;
    GetObject(bitmap, sizeof bm, &bm);
    POINT size{bm.bmWidth, bm.bmHeight};
    DPtoLP(source, &size, 1);
    HDC inverseDC = CreateCompatibleDC(dest.dc), maskDC = CreateCompatibleDC(dest.dc);
    HDC workDC = CreateCompatibleDC(dest.dc), saveDC = CreateCompatibleDC(dest.dc);
    HBITMAP inverse = CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP mask = CreateBitmap(size.x, size.y, 1, 1, nullptr);
    HBITMAP work = CreateCompatibleBitmap(dest.dc, size.x, size.y);
    HBITMAP save = CreateCompatibleBitmap(dest.dc, size.x, size.y);
    HGDIOBJ oldInverse = SelectObject(inverseDC, inverse), oldMask = SelectObject(maskDC, mask);
    HGDIOBJ oldWork = SelectObject(workDC, work), oldSave = SelectObject(saveDC, save);
    SetMapMode(source, GetMapMode(dest.dc));
    // The masking below blackens the key pixels in the bitmap itself, so its picture is saved
    // first and copied back at the end.
    BitBlt(saveDC, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
    COLORREF oldBk = SetBkColor(source, key);
    // The mask is 1 where the bitmap has the key and 0 elsewhere.
    BitBlt(maskDC, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
    // This has to come before the bitmap is masked. There the source DC is the destination of a
    // monochrome blit, and 1 bits stand for its background colour: with the key still set, a white
    // pixel would be cut down to RGB(0, 255, 0).
    SetBkColor(source, oldBk);
    BitBlt(inverseDC, 0, 0, size.x, size.y, maskDC, 0, 0, NOTSRCCOPY);
    BitBlt(workDC, 0, 0, size.x, size.y, dest.dc, x, y, SRCCOPY);
    // The work DC has the default colours, so 1 is white and 0 is black. Key pixels keep the
    // background, and the ones to be drawn go black.
    BitBlt(workDC, 0, 0, size.x, size.y, maskDC, 0, 0, SRCAND);
    // The opposite with the inverse mask: the pixels to be drawn keep their colour and key pixels
    // go black.
    BitBlt(source, 0, 0, size.x, size.y, inverseDC, 0, 0, SRCAND);
    // At every pixel one of the two sides is now black, so OR joins them without mixing colours:
    // background | 0 under the key, 0 | colour elsewhere.
    BitBlt(workDC, 0, 0, size.x, size.y, source, 0, 0, SRCPAINT);
    BitBlt(dest.dc, x, y, size.x, size.y, workDC, 0, 0, SRCCOPY);
    BitBlt(source, 0, 0, size.x, size.y, saveDC, 0, 0, SRCCOPY);
    SelectObject(inverseDC, oldInverse);
    DeleteObject(inverse);
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    SelectObject(workDC, oldWork);
    DeleteObject(work);
    SelectObject(saveDC, oldSave);
    DeleteObject(save);
    DeleteDC(workDC);
    DeleteDC(inverseDC);
    DeleteDC(maskDC);
    DeleteDC(saveDC);
    // The bitmap is still selected here. Deleting the DC releases it, and it can then be read and
    // deleted below.
    DeleteDC(source);

    std::vector<uint32_t> after(S * S);
    GetBitmapBits(bitmap, S * S * 4, after.data());
    EXPECT_EQ(after, original);
    // The whole canvas is checked, including the margin of five pixels on each side of the 19 x 19
    // blit, so a write outside it shows too.
    for (int j = 0; j < S + 10; ++j) {
        for (int i = 0; i < S + 10; ++i) {
            COLORREF want = RGB(0, 0, 200);
            if (i >= x && i < x + S && j >= y && j < y + S) {
                uint32_t p = original[(j - y) * S + (i - x)];
                COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                if (c != key) want = c;
            }
            ASSERT_EQ(dest.At(i, j), want) << i << "," << j;
        }
    }
    DeleteObject(bitmap);
    gdi::Counts now = gdi::LiveCounts();
    EXPECT_EQ(now.bitmap, before.bitmap);
    EXPECT_EQ(now.dc, before.dc);
}

// A whole-bitmap copy shares memory until either side is written; each
// side must then keep its own pixels.
TEST(GdiRaster, CopiesOfWholeBitmapsStayIndependent) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // Held by pointer so that it can be destroyed while the copies made from it are still in use.
    auto a = std::make_unique<Canvas>(6, 4, 32, red);
    Canvas b(6, 4, 32, blue), c(6, 4, 32, blue);
    BitBlt(b.dc, 0, 0, 6, 4, a->dc, 0, 0, SRCCOPY);
    BitBlt(c.dc, 0, 0, 6, 4, a->dc, 0, 0, SRCCOPY);
    SetPixel(b.dc, 1, 1, blue);
    EXPECT_EQ(a->At(1, 1), red);
    EXPECT_EQ(c.At(1, 1), red);
    // Red inverts to RGB(0, 255, 255). The old pixels are needed to work out the new ones, so they
    // have to be there after the memory is no longer shared, while c keeps its red.
    PatBlt(a->dc, 0, 0, 6, 4, DSTINVERT);  // a rewrite that reads what it replaces
    EXPECT_EQ(a->At(0, 0), RGB(0, 255, 255));
    EXPECT_EQ(c.At(0, 0), red);
    EXPECT_EQ(b.At(0, 0), red);
    a.reset();
    EXPECT_EQ(c.At(5, 3), red);
    uint32_t bits[24];
    // 6 x 4 pixels of four bytes are 96 bytes. The last one, bits[23], is pixel (5, 3), with red
    // in bits 16 to 23.
    EXPECT_EQ(GetBitmapBits(c.bitmap, sizeof bits, bits), 96);
    EXPECT_EQ(bits[23], 0x00FF0000u);
}

TEST(GdiRaster, RecycledBitmapsStartCleared) {
    // A bitmap made where a freed one was must not show the old pixels.
    for (int round = 0; round < 3; ++round) {
        // No initial bits are given, and the bitmap is expected to be black. Each round leaves it
        // white before freeing it, so from the second round on, reused memory that was not cleared
        // would show white at the centre.
        HBITMAP b = CreateBitmap(300, 300, 1, 32, nullptr);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, b);
        EXPECT_EQ(GetPixel(dc, 150, 150), RGB(0, 0, 0)) << round;
        PatBlt(dc, 0, 0, 300, 300, WHITENESS);
        SelectObject(dc, old);
        DeleteObject(b);
        DeleteDC(dc);
    }
}

}  // namespace
