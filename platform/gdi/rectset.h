// Sets of disjoint rectangles: GDI's regions and clips, USER's visible and
// update regions, the screen's changed rectangles.
//
// A RectList is any list of rectangles.  CombineRects takes lists that may
// overlap and returns the canonical set: rectangles in y-x bands (a band's
// rectangles share top and bottom and are sorted by left and separate; bands
// are sorted by top, and vertically adjacent bands with equal spans are
// joined), so equal sets have equal lists.  The other operations keep a
// list's form: a set stays a set.
#pragma once

#include <utility>
#include <vector>

#include "rect.h"

namespace gdi {

using RectList = std::vector<Rect>;

// `a` combined with `b` by a region mode: RGN_AND, RGN_OR, RGN_XOR,
// RGN_DIFF (a less b), RGN_COPY (a alone, made canonical).
[[nodiscard]] RectList CombineRects(const RectList& a, const RectList& b, int mode);
[[nodiscard]] RectList OffsetRects(const RectList& a, int dx, int dy);
[[nodiscard]] RectList IntersectRects(const RectList& a, const Rect& r);
[[nodiscard]] Rect BoundsOf(const RectList& a);  // (0, 0, 0, 0) for an empty set
[[nodiscard]] bool RectsContain(const RectList& a, int x, int y);
[[nodiscard]] int RegionKind(const RectList& a);  // NULLREGION, SIMPLEREGION, COMPLEXREGION

// A set built band by band from the top down: each band the spans
// [first, second) it covers, sorted and separate.
using Span = std::pair<int, int>;
using Spans = std::vector<Span>;
struct BandBuilder {
    RectList rects;
    Spans lastSpans;
    int lastBottom = 0;
    size_t lastStart = 0;

    // Appends a band, joining it to the band above when it continues it.
    void Add(int top, int bottom, const Spans& spans);
};

}  // namespace gdi
