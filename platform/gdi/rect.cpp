// The platform's rectangle calls (SetRect, IntersectRect, ...), on Rect.
// They are USER's calls on the platform; they live with the rectangle type,
// below both USER and GDI, so that either may use them.
#include "rect.h"

void SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (rect) *rect = gdi::Rect{left, top, right, bottom};
}

void SetRectEmpty(LPRECT rect) {
    if (rect) *rect = gdi::Rect{};
}

void CopyRect(LPRECT destination, LPCRECT source) {
    if (destination && source) *destination = *source;
}

void InflateRect(LPRECT rect, int dx, int dy) {
    if (rect) *rect = gdi::Rect(*rect).inflated(dx, dy);
}

void OffsetRect(LPRECT rect, int dx, int dy) {
    if (rect) *rect = gdi::Rect(*rect).translated(dx, dy);
}

BOOL IsRectEmpty(LPCRECT rect) { return !rect || gdi::Rect(*rect).isEmpty(); }

BOOL IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b) {
    if (!destination) return FALSE;
    gdi::Rect r = (a && b) ? gdi::Rect(*a).intersected(*b) : gdi::Rect{};
    *destination = r;
    return r.isEmpty() ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT destination, LPCRECT a, LPCRECT b) {
    if (!destination) return FALSE;
    gdi::Rect r = (a ? gdi::Rect(*a) : gdi::Rect{}).united(b ? gdi::Rect(*b) : gdi::Rect{});
    *destination = r;
    return r.isEmpty() ? FALSE : TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    if (!a || !b) return FALSE;
    return gdi::Rect(*a) == gdi::Rect(*b) ? TRUE : FALSE;
}

BOOL PtInRect(LPCRECT rect, POINT point) {
    return (rect && gdi::Rect(*rect).contains(point.x, point.y)) ? TRUE : FALSE;
}
