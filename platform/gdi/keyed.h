// Described bitmaps: pixels kept as a rule over a colour source instead of
// stored.
//
// The transparent blit runs eight whole-bitmap passes (a mask made from the
// sprite by its key colour, the inverse mask, the work area cut by the mask,
// the sprite cut by the inverse mask, the two laid together) before one copy
// reaches the destination.  Each pass streams the whole bitmap through memory
// although every intermediate result is just "per pixel: is the sprite's pixel
// the key colour?  then A, else B".  So such a result is kept as that rule:
//
//     pixel(x, y) = source(x, y) == key ? whenKey : whenOther
//
// where each of whenKey and whenOther is a fixed value, the source's own pixel
// or the bitmap's own stored pixel.  The source is a colour pixel store that
// stays unchanged while anything shares it (every writer takes fresh memory
// first, see Bitmap::ForWriting), so holding it keeps the rule true.
//
// Whole-bitmap blits between such bitmaps only rewrite the two terms (no
// pixel is touched); the first read that is not such a blit evaluates the rule
// row by row: straight into the destination of a BitBlt, or into the bitmap's
// own memory when anything else needs its pixels (Bitmap::Materialise).  A
// blit the rules cannot express simply materialises and runs as usual, so
// every result stays exactly what the eager passes give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gdi {

struct PixelStore;
struct Bitmap;
struct Conversion;

struct KeyedTerm {
    enum Kind : uint8_t { Value, Source, Own };
    Kind kind = Value;
    uint32_t value = 0;  // Value: the target's pixel value (0x00 / 0xFF on monochrome)

    bool operator==(const KeyedTerm&) const = default;
};

struct Keyed {
    std::shared_ptr<PixelStore> source;  // colour pixels, the bitmap's size
    size_t sourceStride = 0;
    uint32_t key = 0;                    // 0x00RRGGBB
    KeyedTerm whenKey, whenOther;

    bool UsesOwn() const { return whenKey.kind == KeyedTerm::Own || whenOther.kind == KeyedTerm::Own; }
};

// Row y of a described bitmap from column x0, n pixels, into `out` (the
// bitmap's format).  `own` is row y of its own memory, when a term uses it;
// it may be `out` itself.
void EvaluateKeyedRow(const Keyed& keyed, bool mono, const uint8_t* own, int y, int x0, int n,
                      uint8_t* out);

// Tries to express `rop` from the whole of `src` onto the whole of `dst`
// (same size, no clipping) as a rule; true when `dst` now holds the result.
bool DescribeBlit(Bitmap& dst, Bitmap& src, const Conversion& conversion, uint8_t rop);

// The copy of a described view back onto the very rectangle it shows
// (Bitmap::StartView), when the rule keeps the view's pixels where the key
// is: only the other pixels are written, in place.  Afterwards the view
// shows the destination as it is.  False when the blit is not of that kind.
bool OverlayOntoView(Bitmap& dst, Bitmap& view);

// Row y of an overlay rule (whenKey the pixels beneath) from column x0, n
// pixels: the rule's result over `under`, into `out`.
void EvaluateOverlayRow(const Keyed& rule, const uint8_t* under, int y, int x0, int n, uint8_t* out);

}  // namespace gdi
