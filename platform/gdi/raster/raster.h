// The raster core: every pixel GDI writes goes through RasterRect.
//
// A ternary raster operation combines the pattern P (the brush or pen), the
// source S and the destination D bit by bit; its index byte is the truth
// table (P = 0xF0, S = 0xCC, D = 0xAA).  Rows are handled by kernels picked
// once per call from a table indexed by that byte: the common operations
// have their own loops, the rest share one generic loop.  Each kernel comes
// in a portable copy and, where the processor has AVX2, a faster one
// (simd.h).
#pragma once

#include <cstdint>

#include "gdi/rectset.h"
#include "pixels.h"
#include "simd.h"

namespace gdi {

inline bool RopUsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
inline bool RopUsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }
inline bool RopUsesDestination(uint8_t rop) { return ((rop >> 1) ^ rop) & 0x55; }

// The ternary operation that applies a binary (SetROP2) mode with the pen as P.
uint8_t Rop3FromRop2(int rop2);

// The pattern: a solid value or a pattern brush, in the target's format.
struct Paint {
    bool solid = true;
    uint32_t value = 0;               // 0x00RRGGBB, or 0x00 / 0xFF on monochrome
    const Pattern* pattern = nullptr;
    int originX = 0;                  // target position of the pattern's (0, 0)
    int originY = 0;
    uint32_t fg = 0;                  // a monochrome pattern on colour: 0 bits
    uint32_t bg = 0xFFFFFF;           //   and 1 bits
};

// How a source of the other format becomes the destination's.
struct Conversion {
    uint32_t key = 0xFFFFFF;  // colour to monochrome: this pixel becomes 1
    uint32_t fg = 0;          // monochrome to colour: 0 becomes fg,
    uint32_t bg = 0xFFFFFF;   //   1 becomes bg
};

// What makes the rows of a source that is not stored as such (a bitmap whose
// blits were deferred, compose/).
class RowMaker {
public:
    // Row y from column x, n pixels in the source's format: a pointer to
    // them, into stored memory or to `out`, filled.
    virtual const uint8_t* MakeRow(int y, int x, int n, uint8_t* out) const = 0;

protected:
    ~RowMaker() = default;
};

// Where a blit's source rows come from: stored pixels, or a maker.
struct RowSource {
    const uint8_t* base = nullptr;
    size_t stride = 0;  // bytes
    const RowMaker* maker = nullptr;
    int width = 0;
    int height = 0;
    bool mono = false;

    bool valid() const { return (base != nullptr || maker != nullptr) && width > 0 && height > 0; }
};

// Combines `rect` of `dst` (already clipped to it) with the pattern and with
// the source rectangle of the same size at (sx, sy) of `src` (already inside
// it).  `paint` and `src` may be null when the operation does not use them.
// `before`, when given, holds the destination's previous pixels (same
// layout): each row is copied in from there just before it is combined.
void RasterRect(const Target& dst, const RECT& rect, const Paint* paint,
                const RowSource* src, int sx, int sy, const Conversion& conversion,
                uint8_t rop, const uint8_t* before = nullptr);

// One row from x0 to x1 - 1, clipped against the clip rectangles.
void RasterSpan(const Target& dst, const RectList& clip, int y, int x0, int x1,
                const Paint& paint, uint8_t rop);

// A rectangle, clipped against the clip rectangles.
void RasterFill(const Target& dst, const RectList& clip, const RECT& rect,
                const Paint& paint, uint8_t rop);

// Rectangles that do not overlap (a shape's runs, a row each), clipped
// against the clip rectangles: a solid colour copied straight into the rows.
void RasterFills(const Target& dst, const RectList& clip, const RectList& rects,
                 const Paint& paint, uint8_t rop);

// A solid colour for drawing on the target (COLORREF in).
inline uint32_t TargetValue(const Target& target, COLORREF colour) {
    uint32_t pixel = ToPixel(colour);
    return target.mono ? ToMono(pixel) : pixel;
}

}  // namespace gdi
