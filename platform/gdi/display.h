// What USER and the host need of GDI beyond the public calls: the display
// surface, window DCs, and the halftone USER's own drawing calls paint with.
//
// GDI draws screen DCs straight into the framebuffer that the host owns.
// USER makes a DC for a window with its origin (the window's client or whole
// rectangle on the screen) and its visible region (the window's rectangle,
// less the windows above it and, for a client DC, less its children).  GDI
// collects the rectangles that drawing changed; the host presents only those.
#pragma once

#include <cstdint>
#include <vector>

#include "rectset.h"
#include "win16.h"

namespace host {
class Accelerator;
}

namespace gdi {

// The screen: 32 bits a pixel, 0x00RRGGBB in each uint32_t.
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
    // The display composing squares of it itself (host/accelerator.h), or none.
    host::Accelerator* accelerator = nullptr;
};

// Attach (or, with an empty surface, detach) the screen.  Also when the
// host's framebuffer moved: GDI keeps no pointer into the old one and
// nothing it knew of the screen's pixels; it takes the new ones as they are.
void AttachScreen(const Surface& screen);
const Surface& Screen();

// A DC that draws into the screen with its logical origin at (originX,
// originY) in screen pixels, clipped to `visible` (screen pixels).  It counts
// as a live DC until ReleaseDisplayDC.
HDC  CreateDisplayDC(int originX, int originY, const RectList& visible);
void SetDisplayDCClip(HDC dc, int originX, int originY, const RectList& visible);
void ReleaseDisplayDC(HDC dc);

// The rectangles of the screen changed since the last call, merged where
// that adds little.
RectList TakeDirtyRects();
// The same into `out`, whose room the next changes then use.
void TakeDirtyRects(RectList& out);
void     MarkDirty(const RECT& rect);
// Rectangles of one change that are already few and apart (the spans an
// animation step changed): kept as they are.
void     MarkDirtyRects(const RectList& rects);
// A rectangle the display shows anew by itself (the accelerator): nothing
// of it is to be presented.
void     UnmarkDirty(const RECT& rect);
// Before the host presents these rectangles: the screen's memory is made to
// hold there what the display is to show (where the accelerator composed a
// square, its pixels are written now).  USER calls it on the way down, with
// the rectangles it took, before it hands them to the host.
void     ReadyToPresent(const RectList& rects);

// Live object counts, for the host's `stats`.
struct Counts {
    int bitmap = 0;
    int brush = 0;
    int pen = 0;
    int region = 0;
    int font = 0;
    int dc = 0;
};
Counts LiveCounts();

// Reads the rectangles of a region object (for USER's update regions).
[[nodiscard]] RectList RegionRects(HRGN region);

// The halftone of USER's focus rectangle and grey text (halftone.cpp): every
// other pixel, a checkerboard fixed to the device, its pixel at device
// (0, 0) included.  Inverts the halftone pixels of `rects` (logical
// coordinates).
void InvertHalftone(HDC dc, const RectList& rects);
// Paints the halftone pixels that the monochrome bitmap `mask` (width x
// height) marks with 1, its (0, 0) at logical (x, y), with the brush, or
// with the text colour when the brush paints nothing.
void PaintHalftone(HDC dc, HBITMAP mask, int x, int y, int width, int height, HBRUSH brush);

// The font selected into a DC.
HFONT SelectedFont(HDC dc);  // 0: none selected (the system font), or a stale DC

}  // namespace gdi
