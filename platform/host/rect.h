// A rectangle of a driver's framebuffer.
#pragma once

namespace host {

// Left and top inside, right and bottom outside, in screen pixels.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace host
