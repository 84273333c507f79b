// Bitmaps and icons: the program's own, and the decoder on made-up DIBs of
// every depth and both row orders.
#include <win16.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "kernel/embedded.h"
#include "kernel/resfile.h"
#include "kernel/resources.h"
#include "resources/resource.h"

namespace {

// Checks the resource decoders from two sides: on the program's own bitmaps and icon, looked up by
// name, and on byte vectors built here. Bytes appends little-endian fields, MakeDib uses it to lay
// out a small DIB, and the decoded pixels are compared top row first as 0xRRGGBB values. Other
// tests cut or patch such data and expect the decoder to refuse it, and the embedded resource file
// is cut at many places to look for reads past the end. One test ties the embedded bytes to the
// uhr.res of the build.
TEST(Images, ProgramBitmapsAndIcon) {
    kernel::DibImage patt, lettering;
    ASSERT_TRUE(kernel::FindBitmap(kernel::ProgramInstance(), "PATT", patt));
    EXPECT_EQ(patt.width, 37);
    EXPECT_EQ(patt.height, 37);
    EXPECT_EQ(patt.bitsPerPixel, 8);
    // One entry a pixel, without the padding of the file: a row of 37 bytes is stored as 40, yet
    // 37 * 37 = 1369 entries must come out.
    EXPECT_EQ(patt.pixels.size(), 37u * 37u);
    EXPECT_TRUE(kernel::FindBitmap(kernel::ProgramInstance(), "patt", patt)) << "names ignore case";

    ASSERT_TRUE(kernel::FindBitmap(kernel::ProgramInstance(), "SCHRIFTZUG", lettering));
    EXPECT_EQ(lettering.width, 138);
    EXPECT_EQ(lettering.height, 18);
    EXPECT_EQ(lettering.bitsPerPixel, 4);
    EXPECT_EQ(lettering.palette.size(), 16u);
    // Black lettering on light grey, nothing else.
    std::set<uint32_t> colours(lettering.pixels.begin(), lettering.pixels.end());
    // Pixels are colours already looked up in the palette, not indices, so two values are expected
    // although the palette has 16 entries.
    for (uint32_t c : colours) EXPECT_TRUE(c == 0x000000 || c == 0xC0C0C0) << std::hex << c;

    kernel::IconImage icon;
    ASSERT_TRUE(kernel::FindIcon(kernel::ProgramInstance(), MAKEINTRESOURCE(IDI_UHR), icon));
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.pixels.size(), 32u * 32u);
    EXPECT_EQ(icon.transparent.size(), 32u * 32u);
    // A round face: the corners are transparent, the middle is not.
    EXPECT_EQ(icon.transparent[0], 1);
    // Flags are stored row by row, so this is row 16, column 16: entry 528 of 1024.
    EXPECT_EQ(icon.transparent[16 * 32 + 16], 0);

    EXPECT_FALSE(kernel::FindBitmap(kernel::ProgramInstance(), "NONE", patt));
    EXPECT_FALSE(kernel::FindIcon(kernel::ProgramInstance(), MAKEINTRESOURCE(101), icon));
}

TEST(Images, EmbeddedBytesAreTheCompilersOutput) {
    std::ifstream in(std::string(UHR_BINARY_DIR) + "/resources/uhr.res", std::ios::binary);
    ASSERT_TRUE(in) << "the build's uhr.res";
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> embedded(kernel::embedded::ResourceData,
                                  kernel::embedded::ResourceData + kernel::embedded::ResourceSize);
    // Plain == inside EXPECT_TRUE keeps a failure from printing the contents of both vectors.
    EXPECT_TRUE(file == embedded);
}

// A little-endian byte builder for made-up resources.
struct Bytes {
    std::vector<uint8_t> b;
    // Each writer returns the object itself, so that a whole record can be chained in the order of
    // its fields.
    Bytes& u8(unsigned v) { b.push_back(uint8_t(v)); return *this; }
    // Low byte first: 0x1234 is stored as 34 12. u32 builds on this and puts the low half first.
    Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // Each char becomes one 16-bit unit, followed by a zero unit. The cast to uint8_t keeps a char
    // above 0x7F from being sign-extended. The bytes are not converted to Unicode, so this suits
    // ASCII texts.
    Bytes& text(const char* s) {
        for (; *s; ++s) u16(uint8_t(*s));
        return u16(0);
    }
    // Pads to a multiple of 4 counted from the start of b, which is right only while the template
    // begins at byte 0 of it.
    Bytes& align() {
        while (b.size() % 4) u8(0);
        return *this;
    }
};

