// artwork.h - the pictures of the resource script and the files they go into.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace artwork {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A palette picture: one palette index a pixel, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;

    IndexedImage(int w, int h, std::vector<Rgb> pal, std::uint8_t fill = 0)
        : width(w), height(h), palette(std::move(pal)), pixels(std::size_t(w) * h, fill) {}
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// An icon image: the colour picture and its AND mask (true where the
// screen shows through).
struct IconImage {
    IndexedImage colour;
    std::vector<bool> transparent;
};

// A small generator of our own, so that the speckle is the same on every
// machine and with every standard library.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }

private:
    std::uint32_t state_;
};

const std::vector<Rgb>& VgaPalette();

// Writers; each throws std::runtime_error when the file cannot be written.
void WriteBmp(const std::string& path, const IndexedImage& image, int bitsPerPixel);
void WriteIco(const std::string& path, const IconImage& icon);

IndexedImage MakePattern();
IndexedImage MakeLettering(const std::string& fontPath);
IconImage MakeIcon();

}  // namespace artwork
