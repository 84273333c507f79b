// Regions: rectangle lists in y-x bands, their algebra, and the region calls.
//
// A region covers the columns left to right - 1 and the rows top to
// bottom - 1 of each of its rectangles.  Every operation returns the
// canonical form: bands sorted by top, spans in a band sorted by left and
// separate, vertically adjacent bands with equal spans joined.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi_internal.h"

namespace gdi {

namespace {

using Span = std::pair<int, int>;  // [first, second)
using Spans = std::vector<Span>;

void SortAndJoin(Spans& spans) {
    if (spans.size() > 1) std::sort(spans.begin(), spans.end());
    size_t n = 0;
    for (const Span& s : spans) {
        if (s.first >= s.second) continue;
        if (n > 0 && s.first <= spans[n - 1].second) {
            spans[n - 1].second = std::max(spans[n - 1].second, s.second);
        } else {
            spans[n++] = s;
        }
    }
    spans.resize(n);
}

bool Keep(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;  // RGN_COPY
    }
}

// Into `out`; `xs` is scratch space, kept between calls.
void CombineSpans(const Spans& a, const Spans& b, int mode, Spans& out, std::vector<int>& xs) {
    out.clear();
    if (b.empty() && (mode == RGN_OR || mode == RGN_DIFF || mode == RGN_XOR || mode == RGN_COPY)) {
        out = a;
        return;
    }
    if (a.empty() && (mode == RGN_OR || mode == RGN_XOR)) {
        out = b;
        return;
    }
    xs.clear();
    for (const Span& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
    for (const Span& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x0 = xs[i], x1 = xs[i + 1];
        while (ia < a.size() && a[ia].second <= x0) ++ia;
        while (ib < b.size() && b[ib].second <= x0) ++ib;
        bool inA = ia < a.size() && a[ia].first <= x0;
        bool inB = ib < b.size() && b[ib].first <= x0;
        if (!Keep(mode, inA, inB)) continue;
        if (!out.empty() && out.back().second == x0) {
            out.back().second = x1;
        } else {
            out.emplace_back(x0, x1);
        }
    }
}

// Walks the horizontal bands of a rectangle list in order of y.
struct BandWalker {
    std::vector<RECT> byTop;
    size_t next = 0;
    std::vector<RECT> active;

    explicit BandWalker(const RectList& rects) {
        for (const RECT& r : rects) {
            if (r.left < r.right && r.top < r.bottom) byTop.push_back(r);
        }
        std::sort(byTop.begin(), byTop.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    }
    // The spans covering the band from y0 (every rectangle either covers the
    // whole band or none of it, as the band ends at the next y of any edge).
    void At(int y0, Spans& spans) {
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y0](const RECT& r) { return r.bottom <= y0; }),
                     active.end());
        while (next < byTop.size() && byTop[next].top <= y0) {
            if (byTop[next].bottom > y0) active.push_back(byTop[next]);
            ++next;
        }
        spans.clear();
        for (const RECT& r : active) spans.emplace_back(r.left, r.right);
        SortAndJoin(spans);
    }
};

// Appends a band, joining it to the band above when it continues it.
struct Builder {
    RectList rects;
    Spans lastSpans;
    int lastBottom = 0;
    size_t lastStart = 0;

    void Add(int top, int bottom, const Spans& spans) {
        if (spans.empty() || top >= bottom) return;
        if (!rects.empty() && lastBottom == top && spans == lastSpans) {
            for (size_t i = lastStart; i < rects.size(); ++i) rects[i].bottom = bottom;
            lastBottom = bottom;
            return;
        }
        lastStart = rects.size();
        for (const Span& s : spans) rects.push_back(RECT{s.first, top, s.second, bottom});
        lastSpans = spans;
        lastBottom = bottom;
    }
};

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

RectList CombineRects(const RectList& a, const RectList& b, int mode) {
    std::vector<int> ys;
    ys.reserve((a.size() + b.size()) * 2);
    for (const RECT& r : a) { ys.push_back(r.top); ys.push_back(r.bottom); }
    if (mode != RGN_COPY) {
        for (const RECT& r : b) { ys.push_back(r.top); ys.push_back(r.bottom); }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    BandWalker wa(a);
    BandWalker wb(mode == RGN_COPY ? RectList{} : b);
    Builder out;
    Spans sa, sb, combined;
    std::vector<int> scratch;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        wa.At(ys[i], sa);
        wb.At(ys[i], sb);
        CombineSpans(sa, sb, mode, combined, scratch);
        out.Add(ys[i], ys[i + 1], combined);
    }
    return std::move(out.rects);
}

RectList OffsetRects(const RectList& a, int dx, int dy) {
    RectList out = a;
    for (RECT& r : out) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return out;
}

RectList IntersectRects(const RectList& a, const RECT& c) {
    RectList out;
    for (const RECT& r : a) {
        RECT i{std::max(r.left, c.left), std::max(r.top, c.top),
               std::min(r.right, c.right), std::min(r.bottom, c.bottom)};
        if (i.left < i.right && i.top < i.bottom) out.push_back(i);
    }
    return out;
}

RECT BoundsOf(const RectList& a) {
    if (a.empty()) return RECT{0, 0, 0, 0};
    RECT b = a.front();
    for (const RECT& r : a) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool RectsContain(const RectList& a, int x, int y) {
    for (const RECT& r : a) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

int RegionKind(const RectList& a) {
    if (a.empty()) return NULLREGION;
    return a.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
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
    Builder out;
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
    const RectList& x = ra->rects;
    const RectList& y = rb->rects;
    if (x.size() != y.size()) return FALSE;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].left != y[i].left || x[i].top != y[i].top ||
            x[i].right != y[i].right || x[i].bottom != y[i].bottom) {
            return FALSE;
        }
    }
    return TRUE;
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
