// Random sequences of shapes, lines, region fills and blits, with random
// pens, brushes, drawing modes and stretch modes, drawn three times over:
// into a bitmap without a clip, into one clipped to the whole bitmap and into
// one clipped to a rectangle the input chooses.
//
// What must hold, without a second implementation to compare with: the
// whole-bitmap clip changes nothing; the rectangle clip gives the unclipped
// pixels inside it and leaves every pixel outside it; no call changes a
// pixel outside its own bounding box (the shape's box, widened by the pen;
// the blit's rectangle); and every object made is freed in the end.  A
// fourth bitmap is given only some of the calls: every row that GDI's
// records of what was drawn say is the same in it as in the first holds the
// same pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi/compose/state.h"
#include "gdi/display.h"
#include "gdi/gdi_internal.h"
#include "win16.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

void Check(bool ok, const char* what, int step) {
    if (!ok) {
        std::fprintf(stderr, "shapes fuzz: %s (step %d)\n", what, step);
        std::abort();
    }
}

// Compared kind by kind, so that a surplus pen cannot be hidden by a missing brush.
bool SameCounts(const gdi::Counts& a, const gdi::Counts& b) {
    return a.bitmap == b.bitmap && a.brush == b.brush && a.pen == b.pen && a.region == b.region &&
           a.font == b.font && a.dc == b.dc;
}

// The input, read a byte at a time; zeros once it runs out.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    // The zeros let a step that has begun finish with defined values; Run asks done() only between
    // steps.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // A coordinate a little beyond the bitmap on every side.
    int Coord() { return static_cast<int>(Byte() % (kWidth + 16)) - 8; }
    COLORREF Colour() {
        static const COLORREF kColours[] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),
                                            RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(128, 128, 128),
                                            RGB(192, 192, 192), RGB(255, 255, 0)};
        return kColours[Byte() % 8];
    }
};

// A bitmap in a DC of its own.
struct Surface {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;
    Surface(int w, int h, int bitsPixel) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bitsPixel), nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Surface() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The record of its pixels, once what was deferred is made.
    const gdi::DrawLog* Log() const {
        GetPixel(dc, 0, 0);
        const gdi::Bitmap* b = gdi::Lookup<gdi::Bitmap>(bitmap);
        return b && b->pixels->store ? &b->pixels->store->log : nullptr;
    }
    std::vector<uint8_t> Bits() const {
        std::vector<uint8_t> bits(static_cast<size_t>(kWidth) * kHeight * 4);
        bits.resize(static_cast<size_t>(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data())));
        return bits;
    }
};