// A 3 x 2 DIB whose pixels, top row first, are the palette indices (or, for
// 24 bits, the colours) in `pixels`.
std::vector<uint8_t> MakeDib(int bits, bool topDown, const std::vector<uint32_t>& pixels,
                             const std::vector<uint32_t>& palette) {
    // A width of 3 leaves rows that need padding at every depth used here: 3 bits, 12 bits, 3
    // bytes and 9 bytes become 4, 4, 4 and 12 bytes.
    const int w = 3, h = 2;
    Bytes d;
    // The 40-byte header: a negative height marks rows stored top first, and the first zero after
    // the depth means uncompressed.
    d.u32(40).u32(w).u32(uint32_t(topDown ? -h : h)).u16(1).u16(bits).u32(0).u32(0).u32(0).u32(0);
    d.u32(uint32_t(palette.size())).u32(0);
    // Palette entries are stored blue, green, red, zero, so 0xFF0000 is written as 00 00 FF 00.
    for (uint32_t c : palette) d.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF).u8(0);
    for (int row = 0; row < h; ++row) {
        // A bottom-up file begins with the last row: with h = 2, file row 0 takes picture row 1.
        int y = topDown ? row : h - 1 - row;
        std::vector<uint8_t> line;
        unsigned acc = 0, n = 0;
        for (int x = 0; x < w; ++x) {
            uint32_t v = pixels[size_t(y * w + x)];
            if (bits == 24) {
                line.push_back(v & 0xFF);
                line.push_back((v >> 8) & 0xFF);
                line.push_back((v >> 16) & 0xFF);
                continue;
            }
            // The leftmost pixel ends up in the highest bits of the byte. At 4 bits, the pixels 0,
            // 1, 2 give 0x01 and leave a 2 waiting in acc.
            acc = (acc << bits) | v;
            n += unsigned(bits);
            if (n == 8) {
                line.push_back(uint8_t(acc));
                acc = n = 0;
            }
        }
        // The remainder moves to the high end of its byte: the waiting 2 becomes 0x20, and at 1
        // bit the pixels 0, 1, 1 become 3 << 5 = 0x60.
        if (n) line.push_back(uint8_t(acc << (8 - n)));
        while (line.size() % 4) line.push_back(0);
        d.b.insert(d.b.end(), line.begin(), line.end());
    }
    return d.b;
}

TEST(Images, DibsOfEveryDepthAndOrder) {
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    struct Case { int bits; std::vector<uint32_t> pixels; };
    const Case cases[] = {
        {1, {0, 1, 1, 1, 0, 0}},
        {4, {0, 1, 2, 3, 2, 1}},
        {8, {3, 2, 1, 0, 1, 2}},
        {24, {0x123456, 0xABCDEF, 0x000001, 0xFFFFFF, 0x808080, 0x010203}},
    };
    for (const Case& c : cases) {
        for (bool topDown : {false, true}) {
            // The trace number holds both loop values: 241 is 24 bits top-down, 40 is 4 bits
            // bottom-up.
            SCOPED_TRACE(c.bits * 10 + topDown);
            auto pal = c.bits == 24 ? std::vector<uint32_t>{} : palette;
            auto data = MakeDib(c.bits, topDown, c.pixels, pal);
            kernel::DibImage image;
            ASSERT_TRUE(kernel::res::DecodeDib(data, image));
            EXPECT_EQ(image.width, 3);
            EXPECT_EQ(image.height, 2);
            EXPECT_EQ(image.bitsPerPixel, c.bits);
            std::vector<uint32_t> expected;
            // The same list is expected for both row orders, since the decoder has to undo the
            // order of the file.
            for (uint32_t v : c.pixels) expected.push_back(c.bits == 24 ? v : palette[v]);
            EXPECT_EQ(image.pixels, expected);
            // All the entries written must come back, even at 1 bit, where the pixels can reach
            // only two of the four.
            EXPECT_EQ(image.palette, pal);
        }
    }
}

TEST(Images, MalformedDibsAreRefused) {
    auto good = MakeDib(8, false, {0, 1, 2, 3, 2, 1}, {0, 1, 2, 3});
    kernel::DibImage image;
    // The DIB is exactly 40 + 16 + 8 = 64 bytes, so every shorter prefix lacks something. At 63
    // bytes only a padding byte of the last row is gone, and that must be refused as well.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        EXPECT_FALSE(kernel::res::DecodeDib(cut, image)) << "cut at " << n;
    }
    struct Patch { size_t offset; uint32_t value; const char* what; };
    // Offsets are those of header fields: 0 header size, 4 width, 8 height, 12 planes and depth
    // together, 16 compression, 32 colours used. Each patch overwrites four bytes, so the one at
    // 12 has to repeat the plane count 1 below the depth 16.
    const Patch patches[] = {
        {4, 0, "zero width"},        {4, 0x80000000, "negative width"}, {8, 0, "zero height"},
        {4, 100000, "huge width"},   {12, 1 | (16u << 16), "16 bits"},  {16, 1, "compressed"},
        {32, 1000, "huge palette"},  {0, 12, "core header"},
    };
    for (const Patch& p : patches) {
        auto bad = good;
        for (int i = 0; i < 4; ++i) bad[p.offset + size_t(i)] = uint8_t(p.value >> (8 * i));
        EXPECT_FALSE(kernel::res::DecodeDib(bad, image)) << p.what;
    }
    // Indices past a short palette show black rather than reading past it.
    auto shortPalette = MakeDib(8, false, {0, 1, 5, 3, 2, 1}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
    ASSERT_TRUE(kernel::res::DecodeDib(shortPalette, image));
    // The whole palette is white, so black cannot come from a lookup. Pixel 2 holds index 5, and
    // the palette ends at 3.
    EXPECT_EQ(image.pixels[2], 0u);
}

