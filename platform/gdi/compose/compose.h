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
// A blit's source is read through SourceRows, which makes the rows of a
// described bitmap as the raster core asks for them.
//
// With the build option UHR_DEFERRED_GDI off nothing is ever deferred;
// SetDeferral switches it at run time (tests and the fuzz target run both
// ways and compare the pixels).
#pragma once

#include <memory>

#include "gdi/gdi_internal.h"
#include "gdi/raster/raster.h"

namespace host {
class Accelerator;
}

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
Deferred Defer(const BlitCall& call);

enum class Access {
    Read,       // stored, defined pixels
    Write,      // and none but this bitmap reads them
    Overwrite,  // the same, its contents about to be replaced whole
};
bool Resolve(Bitmap& bitmap, Access access);

// For a write over the whole of a shared bitmap that reads what it replaces:
// the bitmap gets fresh memory and the old comes back, for the writer to copy
// its rows in as it goes.  Null when not shared (then resolved for writing,
// or failed: see the bitmap's state with StoredBase).
std::shared_ptr<PixelStore> TakeForRewrite(Bitmap& bitmap);

// The bitmap's stored pixels when it has no deferred state; else null.
uint8_t* StoredBase(const Bitmap& bitmap);

// The rows of a blit's source, whatever its state; false when out of memory.
// Ask after the destination is resolved: the rows are made as they are read.
bool SourceRows(Bitmap& bitmap, RowSource& rows);

// The screen remembers what a plain copy of a described square put there
// (screen.cpp), so that the next such copy writes only what changes.
// CopyToScreen: a plain copy of `src` from (sx, sy) onto `at` of the screen
// (one piece, inside the screen), done here when the screen holds the last
// one (then the changed pixels are marked dirty); false when not done.
bool CopyToScreen(const Target& screen, const RECT& at, Bitmap& src, int sx, int sy);
// After such a copy done otherwise (and marked dirty): what `at` now holds.
void CopiedToScreen(const RECT& at, Bitmap& src, int sx, int sy);
// With an accelerator, CopyToScreen hands the copy to it, and the screen's
// memory in that square is owed until something reads or writes it there.
// ReadyScreen: the screen's memory is about to be read or written in `rect`
// (before any drawing on the screen, and any read of it).
void ReadyScreen(const RECT& rect);
// Anything else written onto the screen in `rect`: what it held there is
// forgotten.
void ScreenWritten(const RECT& rect);
// A new screen (`was` the last one; the new holds its pixels when of its
// size), with its accelerator or none: what it held is forgotten.
void ScreenReplaced(const Surface& was, host::Accelerator* accelerator);

}  // namespace compose
}  // namespace gdi
