// Rectangle lists: subtraction cuts a rectangle into at most four pieces.
#include "rectset.h"

#include <algorithm>

namespace user {

// Does set arithmetic on lists of rectangles, whose right and bottom edges are exclusive, so
// neighbours may touch without overlapping. Subtract and IntersectWith collect their result in a
// new list and swap it in at the end. Add uses Subtract to append only what is not yet covered,
// and Bounds to collapse a list grown too long.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (Empty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

void Subtract(RectList& list, const RECT& cut) {
    if (Empty(cut)) return;
    RectList out;
    out.reserve(list.size() + 4);
    for (const RECT& r : list) {
        RECT i = Intersection(r, cut);
        if (Empty(i)) {
            out.push_back(r);
            continue;
        }
        // Above, below, then left and right of the cut within its rows.
        if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        // Side pieces span only the cut's rows, as the strips above and below already hold the
        // corners: 0,0,10,10 less 2,2,5,5 leaves 0,0,10,2, then 0,5,10,10, 0,2,2,5 and 5,2,10,5.
        if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    list.swap(out);
}

void IntersectWith(RectList& list, const RECT& clip) {
    RectList out;
    out.reserve(list.size());
    for (const RECT& r : list) {
        RECT i = Intersection(r, clip);
        if (!Empty(i)) out.push_back(i);
    }
    list.swap(out);
}

// Pairs every clip with every rectangle, so the result is free of overlaps only if both lists are.
// An empty clip list empties `list`.
void IntersectWith(RectList& list, const RectList& clip) {
    RectList out;
    for (const RECT& c : clip)
        for (const RECT& r : list) {
            RECT i = Intersection(r, c);
            if (!Empty(i)) out.push_back(i);
        }
    list.swap(out);
}

void Add(RectList& list, const RECT& add) {
    if (Empty(add)) return;
    for (const RECT& r : list)
        if (r.left <= add.left && r.top <= add.top && r.right >= add.right && r.bottom >= add.bottom) return;
    RectList pieces{add};
    // Several rectangles may cover `add` together though none does alone; then no pieces are left
    // to append.
    for (const RECT& r : list) Subtract(pieces, r);
    list.insert(list.end(), pieces.begin(), pieces.end());
    // A region of many pieces is as good as its bounds for painting.
    if (list.size() > 64) {
        // The bounds can take in area that was never added, so callers may get more than they put
        // in, but not less.
        RECT all = Bounds(list);
        list.assign(1, all);
    }
}

void OffsetAll(RectList& list, int dx, int dy) {
    for (RECT& r : list) r = Offset(r, dx, dy);
}

RECT Bounds(const RectList& list) {
    RECT b{0, 0, 0, 0};
    // Without this flag the zero start would count as a point: a lone 5,5,9,9 would come out as
    // 0,0,9,9.
    bool first = true;
    for (const RECT& r : list) {
        if (Empty(r)) continue;
        if (first) {
            b = r;
            first = false;
        } else {
            b.left = std::min(b.left, r.left);
            b.top = std::min(b.top, r.top);
            b.right = std::max(b.right, r.right);
            b.bottom = std::max(b.bottom, r.bottom);
        }
    }
    return b;
}

}  // namespace user
