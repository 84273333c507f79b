// Lines: MoveTo, LineTo, Polyline.  The current position belongs to the DC,
// in logical coordinates, and stays where it is when the pen changes.  A
// styled pen's pattern starts afresh with each call.
#include "paint.h"

using namespace gdi;

DWORD MoveTo(HDC dc, int x, int y) {
    Dc* d = Lookup<Dc>(dc);
    if (!d) return 0;
    POINT old = d->state.position;
    d->state.position = POINT{x, y};
    return static_cast<DWORD>(static_cast<WORD>(old.x)) | (static_cast<DWORD>(static_cast<WORD>(old.y)) << 16);
}

BOOL LineTo(HDC dc, int x, int y) {
    Dc* d = Lookup<Dc>(dc);
    if (!d) return FALSE;
    POINT from = d->state.position;
    d->state.position = POINT{x, y};
    DrawContext c;
    Pen pen;
    if (!BeginDraw(dc, c) || !PenOf(c, pen)) return TRUE;
    Stroke stroke;
    Dashes dashes(pen);
    AddLine(stroke, dashes, c.X(from.x), c.Y(from.y), c.X(x), c.Y(y), pen.width);
    PaintStroke(c, pen, stroke);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    DrawContext c;
    if (!Lookup<Dc>(dc)) return FALSE;
    Pen pen;
    if (!BeginDraw(dc, c) || !PenOf(c, pen)) return TRUE;
    // The pattern runs on from one segment into the next.
    Stroke stroke;
    Dashes dashes(pen);
    for (int i = 0; i + 1 < count; ++i) {
        AddLine(stroke, dashes, c.X(points[i].x), c.Y(points[i].y), c.X(points[i + 1].x), c.Y(points[i + 1].y),
                pen.width);
    }
    PaintStroke(c, pen, stroke);
    return TRUE;
}