// A DIALOGEX template: the extended header, the font's weight and style,
// 32-bit ids, class atoms and names, a text ordinal, creation data.
TEST(Images, ExtendedDialogTemplate) {
    Bytes d;
    // The extended style comes before the style here, the reverse of a plain template. The 0x40 in
    // the style is DS_SETFONT, without which the font fields below would not belong there. The
    // last field is the number of items.
    d.u16(1).u16(0xFFFF).u32(77).u32(WS_EX_TOPMOST).u32(0x80C80040).u16(3);
    d.u16(10).u16(20).u16(100).u16(50);
    d.u16(0xFFFF).u16(5);  // menu 5
    d.text("MyClass").text("Caption");
    d.u16(9).u16(700).u8(1).u8(0).text("Helv");
    // An item starts on a multiple of 4: the header and font end at byte 78, so two zero bytes are
    // added and the first item begins at 80.
    d.align().u32(0).u32(0).u32(0x50010000).u16(1).u16(2).u16(3).u16(4).u32(70000);
    d.u16(0xFFFF).u16(0x85).text("combo").u16(0);
    d.align().u32(0).u32(0).u32(0x50000003).u16(5).u16(6).u16(7).u16(8).u32(uint32_t(-1));
    d.u16(0xFFFF).u16(0x82).u16(0xFFFF).u16(100).u16(2).u8(0xAB).u8(0xCD);
    d.align().u32(0).u32(0).u32(0x50000000).u16(0).u16(0).u16(1).u16(1).u32(9);
    d.text("Custom").text("x").u16(0);
    kernel::DialogTemplate t;
    ASSERT_TRUE(kernel::res::DecodeDialog(d.b, t));
    EXPECT_EQ(t.exStyle, DWORD(WS_EX_TOPMOST));
    EXPECT_EQ(t.style, 0x80C80040u);
    EXPECT_EQ(t.menu, "#5");
    EXPECT_EQ(t.className, "MyClass");
    EXPECT_EQ(t.caption, "Caption");
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.faceName, "Helv");
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[0].className, "COMBOBOX");
    // Too large for 16 bits: an id cut to its low half would come out as 70000 - 65536 = 4464.
    EXPECT_EQ(t.items[0].id, 70000);
    EXPECT_EQ(t.items[0].text, "combo");
    EXPECT_EQ(t.items[1].className, "STATIC");
    EXPECT_EQ(t.items[1].id, -1);
    EXPECT_EQ(t.items[1].textOrdinal, 100);
    EXPECT_EQ(t.items[2].className, "Custom");
    EXPECT_EQ(std::vector<int>({t.items[2].x, t.items[2].cx}), std::vector<int>({0, 1}));

    // Even the last two bytes count: they are the creation data size of the third item, and a
    // template without them must be refused.
    for (size_t n = 0; n < d.b.size(); ++n) {
        std::vector<uint8_t> cut(d.b.begin(), d.b.begin() + long(n));
        EXPECT_FALSE(kernel::res::DecodeDialog(cut, t)) << "cut at " << n;
    }
}

// Every prefix of the real resource file parses without reading past its
// end (the sanitizer build checks the reads), and every entry of it decodes
// or is refused when cut short.
TEST(Images, TruncatedResourcesNeverReadOutside) {
    std::span<const uint8_t> all(kernel::embedded::ResourceData, kernel::embedded::ResourceSize);
    // The step of 7 is odd, so the cuts fall on every offset within a group of four bytes; n = 0
    // tries the empty file.
    for (size_t n = 0; n <= all.size(); n += 7) {
        auto entries = kernel::res::ParseResFile(all.first(n));
        // Entries are views into the given bytes, so each has to end at or before the cut.
        for (const auto& e : entries) EXPECT_LE(e.data.data() + e.data.size(), all.data() + n);
    }
    auto entries = kernel::res::ParseResFile(all);
    EXPECT_GE(entries.size(), 8u);  // strings, four dialogs, two bitmaps, icon and group
    for (const auto& e : entries) {
        for (size_t n = 0; n < e.data.size(); n += 3) {
            auto cut = e.data.first(n);
            kernel::DialogTemplate t;
            kernel::DibImage dib;
            kernel::IconImage icon;
            std::string text;
            uint16_t id;
            kernel::res::DecodeDialog(cut, t);
            kernel::res::DecodeDib(cut, dib);
            kernel::res::DecodeIconImage(cut, icon);
            // A block holds 16 strings, so index 15 is the last one and makes the decoder step
            // over all those before it.
            kernel::res::DecodeStringBlock(cut, 15, text);
            // Results are ignored on purpose: each entry goes to every decoder, whatever its type,
            // and all that is asked is that none reads outside the cut.
            kernel::res::ChooseGroupIcon(cut, id);
        }
    }
}

}  // namespace
