// Filled and outlined shapes: Rectangle, RoundRect, Ellipse, Polygon, and the
// elliptic arcs Arc, Pie and Chord.
//
// A shape covers the columns left to right - 1 and rows top to bottom - 1 of
// its box; an empty box draws nothing.  A 1-pixel pen draws the shape's
// outline as an 8-connected curve one pixel thick (the shape's pixels next
// to its outside); a wider pen the band of the shape `width` pixels deep,
// reaching (width - 1) / 2 beyond the box (PS_INSIDEFRAME keeps it inside).
// The brush fills what lies inside the outline, up to it and never under
// it, so that both meet and, in the DC's drawing mode (SetROP2), every pixel
// is combined with the screen once.  Arcs run counter-clockwise on the
// screen from the ray through the start point to the ray through the end
// point, both rays leaving the box's centre; equal rays give the whole
// ellipse.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "paint.h"

namespace gdi {

namespace {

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

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// How far a pen reaches beyond the box.
int Outset(const Pen& pen) { return pen.style == PS_INSIDEFRAME ? 0 : (pen.width - 1) / 2; }

// The interior with the brush, in the DC's drawing mode; `area` is canonical.
void Fill(const DrawContext& c, const RectList& area) {
    Paint paint;
    if (area.empty() || !BrushPaint(c, c.dc->state.brush, paint)) return;
    const uint8_t rop = PenRop(c);
    for (const RECT& r : area) RasterFill(c.target, *c.clip, r, paint, rop);
    EndDraw(c, BoundsOf(area));
}

// The pixels a closed outline encloses: those neither in it nor reachable
// from beyond its bounds through their four neighbours.  False when the
// bounds are too large to walk (a shape far bigger than any screen).
bool Enclosed(const RectList& outline, RectList& out) {
    out.clear();
    if (outline.empty()) return true;
    const RECT b = Inset(BoundsOf(outline), -1);
    const int64_t w = b.right - b.left, h = b.bottom - b.top;
    if (w * h > (int64_t{1} << 24)) return false;
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    std::vector<uint8_t> cell(static_cast<size_t>(w * h), 0);  // 1 outline, 2 outside
    auto at = [&](int x, int y) -> uint8_t& { return cell[static_cast<size_t>(y) * width + x]; };
    for (const RECT& r : outline)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) at(x - b.left, y - b.top) = 1;
    std::vector<int> todo;
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height || at(x, y)) return;
        at(x, y) = 2;
        todo.push_back(y * width + x);
    };
    for (int x = 0; x < width; ++x) {
        reach(x, 0);
        reach(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        reach(0, y);
        reach(width - 1, y);
    }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int x = i % width, y = i / width;
        reach(x - 1, y);
        reach(x + 1, y);
        reach(x, y - 1);
        reach(x, y + 1);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (at(x, y)) {
                ++x;
                continue;
            }
            int run = x;
            while (x < width && !at(x, y)) ++x;
            out.push_back(RECT{b.left + run, b.top + y, b.left + x, b.top + y + 1});
        }
    }
    out = CombineRects(out, RectList{}, RGN_OR);
    return true;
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

    // The whole turn from `from`.
    explicit Sweep(Vec from) : start(from), end(from), full(true) {}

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

// A pixel's centre seen from the centre of `box`, doubled, y up.
Vec FromCentre(const RECT& box, int x, int y) {
    return Vec{2 * static_cast<int64_t>(x) + 1 - box.left - box.right,
               static_cast<int64_t>(box.top) + box.bottom - 2 * static_cast<int64_t>(y) - 1};
}

// The runs of row y's columns [x0, x1) whose centres lie in the sweep, as
// emit(begin, end), left to right.  Whether a pixel lies in the sweep turns
// only where the row crosses the line of either ray, and on a stretch whose
// end pixels lie on the same side of both lines (neither on one) so do all
// between: such a stretch is tested once, any other one split in halves.
template <class Emit>
class SweepRuns {
public:
    SweepRuns(const RECT& box, const Sweep& sweep, int y, Emit& emit) : box_(box), sweep_(sweep), y_(y), emit_(emit) {}

