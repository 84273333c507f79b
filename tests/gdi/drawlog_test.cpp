// The record of what was drawn into a bitmap: two pictures drawn anew are
// compared row by row from their records, and a row said to be the same
// must hold the same pixels, whatever was drawn.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "canvas.h"
#include "gdi/compose/state.h"
#include "gdi/gdi_internal.h"

namespace {

constexpr int kW = 64, kH = 48;

// The record of the bitmap's pixels, once what was deferred is made.
const gdi::DrawLog& LogOf(const Canvas& c) {
    c.At(0, 0);
    return gdi::Lookup<gdi::Bitmap>(c.bitmap)->pixels->store->log;
}

bool SameRow(const Canvas& a, const Canvas& b, int y) {
    for (int x = 0; x < kW; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// A face of the kinds of drawing a clock's has: a pattern brush over an
// elliptic region, an arc of a wide pen, a filled polygon, lines, a red
// rectangle; `hand` turns the polygon.
void Face(HDC dc, int hand, int origin = 0) {
    const uint32_t tile[9] = {0xC0C0C0, 0x808080, 0xC0C0C0, 0x808080, 0xC0C0C0, 0x808080, 0xC0C0C0, 0xC0C0C0, 0x808080};
    HBITMAP pattern = CreateBitmap(3, 3, 1, 32, tile);
    HBRUSH patterned = CreatePatternBrush(pattern);
    SetBrushOrg(dc, origin, 0);
    HRGN disc = CreateEllipticRgn(2, 2, 46, 46);
    FillRgn(dc, disc, patterned);
    DeleteObject(disc);
    DeleteObject(patterned);
    DeleteObject(pattern);
    {
        PenIn ring(dc, 2, RGB(255, 255, 255));
        Arc(dc, 2, 2, 46, 46, 24, 2, 25, 2);
    }
    {
        PenIn grey(dc, 1, RGB(128, 128, 128));
        MoveTo(dc, 50, 4);
        LineTo(dc, 50, 20);
        LineTo(dc, 40, 20);
    }
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT notch{20, 0, 28, 6};
    FillRect(dc, &notch, red);
    DeleteObject(red);
    const POINT points[4] = {{24, 24}, {30 + hand, 16}, {34 + hand, 8}, {26 + hand, 14}};
    BrushIn fill(dc, RGB(128, 128, 128));
    PenIn line(dc, 1, RGB(0, 0, 0));
    Polygon(dc, points, 4);
}

void Green(HDC dc) {
    HBRUSH key = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, key);
    DeleteObject(key);
}

struct Case {
    const char* name;
    std::function<void(Canvas&, int)> draw;  // the picture, the first (0) or the second (1)
    bool known;                          // the records say something
    int atLeast, atMost;                 // rows said to be the same
};

TEST(GdiDrawLog, RowsSaidToBeTheSameHoldTheSamePixels) {
    Canvas other(8, 8, 32, RGB(4, 5, 6));
    Canvas wider(kW + 1, kH, 32, RGB(1, 2, 3));
    const auto bits = [](Canvas& c) {
        std::vector<uint8_t> pixels(kW * kH * 4, 0x40);
        SetBitmapBits(c.bitmap, static_cast<DWORD>(pixels.size()), pixels.data());
    };
    const Case cases[] = {
        {"the same face", [](Canvas& c, int) { Green(c.dc); Face(c.dc, 0); }, true, kH, kH},
        {"a hand turned", [](Canvas& c, int i) { Green(c.dc); Face(c.dc, 2 * i); }, true, kH - 18, kH - 1},
        {"the pattern moved", [](Canvas& c, int i) { Green(c.dc); Face(c.dc, 0, i); }, true, 2, kH - 40},
        {"another key",
         [](Canvas& c, int i) {
             HBRUSH key = CreateSolidBrush(RGB(0, 255, i));
             RECT all{0, 0, kW, kH};
             FillRect(c.dc, &all, key);
             DeleteObject(key);
         },
         true, 0, 0},
        {"a pixel set alike", [](Canvas& c, int) { Green(c.dc); Face(c.dc, 0); SetPixel(c.dc, 3, 40, RGB(1, 2, 3)); },
         true, kH - 1, kH - 1},
        {"a bitmap copied in alike", [&](Canvas& c, int) { Green(c.dc); BitBlt(c.dc, 50, 30, 8, 8, other.dc, 0, 0, SRCCOPY); },
         true, kH - 8, kH - 8},
        {"inverted over the face",
         [](Canvas& c, int) { Green(c.dc); Face(c.dc, 0); BitBlt(c.dc, 0, 10, kW, 4, 0, 0, 0, DSTINVERT); }, true, kH, kH},
        {"bits set after", [&](Canvas& c, int) { Green(c.dc); bits(c); }, false, 0, 0},
        {"copied into whole after", [&](Canvas& c, int) { Green(c.dc); BitBlt(c.dc, 0, 0, kW, kH, wider.dc, 1, 0, SRCCOPY); },
         false, 0, 0},
        {"drawn a pixel at a time",
         [](Canvas& c, int) {
             Green(c.dc);
             for (int y = 0; y < kH; ++y)
                 for (int x = 0; x < kW; x += 2) SetPixel(c.dc, x, y, RGB(x, y, 0));
         },
         false, 0, 0},
        {"painted whole again after", [&](Canvas& c, int) { bits(c); Green(c.dc); Face(c.dc, 0); }, true, kH, kH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas a(kW, kH), b(kW, kH);
        c.draw(a, 0);
        c.draw(b, 1);
        std::vector<uint8_t> same;
        const bool known = gdi::DrawLog::SameRows(LogOf(a), LogOf(b), kH, same);
        EXPECT_EQ(known, c.known);
        if (!known) continue;
        int rows = 0;
        for (int y = 0; y < kH; ++y) {
            if (!same[static_cast<size_t>(y)]) continue;
            ++rows;
            EXPECT_TRUE(SameRow(a, b, y)) << "row " << y << " said to be the same";
        }
        EXPECT_GE(rows, c.atLeast);
        EXPECT_LE(rows, c.atMost);
    }
}

}  // namespace
