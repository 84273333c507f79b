// The halftone: every other pixel of the device, for USER's focus rectangle
// and grey text (display.h).
#include "compose/compose.h"
#include "paint.h"

namespace gdi {

namespace {

constexpr uint8_t kPatCopy = 0xF0;
constexpr uint8_t kDstInvert = 0x55;

// Parity is taken on device coordinates, so separately drawn shapes share one checkerboard: (3, 5)
// sums to 8 and is on, (4, 5) is off.
bool OnHalftone(int tx, int ty) { return ((tx + ty) & 1) == 0; }

}  // namespace

// Inverting is its own undo: a second call with the same rectangles and DC offset restores the
// pixels. Rectangles that overlap within one list cancel out where they meet.
void InvertHalftone(HDC dc, const RectList& rects) {
    DrawContext c;
    if (!BeginDraw(dc, c)) return;
    Paint none;
    Rect touched;
    for (const Rect& logical : rects) {
        Rect r = logical.translated(c.offsetX, c.offsetY);
        if (r.isEmpty()) continue;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (OnHalftone(x, y)) RasterSpan(c.target, *c.clip, y, x, x + 1, none, kDstInvert);
        touched = touched.united(r);
    }
    if (!touched.isEmpty()) EndDraw(c, touched);
}

void PaintHalftone(HDC dc, HBITMAP maskHandle, int x, int y, int width, int height, HBRUSH brush) {
    DrawContext c;
    Bitmap* mask = Lookup<Bitmap>(maskHandle);
    if (!mask || !compose::Resolve(*mask, compose::Access::Read) || !BeginDraw(dc, c)) return;
    Paint paint;
    // With no paint from the brush, the DC's text colour is used.
    if (!BrushPaint(c, brush, paint)) paint = SolidPaint(c, c.dc->state.textColour);
    RectList pixels;
    // The mask's size also bounds the loops: width 10 over a 6-wide mask reads 6 columns.
    for (int j = 0; j < height && j < mask->height; ++j) {
        const uint8_t* row = mask->row(j);
        for (int i = 0; i < width && i < mask->width; ++i) {
            int tx = c.X(x + i), ty = c.Y(y + j);
            // The mask is read as one byte per pixel, nonzero meaning paint.
            if (row[i] && OnHalftone(tx, ty)) pixels.push_back(Rect{tx, ty, tx + 1, ty + 1});
        }
    }
    PaintPixels(c, pixels, paint, kPatCopy);
}

HFONT SelectedFont(HDC dc) {
    const Dc* d = Lookup<Dc>(dc);
    return d ? d->state.font : 0;
}

}  // namespace gdi
