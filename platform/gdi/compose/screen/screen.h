// The screen protocol of deferred composition: what GDI tells compose/ of
// the screen, and what compose/ does there in its stead.
//
// The screen remembers what a plain copy of a described square put there
// (the animation step's composition: a sprite over a square of the
// background), so that the next such copy writes only what changes; with an
// accelerator (host/accelerator.h) it is not written at all, and the screen's
// memory owes that square until something reads or writes it there.  GDI
// keeps the protocol:
//   - a plain copy of a bitmap onto the screen is first offered here
//     (CopyToScreen), and when done otherwise, told (CopiedToScreen);
//   - before the screen's memory is read or written in a rectangle (drawing,
//     a blit from the screen, USER presenting it): ReadyScreen;
//   - anything else written onto the screen (the dirty record): ScreenWritten;
//   - a new screen: ScreenReplaced.
#pragma once

#include "gdi/compose/compose.h"

namespace host {
class Accelerator;
}

namespace gdi::compose {

// CopyToScreen: a plain copy of `src` from (sx, sy) onto `at` of the screen
// (one piece, inside the screen), done here when the screen holds the last
// one (then the changed pixels are marked dirty); false when not done.
[[nodiscard]] bool CopyToScreen(const Target& screen, const RECT& at, Bitmap& src, int sx, int sy);
// After such a copy done otherwise (and marked dirty): what `at` now holds.
void CopiedToScreen(const RECT& at, Bitmap& src, int sx, int sy);
// With an accelerator, CopyToScreen hands the copy to it.  ReadyScreen: the
// screen's memory is about to be read or written in `rect`
// (before any drawing on the screen, and any read of it).
void ReadyScreen(const RECT& rect);
// Anything else written onto the screen in `rect`: what it held there is
// forgotten.
void ScreenWritten(const RECT& rect);
// A new screen (`was` the last one; the new holds its pixels when of its
// size), with its accelerator or none: what it held is forgotten.
void ScreenReplaced(const Surface& was, host::Accelerator* accelerator);

}  // namespace gdi::compose
