/*
 * Turns a brush or pen into a Paint, turns lines into lists of pixel rectangles, and paints those
 * lists through the clip. A line's pixels go from WalkLine through AddLine into a Stroke's two
 * lists, which PaintStroke then paints. One Dashes object carries the pattern's position between
 * calls, so the segments of a polyline must share it and arrive in drawing order.
 */
#include "paint.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gdi {

Paint SolidPaint(const DrawContext& context, COLORREF colour) {
    Paint paint;
    paint.solid = true;
    paint.value = TargetValue(context.target, colour);
    return paint;
}

bool BrushPaint(const DrawContext& context, HBRUSH handle, Paint& paint) {
    const Brush* brush = Lookup<Brush>(handle);
    if (!brush) return false;
    switch (brush->style) {
    case BS_NULL:
        return false;
    case BS_PATTERN:
        if (!brush->pattern) return false;
        paint.solid = false;
        // Borrowed from the brush: the Paint must not be used after the brush is gone.
        paint.pattern = brush->pattern.get();
        // Tiles start at the DC's origin, moved by the brush origin.
        paint.originX = context.dc->originX + context.dc->state.brushOrg.x;
        paint.originY = context.dc->originY + context.dc->state.brushOrg.y;
        paint.fg = ToPixel(context.dc->state.textColour);
        paint.bg = ToPixel(context.dc->state.bkColour);
        return true;
    default:
        paint = SolidPaint(context, brush->colour);
        return true;
    }
}

bool PenOf(const DrawContext& context, Pen& pen) {
    const Pen* p = Lookup<Pen>(context.dc->state.pen);
    if (!p || p->style == PS_NULL) return false;
    pen = *p;
    // A width of 0 draws as 1, so such a pen can still be styled.
    if (pen.width < 1) pen.width = 1;
    return true;
}

}  // namespace gdi

namespace gdi {

void AddLinePixels(RectList& out, int x0, int y0, int x1, int y1, int width) {
    // An even width puts its extra pixel right and below: width 4 gives lo 1 and covers x-1 to
    // x+2.
    int lo = (width - 1) / 2;
    // A stamp that continues the previous one along a row or a column joins
    // it: the same pixels in one rectangle instead of one a pixel, which is
    // what makes a long line cheap to merge and paint.
    const size_t start = out.size();
    auto plot = [&](int x, int y) {
        RECT r{x - lo, y - lo, x - lo + width, y - lo + width};
        // Only rectangles added by this call may grow; those of earlier segments stay as they are.
        if (out.size() > start) {
            RECT& last = out.back();
            if (last.top == r.top && last.bottom == r.bottom && r.left <= last.right && r.right >= last.left) {
                last.left = std::min(last.left, r.left);
                last.right = std::max(last.right, r.right);
                return;
            }
            if (last.left == r.left && last.right == r.right && r.top <= last.bottom && r.bottom >= last.top) {
                last.top = std::min(last.top, r.top);
                last.bottom = std::max(last.bottom, r.bottom);
                return;
            }
        }
        out.push_back(r);
    };
    WalkLine(x0, y0, x1, y1, plot);
}

void PaintPixels(const DrawContext& context, const RectList& pixels, const Paint& paint, uint8_t rop) {
    if (pixels.empty()) return;
    if (!RopUsesDestination(rop)) {
        // Painting a pixel twice gives what painting it once does: no need to
        // make the rectangles disjoint first.
        for (const RECT& r : pixels) RasterFill(context.target, *context.clip, r, paint, rop);
        EndDraw(context, BoundsOf(pixels));
        return;
    }
    // An operation that reads the destination would act twice where rectangles overlap, and XOR
    // would undo itself, so the union makes them disjoint first.
    RectList once = CombineRects(pixels, RectList{}, RGN_OR);
    for (const RECT& r : once) RasterFill(context.target, *context.clip, r, paint, rop);
    EndDraw(context, BoundsOf(once));
}

Paint PenPaint(const DrawContext& context, const Pen& pen) { return SolidPaint(context, pen.colour); }

// The result depends on pen and destination only: R2_XORPEN gives 0x5A.
uint8_t PenRop(const DrawContext& context) { return Rop3FromRop2(context.dc->state.rop2); }

RectList RegionFrame(const RectList& region, int width, int height) {
    RectList inner = region;
    for (int k = 1; k <= std::max(width, 0); ++k) {
        // Each pass shifts the original region, not the shrunken one, so a pixel stays inside only
        // if its neighbours at every distance up to the width are in the region. A 10 x 10 square
        // with 1 x 1 leaves 8 x 8 inside and a frame of 36 pixels.
        inner = CombineRects(inner, OffsetRects(region, k, 0), RGN_AND);
        inner = CombineRects(inner, OffsetRects(region, -k, 0), RGN_AND);
    }
    for (int k = 1; k <= std::max(height, 0); ++k) {
        inner = CombineRects(inner, OffsetRects(region, 0, k), RGN_AND);
        inner = CombineRects(inner, OffsetRects(region, 0, -k), RGN_AND);
    }
    return CombineRects(region, inner, RGN_DIFF);
}

namespace {

// The display's styles, in pixels: dash, gap, dash, gap...
constexpr uint8_t kDash[] = {18, 6};
constexpr uint8_t kDot[] = {3, 3};
constexpr uint8_t kDashDot[] = {9, 6, 3, 6};
constexpr uint8_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};

}  // namespace

