// The runs of a sprite's pixels that are not its key colour, row by row,
// kept with the pixel store they were found in.
//
// A transparent blit lays the same sprite over the screen twenty times a
// second, and the sprite changes once a second at most.  Found once, the runs
// let a pass copy the sprite's own pixels span by span (wide copies, nothing
// compared) and skip the key's spans without reading them.  A sprite of at
// most eight colours besides the key (the clock's face has five) is kept a
// byte a pixel as well: its spans are then made from a quarter of the bytes.
// The runs stay with the store while its pixels stay as they are: whatever
// is given the store to write drops them first (Changed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/compose/store.h"
#include "gdi/gdi_internal.h"

namespace gdi {

namespace compose {

struct Runs {
    struct Span {
        int32_t begin, end;  // columns [begin, end) of non-key pixels
        uint32_t at;         // where its pixels' colour numbers start in `colours`
    };
    uint32_t key = 0;  // 0x00RRGGBB
    int width = 0;
    int height = 0;
    size_t stride = 0;
    bool worth = false;             // spans long enough to be worth following
    size_t room = 0;                // the most pixels of a sprite they were found for
    std::vector<uint32_t> rows;     // row y's spans are spans[rows[y]] to spans[rows[y + 1]]
    std::vector<Span> spans;
    // When `numbered`: every non-key pixel as its number in `palette`, span
    // after span (`colours` holds room for one a pixel of the sprite, never
    // cleared: only what the spans point at is written).
    bool numbered = false;
    std::unique_ptr<uint8_t[]> colours;
    size_t colourCount = 0;
    size_t colourRoom = 0;
    uint32_t palette[8] = {};

    const Span* Begin(int y) const { return spans.data() + rows[static_cast<size_t>(y)]; }
    const Span* End(int y) const { return spans.data() + rows[static_cast<size_t>(y) + 1]; }

    // Columns [x, x + count) of `span` (all inside it) into `out`; `row` is
    // the source's row from column 0.
    void Copy(const Span& span, const uint32_t* row, int x, int count, uint32_t* out) const;
    // The same written past the caches where it holds whole lines (stream.h).
    void Stream(const Span& span, const uint32_t* row, int x, int count, uint32_t* out) const;
    // Every non-key pixel of the source (`base`, the store's pixels) onto
    // `d`, row y at d + y * dstride.
    void Overlay(const uint8_t* base, uint8_t* d, size_t dstride) const;
};

// The runs of the colour pixels of `store` (rows of `stride` bytes, `width` x
// `height`) that are not `key`: found on first use, then kept until the
// store's pixels change.  Null when they are not worth following (short
// runs: a per-pixel pass is faster than one piece at a time) or when memory
// for them ran out.
const Runs* RunsOf(PixelStore& store, size_t stride, int width, int height, uint32_t key);

// Row y of the colour pixels of `store` (rows of `stride` bytes, `width` x
// `height`) when all its pixels are one value: true, and that value in
// `pixel`.  Looked at the first time the row is asked for, then kept until
// the store's pixels change (a background of bands of one colour a row is
// then filled, not read).  False also when memory for the record ran out.
// PlainRow asks FindPlainRow only for a row not looked at yet (it is asked
// for every span a step writes).
bool FindPlainRow(PixelStore& store, size_t stride, int width, int height, int y, uint32_t& pixel);
inline bool PlainRow(PixelStore& store, size_t stride, int width, int height, int y, uint32_t& pixel) {
    const PlainRows& plain = store.plain;
    if (plain.width == width && plain.stride == stride && y >= 0 && plain.rows.size() == static_cast<size_t>(height) &&
        y < height) {
        const uint64_t row = plain.rows[static_cast<size_t>(y)];
        if (row == PlainRows::kMixed) return false;
        if (row != 0) {
            pixel = static_cast<uint32_t>(row);
            return true;
        }
    }
    return FindPlainRow(store, stride, width, height, y, pixel);
}

// The store is about to be written: its runs and plain rows no longer hold.
// The runs' memory (and the plain rows' record) is kept for the next found (a
// face drawn anew finds its runs in the last face's room, with no allocation
// and no fresh page).
// Changed drops the record of what was drawn into it (drawlog.h); with a
// rectangle, only what is written there is not known; Written keeps it, for
// a writer that goes through the raster core, which records what it writes.
void Changed(PixelStore& store);
void Changed(PixelStore& store, const RECT& rect);
void Written(PixelStore& store);

}  // namespace compose
}  // namespace gdi
