// Rectangle and region fills: FillRect, FrameRect, InvertRect,
// DrawFocusRect, FillRgn, PaintRgn, FrameRgn, InvertRgn.
#include <algorithm>

#include "paint.h"
#include "raster.h"

namespace gdi {

namespace {

constexpr uint8_t kPatCopy = 0xF0;
constexpr uint8_t kDstInvert = 0x55;

RECT ToTarget(const DrawContext& c, const RECT& r) {
    return RECT{c.X(r.left), c.Y(r.top), c.X(r.right), c.Y(r.bottom)};
}

void FillTargetRects(const DrawContext& c, const RectList& rects, const Paint& paint, uint8_t rop) {
    for (const RECT& r : rects) RasterFill(c.target, *c.clip, r, paint, rop);
    EndDraw(c, BoundsOf(rects));
}

// A region's rectangles on the target.
bool RegionOnTarget(const DrawContext& c, HRGN region, RectList& out) {
    const Region* r = Lookup<Region>(region);
    if (!r) return false;
    out = OffsetRects(r->rects, c.offsetX, c.offsetY);
    return true;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    DrawContext c;
    if (!rect || !BeginDraw(dc, c)) return 0;
    Paint paint;
    if (!BrushPaint(c, brush, paint)) return 0;
    RECT r = ToTarget(c, *rect);
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    FillTargetRects(c, RectList{r}, paint, kPatCopy);
    return 1;
}

int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    DrawContext c;
    if (!rect || !BeginDraw(dc, c)) return 0;
    Paint paint;
    if (!BrushPaint(c, brush, paint)) return 0;
    RECT r = ToTarget(c, *rect);
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    FillTargetRects(c,
                    RectList{RECT{r.left, r.top, r.right, r.top + 1},
                             RECT{r.left, r.bottom - 1, r.right, r.bottom},
                             RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1},
                             RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}},
                    paint, kPatCopy);
    return 1;
}

void InvertRect(HDC dc, LPCRECT rect) {
    DrawContext c;
    if (!rect || !BeginDraw(dc, c)) return;
    RECT r = ToTarget(c, *rect);
    if (r.left >= r.right || r.top >= r.bottom) return;
    FillTargetRects(c, RectList{r}, Paint{}, kDstInvert);
}

void DrawFocusRect(HDC dc, LPCRECT rect) {
    // Every other pixel of the frame inverted, so a second call takes it away.
    DrawContext c;
    if (!rect || !BeginDraw(dc, c)) return;
    RECT r = ToTarget(c, *rect);
    if (r.left >= r.right || r.top >= r.bottom) return;
    Paint none;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) RasterSpan(c.target, *c.clip, y, x, x + 1, none, kDstInvert);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    EndDraw(c, r);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    DrawContext c;
    RectList rects;
    if (!BeginDraw(dc, c) || !RegionOnTarget(c, region, rects)) return FALSE;
    Paint paint;
    if (!BrushPaint(c, brush, paint)) return FALSE;
    FillTargetRects(c, rects, paint, kPatCopy);
    return TRUE;
}

// The DC's brush, in its drawing mode (SetROP2), as for a shape's interior.
BOOL PaintRgn(HDC dc, HRGN region) {
    DrawContext c;
    RectList rects;
    if (!BeginDraw(dc, c) || !RegionOnTarget(c, region, rects)) return FALSE;
    Paint paint;
    if (!BrushPaint(c, c.dc->state.brush, paint)) return FALSE;
    FillTargetRects(c, rects, paint, PenRop(c));
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    DrawContext c;
    RectList rects;
    if (!BeginDraw(dc, c) || !RegionOnTarget(c, region, rects)) return FALSE;
    Paint paint;
    if (!BrushPaint(c, brush, paint)) return FALSE;
    FillTargetRects(c, RegionFrame(rects, width, height), paint, kPatCopy);
    return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN region) {
    DrawContext c;
    RectList rects;
    if (!BeginDraw(dc, c) || !RegionOnTarget(c, region, rects)) return FALSE;
    FillTargetRects(c, rects, Paint{}, kDstInvert);
    return TRUE;
}
