// Filled and outlined shapes: Rectangle, RoundRect, Ellipse, Polygon, and the
// elliptic arcs Arc, Pie and Chord.
//
// A shape covers the columns left to right - 1 and rows top to bottom - 1 of
// its box.  The pen's outline is the band of the shape `width` pixels deep
// (for wider pens it reaches (width - 1) / 2 beyond the box), the brush fills
// what lies inside it.  Arcs run counter-clockwise on the screen from the
// ray through the start point to the ray through the end point, both rays
// leaving the box's centre; equal rays give the whole ellipse.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "paint.h"

namespace gdi {

namespace {

constexpr uint8_t kPatCopy = 0xF0;

void Order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// The box in target coordinates, normalised.
RECT TargetBox(const DrawContext& c, int l, int t, int r, int b) {
    l = c.X(l);
    r = c.X(r);
    t = c.Y(t);
    b = c.Y(b);
    Order(l, r);
    Order(t, b);
    return RECT{l, t, r, b};
}

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The shape's outer box for a pen, and the inside left by the pen.
RECT OuterBox(const RECT& box, int penWidth) { return Inset(box, -((penWidth - 1) / 2)); }

void Fill(const DrawContext& c, const RectList& area) {
    Paint paint;
    if (!BrushPaint(c, c.dc->state.brush, paint) || area.empty()) return;
    for (const RECT& r : area) RasterFill(c.target, *c.clip, r, paint, kPatCopy);
    EndDraw(c, BoundsOf(area));
}

void Outline(const DrawContext& c, const Pen& pen, const RectList& band) {
    if (band.empty()) return;
    Paint paint = PenPaint(c, pen);
    uint8_t rop = PenRop(c);
    for (const RECT& r : band) RasterFill(c.target, *c.clip, r, paint, rop);
    EndDraw(c, BoundsOf(band));
}

// Draws a shape given as a function from a box to its region.
template <class RegionOf>
void DrawShape(const DrawContext& c, const RECT& box, RegionOf regionOf, bool nullPenShrinks) {
    Pen pen;
    if (!PenOf(c, pen)) {
        RECT area = nullPenShrinks ? RECT{box.left, box.top, box.right - 1, box.bottom - 1} : box;
        Fill(c, regionOf(area));
        return;
    }
    RECT outer = OuterBox(box, pen.width);
    RECT inner = Inset(outer, pen.width);
    RectList outerRegion = regionOf(outer);
    RectList innerRegion = (inner.left < inner.right && inner.top < inner.bottom) ? regionOf(inner) : RectList{};
    Fill(c, innerRegion);
    Outline(c, pen, CombineRects(outerRegion, innerRegion, RGN_DIFF));
}

RectList RoundRectRegion(const RECT& box, int ew, int eh) {
    int w = box.right - box.left, h = box.bottom - box.top;
    ew = std::clamp(std::abs(ew), 0, w);
    eh = std::clamp(std::abs(eh), 0, h);
    if (ew < 2 || eh < 2) return RectRegion(box.left, box.top, box.right, box.bottom);
    RectList out = RectRegion(box.left + ew / 2, box.top, box.right - ew / 2, box.bottom);
    out = CombineRects(out, RectRegion(box.left, box.top + eh / 2, box.right, box.bottom - eh / 2), RGN_OR);
    const RECT corners[4] = {
        {box.left, box.top, box.left + ew, box.top + eh},
        {box.right - ew, box.top, box.right, box.top + eh},
        {box.left, box.bottom - eh, box.left + ew, box.bottom},
        {box.right - ew, box.bottom - eh, box.right, box.bottom},
    };
    for (const RECT& e : corners) {
        out = CombineRects(out, EllipseRegion(e.left, e.top, e.right, e.bottom), RGN_OR);
    }
    return out;
}

// ---- Angles, exactly: doubled coordinates from the box's centre, y up ----------

struct Vec {
    int64_t x;
    int64_t y;
};

int64_t Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
int64_t Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

struct Sweep {
    Vec start;
    Vec end;
    bool full;

    // Rays from the centre of `box` through the two points (target coordinates).
    Sweep(const RECT& box, int xs, int ys, int xe, int ye) {
        int64_t cx = box.left + box.right, cy = box.top + box.bottom;
        start = Vec{2 * static_cast<int64_t>(xs) - cx, cy - 2 * static_cast<int64_t>(ys)};
        end = Vec{2 * static_cast<int64_t>(xe) - cx, cy - 2 * static_cast<int64_t>(ye)};
        if (start.x == 0 && start.y == 0) start = Vec{1, 0};
        if (end.x == 0 && end.y == 0) end = start;
        full = Cross(start, end) == 0 && Dot(start, end) > 0;
    }

    // 0 for angles from the start ray in [0, pi), 1 for [pi, 2 pi).
    int Half(Vec v) const {
        int64_t c = Cross(start, v);
        return (c > 0 || (c == 0 && Dot(start, v) > 0)) ? 0 : 1;
    }

