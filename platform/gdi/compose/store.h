// Pixel memory as bitmaps share it: deferred composition's own type.  A
// store is shared by bitmaps after a whole-bitmap copy until one of them is
// written (the transparent blit saves its bitmap and copies it back each
// time: sharing makes both copies free); what was found in its pixels stays
// with it while they stay as they are (runs.h).  The rest of GDI sees only
// the name (gdi_internal.h), and pixels through Resolve and StoredBase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/raster/drawlog.h"

namespace gdi {

namespace compose {
struct Runs;
struct FreeRuns {
    void operator()(Runs* runs) const;
};
// Which of a store's rows are all of one colour (runs.h).
struct PlainRows {
    int width = 0;  // the pixels of a row they were found over
    size_t stride = 0;
    std::vector<uint64_t> rows;  // row y: 0 not looked at yet, kMixed, else kPlain | its pixel
    static constexpr uint64_t kMixed = 1;
    static constexpr uint64_t kPlain = uint64_t{1} << 32;
};
}  // namespace compose

struct PixelStore {
    PixelBlock block;
    // The runs of non-key pixels found in it, while its pixels stay as they
    // are (runs.h).
    std::unique_ptr<compose::Runs, compose::FreeRuns> runs;
    // Its rows of one colour, the same while its pixels stay as they are.
    compose::PlainRows plain;
    // What was drawn into it since it was last painted whole, while the
    // raster core alone writes it (drawlog.h).
    DrawLog log;
    // Nothing was written into the block yet, nor was it handed out for
    // writing (a view's memory, taken but not needed).
    bool untouched = false;
    explicit PixelStore(PixelBlock b) : block(b) {}
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;
    ~PixelStore() { ReleasePixels(block, untouched); }
};

}  // namespace gdi
