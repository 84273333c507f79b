// Fonts: faces read with FreeType, their glyphs, and text measurement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi_internal.h"

namespace gdi {

// One glyph as a byte mask (0 or 1 a pixel), with its placement.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the mask's first column
    int top = 0;      // from the cell's top to the mask's first row
    int advance = 0;  // pen movement
    std::vector<uint8_t> mask;
};

// A face at one pixel size: every code of code page 1252 has a glyph.
struct FontFace {
    std::string name;
    int height = 13;   // cell height
    int ascent = 11;
    int descent = 2;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 5;
    int maxCharWidth = 11;
    int weight = FW_NORMAL;
    BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    BYTE defaultChar = 0x80;
    Glyph glyphs[256];
};

// Where the .fon files are looked for (tests point it elsewhere).
void SetFontDirectory(const char* directory);

// The face that serves a logical font (never null).
const FontFace* MatchFace(const LOGFONT& font);

// The stock fonts by stock index, made once.
LOGFONT StockFontLog(int index);

// The font selected into the DC (the system font when none is).
const Font& FontOf(const Dc& dc);

// Width of a run of text in the font, with the DC's character spacing.
int TextWidth(const Font& font, const unsigned char* text, int count, int charExtra);

// Draws text with its cell's top-left corner at target position (x, y):
// glyphs in `fg`, the cell in `bg` when `opaque`.  Underline and strike-out
// follow the font.
void DrawGlyphs(const DrawContext& context, const Font& font, int x, int y,
                const unsigned char* text, int count, const int* advances,
                int charExtra, uint32_t fg, bool opaque, uint32_t bg,
                const RECT* clipRect);

}  // namespace gdi
