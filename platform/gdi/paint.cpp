#include "paint.h"

#include <algorithm>
#include <cstdlib>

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
    if (pen.width < 1) pen.width = 1;
    return true;
}

}  // namespace gdi

namespace gdi {

void AddLinePixels(RectList& out, int x0, int y0, int x1, int y1, int width) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int lo = (width - 1) / 2;
    // A stamp that continues the previous one along a row or a column joins
    // it: the same pixels in one rectangle instead of one a pixel, which is
    // what makes a long line cheap to merge and paint.
    const size_t start = out.size();
    auto plot = [&](int x, int y) {
        RECT r{x - lo, y - lo, x - lo + width, y - lo + width};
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
    // Bresenham's walk; the end point is not drawn, so a polyline draws each
    // of its joints exactly once.
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            plot(x, y);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            plot(x, y);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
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
    RectList once = CombineRects(pixels, RectList{}, RGN_OR);
    for (const RECT& r : once) RasterFill(context.target, *context.clip, r, paint, rop);
    EndDraw(context, BoundsOf(once));
}

Paint PenPaint(const DrawContext& context, const Pen& pen) { return SolidPaint(context, pen.colour); }

uint8_t PenRop(const DrawContext& context) { return Rop3FromRop2(context.dc->state.rop2); }

}  // namespace gdi
