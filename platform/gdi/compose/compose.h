// Deferred composition: the one place where GDI keeps blits undone.
//
// The saver composes every animation step from the same few blits (a square
// of the background into the composition, the transparent blit's eight
// passes over it, the square onto the screen).  Done as they come they
// stream the sprite's pixels through memory about ten times; kept as
// descriptions until something needs the pixels, the step reads the
// background and the clock once and writes the screen once.
//
// The rest of GDI asks two questions here and knows nothing else of it:
//   - Defer: may this blit be deferred?  If so, it is done by describing
//     its result;
//   - Resolve: give me this bitmap's pixels for this access (stored in its
//     own memory; for a write, unshared and read by no other bitmap).
// Around them: a bitmap's pixel state is made here (NewState); a blit's
// source is read through SourceRows, which makes the rows of a described
// bitmap as the raster core asks for them; a blit over the whole of a shared
// bitmap that reads what it replaces takes its old pixels along
// (TakeForRewrite); a DC's target has the stored pixels once resolved
// (StoredBase).  What the screen holds is the screen protocol's
// (compose/screen/screen.h).
//
// With the build option UHR_DEFERRED_GDI off nothing is ever deferred;
// SetDeferral switches it at run time (tests and the fuzz target run both
// ways and compare the pixels).
#pragma once

#include <memory>

#include "gdi/gdi_internal.h"
#include "gdi/raster/raster.h"

namespace gdi {

struct PixelState;

namespace compose {

// A bitmap's pixel state, for a bitmap of this shape: undefined contents.
PixelStatePtr NewState(int width, int height, bool mono, size_t stride);

// Whether blits may be deferred; the default is the build's.
void SetDeferral(bool on);
bool Deferring();

// A blit onto a bitmap, as BitBlt has clipped it: `rect` (target
// coordinates, inside the source when there is one) from (sx, sy) of `src`.
struct BlitCall {
    Bitmap& dst;
    Bitmap* src;  // null without a source or when it is the screen
    RECT rect;
    const RectList& pieces;  // rect cut by the clip
    bool whole;              // pieces cover all of dst
    int sx, sy;
    const Conversion& conversion;
    uint8_t rop;
};
enum class Deferred { No, Yes, Failed };
[[nodiscard]] Deferred Defer(const BlitCall& call);

enum class Access {
    Read,       // stored, defined pixels
    Write,      // and none but this bitmap reads them
    Overwrite,  // the same, its contents about to be replaced whole
};
// A bitmap resolved for writing is written through the raster core, which
// records what it paints (raster/drawlog.h); another writer says so with
// WrittenAside.
[[nodiscard]] bool Resolve(Bitmap& bitmap, Access access);
void WrittenAside(Bitmap& bitmap);

// For a write over the whole of a shared bitmap that reads what it replaces:
// the bitmap gets fresh memory and its old pixels come back (kept while the
// pointer lives), for the writer to copy its rows in as it goes.  Null when
// not shared (then resolved for writing, or failed: see the bitmap's state
// with StoredBase).
std::shared_ptr<const uint8_t> TakeForRewrite(Bitmap& bitmap);

// The bitmap's stored pixels when it has no deferred state; else null.
uint8_t* StoredBase(const Bitmap& bitmap);
// The record of what the raster core drew into those pixels; null with them.
DrawLog* LogOf(const Bitmap& bitmap);

// The rows of a blit's source, whatever its state; false when out of memory.
// Ask after the destination is resolved: the rows are made as they are read.
[[nodiscard]] bool SourceRows(Bitmap& bitmap, RowSource& rows);

}  // namespace compose
}  // namespace gdi
