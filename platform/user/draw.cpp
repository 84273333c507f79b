// USER's rectangle drawing: FillRect, FrameRect, InvertRect, DrawFocusRect,
// on GDI's calls (a brush selected and PatBlt) and its halftone.
#include "gdi/display.h"
#include "win16.h"

namespace {

// Paints the rectangles with the brush, or inverts them (brush 0); false
// for a stale DC or brush, or a brush that paints nothing.
bool PaintRects(HDC dc, const gdi::RectList& rects, HBRUSH brush, DWORD rop) {
    HGDIOBJ old = 0;
    if (brush) {
        LOGBRUSH log{};
        if (!GetObject(brush, sizeof log, &log) || log.lbStyle == BS_NULL) return false;
        old = SelectObject(dc, brush);
        if (!old) return false;
    }
    bool ok = true;
    for (const gdi::Rect& r : rects) {
        if (!r.isEmpty() && !PatBlt(dc, r.left, r.top, r.width(), r.height(), rop)) ok = false;
    }
    if (old) SelectObject(dc, old);
    return ok;
}

}  // namespace

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    if (!rect || !brush) return 0;
    return PaintRects(dc, {*rect}, brush, PATCOPY) ? 1 : 0;
}

int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    if (!rect || !brush) return 0;
    const gdi::Rect r = *rect;
    if (r.isEmpty()) return PaintRects(dc, {}, brush, PATCOPY) ? 1 : 0;
    return PaintRects(dc,
                      {{r.left, r.top, r.right, r.top + 1},
                       {r.left, r.bottom - 1, r.right, r.bottom},
                       {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                       {r.right - 1, r.top + 1, r.right, r.bottom - 1}},
                      brush, PATCOPY)
               ? 1
               : 0;
}

void InvertRect(HDC dc, LPCRECT rect) {
    if (rect) PaintRects(dc, {*rect}, 0, DSTINVERT);
}

void DrawFocusRect(HDC dc, LPCRECT rect) {
    // Every other pixel of the frame inverted, so a second call takes it away.
    if (!rect) return;
    const gdi::Rect r = *rect;
    if (r.isEmpty()) return;
    gdi::RectList edges{{r.left, r.top, r.right, r.top + 1}};
    if (r.bottom - 1 > r.top) edges.push_back({r.left, r.bottom - 1, r.right, r.bottom});
    edges.push_back({r.left, r.top + 1, r.left + 1, r.bottom - 1});
    if (r.right - 1 > r.left) edges.push_back({r.right - 1, r.top + 1, r.right, r.bottom - 1});
    gdi::InvertHalftone(dc, edges);
}
