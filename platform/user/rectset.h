// Regions as lists of non-overlapping rectangles: the update regions and the
// visible regions of windows.
#pragma once

#include <vector>

#include "win16.h"

namespace user {

using RectList = std::vector<RECT>;

bool Empty(const RECT& r);
RECT Intersection(const RECT& a, const RECT& b);
RECT Offset(RECT r, int dx, int dy);

// `list` less `cut`.
void Subtract(RectList& list, const RECT& cut);
// `list` cut down to `clip`.
void IntersectWith(RectList& list, const RECT& clip);
void IntersectWith(RectList& list, const RectList& clip);
// `list` with `add` too, still without overlaps.
void Add(RectList& list, const RECT& add);
void OffsetAll(RectList& list, int dx, int dy);
RECT Bounds(const RectList& list);

}  // namespace user
