// Region fills: FillRgn, PaintRgn, FrameRgn, InvertRgn.  (The rectangle
// fills, FillRect and the like, are USER's calls: platform/user/draw.cpp.)
#include <algorithm>

#include "paint.h"
#include "gdi_internal.h"
#include "raster/raster.h"

namespace gdi {

namespace {

constexpr uint8_t kPatCopy = 0xF0;
constexpr uint8_t kDstInvert = 0x55;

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

// A region filled over the whole bitmap (a picture drawn afresh) does not
// keep the pixels it replaces.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    DrawContext c;
    RectList rects;
    if (!BeginDraw(dc, c, Use::Blit) || !RegionOnTarget(c, region, rects) || !ReadyToPaint(c, rects)) return FALSE;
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
