// The pattern a DC's brush or pen paints with, for the raster core.
#pragma once

#include "raster.h"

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

// The pixels of a line from (x0, y0) up to but not including (x1, y1), in
// target coordinates, as rectangles; a pen wider than 1 stamps a square of
// its width at each of them.
void AddLinePixels(RectList& out, int x0, int y0, int x1, int y1, int width);

// Paints a set of rectangles that may overlap, each pixel once, clipped.
void PaintPixels(const DrawContext& context, const RectList& pixels, const Paint& paint, uint8_t rop);

// The pen as a Paint and the operation its DC's binary mode gives.
Paint PenPaint(const DrawContext& context, const Pen& pen);
uint8_t PenRop(const DrawContext& context);

}  // namespace gdi
