// Rules: pixels kept as "per pixel: is the sprite's pixel the key colour?
// then A, else B" instead of stored.
//
// The transparent blit runs eight whole-bitmap passes (a mask made from the
// sprite by its key colour, the inverse mask, the work area cut by the mask,
// the sprite cut by the inverse mask, the two laid together) before one copy
// reaches the destination.  Every intermediate result is such a rule:
//
//     pixel(x, y) = source(x, y) == key ? whenKey : whenOther
//
// where each of whenKey and whenOther is a fixed value, the source's own pixel
// or the pixel beneath the rule (the bitmap's own, as it reads without it).
// The source is a colour pixel store that stays unchanged while anything
// shares it (every writer takes fresh memory first), so holding it keeps the
// rule true.  Whole-bitmap blits between such bitmaps only rewrite the two
// terms; the first read that is not such a blit evaluates the rule row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gdi {

struct PixelStore;

namespace compose {

struct Term {
    enum Kind : uint8_t { Value, Source, Own };
    Kind kind = Value;
    uint32_t value = 0;  // Value: the target's pixel value (0x00 / 0xFF on monochrome)

    bool operator==(const Term&) const = default;
};

struct Rule {
    std::shared_ptr<PixelStore> source;  // colour pixels, the rule's size
    size_t sourceStride = 0;
    int width = 0, height = 0;           // the rule's size
    uint32_t key = 0;                    // 0x00RRGGBB
    Term whenKey, whenOther;

    bool UsesOwn() const { return whenKey.kind == Term::Own || whenOther.kind == Term::Own; }
};

// Row y of the rule from column x0, n pixels, into `out` (the bitmap's
// format); `own` the pixels beneath from column x0, when a term uses them
// (never `out` itself).  Where the source's runs are worth it (runs.h) each
// term is copied or filled span by span, else decided pixel by pixel.
void EvaluateRow(const Rule& rule, bool mono, const uint8_t* own, int y, int x0, int n, uint8_t* out);

// The same laid over the colour pixels `d` in place, when the key's pixels
// are the ones beneath: only the others are written (from the runs, only
// they are read).
void OverlayRow(const Rule& rule, int y, int x0, int n, uint8_t* d);
// All of the rule so, row y onto d + y * stride.
void OverlayRule(const Rule& rule, uint8_t* d, size_t stride);

// Columns [x0, x0 + n) of row y of a sprite laid over `beneath` (the same
// columns) into `out`: the sprite's pixels where they are not `key`, the
// pixels beneath where they are.  The sprite is the colour pixels of `store`
// (rows of `stride` bytes, width x height).  Done from its runs, when they
// are worth it; false (nothing done) when not.  Written as the screen's
// rows are (stream.h): past the caches where whole lines are written.
bool LayRow(PixelStore& store, size_t stride, int width, int height, uint32_t key, int y, int x0, int n,
            const uint32_t* beneath, uint32_t* out);
// The same over pixels beneath that are all `beneath`.
bool LayRow(PixelStore& store, size_t stride, int width, int height, uint32_t key, int y, int x0, int n,
            uint32_t beneath, uint32_t* out);

// The result of one operation on two terms, when it is a term again; `ones`
// is white in the destination's format.
bool Combine(uint8_t rop, Term d, Term s, uint32_t ones, Term& out);

}  // namespace compose
}  // namespace gdi
