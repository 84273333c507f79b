// The set algebra of disjoint rectangles (rectset.h): combining walks the
// bands of both sets from the top down and combines their spans.
#include "rectset.h"

#include <algorithm>

namespace gdi {

namespace {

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
    RectList byTop;
    size_t next = 0;
    RectList active;

    void Start(const RectList& rects) {
        byTop.clear();
        active.clear();
        next = 0;
        for (const Rect& r : rects) {
            if (!r.isEmpty()) byTop.push_back(r);
        }
        std::sort(byTop.begin(), byTop.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
    }
    // The spans covering the band from y0 (every rectangle either covers the
    // whole band or none of it, as the band ends at the next y of any edge).
    void At(int y0, Spans& spans) {
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y0](const Rect& r) { return r.bottom <= y0; }),
                     active.end());
        while (next < byTop.size() && byTop[next].top <= y0) {
            if (byTop[next].bottom > y0) active.push_back(byTop[next]);
            ++next;
        }
        spans.clear();
        for (const Rect& r : active) spans.emplace_back(r.left, r.right);
        SortAndJoin(spans);
    }
};

}  // namespace

void BandBuilder::Add(int top, int bottom, const Spans& spans) {
    if (spans.empty() || top >= bottom) return;
    if (!rects.empty() && lastBottom == top && spans == lastSpans) {
        for (size_t i = lastStart; i < rects.size(); ++i) rects[i].bottom = bottom;
        lastBottom = bottom;
        return;
    }
    lastStart = rects.size();
    for (const Span& s : spans) rects.push_back(Rect{s.first, top, s.second, bottom});
    lastSpans = spans;
    lastBottom = bottom;
}

namespace {

// The lists a combination works in, kept from one to the next (none runs
// inside another), so that it allocates only the list it returns.
struct Scratch {
    std::vector<int> ys;
    BandWalker wa, wb;
    Spans sa, sb, combined;
    std::vector<int> xs;
    BandBuilder out;
};

Scratch& TheScratch() {
    static Scratch& scratch = *new Scratch;
    return scratch;
}

}  // namespace

RectList CombineRects(const RectList& a, const RectList& b, int mode) {
    // Two rectangles meet in one, or in none: the common case of a clip.
    if (mode == RGN_AND && a.size() == 1 && b.size() == 1) {
        Rect r = a[0].intersected(b[0]);
        return r.isEmpty() ? RectList{} : RectList{r};
    }
    if ((mode == RGN_AND || mode == RGN_DIFF) && a.empty()) return {};
    Scratch& w = TheScratch();
    std::vector<int>& ys = w.ys;
    ys.clear();
    for (const Rect& r : a) { ys.push_back(r.top); ys.push_back(r.bottom); }
    if (mode != RGN_COPY) {
        for (const Rect& r : b) { ys.push_back(r.top); ys.push_back(r.bottom); }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    w.wa.Start(a);
    w.wb.Start(mode == RGN_COPY ? RectList{} : b);
    BandBuilder& out = w.out;
    out.rects.clear();
    out.lastSpans.clear();
    out.lastBottom = 0;
    out.lastStart = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        w.wa.At(ys[i], w.sa);
        w.wb.At(ys[i], w.sb);
        CombineSpans(w.sa, w.sb, mode, w.combined, w.xs);
        out.Add(ys[i], ys[i + 1], w.combined);
    }
    RectList result(out.rects.begin(), out.rects.end());
    // A rare large combination does not keep its room.
    constexpr size_t kKeptRoom = 4096;
    if (ys.capacity() > kKeptRoom || out.rects.capacity() > kKeptRoom) w = Scratch{};
    return result;
}

RectList OffsetRects(const RectList& a, int dx, int dy) {
    RectList out;
    out.reserve(a.size());
    for (const Rect& r : a) out.push_back(r.translated(dx, dy));
    return out;
}

RectList IntersectRects(const RectList& a, const Rect& c) {
    RectList out;
    for (const Rect& r : a) {
        Rect i = r.intersected(c);
        if (!i.isEmpty()) out.push_back(i);
    }
    return out;
}

Rect BoundsOf(const RectList& a) {
    Rect b;
    for (const Rect& r : a) b = b.united(r);
    return b;
}

bool RectsContain(const RectList& a, int x, int y) {
    for (const Rect& r : a) {
        if (r.contains(x, y)) return true;
    }
    return false;
}

int RegionKind(const RectList& a) {
    if (a.empty()) return NULLREGION;
    return a.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace gdi
