// Reading a saver snapshot: the gradient's background, and where the clock
// sits (the four notches touch the clock square's edges, so the box of all
// pixels that differ from the background is that square).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/e2e.h"

namespace saver {

// Blue of row y as the gradient paints it, or -1 where it paints nothing.
inline int BandBlue(int y, int height) {
    int h = height / 200;
    if (h == 0) return -1;
    int band = y / h;
    return band < 256 ? band : -1;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom outside
    bool Empty() const { return right < 0; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The box of pixels that are not the gradient's (rows it paints only).
inline Box ForegroundBox(const e2e::Image& image) {
    Box b;
    for (int y = 0; y < image.height; y++) {
        int blue = BandBlue(y, image.height);
        if (blue < 0) continue;
        for (int x = 0; x < image.width; x++)
            if (image.At(x, y) != uint32_t(blue)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x + 1);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y + 1);
            }
    }
    return b;
}

// The box of the prompt (or its notice) in a shot: rows of its window's
// white at least 150 pixels long (the clock's white runs are far shorter);
// empty unless twenty rows have one.
inline Box FaceBox(const e2e::Image& image) {
    constexpr uint32_t kFace = 0xFFFFFF;
    Box b;
    int rows = 0;
    for (int y = 0; y < image.height; y++) {
        bool row = false;
        for (int x = 0, run = 0; x < image.width; x++) {
            run = image.At(x, y) == kFace ? run + 1 : 0;
            if (run == 150) {
                row = true;
                b.left = std::min(b.left, x + 1 - run);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y + 1);
            }
            if (run >= 150) b.right = std::max(b.right, x + 1);
        }
        rows += row;
    }
    return rows >= 20 ? b : Box{};
}

inline const char kBothOptions[] =
    "[ScreenSaver.Demonstration]\r\nGef\xFCllte" "s Ziffernblatt=1\r\nSekundenzeiger=1\r\n";

}  // namespace saver
