// Rect: the one rectangle type of the platform's code, a value over the
// platform's RECT.  GDI and USER both use it (GDI's regions and clips, USER's
// window geometry and update regions), so it lives at the lowest level they
// share.  Queries return new values; nothing here changes its argument.
//
// A rectangle covers the columns left to right - 1 and the rows top to
// bottom - 1; it is empty when either side is 0 or negative.
#pragma once

#include <algorithm>

#include "win16.h"

namespace gdi {

struct Rect : RECT {
    constexpr Rect() : RECT{0, 0, 0, 0} {}
    constexpr Rect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr Rect(const RECT& r) : RECT(r) {}  // NOLINT: a RECT is a Rect

    [[nodiscard]] constexpr int width() const { return right - left; }
    [[nodiscard]] constexpr int height() const { return bottom - top; }
    [[nodiscard]] constexpr bool isEmpty() const { return left >= right || top >= bottom; }

    [[nodiscard]] constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // All of `r` lies inside (an empty `r` lies inside anything).
    [[nodiscard]] constexpr bool contains(const Rect& r) const {
        return r.isEmpty() || (r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom);
    }

    // What both cover; the empty (0, 0, 0, 0) when they do not meet.
    [[nodiscard]] constexpr Rect intersected(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.isEmpty() ? Rect{} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    [[nodiscard]] constexpr Rect united(const Rect& o) const {
        if (o.isEmpty()) return isEmpty() ? Rect{} : *this;
        if (isEmpty()) return o;
        return Rect{std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    [[nodiscard]] constexpr Rect translated(int dx, int dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
    [[nodiscard]] constexpr Rect inflated(int dx, int dy) const { return Rect{left - dx, top - dy, right + dx, bottom + dy}; }
    // With left <= right and top <= bottom (corners given either way round).
    [[nodiscard]] constexpr Rect normalised() const {
        return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

}  // namespace gdi
