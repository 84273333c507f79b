// Brushes and pens.
#include "compose/compose.h"
#include "gdi_internal.h"

using namespace gdi;

HBRUSH CreateSolidBrush(COLORREF colour) {
    Brush b;
    b.style = BS_SOLID;
    b.colour = colour & 0xFFFFFF;
    return InsertObject(Kind::Brush, b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    Bitmap* source = Lookup<Bitmap>(bitmap);
    // Pixels still described by a deferred blit are made real here, before the rows are read.
    if (!source || !compose::Resolve(*source, compose::Access::Read)) return 0;
    // The brush keeps its own copy: the bitmap may be deleted while the
    // brush lives.
    auto pattern = std::make_shared<Pattern>();
    pattern->width = source->width;
    pattern->height = source->height;
    pattern->mono = source->mono();
    size_t count = static_cast<size_t>(source->width) * source->height;
    // Only one of the two arrays is filled: `bits` with a byte a pixel, or `colour` with a 32-bit
    // value.
    if (pattern->mono) {
        pattern->bits.resize(count);
    } else {
        pattern->colour.resize(count);
    }
    for (int y = 0; y < source->height; ++y) {
        const uint8_t* row = source->row(y);
        for (int x = 0; x < source->width; ++x) {
            // The pattern has no row padding, so its rows are `width` entries apart. At width 100,
            // row 2 starts at entry 200, whatever the bitmap's stride.
            size_t i = static_cast<size_t>(y) * source->width + x;
            if (pattern->mono) {
                pattern->bits[i] = row[x];
            } else {
                pattern->colour[i] = reinterpret_cast<const uint32_t*>(row)[x];
            }
        }
    }
    Brush b;
    b.style = BS_PATTERN;
    b.pattern = std::move(pattern);
    return InsertObject(Kind::Brush, std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return 0;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
        Brush b;
        b.style = BS_NULL;
        return InsertObject(Kind::Brush, b);
    }
    // For this style lbHatch carries the bitmap's handle.
    case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
    default: return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    // The style must lie in the range from PS_SOLID to PS_INSIDEFRAME; anything else makes no pen.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
    Pen p;
    p.style = static_cast<UINT>(style);
    // A zero or negative width becomes one pixel.
    p.width = width < 1 ? 1 : width;
    p.colour = colour & 0xFFFFFF;
    return InsertObject(Kind::Pen, p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return 0;
    // Only the x part of the width is used.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
