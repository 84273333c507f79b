// image.cpp - Windows BMP and ICO files of palette pictures.
#include "artwork.h"

#include <fstream>
#include <stdexcept>

namespace artwork {

// The table is built on the first call and handed out by reference, so callers share one copy.
const std::vector<Rgb>& VgaPalette()
{
    static const std::vector<Rgb> palette = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
        {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
        {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    return palette;
}

namespace {

// Collects a whole file in memory, low byte first, so 40 as u32 becomes 28 00 00 00 in hex. The
// disk is touched only in save(), so a palette error thrown while building leaves an existing file
// as it was.
class Bytes {
public:
    void u8(unsigned v) { data_.push_back(char(v & 0xFF)); }
    void u16(unsigned v) { u8(v); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void zeros(std::size_t n) { data_.append(n, '\0'); }
    std::size_t size() const { return data_.size(); }
    void save(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(data_.data(), std::streamsize(data_.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }

private:
    std::string data_;
};

// Rows are padded to a multiple of four bytes: 138 pixels at 4 bits are 552 bits, (552 + 31) / 32
// = 18 words, 72 bytes.
std::size_t RowBytes(int width, int bitsPerPixel)
{
    return (std::size_t(width) * bitsPerPixel + 31) / 32 * 4;
}

// The header, the palette and the colour bits as a BMP and an icon image
// both carry them; an icon's height counts its AND mask as well.
void InfoAndBits(Bytes& out, const IndexedImage& image, int bitsPerPixel,
                 int headerHeight, std::uint32_t sizeImage)
{
    const std::size_t entries = std::size_t(1) << bitsPerPixel;
    // A shorter palette is allowed and gets padded below, but it must hold at least one colour,
    // because the padding reads palette[0].
    if (image.palette.size() > entries)
        throw std::runtime_error("palette larger than the depth allows");
    out.u32(40);
    out.u32(std::uint32_t(image.width));
    out.u32(std::uint32_t(headerHeight));
    out.u16(1);
    out.u16(unsigned(bitsPerPixel));
    out.u32(0);  // BI_RGB
    out.u32(sizeImage);
    out.u32(2835);  // 72 dpi
    out.u32(2835);
    out.u32(std::uint32_t(entries));
    out.u32(0);
    // Unused entries repeat the first colour, so the file names no colour
    // the picture does not use.
    for (std::size_t i = 0; i < entries; ++i) {
        const Rgb c = i < image.palette.size() ? image.palette[i] : image.palette[0];
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
    // The depth must divide 8, so that pixels fill whole bytes.
    const int perByte = 8 / bitsPerPixel;
    const std::size_t used = (std::size_t(image.width) + perByte - 1) / perByte;
    // A positive height in the header means the bottom row comes first.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; x += perByte) {
            unsigned byte = 0;
            for (int k = 0; k < perByte; ++k) {
                // The leftmost pixel ends up in the highest bits: at 4 bits, indices 1 and 2 give
                // 0x12. Columns past the right edge count as 0. Indices are not masked, so one too
                // large for the depth would spill into its neighbour.
                const unsigned v = x + k < image.width ? image.at(x + k, y) : 0;
                byte = (byte << bitsPerPixel) | v;
            }
            out.u8(byte);
        }
        out.zeros(RowBytes(image.width, bitsPerPixel) - used);
    }
}

}  // namespace

void WriteBmp(const std::string& path, const IndexedImage& image, int bitsPerPixel)
{
    const std::uint32_t entries = 1u << bitsPerPixel;
    // At 4 bits this is 14 + 40 + 64 = 118. It must match what InfoAndBits writes ahead of the
    // pixels.
    const std::uint32_t bitsOffset = 14 + 40 + 4 * entries;
    const std::uint32_t sizeImage = std::uint32_t(RowBytes(image.width, bitsPerPixel) * image.height);
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(bitsOffset + sizeImage);
    out.u32(0);
    out.u32(bitsOffset);
    InfoAndBits(out, image, bitsPerPixel, image.height, sizeImage);
    out.save(path);
}

void WriteIco(const std::string& path, const IconImage& icon)
{
    const IndexedImage& image = icon.colour;
    const int bits = 4;
    const std::size_t colourBytes = RowBytes(image.width, bits) * image.height;
    const std::size_t maskRow = RowBytes(image.width, 1);
    const std::size_t maskBytes = maskRow * image.height;
    // For a 32 x 32 picture: 104 + 512 + 128 = 744 bytes.
    const std::uint32_t resourceBytes = std::uint32_t(40 + 4 * 16 + colourBytes + maskBytes);

    Bytes out;
    out.u16(0);
    out.u16(1);  // an icon, not a cursor
    out.u16(1);  // one image
    // u8 keeps the low byte, so a width of 256 is stored as 0, which is how the format spells 256.
    out.u8(unsigned(image.width));
    out.u8(unsigned(image.height));
    out.u8(16);
    out.u8(0);
    out.u16(1);
    out.u16(bits);
    out.u32(resourceBytes);
    out.u32(6 + 16);
    // Only the colour rows are written here; the mask must follow directly.
    InfoAndBits(out, image, bits, image.height * 2, std::uint32_t(colourBytes + maskBytes));
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; x += 8) {
            unsigned byte = 0;
            // A set bit means transparent. The edge test comes first, so padding columns never
            // read the next row's flags.
            for (int k = 0; k < 8; ++k)
                byte = (byte << 1) | unsigned(x + k >= image.width ||
                                              icon.transparent[std::size_t(y) * image.width + x + k]);
            out.u8(byte);
        }
        out.zeros(maskRow - (std::size_t(image.width) + 7) / 8);
    }
    out.save(path);
}

}  // namespace artwork
