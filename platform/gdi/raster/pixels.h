// Pixels as the raster core sees them: colours, pixel memory, patterns and
// the targets it writes.
//
// Colours inside GDI are the target's own pixel values: 0x00RRGGBB for colour
// surfaces, 0x00 or 0xFF a pixel for monochrome ones (one byte a pixel, so
// the mask operations of a transparent blit are plain byte loops).  A
// COLORREF (0x00BBGGRR) is converted where it enters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "win16.h"

namespace gdi {

struct Bitmap;

// ---- Colours ---------------------------------------------------------------

inline uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
// A colour drawn on a monochrome surface: the nearer of black and white.
inline uint8_t ToMono(uint32_t pixel) {
    unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 384 ? 0xFF : 0x00;
}

// ---- Pixel memory ------------------------------------------------------------

// Pixel memory comes from a small pool, so that the bitmaps a transparent
// blit makes and frees twenty times a second reuse warm pages.
struct PixelBlock {
    uint8_t* data = nullptr;
    size_t bytes = 0;
    bool zeroed = false;  // fresh from the system: already all zero
};
// `warm`: the block is about to be written (a large one whose pages are in
// memory already serves best); false for one that will most likely never
// be touched (a view's), which then leaves the warm ones to others.
PixelBlock AcquirePixels(size_t bytes, bool warm = true);
// `untouched`: nothing was written into the block since it was acquired.
void ReleasePixels(PixelBlock block, bool untouched = false);

// A serial number for each pattern made, never given twice.
uint64_t NextPatternSerial();

// A pattern held by a brush: a copy of the bitmap it was made from.  Its
// pixels are set as it is made and not changed after its first use.
struct Pattern {
    uint64_t serial = NextPatternSerial();  // tells patterns apart (drawlog.h)
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<uint32_t> colour;  // colour patterns, 0x00RRGGBB
    std::vector<uint8_t> bits;     // monochrome patterns, 0x00 / 0xFF
    // The raster core's copy (raster.cpp): each row, in colour, repeated
    // from column 0 to `wideWidth` pixels, made on first use; a monochrome
    // pattern's for the colours `wideFg` and `wideBg`.
    mutable std::unique_ptr<uint32_t[]> wide;
    mutable int wideWidth = 0;
    mutable uint32_t wideFg = 0;
    mutable uint32_t wideBg = 0;
};

class DrawLog;

// A surface the raster core writes: the screen or a bitmap.
struct Target {
    uint8_t* base = nullptr;
    size_t stride = 0;  // bytes
    int width = 0;
    int height = 0;
    bool mono = false;
    bool screen = false;
    Bitmap* bitmap = nullptr;  // when it is a bitmap
    DrawLog* log = nullptr;    // what was drawn into its pixels, kept (drawlog.h)

    bool valid() const { return base != nullptr && width > 0 && height > 0; }
    uint32_t* row32(int y) const { return reinterpret_cast<uint32_t*>(base + y * stride); }
    uint8_t* row8(int y) const { return base + y * stride; }
};

}  // namespace gdi
