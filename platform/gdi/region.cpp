// Regions: the shapes they start as, and the region calls.
//
// A region is a set of disjoint rectangles in the canonical form of
// rectset.h (y-x bands), so equal regions have equal lists; the algebra that
// combines them is rectset.cpp's.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi_internal.h"

namespace gdi {

namespace {

void Normalise(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

}  // namespace

RectList RectRegion(int left, int top, int right, int bottom) {
    Normalise(left, right);
    Normalise(top, bottom);
    if (left == right || top == bottom) return {};
    return RectList{RECT{left, top, right, bottom}};
}

void EllipseSpans(int left, int top, int right, int bottom,
                  std::vector<int>& spanLeft, std::vector<int>& spanRight) {
    Normalise(left, right);
    Normalise(top, bottom);
    spanLeft.assign(static_cast<size_t>(bottom - top), 0);
    spanRight.assign(static_cast<size_t>(bottom - top), 0);
    const int64_t a = right - left, b = bottom - top;
    if (a == 0 || b == 0) return;
    // A pixel belongs when its centre lies in the ellipse; in doubled
    // coordinates from the box's centre the test is exact and symmetric.
    // Sides below 2^15 keep every product within 64 bits.
    const bool narrow = a < 32768 && b < 32768;
    const __int128 limit = static_cast<__int128>(a) * a * b * b;
    const int64_t limit64 = narrow ? a * a * b * b : 0;
    auto inside = [&](int x, int64_t yy) {
        int64_t xx = 2 * static_cast<int64_t>(x) + 1 - left - right;
        if (narrow) return xx * xx * b * b + yy * yy * a * a <= limit64;
        return static_cast<__int128>(xx) * xx * b * b + static_cast<__int128>(yy) * yy * a * a <= limit;
    };
    const double cx = (left + right) / 2.0;
    const int centre = static_cast<int>(std::floor((left + right - 1) / 2.0));
    for (int y = top; y < bottom; ++y) {
        int64_t yy = 2 * static_cast<int64_t>(y) + 1 - top - bottom;
        size_t i = static_cast<size_t>(y - top);
        if (!inside(centre, yy)) continue;
        double ratio = static_cast<double>(yy) / static_cast<double>(b);
        double half = static_cast<double>(a) / 2.0 * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
        int xr = static_cast<int>(std::floor(cx + half - 0.5));
        xr = std::clamp(xr, centre, right - 1);
        while (xr + 1 < right && inside(xr + 1, yy)) ++xr;
        while (xr > centre && !inside(xr, yy)) --xr;
        spanLeft[i] = left + right - 1 - xr;
        spanRight[i] = xr + 1;
    }
}

RectList EllipseRegion(int left, int top, int right, int bottom) {
    Normalise(left, right);
    Normalise(top, bottom);
    std::vector<int> l, r;
    EllipseSpans(left, top, right, bottom, l, r);
    BandBuilder out;
    Spans row(1);
    for (size_t i = 0; i < l.size(); ++i) {
        if (l[i] >= r[i]) continue;
        row[0] = Span{l[i], r[i]};
        out.Add(top + static_cast<int>(i), top + static_cast<int>(i) + 1, row);
    }
    return std::move(out.rects);
}

}  // namespace gdi

using namespace gdi;

static HRGN NewRegion(RectList rects) {
    Region region;
    region.rects = std::move(rects);
    return InsertObject(Kind::Region, std::move(region));
}

// Columns left to right - 1 and rows top to bottom - 1: a rectangle whose
// right edge lies left of its left edge (or bottom above top) covers nothing.
// The clock's label band relies on it on small screens, where its fill
// rectangle turns inside out and must not paint over the frame.
static bool Covers(int left, int top, int right, int bottom) { return left < right && top < bottom; }

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(Covers(left, top, right, bottom) ? RectRegion(left, top, right, bottom) : RectList{});
}

HRGN CreateRectRgnIndirect(LPCRECT rect) {
    if (!rect) return 0;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return NewRegion(Covers(left, top, right, bottom) ? EllipseRegion(left, top, right, bottom) : RectList{});
}

HRGN CreateEllipticRgnIndirect(LPCRECT rect) {
    if (!rect) return 0;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    Region* d = Lookup<Region>(destination);
    Region* ra = Lookup<Region>(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    Region* rb = Lookup<Region>(b);
    if (mode != RGN_COPY && !rb) return ERROR;
    d->rects = CombineRects(ra->rects, mode == RGN_COPY ? RectList{} : rb->rects, mode);
    return RegionKind(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Region* r = Lookup<Region>(region);
    if (!r) return ERROR;
    r->rects = OffsetRects(r->rects, dx, dy);
    return RegionKind(r->rects);
}

int GetRgnBox(HRGN region, LPRECT rect) {
    Region* r = Lookup<Region>(region);
    if (!r || !rect) return ERROR;
    *rect = BoundsOf(r->rects);
    return RegionKind(r->rects);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = Lookup<Region>(a);
    Region* rb = Lookup<Region>(b);
    if (!ra || !rb) return FALSE;
    return ra->rects == rb->rects ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Region* r = Lookup<Region>(region);
    return (r && RectsContain(r->rects, x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, LPCRECT rect) {
    Region* r = Lookup<Region>(region);
    if (!r || !rect) return FALSE;
    int l = rect->left, t = rect->top, rr = rect->right, b = rect->bottom;
    Normalise(l, rr);
    Normalise(t, b);
    return IntersectRects(r->rects, RECT{l, t, rr, b}).empty() ? FALSE : TRUE;
}
