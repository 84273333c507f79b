// The accelerator: the display's own composition of one sprite over one
// background (on X11 the server's, from pictures it keeps), offered by a
// driver while its framebuffer is what the display shows.
#pragma once

#include <cstdint>

#include "rect.h"

namespace host {

// What a display with a blitter offers: pictures kept on the display side,
// and a square of the screen composed there from them, the platform's
// memory not touched.  A driver offers it only while its framebuffer is
// what the display shows pixel for pixel (Driver::ScreenAccelerator).  Pixels are
// 0x00RRGGBB, pitch in pixels.  A call that fails leaves the accelerator of
// no more use: the platform writes the pixels itself from then on.
class Accelerator {
public:
    virtual ~Accelerator() = default;
    // The sprite: its pixels of the key colour (compared without the top
    // byte) are not its own but the background's.  Replaces the last one.
    // `previous`: the pixels of the last sprite given (of this size, pitch
    // and key, given with success), as they were then, so that only what
    // differs from it need be sent; null when not known.
    virtual bool SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                           const uint32_t* previous) = 0;
    // The background.  Replaces the last one.
    virtual bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) = 0;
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
    virtual bool Show(const Showing& showing, const Showing* previous) = 0;
};

// What the platform does before the driver reads its framebuffer's pixels
// (presents them, carries them over into another place): it writes there
// what the accelerator showed in their stead.
void SetScreenReadHandler(void (*handler)());
// Called by a driver before such a read, outside any drawing.
void ReadingScreen();

}  // namespace host