    void Walk(int x0, int x1) {
        if (x0 >= x1) return;
        if (sweep_.full) {
            Put(x0, x1, true);
        } else {
            Part(x0, x1);
        }
        if (in_) emit_(run_, end_);
        in_ = false;
    }

private:
    static int Side(int64_t v) { return (v > 0) - (v < 0); }

    void Part(int x0, int x1) {
        const Vec a = FromCentre(box_, x0, y_), b = FromCentre(box_, x1 - 1, y_);
        const int s0 = Side(Cross(sweep_.start, a)), e0 = Side(Cross(a, sweep_.end));
        if (x1 - x0 == 1 || (s0 != 0 && e0 != 0 && s0 == Side(Cross(sweep_.start, b)) &&
                             e0 == Side(Cross(b, sweep_.end)))) {
            Put(x0, x1, sweep_.Contains(a));
            return;
        }
        const int middle = x0 + (x1 - x0) / 2;
        Part(x0, middle);
        Part(middle, x1);
    }

    void Put(int x0, int x1, bool here) {
        if (here) {
            if (!in_) run_ = x0;
            in_ = true;
            end_ = x1;
        } else if (in_) {
            emit_(run_, end_);
            in_ = false;
        }
    }

    const RECT& box_;
    const Sweep& sweep_;
    int y_;
    Emit& emit_;
    bool in_ = false;
    int run_ = 0;
    int end_ = 0;
};

template <class Emit>
void SweepRow(const RECT& box, const Sweep& sweep, int y, int x0, int x1, Emit emit) {
    SweepRuns<Emit>(box, sweep, y, emit).Walk(x0, x1);
}

// The pixels of `area` whose centres lie in the sweep, as rectangles.
RectList SweepPixels(const RECT& box, const Sweep& sweep, const RectList& area) {
    RectList out;
    for (const RECT& r : area) {
        for (int y = r.top; y < r.bottom; ++y) {
            SweepRow(box, sweep, y, r.left, r.right, [&](int a, int b) { out.push_back(RECT{a, y, b, y + 1}); });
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

// The pixels of `area` in the order a pen passes them: counter-clockwise
// round the centre of `box`, from the ray `start` on.
std::vector<POINT> AroundCentre(const RECT& box, Vec start, const RectList& area) {
    struct Item {
        int half;
        Vec v;
        POINT p;
    };
    const Sweep from{start};
    std::vector<Item> items;
    for (const RECT& r : area)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                Vec v = FromCentre(box, x, y);
                items.push_back(Item{from.Half(v), v, POINT{x, y}});
            }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.half != b.half) return a.half < b.half;
        int64_t turn = Cross(a.v, b.v);
        if (turn != 0) return turn > 0;
        return Dot(a.v, a.v) < Dot(b.v, b.v);
    });
    std::vector<POINT> path;
    path.reserve(items.size());
    for (const Item& i : items) path.push_back(i.p);
    return path;
}

// A stroke round a closed outline, dashed from 3 o'clock counter-clockwise.
Stroke ClosedStroke(const Pen& pen, const RECT& box, RectList band) {
    Stroke stroke;
    Dashes dashes(pen);
    if (dashes.styled()) {
        AddPath(stroke, dashes, AroundCentre(box, Vec{1, 0}, band));
    } else {
        stroke.on = std::move(band);
    }
    return stroke;
}

// Draws a shape given as a function from a box to its region.  Without a pen
// Rectangle and RoundRect fill one pixel less on the right and bottom.
template <class RegionOf>
void DrawShape(const DrawContext& c, const RECT& box, RegionOf regionOf, bool nullPenShrinks) {
    if (Empty(box)) return;
    Pen pen;
    if (!PenOf(c, pen)) {
        RECT area = nullPenShrinks ? RECT{box.left, box.top, box.right - 1, box.bottom - 1} : box;
        if (!Empty(area)) Fill(c, regionOf(area));
        return;
    }
    const RECT outer = Inset(box, -Outset(pen));
    const RectList shape = regionOf(outer);
    RectList inside;
    if (pen.width == 1) {
        inside = CombineRects(shape, RegionFrame(shape, 1, 1), RGN_XOR);
    } else {
        const RECT inner = Inset(outer, pen.width);
        if (!Empty(inner)) inside = regionOf(inner);
    }
    Fill(c, inside);
    PaintStroke(c, pen, ClosedStroke(pen, outer, CombineRects(shape, inside, RGN_DIFF)));
}

