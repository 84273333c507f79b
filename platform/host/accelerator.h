// The accelerator: the display's own composition of one sprite over one
// background (on X11 the server's, from pictures it keeps), offered by a
// driver while its framebuffer is what the display shows.
#pragma once

#include <cstdint>

#include "rect.h"

namespace host {

// The server-side composition of one sprite over one background: the display
// keeps the two pictures (on an X server, pixmaps) and composes a square of
// the screen from them itself, the platform's memory not touched.  It is all
// the composition the animation step needs (the clock's face laid over the
// square of the background beneath it), and no more: one sprite, one
// background, one square at a time.  A driver offers it only while its
// framebuffer is what the display shows pixel for pixel
// (Driver::ScreenAccelerator).  The platform's memory then owes the square
// until it writes it there, which it does before anything reads or writes
// the screen there and before it has the driver present a rectangle across
// it: the driver never asks.  Pixels are 0x00RRGGBB, pitch in pixels.  A call
// that fails leaves the accelerator of no more use: the platform writes the
// pixels itself from then on.
class Accelerator {
public:
    virtual ~Accelerator() = default;
    // The sprite: its pixels of the key colour (compared without the top
    // byte) are not its own but the background's.  Replaces the last one.
    // `previous`: the pixels of the last sprite given (of this size, pitch
    // and key, given with success), as they were then, so that only what
    // differs from it need be sent; null when not known.  `same`, with
    // `previous`: a byte a row, not 0 where the row is known to be as in
    // `previous` (it need not be compared); null when nothing is known.
    [[nodiscard]] virtual bool SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                                         const uint32_t* previous, const uint8_t* same) = 0;
    // The background.  Replaces the last one.
    [[nodiscard]] virtual bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) = 0;
    // The screen's rectangle `at` composed: at screen pixel p the sprite's
    // pixel p - (ox, oy) where that lies inside the sprite and is not the key,
    // else the background's pixel p + (bx, by) (which lies inside it).
    struct Showing {
        Rect at;
        int ox = 0, oy = 0;
        int bx = 0, by = 0;
    };
    // `previous`: the last showing, when the screen still shows it (nothing
    // else drawn over it since), so that only what changes need be drawn;
    // null when the square's pixels are not known.
    [[nodiscard]] virtual bool Show(const Showing& showing, const Showing* previous) = 0;
};

}  // namespace host
