// lettering.cpp - "SCHRIFTZUG", the product name on the clock's label band.
//
// The name is set in a script face with FreeType, at the largest size whose
// ink fits the box, centred, and thresholded to two colours: the face
// renderer copies it with white as the transparent key, so neither white nor
// any level of grey may appear in it.
#include "artwork.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace artwork {

namespace {

constexpr int Width = 138;
constexpr int Height = 18;
constexpr char Name[] = "Quorbel";
// Ink coverage, of 255, from which a pixel counts as black. Well under half:
// at eighteen pixels the hairlines of the joins cover only part of a pixel,
// and a higher threshold breaks them up and leaves the name spindly.
constexpr int Threshold = 80;
enum : std::uint8_t { Background = 0, Ink = 1 };

struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit FreeType(const std::string& fontPath)
    {
        if (FT_Init_FreeType(&library))
            throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(library, fontPath.c_str(), 0, &face))
            throw std::runtime_error("cannot open the font " + fontPath);
    }
    ~FreeType()
    {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
};

// Ink of the name at one size on a canvas roomy enough for any size tried.
struct Canvas {
    static constexpr int W = 400, H = 100, OriginX = 20, Baseline = 70;
    std::vector<std::uint8_t> coverage = std::vector<std::uint8_t>(W * H, 0);
    int left = W, top = H, right = -1, bottom = -1;  // ink bounds, inclusive

    bool ink(int x, int y) const { return coverage[std::size_t(y) * W + x] >= Threshold; }
    int inkWidth() const { return right - left + 1; }
    int inkHeight() const { return bottom - top + 1; }
};

Canvas Render(FT_Face face, FT_F26Dot6 size)
{
    if (FT_Set_Char_Size(face, 0, size, 72, 72))
        throw std::runtime_error("the font cannot be set at the size asked");
    Canvas canvas;
    FT_Pos penX = 0;  // 26.6, from the origin
    FT_UInt previous = 0;
    for (const char* p = Name; *p; ++p) {
        const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(*p)));
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern);
            penX += kern.x;
        }
        // Letters of a script join; placing each at its exact fractional
        // position keeps the joins from stepping by a pixel.
        FT_Vector shift{penX & 63, 0};
        FT_Set_Transform(face, nullptr, &shift);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
            throw std::runtime_error("cannot render a letter of the name");
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bits = slot->bitmap;
        const int x0 = Canvas::OriginX + int(penX >> 6) + slot->bitmap_left;
        const int y0 = Canvas::Baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bits.rows; ++row)
            for (unsigned col = 0; col < bits.width; ++col) {
                const int x = x0 + int(col), y = y0 + int(row);
                if (x < 0 || y < 0 || x >= Canvas::W || y >= Canvas::H)
                    throw std::runtime_error("the name does not fit the canvas");
                auto& c = canvas.coverage[std::size_t(y) * Canvas::W + x];
                c = std::max<std::uint8_t>(c, bits.buffer[row * bits.pitch + int(col)]);
            }
        penX += slot->linearHoriAdvance >> 10;  // unrounded, 16.16 to 26.6
        previous = glyph;
    }
    FT_Set_Transform(face, nullptr, nullptr);
    for (int y = 0; y < Canvas::H; ++y)
        for (int x = 0; x < Canvas::W; ++x)
            if (canvas.ink(x, y)) {
                canvas.left = std::min(canvas.left, x);
                canvas.right = std::max(canvas.right, x);
                canvas.top = std::min(canvas.top, y);
                canvas.bottom = std::max(canvas.bottom, y);
            }
    return canvas;
}

}  // namespace

IndexedImage MakeLettering(const std::string& fontPath)
{
    FreeType ft(fontPath);
    // Quarter-pixel steps down from a size surely too large; the first size
    // whose ink fits is the one: the full height, and the width with a pixel
    // to spare at each end.
    for (FT_F26Dot6 size = 40 * 64; size >= 8 * 64; size -= 16) {
        const Canvas canvas = Render(ft.face, size);
        if (canvas.right < 0 || canvas.inkWidth() > Width - 2 || canvas.inkHeight() > Height)
            continue;
        IndexedImage image(Width, Height, {{192, 192, 192}, {0, 0, 0}}, Background);
        const int dx = (Width - canvas.inkWidth()) / 2 - canvas.left;
        const int dy = (Height - canvas.inkHeight()) / 2 - canvas.top;
        for (int y = canvas.top; y <= canvas.bottom; ++y)
            for (int x = canvas.left; x <= canvas.right; ++x)
                if (canvas.ink(x, y))
                    image.at(x + dx, y + dy) = Ink;
        return image;
    }
    throw std::runtime_error("the name fits the lettering box at no size");
}

}  // namespace artwork