enum class ArcKind { Arc, Pie, Chord };

// A solid arc straight from the row spans of the ellipse: no region algebra,
// since the outline's runs never overlap.  A 1-pixel pen's outline leaves
// out of each row what has all four neighbours in the ellipse; a wider
// pen's what lies inside the ellipse `width` pixels further in.
// A ring's rows: the outline's outer spans (ol, orr) and the inner ones it
// leaves out (il, ir), kept for the next ring of the same box and pen (the
// clock's second hand draws two a face).
struct RingRows {
    RECT outer{0, 0, 0, 0};
    int width = 0;
    std::vector<int> ol, orr, il, ir;
};

const RingRows& RowsOfRing(const RECT& outer, int width) {
    static RingRows ring;
    const RECT& o = ring.outer;
    if (!ring.ol.empty() && o.left == outer.left && o.top == outer.top && o.right == outer.right &&
        o.bottom == outer.bottom && ring.width == width) {
        return ring;
    }
    ring.outer = outer;
    ring.width = width;
    std::vector<int>& ol = ring.ol;
    std::vector<int>& orr = ring.orr;
    EllipseSpans(outer.left, outer.top, outer.right, outer.bottom, ol, orr);
    const size_t rows = ol.size();
    std::vector<int>& il = ring.il;
    std::vector<int>& ir = ring.ir;
    il.assign(rows, 0);
    ir.assign(rows, 0);
    if (width == 1) {
        auto none = [&](size_t j) { return ol[j] >= orr[j]; };
        for (size_t i = 1; i + 1 < rows; ++i) {
            if (none(i - 1) || none(i + 1)) continue;
            il[i] = std::max({ol[i] + 1, ol[i - 1], ol[i + 1]});
            ir[i] = std::min({orr[i] - 1, orr[i - 1], orr[i + 1]});
        }
    } else {
        const RECT inner = Inset(outer, width);
        std::vector<int> a, b;
        if (!Empty(inner)) EllipseSpans(inner.left, inner.top, inner.right, inner.bottom, a, b);
        for (size_t k = 0; k < a.size(); ++k) {
            il[k + static_cast<size_t>(inner.top - outer.top)] = a[k];
            ir[k + static_cast<size_t>(inner.top - outer.top)] = b[k];
        }
    }
    return ring;
}

void DrawRing(const DrawContext& c, const Pen& pen, const RECT& box, const Sweep& sweep, const RECT& outer) {
    const RingRows& ring = RowsOfRing(outer, pen.width);
    const std::vector<int>& ol = ring.ol;
    const std::vector<int>& orr = ring.orr;
    const std::vector<int>& il = ring.il;
    const std::vector<int>& ir = ring.ir;
    const size_t rows = ol.size();
    Paint paint = PenPaint(c, pen);
    uint8_t rop = PenRop(c);
    static RectList runs;  // kept for the next ring
    runs.clear();
    auto segment = [&](int y, int x0, int x1) {
        SweepRow(box, sweep, y, x0, x1, [&](int a, int b) { runs.push_back(RECT{a, y, b, y + 1}); });
    };
    for (size_t i = 0; i < rows; ++i) {
        int y = outer.top + static_cast<int>(i);
        if (ol[i] >= orr[i]) continue;
        if (il[i] < ir[i]) {
            segment(y, ol[i], std::min(il[i], orr[i]));
            segment(y, std::max(ir[i], ol[i]), orr[i]);
        } else {
            segment(y, ol[i], orr[i]);
        }
    }
    RasterFills(c.target, *c.clip, runs, paint, rop);
    EndDraw(c, outer);
}

