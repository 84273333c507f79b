// The committed artwork: read straight from the files, with a reader of our
// own, so that a fault in the platform's loader cannot hide a fault here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::tuple<int, int, int>;

const Rgb Black{0, 0, 0}, MidGrey{128, 128, 128}, LightGrey{192, 192, 192},
    Red{255, 0, 0}, White{255, 255, 255};

Bytes readResource(const std::string& name)
{
    std::ifstream in(std::string(UHR_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | std::uint32_t(u16(b, at + 2)) << 16; }
std::int32_t i32(const Bytes& b, std::size_t at) { return std::int32_t(u32(b, at)); }

// A device-independent bitmap as a BMP file and an icon image carry it: the
// header, the palette, the colour bits bottom-up, rows padded to 4 bytes.
struct Dib {
    int width = 0, height = 0, bits = 0;
    std::vector<Rgb> palette;
    std::vector<int> index;  // a palette index a pixel, rows top-down
    std::size_t end = 0;     // just past the colour bits

    Rgb colour(int x, int y) const { return palette.at(std::size_t(index.at(std::size_t(y) * width + x))); }
    std::map<Rgb, int> histogram() const
    {
        std::map<Rgb, int> counts;
        for (int i : index)
            ++counts[palette.at(std::size_t(i))];
        return counts;
    }
};

// `rows` is the height of the colour image: an icon's header counts its AND
// mask as well.
Dib readDib(const Bytes& b, std::size_t at, int rows)
{
    Dib d;
    EXPECT_EQ(u32(b, at), 40u) << "BITMAPINFOHEADER";
    d.width = i32(b, at + 4);
    d.height = rows;
    EXPECT_EQ(u16(b, at + 12), 1u) << "planes";
    d.bits = int(u16(b, at + 14));
    EXPECT_EQ(u32(b, at + 16), 0u) << "uncompressed";
    const std::uint32_t used = u32(b, at + 32);
    const std::size_t entries = used ? used : std::size_t(1) << d.bits;
    std::size_t p = at + 40;
    for (std::size_t i = 0; i < entries; ++i, p += 4)
        d.palette.emplace_back(b.at(p + 2), b.at(p + 1), b.at(p));
    const std::size_t stride = (std::size_t(d.width) * d.bits + 31) / 32 * 4;
    d.index.resize(std::size_t(d.width) * d.height);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const std::size_t bit = std::size_t(x) * d.bits;
            const unsigned byte = b.at(p + std::size_t(d.height - 1 - y) * stride + bit / 8);
            d.index[std::size_t(y) * d.width + x] = int(byte >> (8 - d.bits - bit % 8) & ((1u << d.bits) - 1));
        }
    d.end = p + stride * d.height;
    return d;
}

Dib readBmp(const std::string& name)
{
    const Bytes b = readResource(name);
    EXPECT_GT(b.size(), 54u) << name;
    if (b.size() <= 54)
        return {};
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), b.size()) << "file size in the header";
    Dib d = readDib(b, 14, i32(b, 22));
    EXPECT_EQ(u32(b, 10), 14 + 40 + 4 * d.palette.size()) << "bits follow the palette";
    EXPECT_EQ(d.end, b.size());
    return d;
}

TEST(Artwork, PatternIsTheStoneTextureInTwoGreys)
{
    const Dib d = readBmp("patt.bmp");
    EXPECT_EQ(d.width, 37);
    EXPECT_EQ(d.height, 37);
    EXPECT_EQ(d.bits, 8);
    EXPECT_EQ(d.palette.size(), 256u);
    const std::map<Rgb, int> expected{{LightGrey, 921}, {MidGrey, 448}};
    EXPECT_EQ(d.histogram(), expected);

    // A checkerboard broken by light patches: no two mid-grey pixels touch,
    // not even across the tile's edges, where the brush puts tile to tile.
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 37; ++x)
            if (d.colour(x, y) == MidGrey) {
                EXPECT_NE(d.colour((x + 1) % 37, y), MidGrey) << x << "," << y;
                EXPECT_NE(d.colour(x, (y + 1) % 37), MidGrey) << x << "," << y;
            }
}

TEST(Artwork, LetteringIsBlackOnLightGreyWithNoWhite)
{
    const Dib d = readBmp("schriftzug.bmp");
    EXPECT_EQ(d.width, 138);
    EXPECT_EQ(d.height, 18);
    EXPECT_EQ(d.bits, 4);
    EXPECT_EQ(d.palette.size(), 16u);
    // The face copies it with white as the transparent key: a white pixel
    // would let the band show through, so the file names no white at all.
    for (const Rgb& c : d.palette)
        EXPECT_NE(c, White) << "palette entry";
    const auto counts = d.histogram();
    EXPECT_EQ(counts.size(), 2u) << "two colours, no grey levels";
    EXPECT_GT(counts.count(Black) ? counts.at(Black) : 0, 200) << "ink";
    EXPECT_GT(counts.count(LightGrey) ? counts.at(LightGrey) : 0, 138 * 18 / 2) << "background";

    // Sized to the box and centred in it: the ink spans the height, and its
    // margins left and right differ by at most a pixel.
    int left = 138, right = -1, top = 18, bottom = -1;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 138; ++x)
            if (d.colour(x, y) == Black) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_LE(top, 1);
    EXPECT_GE(bottom, 16);
    EXPECT_LE(std::abs(left - (137 - right)), 1) << left << ".." << right;
}

TEST(Artwork, IconIsA16ColourClockWithItsMask)
{
    const Bytes b = readResource("uhr.ico");
    ASSERT_GE(b.size(), 6u + 16u + 40u);
    EXPECT_EQ(u16(b, 0), 0u);
    EXPECT_EQ(u16(b, 2), 1u) << "an icon";
    ASSERT_EQ(u16(b, 4), 1u) << "one image";
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 16) << "colours";
    const std::uint32_t size = u32(b, 14), offset = u32(b, 18);
    ASSERT_EQ(offset + size, b.size());

    EXPECT_EQ(i32(b, offset + 8), 64) << "height counts the colour image and the AND mask";
    const Dib d = readDib(b, offset, 32);
    EXPECT_EQ(d.width, 32);
    EXPECT_EQ(d.bits, 4);
    ASSERT_EQ(d.palette.size(), 16u);
    EXPECT_EQ(d.palette[9], Red);
    EXPECT_EQ(d.palette[15], White);

    ASSERT_EQ(d.end + 32 * 4, b.size()) << "a 1-bit AND mask follows";
    auto transparent = [&](int x, int y) {
        return (b[d.end + std::size_t(31 - y) * 4 + std::size_t(x) / 8] >> (7 - x % 8) & 1) != 0;
    };
    std::map<Rgb, int> opaque;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!transparent(x, y)) {
                ++opaque[d.colour(x, y)];
                continue;
            }
            // Where the mask lets the screen through, the colour bits are
            // XORed onto it: anything but black would smear the desktop.
            EXPECT_EQ(d.colour(x, y), Black) << x << "," << y;
        }

    // Round: the corners show the desktop, the middle and the edge midpoints do not.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {3, 3}, {28, 28}})
        EXPECT_TRUE(transparent(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{16, 16}, {15, 0}, {0, 15}, {31, 16}, {16, 31}})
        EXPECT_FALSE(transparent(x, y)) << x << "," << y;

    EXPECT_GT(opaque[White], 300) << "a white face";
    EXPECT_GT(opaque[Red], 40) << "red hour marks";
    EXPECT_GT(opaque[MidGrey], 40) << "grey hands and rim";
    EXPECT_GT(opaque[Black], 40) << "dark rim";
}

}  // namespace
