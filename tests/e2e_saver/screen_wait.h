// Waiting for what a real display shows: fresh screenshots until a check
// holds, and the checks the saver's tests make of them.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "saver_view.h"
#include "support/xvfb.h"

namespace screen {

// Retries `check` on fresh screenshots for up to 60 s.
inline bool Eventually(xvfb::Server& x, const std::string& path, const std::function<bool(const e2e::Image&)>& check,
                e2e::Image* last = nullptr) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        e2e::Image image = x.Shot(path);
        if (image.Valid() && check(image)) {
            if (last) *last = image;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The part of a screenshot a window covers.
inline e2e::Image Crop(const e2e::Image& image, int left, int top, int width, int height) {
    e2e::Image part;
    part.width = width;
    part.height = height;
    part.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) part.pixels[size_t(y) * width + x] = image.At(left + x, top + y);
    return part;
}

// The gradient fills the image (black at the top, its last band at the
// bottom) and a clock of side s sits on it.
inline bool ShowsTheSaver(const e2e::Image& image, int s, saver::Box* where = nullptr) {
    if (image.At(0, 0) != 0u) return false;
    saver::Box box = saver::ForegroundBox(image);
    if (box.Width() != s || box.Height() != s) return false;
    int corner = box.left < image.width / 2 ? image.width - 1 : 0;
    int lastBand = saver::BandBlue(image.height - 1, image.height);
    if (lastBand >= 0 && image.At(corner, image.height - 1) != uint32_t(lastBand)) return false;
    if (where) *where = box;
    return true;
}

}  // namespace screen