void DrawArc(HDC dc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DrawContext c;
    if (!BeginDraw(dc, c)) return;
    const RECT box = TargetBox(c, l, t, r, b);
    if (Empty(box)) return;
    const Sweep sweep(box, c.X(xs), c.Y(ys), c.X(xe), c.Y(ye));
    Pen pen;
    const bool hasPen = PenOf(c, pen);
    if (kind == ArcKind::Arc && !hasPen) return;
    const RECT outer = Inset(box, hasPen ? -Outset(pen) : 0);
    Dashes dashes(pen);
    if (kind == ArcKind::Arc && !dashes.styled()) {
        DrawRing(c, pen, box, sweep, outer);
        return;
    }
    // The outline: the arc, then for a pie the radii from its end to the
    // centre and back to its start, for a chord the line from end to start.
    const RectList ellipse = EllipseRegion(outer.left, outer.top, outer.right, outer.bottom);
    RectList band;
    if (pen.width == 1) {
        band = RegionFrame(ellipse, 1, 1);
    } else {
        const RECT inner = Inset(outer, pen.width);
        band = Empty(inner) ? ellipse
                            : CombineRects(ellipse, EllipseRegion(inner.left, inner.top, inner.right, inner.bottom),
                                           RGN_DIFF);
    }
    const RectList arc = SweepPixels(box, sweep, band);
    Stroke stroke;
    POINT ps = RayPoint(box, c.X(xs), c.Y(ys));
    POINT pe = RayPoint(box, c.X(xe), c.Y(ye));
    if (pen.width == 1 || dashes.styled()) {
        const std::vector<POINT> path = AroundCentre(box, sweep.start, arc);
        if (dashes.styled()) {
            AddPath(stroke, dashes, path);
        } else {
            stroke.on = arc;
        }
        // A 1-pixel pen's lines end on the arc's own end pixels, so the
        // outline is closed.
        if (!path.empty() && pen.width == 1) {
            ps = path.front();
            pe = path.back();
        }
    } else {
        stroke.on = arc;
    }
    const int width = pen.width;
    if (kind == ArcKind::Pie) {
        const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        AddLine(stroke, dashes, pe.x, pe.y, centre.x, centre.y, width);
        AddLine(stroke, dashes, centre.x, centre.y, ps.x, ps.y, width);
    } else if (kind == ArcKind::Chord) {
        AddLine(stroke, dashes, pe.x, pe.y, ps.x, ps.y, width);
    }
    // The lines' stamps reach no further than the arc's band.
    stroke.on = IntersectRects(stroke.on, outer);
    stroke.off = IntersectRects(stroke.off, outer);
    if (kind != ArcKind::Arc) {
        const RectList outline = stroke.All();
        RectList inside;
        if (!Enclosed(outline, inside)) {
            // Too large to walk: what of the ellipse's inside lies on the
            // arc's side, clipped.
            RectList within = IntersectRects(CombineRects(ellipse, band, RGN_DIFF), c.clipBox);
            if (kind == ArcKind::Pie) {
                inside = SweepPixels(box, sweep, within);
            } else {
                RectList keep;
                for (const RECT& row : within)
                    for (int y = row.top; y < row.bottom; ++y)
                        for (int x = row.left; x < row.right; ++x)
                            if (Cross(Vec{pe.x - ps.x, pe.y - ps.y}, Vec{x - ps.x, y - ps.y}) >= 0)
                                keep.push_back(RECT{x, y, x + 1, y + 1});
                inside = CombineRects(keep, RectList{}, RGN_OR);
            }
            inside = CombineRects(inside, outline, RGN_DIFF);
        }
        if (!hasPen) inside = CombineRects(inside, outline, RGN_OR);
        Fill(c, inside);
    }
    if (hasPen) PaintStroke(c, pen, stroke);
}

// Pieces of rows, by row and then from the left.
struct RowSpan {
    int y, left, right;
};
using RowSpans = std::vector<RowSpan>;

