// The rectangle helpers of USER.
#include <algorithm>

#include "win16.h"

// Sets, moves, combines and compares rectangles in the caller's storage, keeping no state between
// calls. Right and bottom edges lie outside a rectangle, so it is empty once left reaches right or
// top reaches bottom; a null pointer counts as empty too. IntersectRect and UnionRect build on
// that test and write all zeros when nothing remains.
void SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return;
    *rect = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT rect) {
    if (rect) *rect = RECT{0, 0, 0, 0};
}

void CopyRect(LPRECT destination, LPCRECT source) {
    if (destination && source) *destination = *source;
}

// Each side moves, so the width changes by twice dx. Negative amounts shrink and may cross the
// edges: 0..10 with dx -6 becomes 6..4, which IsRectEmpty reports as empty.
void InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
}

void OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
}

BOOL IsRectEmpty(LPCRECT rect) { return !rect || rect->left >= rect->right || rect->top >= rect->bottom; }

BOOL IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b) {
    if (!destination) return FALSE;
    if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    // Built apart from the destination, which may be a or b itself. Touching spans 0..5 and 5..9
    // give 5..5, so they do not intersect.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = r;
    return TRUE;
}

BOOL UnionRect(LPRECT destination, LPCRECT a, LPCRECT b) {
    if (!destination) return FALSE;
    bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        SetRectEmpty(destination);
        return FALSE;
    }
    // Both being empty was handled above, so b is non-null here even if a is null.
    if (emptyA) {
        *destination = *b;
        return TRUE;
    }
    if (emptyB) {
        *destination = *a;
        return TRUE;
    }
    *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(LPCRECT rect, POINT point) {
    if (!rect) return FALSE;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}