// Pixel (x, y) of GetBitmapBits' rows, as a value to compare.
uint32_t PixelOf(const std::vector<uint8_t>& bits, bool mono, int x, int y) {
    if (mono) {
        // Monochrome rows are padded to whole 16-bit words, so 40 pixels take 6 bytes, and the
        // leftmost pixel is the top bit of its byte. Pixel (10, 2) is in byte 2 * 6 + 1 = 13,
        // shifted right by 7 - 2 = 5.
        const size_t row = static_cast<size_t>((kWidth + 15) / 16 * 2);
        return (bits[static_cast<size_t>(y) * row + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
    }
    uint32_t v;
    std::memcpy(&v, &bits[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4], 4);
    return v;
}

// The right and bottom edges are outside, as in GDI rectangles. The bounds made in ReadCall have
// to allow for this.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Takes the corners in any order and widens the box by `reach` on each side: (10, 5) and (4, 9)
// with reach 1 give left 3, top 4, right 11, bottom 10.
RECT Box(int l, int t, int r, int b, int reach) {
    return RECT{std::min(l, r) - reach, std::min(t, b) - reach, std::max(l, r) + reach, std::max(t, b) + reach};
}

// One drawing call, the same on every surface.
struct Call {
    // Selects the case in Draw, 0 to 12. What each element of `v` means depends on it, so ReadCall
    // and Draw must change together.
    int kind = 0;
    int v[12] = {};
    int count = 0;  // points of a polygon or polyline
    RECT bounds{0, 0, 0, 0};
};

// Must depend on nothing but its arguments and the DC's state, since Run compares the results
// across surfaces. `source` is only read here, so each surface blits from the same pixels.
void Draw(HDC dc, HDC source, const Call& c) {
    const int* v = c.v;
    POINT pts[6];
    for (int i = 0; i < c.count; ++i) pts[i] = POINT{v[2 * i], v[2 * i + 1]};
    switch (c.kind) {
    case 0: Rectangle(dc, v[0], v[1], v[2], v[3]); break;
    case 1: RoundRect(dc, v[0], v[1], v[2], v[3], v[4], v[5]); break;
    case 2: Ellipse(dc, v[0], v[1], v[2], v[3]); break;
    case 3: Arc(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
    case 4: Pie(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
    case 5: Chord(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
    case 6: Polygon(dc, pts, c.count); break;
    case 7: Polyline(dc, pts, c.count); break;
    case 8:
        // Setting the position first keeps the line independent of where an earlier call left the
        // DC's current position.
        MoveTo(dc, v[0], v[1]);
        LineTo(dc, v[2], v[3]);
        break;
    case 9: {
        // The region is made and freed within the call, so none is left for the final object
        // count.
        HRGN region = v[4] ? CreateEllipticRgn(v[0], v[1], v[2], v[3]) : CreateRectRgn(v[0], v[1], v[2], v[3]);
        PaintRgn(dc, region);
        DeleteObject(region);
        break;
    }
    case 10: BitBlt(dc, v[0], v[1], v[2], v[3], source, v[4], v[5], static_cast<DWORD>(v[6])); break;
    case 11:
        StretchBlt(dc, v[0], v[1], v[2], v[3], source, v[4], v[5], v[6], v[7], static_cast<DWORD>(v[8]));
        break;
    default: PatBlt(dc, v[0], v[1], v[2], v[3], static_cast<DWORD>(v[4])); break;
    }
}

// ReadCall picks from this by position: the blits use all 16 entries, PatBlt only entries 9 to 14
// (PATCOPY to WHITENESS). Adding, removing or moving an entry means adjusting those indexes.
const DWORD kRops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                       MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00B8074AL};

Call ReadCall(Input& in, int penReach) {
    Call c;
    c.kind = in.Byte() % 13;
    // All twelve are read whatever the kind, so a changed kind byte does not shift the coordinates
    // after it. The blits then overwrite some of them with sizes and raster operations.
    for (int& x : c.v) x = in.Coord();
    switch (c.kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    // Only the first two points count. The further values give the corner rounding or the
    // directions in which an arc starts and ends, which cannot take the drawing out of this box.
    case 5: c.bounds = Box(c.v[0], c.v[1], c.v[2], c.v[3], penReach); break;
    case 6:
    case 7: {
        // Gives 2 to 6 points. Six is the limit: it uses up the 12 values of `v` and the 6 places
        // of `pts` in Draw.
        c.count = 2 + in.Byte() % 5;
        RECT b{c.v[0], c.v[1], c.v[0], c.v[1]};
        for (int i = 1; i < c.count; ++i) {
            b.left = std::min(b.left, c.v[2 * i]);
            b.top = std::min(b.top, c.v[2 * i + 1]);
            b.right = std::max(b.right, c.v[2 * i]);
            b.bottom = std::max(b.bottom, c.v[2 * i + 1]);
        }
        // The extra 1 is for the far edge, which Inside leaves out. A line from x = 5 to x = 10
        // with reach 0 would otherwise have right = 10, and its pixel at x = 10 would count as
        // outside.
        c.bounds = Box(b.left, b.top, b.right, b.bottom, penReach + 1);
        break;
    }
    case 8: c.bounds = Box(c.v[0], c.v[1], c.v[2], c.v[3], penReach + 1); break;
    case 9:
        c.v[4] &= 1;
        // No pen reach, since PaintRgn fills with the brush and draws no outline.
        c.bounds = Box(c.v[0], c.v[1], c.v[2], c.v[3], 0);
        break;
    case 10:
        c.v[2] = in.Byte() % 24 - 2;
        c.v[3] = in.Byte() % 24 - 2;
        c.v[6] = static_cast<int>(kRops[in.Byte() % 16]);
        // The sizes run from -2 to 21. A negative one gives an empty box, so such a call must not
        // change any pixel.
        c.bounds = RECT{c.v[0], c.v[1], c.v[0] + std::max(c.v[2], 0), c.v[1] + std::max(c.v[3], 0)};
        break;
    case 11: {
        c.v[2] = in.Byte() % 41 - 20;
        c.v[3] = in.Byte() % 41 - 20;
        c.v[6] = in.Byte() % 33 - 16;
        c.v[7] = in.Byte() % 33 - 16;
        c.v[8] = static_cast<int>(kRops[in.Byte() % 16]);
        // Negative sizes mirror about the given corner.
        int x0 = c.v[2] < 0 ? c.v[0] + c.v[2] + 1 : c.v[0], y0 = c.v[3] < 0 ? c.v[1] + c.v[3] + 1 : c.v[1];
        // With x = 10 and width -4, x0 is 7 and the right edge 11, so columns 7 to 10 may change:
        // the given corner is the last column, not one past it. Width 0 gives an empty box.
        c.bounds = RECT{x0, y0, x0 + std::abs(c.v[2]), y0 + std::abs(c.v[3])};
        break;
    }
    default:
        c.v[2] = in.Byte() % 48 - 4;
        c.v[3] = in.Byte() % 48 - 4;
        c.v[4] = static_cast<int>(kRops[9 + in.Byte() % 6]);
        c.bounds = RECT{c.v[0], c.v[1], c.v[0] + std::max(c.v[2], 0), c.v[1] + std::max(c.v[3], 0)};
        break;
    }
    return c;
}

void Run(Input& in) {
    const bool mono = in.Byte() & 1;
    const int bits = mono ? 1 : 32;
    Surface plain(kWidth, kHeight, bits), whole(kWidth, kHeight, bits), cut(kWidth, kHeight, bits);
    Surface some(kWidth, kHeight, bits);
    // All start white, painted whole: from there on what is drawn is recorded.
    for (Surface* s : {&plain, &whole, &cut, &some}) PatBlt(s->dc, 0, 0, kWidth, kHeight, WHITENESS);
    Surface source(16, 12, in.Byte() & 1 ? 1 : 32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) SetPixel(source.dc, x, y, in.Colour());
    HRGN all = CreateRectRgn(0, 0, kWidth, kHeight);
    SelectClipRgn(whole.dc, all);
    DeleteObject(all);
    RECT clip = Box(in.Coord(), in.Coord(), in.Coord(), in.Coord(), 0);
    HRGN part = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    SelectClipRgn(cut.dc, part);
    DeleteObject(part);
    Surface* surfaces[3] = {&plain, &whole, &cut};

    HPEN pen = 0;
    HBRUSH brush = 0;
    HBITMAP pattern = 0;
    int penReach = 0;
    for (int step = 0; step < 64 && !in.done(); ++step) {
        const uint8_t what = in.Byte();
        if (what < 64) {
            // Drawing state: the same on every surface.
            const int a = in.Byte(), b = in.Byte();
            const COLORREF colour = in.Colour();
            for (Surface* s : {&plain, &whole, &cut, &some}) {
                switch (what % 8) {
                case 0: SetROP2(s->dc, 1 + a % 16); break;
                case 1: SetBkMode(s->dc, a & 1 ? OPAQUE : TRANSPARENT); break;
                case 2: SetBkColor(s->dc, colour); break;
                case 3: SetTextColor(s->dc, colour); break;
                case 4: SetStretchBltMode(s->dc, 1 + a % 3); break;
                case 5: SetPolyFillMode(s->dc, a & 1 ? WINDING : ALTERNATE); break;
                default: break;
                }
            }
            if (what % 8 == 6) {
                HPEN next = CreatePen(a % 7, b % 6, colour);
                for (Surface* s : {&plain, &whole, &cut, &some})
                    SelectObject(s->dc, next ? next : GetStockObject(BLACK_PEN));
                if (pen) DeleteObject(pen);
                pen = next;
                penReach = next ? std::max(b % 6, 1) : 1;
            } else if (what % 8 == 7) {
                HBRUSH next;
                if (a % 3 == 0) {
                    next = CreateSolidBrush(colour);
                } else if (a % 3 == 1) {
                    LOGBRUSH hollow{BS_NULL, 0, 0};
                    next = CreateBrushIndirect(&hollow);
                } else {
                    if (pattern) DeleteObject(pattern);
                    const uint16_t rows[8] = {static_cast<uint16_t>(b), static_cast<uint16_t>(~b), 0x55, 0xAA,
                                              static_cast<uint16_t>(a), 0x0F, 0xF0, 0x33};
                    pattern = CreateBitmap(8, 8, 1, 1, rows);
                    next = CreatePatternBrush(pattern);
                }
                for (Surface* s : {&plain, &whole, &cut, &some})
                    SelectObject(s->dc, next ? next : GetStockObject(WHITE_BRUSH));
                if (brush) DeleteObject(brush);
                brush = next;
            }
            continue;
        }
        const Call call = ReadCall(in, penReach);
        const std::vector<uint8_t> before = plain.Bits();
        for (Surface* s : surfaces) Draw(s->dc, source.dc, call);
        if ((step + call.kind) % 3 != 0) Draw(some.dc, source.dc, call);
        const std::vector<uint8_t> after = plain.Bits();
        std::vector<uint8_t> same;
        const gdi::DrawLog *a = plain.Log(), *b = some.Log();
        if (a && b && gdi::DrawLog::SameRows(*a, *b, kHeight, same)) {
            const std::vector<uint8_t> other = some.Bits();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth && same[static_cast<size_t>(y)]; ++x)
                    Check(PixelOf(after, mono, x, y) == PixelOf(other, mono, x, y),
                          "a row said to be drawn alike holds other pixels", step);
        }
        Check(whole.Bits() == after, "clipping to the whole bitmap changed the pixels", step);
        const std::vector<uint8_t> clipped = cut.Bits();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t was = PixelOf(before, mono, x, y), now = PixelOf(after, mono, x, y);
                Check(was == now || Inside(call.bounds, x, y), "a pixel outside the call's box changed", step);
                Check(PixelOf(clipped, mono, x, y) == (Inside(clip, x, y) ? now : was),
                      "the clipped drawing differs from the unclipped one", step);
            }
        // The clipped bitmap starts the next call from the same pixels.
        SetBitmapBits(cut.bitmap, static_cast<DWORD>(after.size()), after.data());
    }
    for (Surface* s : {&plain, &whole, &cut, &some}) {
        SelectObject(s->dc, GetStockObject(BLACK_PEN));
        SelectObject(s->dc, GetStockObject(WHITE_BRUSH));
    }
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
    if (pattern) DeleteObject(pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Counted anew for each input, so only objects made by this run can make a difference.
    const gdi::Counts start = gdi::LiveCounts();
    {
        Input in{data, size};
        Run(in);
    }
    // Run has returned, so its surfaces are destroyed and their bitmaps and DCs no longer count.
    // Step -1 marks a failure that belongs to no single step.
    Check(SameCounts(start, gdi::LiveCounts()), "an object was left behind", -1);
    return 0;
}