// The rows of rectangles that may overlap, each row's pieces sorted and
// joined where they meet.
void AddRows(RowSpans& out, const RectList& rects) {
    for (const RECT& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            if (r.left < r.right) out.push_back(RowSpan{y, r.left, r.right});
}

void SortAndJoin(RowSpans& rows) {
    auto before = [](const RowSpan& a, const RowSpan& b) { return a.y != b.y ? a.y < b.y : a.left < b.left; };
    if (rows.empty()) return;
    int top = rows[0].y, bottom = rows[0].y;
    for (const RowSpan& r : rows) {
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y);
    }
    const int64_t height = static_cast<int64_t>(bottom) - top + 1;
    if (height > static_cast<int64_t>(rows.size()) * 4 + 1024) {
        std::sort(rows.begin(), rows.end(), before);
    } else {
        // An outline has a few pieces a row: counted into their rows, then
        // each row's put in order.
        std::vector<uint32_t> at(static_cast<size_t>(height) + 1, 0);
        for (const RowSpan& r : rows) ++at[static_cast<size_t>(r.y - top) + 1];
        for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
        RowSpans sorted(rows.size());
        for (const RowSpan& r : rows) sorted[at[static_cast<size_t>(r.y - top)]++] = r;
        for (size_t i = 1; i < sorted.size(); ++i) {
            const RowSpan r = sorted[i];
            size_t j = i;
            for (; j > 0 && before(r, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
            sorted[j] = r;
        }
        rows.swap(sorted);
    }
    size_t n = 0;
    for (const RowSpan& s : rows) {
        if (n > 0 && rows[n - 1].y == s.y && s.left <= rows[n - 1].right) {
            rows[n - 1].right = std::max(rows[n - 1].right, s.right);
        } else {
            rows[n++] = s;
        }
    }
    rows.resize(n);
}

// `rows` less `cut` (both sorted and joined), as a region: the set
// CombineRects(rows, cut, RGN_DIFF) gives, made row by row.
RectList RowsLess(const RowSpans& rows, const RowSpans& cut) {
    BandBuilder out;
    Spans band;
    size_t i = 0, j = 0;
    while (i < rows.size()) {
        const int y = rows[i].y;
        while (j < cut.size() && cut[j].y < y) ++j;
        band.clear();
        for (; i < rows.size() && rows[i].y == y; ++i) {
            int left = rows[i].left;
            const int right = rows[i].right;
            size_t k = j;
            for (; k < cut.size() && cut[k].y == y && cut[k].left < right; ++k) {
                if (cut[k].right <= left) continue;
                if (cut[k].left > left) band.emplace_back(left, cut[k].left);
                left = std::max(left, cut[k].right);
                if (left >= right) break;
            }
            if (left < right) band.emplace_back(left, right);
        }
        out.Add(y, y + 1, band);
    }
    return std::move(out.rects);
}

// Scan-line fill of a polygon, sampled where the pen's pixels are centred:
// a pixel is inside when the point (x, y) is (alternate: an odd number of
// crossings to its left; winding: a non-zero sum), which leaves out the
// right and bottom edges.  The pen's outline runs along the same lines, so
// fill and frame meet.  Row by row, each row's pieces from the left.
RowSpans PolygonArea(const std::vector<POINT>& pts, bool winding) {
    RowSpans out;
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
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            POINT a = pts[i], b = pts[(i + 1) % pts.size()];
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            xs.push_back(Crossing{a.x + static_cast<double>(y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y),
                                  dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            count += winding ? xs[i].dir : 1;
            bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            int x0 = static_cast<int>(std::ceil(xs[i].x));
            int x1 = static_cast<int>(std::ceil(xs[i + 1].x));
            if (x0 >= x1) continue;
            // Pieces of one row come from the left; one that meets the last
            // joins it.
            if (!out.empty() && out.back().y == y && x0 <= out.back().right) {
                out.back().right = std::max(out.back().right, x1);
            } else {
                out.push_back(RowSpan{y, x0, x1});
            }
        }
    }
    return out;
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
    const RowSpans area = PolygonArea(pts, d->state.polyFillMode == WINDING);
    Pen pen;
    if (!PenOf(c, pen)) {
        Fill(c, RowsLess(area, RowSpans{}));
        return TRUE;
    }
    Stroke stroke;
    Dashes dashes(pen);
    for (size_t i = 0; i < pts.size(); ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % pts.size()];
        AddLine(stroke, dashes, a.x, a.y, b.x, b.y, pen.width);
    }
    // The interior up to the outline, never under it.
    RowSpans outline;
    AddRows(outline, stroke.on);
    AddRows(outline, stroke.off);
    SortAndJoin(outline);
    Fill(c, RowsLess(area, outline));
    PaintStroke(c, pen, stroke);
    return TRUE;
}
