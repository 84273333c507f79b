// pattern.cpp - "PATT", the stone texture of the filled dial.
//
// A checkerboard of light and mid grey, broken by irregular light patches.
// The brush repeats the 37 x 37 tile across the dial, so the tile is built
// on a torus: every neighbour, patch and line wraps around its edges.
#include "artwork.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace artwork {

namespace {

constexpr int Size = 37;
constexpr int DarkTarget = 448;  // of 37 x 37 = 1369; the other 921 are light
constexpr std::uint32_t Seed = 1;  // chosen by eye: the most even of the first nine

enum : std::uint8_t { Light = 0, Dark = 1 };

int Wrap(int v) { return (v % Size + Size) % Size; }

// A closed wandering line across the tile: one position per step, moving by
// at most one each step and coming back to where it began.
std::array<int, Size> WanderingLine(Rng& rng)
{
    std::array<int, Size> line{};
    line[0] = 4 + rng.below(Size - 8);
    for (int i = 1; i < Size; ++i) {
        const int left = Size - i;  // steps left to get back to the start
        int step = rng.below(3) - 1;
        const int gap = line[0] - line[i - 1];
        if (gap > left - 1)
            step = 1;
        else if (-gap > left - 1)
            step = -1;
        line[i] = std::clamp(line[i - 1] + step, 1, Size - 1);
    }
    return line;
}

class Tile {
public:
    explicit Tile(Rng& rng) : rng_(rng) {}

    std::uint8_t& at(int x, int y) { return cells_[std::size_t(Wrap(y)) * Size + Wrap(x)]; }

    int dark() const { return int(std::count(cells_.begin(), cells_.end(), Dark)); }

    // An odd-sized checkerboard cannot close on itself: somewhere across each
    // axis two neighbours must share a colour. Rather than let that seam run
    // straight along the tile's edge, where it would draw a grid over the
    // whole dial, the phase flips along two wandering lines inside the tile.
    void checkerboard()
    {
        const auto rowOfBreak = WanderingLine(rng_);     // per column
        const auto columnOfBreak = WanderingLine(rng_);  // per row
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const int flip = (y >= rowOfBreak[x]) ^ (x >= columnOfBreak[y]);
                at(x, y) = ((x + y + flip) & 1) ? Dark : Light;
            }
    }

    // Where the phase breaks, two dark cells can touch and read as a dash;
    // lighten one of them, so the breaks look like thin light veins.
    void breakDarkPairs()
    {
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                    if (at(x, y) == Dark && at(x + dx, y + dy) == Dark) {
                        if (rng_.below(2))
                            at(x, y) = Light;
                        else
                            at(x + dx, y + dy) = Light;
                    }
    }

    // Grows one light patch from a random cell, a cell at a time at a random
    // point of its border, so its outline is ragged. Stops early, and
    // answers true, the moment the tile holds exactly `target` dark cells.
    bool growPatch(int cells, int target)
    {
        std::vector<std::pair<int, int>> patch{{rng_.below(Size), rng_.below(Size)}};
        std::vector<std::pair<int, int>> border;
        auto lighten = [&](int x, int y) {
            at(x, y) = Light;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                border.push_back({Wrap(x + dx), Wrap(y + dy)});
            return dark() == target;
        };
        if (lighten(patch[0].first, patch[0].second))
            return true;
        while (int(patch.size()) < cells && !border.empty()) {
            const std::size_t pick = std::size_t(rng_.below(int(border.size())));
            const auto cell = border[pick];
            border[pick] = border.back();
            border.pop_back();
            if (std::find(patch.begin(), patch.end(), cell) != patch.end())
                continue;
            patch.push_back(cell);
            if (lighten(cell.first, cell.second))
                return true;
        }
        return false;
    }

    // Patches of every size: many flecks of a cell or two, fewer blotches.
    void speckle(int target)
    {
        for (;;) {
            const int cells = rng_.below(3) ? 1 + rng_.below(3) : 5 + rng_.below(16);
            if (growPatch(cells, target))
                return;
        }
    }

private:
    Rng& rng_;
    std::array<std::uint8_t, Size * Size> cells_{};
};

}  // namespace

IndexedImage MakePattern()
{
    Rng rng(Seed);
    Tile tile(rng);
    tile.checkerboard();
    tile.breakDarkPairs();
    // Patches only ever lighten, so they can count down to the target but
    // never up to it.
    if (tile.dark() < DarkTarget)
        throw std::runtime_error("the checkerboard has too few dark cells for the pattern");
    tile.speckle(DarkTarget);

    IndexedImage image(Size, Size, {{192, 192, 192}, {128, 128, 128}});
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            image.at(x, y) = tile.at(x, y);
    return image;
}

}  // namespace artwork