Dashes::Dashes(const Pen& pen) {
    if (pen.width > 1) return;
    switch (pen.style) {
    case PS_DASH: runs_ = kDash; count_ = 2; break;
    case PS_DOT: runs_ = kDot; count_ = 2; break;
    case PS_DASHDOT: runs_ = kDashDot; count_ = 4; break;
    case PS_DASHDOTDOT: runs_ = kDashDotDot; count_ = 6; break;
    default: return;
    }
    // Without this the first call of Next would skip the opening dash.
    left_ = runs_[0];
}

bool Dashes::Next() {
    if (!runs_) return true;
    if (left_ == 0) {
        // Even runs are dashes, and each table has an even count, so wrapping goes from a gap to a
        // dash. With {3, 3}, calls 1 to 3 return true, 4 to 6 false, and the seventh starts again.
        run_ = (run_ + 1) % count_;
        left_ = runs_[run_];
    }
    --left_;
    return (run_ & 1) == 0;
}

RectList Stroke::All() const {
    if (off.empty()) return CombineRects(on, RectList{}, RGN_OR);
    return CombineRects(on, off, RGN_OR);
}

void AddLine(Stroke& out, Dashes& dashes, int x0, int y0, int x1, int y1, int width) {
    if (!dashes.styled()) {
        AddLinePixels(out.on, x0, y0, x1, y1, width);
        return;
    }
    std::vector<POINT> path;
    WalkLine(x0, y0, x1, y1, [&](int x, int y) { path.push_back(POINT{x, y}); });
    AddPath(out, dashes, path);
}

void AddPath(Stroke& out, Dashes& dashes, const std::vector<POINT>& path) {
    // Next is called once for each pixel, which keeps the pattern in step across calls.
    for (const POINT& p : path) {
        (dashes.Next() ? out.on : out.off).push_back(RECT{p.x, p.y, p.x + 1, p.y + 1});
    }
}

void PaintStroke(const DrawContext& context, const Pen& pen, const Stroke& stroke) {
    const uint8_t rop = PenRop(context);
    PaintPixels(context, stroke.on, PenPaint(context, pen), rop);
    if (stroke.off.empty() || context.dc->state.bkMode != OPAQUE) return;
    // Where a stroke crosses itself a dash wins over a gap, and no pixel is painted by both
    // passes.
    RectList gaps = CombineRects(stroke.off, stroke.on, RGN_DIFF);
    PaintPixels(context, gaps, SolidPaint(context, context.dc->state.bkColour), rop);
}

}  // namespace gdi
