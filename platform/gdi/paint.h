// The pattern a DC's brush or pen paints with, for the raster core.
#pragma once

#include <vector>

#include "gdi_internal.h"
#include "raster/raster.h"

namespace gdi {

// The brush as a Paint on the context's target; false for a hollow brush or
// a stale handle.
bool BrushPaint(const DrawContext& context, HBRUSH brush, Paint& paint);

// A solid colour on the context's target.
Paint SolidPaint(const DrawContext& context, COLORREF colour);

// The selected pen; false when it is hollow.
bool PenOf(const DrawContext& context, Pen& pen);

}  // namespace gdi

namespace gdi {

// Bresenham's walk from (x0, y0) up to but not including (x1, y1), calling
// plot(x, y) for each pixel in order.  The end point is not drawn, so a
// polyline draws each of its joints exactly once.
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, Plot&& plot) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            plot(x, y);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            plot(x, y);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
}

// The pixels of a line from (x0, y0) up to but not including (x1, y1), in
// target coordinates, as rectangles; a pen wider than 1 stamps a square of
// its width at each of them.
void AddLinePixels(RectList& out, int x0, int y0, int x1, int y1, int width);

// Paints a set of rectangles that may overlap, each pixel once, clipped.
void PaintPixels(const DrawContext& context, const RectList& pixels, const Paint& paint, uint8_t rop);

// The pen as a Paint and the operation its DC's binary mode gives.  The
// mode applies to the brush of a filled shape's interior as to the pen.
Paint PenPaint(const DrawContext& context, const Pen& pen);
uint8_t PenRop(const DrawContext& context);

// The part of a region that lies within width x height of its outside; with
// 1 x 1, the one-pixel, 8-connected outline a 1-pixel pen draws round it.
RectList RegionFrame(const RectList& region, int width, int height);

// The dash pattern of a pen, pixel by pixel along what it draws.  Only
// 1-pixel pens are styled; wider ones (and PS_SOLID, PS_INSIDEFRAME) draw
// solid.
class Dashes {
public:
    explicit Dashes(const Pen& pen);
    bool styled() const { return runs_ != nullptr; }
    // Whether the next pixel is a dash (else a gap), moving on by one.
    bool Next();

private:
    const uint8_t* runs_ = nullptr;  // lengths, dash first, alternating
    int count_ = 0;
    int run_ = 0;
    int left_ = 0;
};

// What a pen draws: the dashes, and the gaps between them, which an opaque
// background mode fills with the background colour.
struct Stroke {
    RectList on;
    RectList off;
    bool empty() const { return on.empty() && off.empty(); }
    RectList All() const;  // both, as one canonical region
};

// A line from (x0, y0) up to but not including (x1, y1), the pattern going
// on from where `dashes` stands.
void AddLine(Stroke& out, Dashes& dashes, int x0, int y0, int x1, int y1, int width);

// Single pixels in the order the pen passes them.
void AddPath(Stroke& out, Dashes& dashes, const std::vector<POINT>& path);

// Paints a stroke, each pixel once, in the DC's mode.
void PaintStroke(const DrawContext& context, const Pen& pen, const Stroke& stroke);

// StretchBlt's source (stretch.cpp): the sw x sh rectangle of `source` at
// (sx, sy) sampled to dw x dh pixels, mirrored as asked, of which the part
// `part` (within 0, 0, dw, dh) goes into `pixels`, in the source's format.
// Where a shrink makes several source pixels one, the stretch mode combines
// them: AND (BLACKONWHITE), OR (WHITEONBLACK), or the first alone
// (COLORONCOLOR).  Pixels outside the source read as 0.
Target StretchSource(const Target& source, int sx, int sy, int sw, int sh, int dw, int dh, const RECT& part,
                     bool mirrorX, bool mirrorY, int mode, std::vector<uint8_t>& pixels);

}  // namespace gdi
