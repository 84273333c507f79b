// Device-independent bitmaps of 1, 4, 8, 24 (and 32) bits a pixel, bottom-up
// or top-down, uncompressed, and the icon images built from them.
#include "bytereader.h"
#include "resfile.h"

namespace kernel::res {

namespace {

// Turns bitmap bytes into rows of 0xRRGGBB pixels, top row first. DecodeDib has ReadHeader check
// the header and load the colour table, then ReadPixels unpack the rows that follow it.
// DecodeIconImage runs DecodeDib with a height scale of 2 and takes the end of the colour rows it
// reports as the start of the one-bit mask. When a decode fails, the output image is left empty.
constexpr int MaxSide = 16384;
constexpr uint32_t CompressionNone = 0;  // BI_RGB

struct Header {
    int width = 0, height = 0;  // height as stored (negative: top-down)
    int bits = 0;
    size_t pixelsOffset = 0;
    std::vector<uint32_t> palette;
};

bool ReadHeader(std::span<const uint8_t> data, Header& h) {
    ByteReader r(data);
    uint32_t size = r.U32();
    if (!r.ok() || size < 40 || size > data.size()) return false;
    h.width = r.S32();
    h.height = r.S32();
    uint16_t planes = r.U16();
    h.bits = r.U16();
    uint32_t compression = r.U32();
    r.U32();  // image size
    r.U32();  // resolution
    r.U32();
    uint32_t used = r.U32();
    if (!r.ok() || planes != 1 || compression != CompressionNone) return false;
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) return false;
    // Up to twice MaxSide passes here because an icon stores colour and mask rows as one height;
    // DecodeDib applies the plain limit after halving. The lower bound also makes negating the
    // height there free of overflow.
    if (h.width <= 0 || h.width > MaxSide || h.height == 0 || h.height < -MaxSide || h.height > 2 * MaxSide)
        return false;
    size_t colours = 0;
    if (h.bits <= 8) {
        size_t max = size_t(1) << h.bits;
        // Zero means a full table, so 4 bits give 16 entries.
        colours = used == 0 ? max : used;
        if (colours > 256) return false;
    } else if (used > 256) {
        return false;  // an optional table to skip; more than 256 is junk
    } else {
        colours = used;
    }
    // Starts at the header's own size, so a header longer than 40 bytes has its extra fields
    // skipped. Entries are stored blue, green, red and one unused byte.
    ByteReader table(data, size);
    for (size_t i = 0; i < colours; ++i) {
        uint8_t b = table.U8(), g = table.U8(), red = table.U8();
        table.U8();
        if (h.bits <= 8) h.palette.push_back((uint32_t(red) << 16) | (uint32_t(g) << 8) | b);
    }
    // One check after the loop is enough, since a reader that has run past the end stays failed.
    if (!table.ok()) return false;
    h.pixelsOffset = table.pos();
    return true;
}

// Rows are padded to a multiple of 4 bytes: 33 pixels of 1 bit make (33 + 31) / 32 = 2 words, or 8
// bytes.
size_t Stride(int width, int bits) { return ((size_t(width) * size_t(bits) + 31) / 32) * 4; }

// Reads `rows` rows of pixels starting at `offset`, bottom-up unless
// `topDown`, into image.pixels (top row first).
bool ReadPixels(std::span<const uint8_t> data, size_t offset, const Header& h, int rows, bool topDown,
                DibImage& image) {
    size_t stride = Stride(h.width, h.bits);
    // The offset is tested first so that the subtraction cannot wrap.
    if (offset > data.size() || stride * size_t(rows) > data.size() - offset) return false;
    image.pixels.assign(size_t(h.width) * size_t(rows), 0);
    const std::vector<uint32_t>& pal = h.palette;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* src = data.data() + offset + stride * size_t(row);
        int y = topDown ? row : rows - 1 - row;
        uint32_t* dst = image.pixels.data() + size_t(y) * size_t(h.width);
        for (int x = 0; x < h.width; ++x) {
            uint32_t index;
            switch (h.bits) {
            // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
            case 1: index = (src[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15; break;
            case 8: index = src[x]; break;
            case 24:
                dst[x] = (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) | src[3 * x];
                // Continues the pixel loop, past the palette lookup below, which is for indexed
                // depths only.
                continue;
            default:
                dst[x] = (uint32_t(src[4 * x + 2]) << 16) | (uint32_t(src[4 * x + 1]) << 8) | src[4 * x];
                continue;
            }
            // An index past a short colour table shows black.
            dst[x] = index < pal.size() ? pal[index] : 0;
        }
    }
    return true;
}

}  // namespace

bool DecodeDib(std::span<const uint8_t> data, DibImage& image, size_t* pixelsEnd, int heightScale) {
    Header h;
    image = DibImage{};
    if (!ReadHeader(data, h)) return false;
    bool topDown = h.height < 0;
    int rows = (topDown ? -h.height : h.height);
    if (heightScale == 2) {
        // Halving needs an even height, and the mask is later read bottom-up, so top-down data is
        // refused.
        if (topDown || rows % 2 != 0) return false;
        rows /= 2;
    }
    if (rows > MaxSide) return false;
    if (!ReadPixels(data, h.pixelsOffset, h, rows, topDown, image)) return false;
    image.width = h.width;
    image.height = rows;
    image.bitsPerPixel = h.bits;
    image.palette = h.palette;
    // For a 32x32 icon of 4 bits with a 40-byte header and 16 colours this is 40 + 64 + 16 * 32 =
    // 616.
    if (pixelsEnd) *pixelsEnd = h.pixelsOffset + Stride(h.width, h.bits) * size_t(rows);
    return true;
}

bool DecodeIconImage(std::span<const uint8_t> data, IconImage& image) {
    DibImage colour;
    size_t maskOffset = 0;
    image = IconImage{};
    if (!DecodeDib(data, colour, &maskOffset, 2)) return false;
    size_t stride = Stride(colour.width, 1);
    // DecodeDib has only checked the colour rows, so the mask needs its own bounds check.
    if (maskOffset > data.size() || stride * size_t(colour.height) > data.size() - maskOffset) return false;
    image.width = colour.width;
    image.height = colour.height;
    image.pixels = std::move(colour.pixels);
    image.transparent.assign(size_t(image.width) * size_t(image.height), 0);
    for (int row = 0; row < image.height; ++row) {
        const uint8_t* src = data.data() + maskOffset + stride * size_t(row);
        // Mask rows are bottom-up like the colour rows, so both flip the same way and a set bit
        // marks the matching pixel transparent.
        int y = image.height - 1 - row;
        for (int x = 0; x < image.width; ++x)
            image.transparent[size_t(y) * size_t(image.width) + size_t(x)] = (src[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return true;
}

}  // namespace kernel::res