    // Whether a direction lies on the counter-clockwise way from start to end.
    bool Contains(Vec v) const {
        if (full) return true;
        int hv = Half(v), he = Half(end);
        if (hv != he) return hv < he;
        return Cross(v, end) >= 0;
    }
};

// The pixels of `area` (row spans of an ellipse band) whose centres lie in
// the sweep, as rectangles.
RectList SweepPixels(const RECT& box, const Sweep& sweep, const RectList& area) {
    int64_t cx = box.left + box.right, cy = box.top + box.bottom;
    RectList out;
    for (const RECT& r : area) {
        for (int y = r.top; y < r.bottom; ++y) {
            int run = r.left;
            bool in = false;
            for (int x = r.left; x <= r.right; ++x) {
                bool here = x < r.right &&
                            sweep.Contains(Vec{2 * static_cast<int64_t>(x) + 1 - cx,
                                               cy - 2 * static_cast<int64_t>(y) - 1});
                if (here && !in) run = x;
                if (!here && in) out.push_back(RECT{run, y, x, y + 1});
                in = here;
            }
        }
    }
    return CombineRects(out, RectList{}, RGN_OR);
}

// Where the ray from the centre through (x, y) meets the ellipse of `box`.
POINT RayPoint(const RECT& box, int x, int y) {
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    double dx = x - cx, dy = y - cy;
    if ((dx == 0 && dy == 0) || a <= 0 || b <= 0) return POINT{static_cast<int>(cx), static_cast<int>(cy)};
    double t = 1.0 / std::sqrt((dx * dx) / (a * a) + (dy * dy) / (b * b));
    return POINT{static_cast<int>(std::lround(cx + dx * t - 0.5)),
                 static_cast<int>(std::lround(cy + dy * t - 0.5))};
}

enum class ArcKind { Arc, Pie, Chord };

// The arc alone, straight from the row spans of the two ellipses: no
// region algebra, since the ring's runs never overlap.
void DrawRing(const DrawContext& c, const Pen& pen, const RECT& box, const Sweep& sweep,
              const RECT& outer, const RECT& inner) {
    std::vector<int> ol, orr, il, ir;
    EllipseSpans(outer.left, outer.top, outer.right, outer.bottom, ol, orr);
    bool hasInner = inner.left < inner.right && inner.top < inner.bottom;
    if (hasInner) EllipseSpans(inner.left, inner.top, inner.right, inner.bottom, il, ir);
    const int64_t cx = box.left + box.right, cy = box.top + box.bottom;
    Paint paint = PenPaint(c, pen);
    uint8_t rop = PenRop(c);
    auto segment = [&](int y, int x0, int x1) {
        int run = x0;
        bool in = false;
        for (int x = x0; x <= x1; ++x) {
            bool here = x < x1 && sweep.Contains(Vec{2 * static_cast<int64_t>(x) + 1 - cx,
                                                     cy - 2 * static_cast<int64_t>(y) - 1});
            if (here && !in) run = x;
            if (!here && in) RasterSpan(c.target, *c.clip, y, run, x, paint, rop);
            in = here;
        }
    };
    for (size_t i = 0; i < ol.size(); ++i) {
        int y = outer.top + static_cast<int>(i);
        if (ol[i] >= orr[i]) continue;
        int k = y - inner.top;
        if (hasInner && k >= 0 && k < static_cast<int>(il.size()) && il[k] < ir[k]) {
            segment(y, ol[i], std::min(il[k], orr[i]));
            segment(y, std::max(ir[k], ol[i]), orr[i]);
        } else {
            segment(y, ol[i], orr[i]);
        }
    }
    EndDraw(c, outer);
}

void DrawArc(HDC dc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DrawContext c;
    if (!BeginDraw(dc, c)) return;
    RECT box = TargetBox(c, l, t, r, b);
    if (box.left >= box.right || box.top >= box.bottom) return;
    Sweep sweep(box, c.X(xs), c.Y(ys), c.X(xe), c.Y(ye));
    Pen pen;
    bool hasPen = PenOf(c, pen);
    int width = hasPen ? pen.width : 1;
    RECT outer = OuterBox(box, width);
    RECT inner = Inset(outer, width);
    if (kind == ArcKind::Arc) {
        if (hasPen) DrawRing(c, pen, box, sweep, outer, inner);
        return;
    }
    RectList outerRegion = EllipseRegion(outer.left, outer.top, outer.right, outer.bottom);
    RectList innerRegion = (inner.left < inner.right && inner.top < inner.bottom)
                               ? EllipseRegion(inner.left, inner.top, inner.right, inner.bottom)
                               : RectList{};
    RectList ring = SweepPixels(box, sweep, CombineRects(outerRegion, innerRegion, RGN_DIFF));
    RectList lines;
    {
        POINT ps = RayPoint(box, c.X(xs), c.Y(ys));
        POINT pe = RayPoint(box, c.X(xe), c.Y(ye));
        RectList inside;
        if (kind == ArcKind::Pie) {
            inside = SweepPixels(box, sweep, innerRegion);
            POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
            AddLinePixels(lines, centre.x, centre.y, ps.x, ps.y, width);
            AddLinePixels(lines, pe.x, pe.y, centre.x, centre.y, width);
        } else {
            // The side of the chord the arc lies on: every pixel of the
            // sweep, and those of the rest on the sweep's side of the chord.
            Vec chord{static_cast<int64_t>(pe.x - ps.x), static_cast<int64_t>(pe.y - ps.y)};
            RectList all = innerRegion;
            RectList keep;
            for (const RECT& row : all) {
                for (int y = row.top; y < row.bottom; ++y) {
                    for (int x = row.left; x < row.right; ++x) {
                        Vec p{static_cast<int64_t>(x - ps.x), static_cast<int64_t>(y - ps.y)};
                        // Screen coordinates: the arc runs counter-clockwise, so
                        // it lies to the right of the chord from start to end.
                        if (Cross(chord, p) <= 0) keep.push_back(RECT{x, y, x + 1, y + 1});
                    }
                }
            }
            inside = CombineRects(keep, RectList{}, RGN_OR);
            AddLinePixels(lines, pe.x, pe.y, ps.x, ps.y, width);
        }
        Fill(c, inside);
    }
    if (hasPen) {
        Outline(c, pen, CombineRects(ring, CombineRects(lines, RectList{}, RGN_OR), RGN_OR));
    }
}

// Scan-line fill of a polygon at pixel centres: a pixel is inside when its
// centre is (alternate: an odd number of crossings to its left; winding: a
// non-zero sum), which leaves out the right and bottom edges.
RectList PolygonArea(const std::vector<POINT>& pts, bool winding) {
    RectList out;
    if (pts.size() < 3) return out;
    int top = pts[0].y, bottom = pts[0].y;
    for (const POINT& p : pts) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            POINT a = pts[i], b = pts[(i + 1) % pts.size()];
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            if (yc < a.y || yc >= b.y) continue;
            xs.push_back(Crossing{a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y), dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            count += winding ? xs[i].dir : 1;
            bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            int x0 = static_cast<int>(std::ceil(xs[i].x - 0.5));
            int x1 = static_cast<int>(std::ceil(xs[i + 1].x - 0.5));
            if (x0 < x1) out.push_back(RECT{x0, y, x1, y + 1});
        }
    }
    return CombineRects(out, RectList{}, RGN_OR);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DrawContext c;
    if (!Lookup<Dc>(dc)) return FALSE;
    if (!BeginDraw(dc, c)) return TRUE;
    RECT box = TargetBox(c, left, top, right, bottom);
    DrawShape(c, box, [](const RECT& r) { return RectRegion(r.left, r.top, r.right, r.bottom); }, true);
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    DrawContext c;
    if (!Lookup<Dc>(dc)) return FALSE;
    if (!BeginDraw(dc, c)) return TRUE;
    RECT box = TargetBox(c, left, top, right, bottom);
    DrawShape(c, box, [&](const RECT& r) { return RoundRectRegion(r, width, height); }, true);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    DrawContext c;
    if (!Lookup<Dc>(dc)) return FALSE;
    if (!BeginDraw(dc, c)) return TRUE;
    RECT box = TargetBox(c, left, top, right, bottom);
    DrawShape(c, box, [](const RECT& r) { return EllipseRegion(r.left, r.top, r.right, r.bottom); }, false);
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom,
         int startX, int startY, int endX, int endY) {
    if (!Lookup<Dc>(dc)) return FALSE;
    DrawArc(dc, ArcKind::Arc, left, top, right, bottom, startX, startY, endX, endY);
    return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom,
         int startX, int startY, int endX, int endY) {
    if (!Lookup<Dc>(dc)) return FALSE;
    DrawArc(dc, ArcKind::Pie, left, top, right, bottom, startX, startY, endX, endY);
    return TRUE;
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom,
           int startX, int startY, int endX, int endY) {
    if (!Lookup<Dc>(dc)) return FALSE;
    DrawArc(dc, ArcKind::Chord, left, top, right, bottom, startX, startY, endX, endY);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    Dc* d = Lookup<Dc>(dc);
    if (!d || !points || count < 2) return FALSE;
    DrawContext c;
    if (!BeginDraw(dc, c)) return TRUE;
    std::vector<POINT> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) pts[static_cast<size_t>(i)] = POINT{c.X(points[i].x), c.Y(points[i].y)};
    Fill(c, PolygonArea(pts, d->state.polyFillMode == WINDING));
    Pen pen;
    if (PenOf(c, pen)) {
        RectList pixels;
        for (size_t i = 0; i < pts.size(); ++i) {
            const POINT& a = pts[i];
            const POINT& b = pts[(i + 1) % pts.size()];
            AddLinePixels(pixels, a.x, a.y, b.x, b.y, pen.width);
        }
        PaintPixels(c, pixels, PenPaint(c, pen), PenRop(c));
    }
    return TRUE;
}
