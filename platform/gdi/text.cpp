// Text output and measurement: TextOut, ExtTextOut, GetTextExtent,
// GetCharWidth, GetTextCharacterExtra.
#include <algorithm>

#include "font.h"
#include "paint.h"
#include "gdi_internal.h"
#include "raster/raster.h"

namespace gdi {

namespace {
// Draws strings of single-byte characters from glyph masks and answers size queries from the same
// font data. Both output calls go through TextCommon, which checks its arguments, fills the
// optional rectangle, measures the string, has CellOrigin turn the reference point into the cell's
// corner and hands over to DrawGlyphs. From there on, coordinates are target pixels. Painting uses
// the fixed operation below, not the DC's drawing mode. The measuring calls need just a valid DC
// and never begin a draw.
constexpr uint8_t kPatCopy = 0xF0;
}

// Entries in `advances` replace both the glyph's own advance and charExtra. The width is summed
// first because the background must be painted before any ink.
void DrawGlyphs(const DrawContext& context, const Font& font, int x, int y,
                const unsigned char* text, int count, const int* advances,
                int charExtra, uint32_t fg, bool opaque, uint32_t bg,
                const RECT* clipRect) {
    const FontFace& face = *font.face;
    int width = 0;
    for (int i = 0; i < count; ++i) {
        width += advances ? advances[i] : face.glyphs[text[i]].advance + charExtra;
    }
    RectList clip = clipRect ? IntersectRects(*context.clip, *clipRect) : *context.clip;
    if (clip.empty()) return;
    Paint ink;
    ink.value = fg;
    RECT cell{x, y, x + width, y + face.height};
    if (opaque) {
        Paint back;
        back.value = bg;
        RasterFill(context.target, clip, cell, back, kPatCopy);
    }
    int penX = x;
    for (int i = 0; i < count; ++i) {
        const Glyph& g = face.glyphs[text[i]];
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* bits = &g.mask[static_cast<size_t>(row) * g.width];
            int gy = y + g.top + row;
            int col = 0;
            // Each run of set mask pixels becomes one span: a row 0 1 1 0 1 gives columns [1, 3)
            // and [4, 5). Trailing blanks leave start equal to col, so nothing is drawn.
            while (col < g.width) {
                while (col < g.width && !bits[col]) ++col;
                int start = col;
                while (col < g.width && bits[col]) ++col;
                if (col > start) {
                    RasterSpan(context.target, clip, gy, penX + g.left + start, penX + g.left + col, ink, kPatCopy);
                }
            }
        }
        // Must step exactly as the width sum above does, or the background and underline would end
        // elsewhere than the text.
        penX += advances ? advances[i] : g.advance + charExtra;
    }
    if (font.log.lfUnderline) RasterSpan(context.target, clip, y + face.ascent + 1, x, x + width, ink, kPatCopy);
    // With ascent 13 and internalLeading 3 the line lies 13 - 10 / 3 = 10 rows below the cell's
    // top.
    if (font.log.lfStrikeOut) {
        RasterSpan(context.target, clip, y + face.ascent - (face.ascent - face.internalLeading) / 3, x,
                   x + width, ink, kPatCopy);
    }
    // Wider than the cell, since g.left can shift ink past its sides and the underline sits below
    // the baseline.
    EndDraw(context, RECT{x - 2, y, x + width + face.maxCharWidth, y + face.height + 1});
}

// Where the cell's top-left corner lies for text drawn at logical (x, y).
static POINT CellOrigin(const DrawContext& c, const FontFace& face, UINT align, int x, int y, int width) {
    int tx = c.X(x), ty = c.Y(y);
    // TA_CENTER (6) includes the TA_RIGHT bit (2), so the full mask is compared first; otherwise
    // centred text would be taken for right-aligned. TA_BASELINE (24) and TA_BOTTOM (8) are
    // related the same way.
    if ((align & TA_CENTER) == TA_CENTER) {
        tx -= width / 2;
    } else if (align & TA_RIGHT) {
        tx -= width;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) {
        ty -= face.ascent;
    } else if (align & TA_BOTTOM) {
        ty -= face.height;
    }
    return POINT{tx, ty};
}

static BOOL TextCommon(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, int count,
                       const int* dx) {
    DrawContext c;
    Dc* d = Lookup<Dc>(dc);
    if (!d) return FALSE;
    if (count < 0 || (count > 0 && !text)) return FALSE;
    // A valid DC that cannot be drawn on still reports success, but the current position stays
    // put.
    if (!BeginDraw(dc, c)) return TRUE;
    const Font& font = FontOf(*d);
    const DcState& s = d->state;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    RECT clipRect{};
    if (rect) {
        clipRect = RECT{c.X(rect->left), c.Y(rect->top), c.X(rect->right), c.Y(rect->bottom)};
        // Filled before the glyphs so that they land on top, and even when count is 0.
        if (options & ETO_OPAQUE) {
            Paint back = SolidPaint(c, s.bkColour);
            RasterFill(c.target, *c.clip, clipRect, back, kPatCopy);
            EndDraw(c, clipRect);
        }
    }
    int width = 0;
    if (dx) {
        for (int i = 0; i < count; ++i) width += dx[i];
    } else {
        width = TextWidth(font, bytes, count, s.charExtra);
    }
    bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    // The caller's x and y are ignored in this mode.
    if (updateCp) {
        x = s.position.x;
        y = s.position.y;
    }
    POINT at = CellOrigin(c, *font.face, s.textAlign, x, y, width);
    DrawGlyphs(c, font, at.x, at.y, bytes, count, dx, s.charExtra, TargetValue(c.target, s.textColour),
               s.bkMode == OPAQUE, TargetValue(c.target, s.bkColour),
               (rect && (options & ETO_CLIPPED)) ? &clipRect : nullptr);
    if (updateCp) d->state.position.x = x + width;
    return TRUE;
}

}  // namespace gdi

using namespace gdi;

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    return TextCommon(dc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect,
                LPCSTR text, UINT count, const int* dx) {
    // A count above INT_MAX turns negative here and is rejected by TextCommon.
    return TextCommon(dc, x, y, options, rect, text, static_cast<int>(count), dx);
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    Dc* d = Lookup<Dc>(dc);
    if (!d || count < 0 || (count > 0 && !text)) return 0;
    const Font& font = FontOf(*d);
    int width = TextWidth(font, reinterpret_cast<const unsigned char*>(text), count, d->state.charExtra);
    // Width in the low word, height in the high: 50 by 16 gives 0x00100032. Each keeps only its
    // low 16 bits.
    return static_cast<DWORD>(static_cast<WORD>(width)) |
           (static_cast<DWORD>(static_cast<WORD>(font.face->height)) << 16);
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths) {
    Dc* d = Lookup<Dc>(dc);
    // The 0xFF limit keeps the index within single-byte characters; `widths` needs last - first +
    // 1 entries. charExtra is not included.
    if (!d || !widths || first > last || last > 0xFF) return FALSE;
    const FontFace& face = *FontOf(*d).face;
    for (UINT c = first; c <= last; ++c) widths[c - first] = face.glyphs[c].advance;
    return TRUE;
}

int GetTextCharacterExtra(HDC dc) {
    Dc* d = Lookup<Dc>(dc);
    return d ? d->state.charExtra : 0x8000;
}
