// DrawText (formatted text in a rectangle) and GrayString.
#include <algorithm>
#include <cstring>
#include <vector>

#include "font.h"
#include "paint.h"

namespace gdi {

namespace {

// Lays out text as lines inside a rectangle and draws it, and draws grayed text through a
// monochrome mask. DrawText resolves the ampersands first, so line breaks and widths are counted
// without them, then splits the characters into lines and either reports the measured size or
// draws line by line. One layout object supplies the advances for breaking, measuring and drawing,
// which keeps the three in agreement about where a tab ends. GrayString uses none of this: it
// draws into a bitmap of its own and paints half of the set pixels with a brush.
struct Ch {
    unsigned char c;
    bool underline;
};
using Line = std::vector<Ch>;

// "&x" underlines x, "&&" is a literal "&", a lone "&" at the end is dropped.
Line Prefixed(const unsigned char* text, int count, bool prefix) {
    Line out;
    // The output is at most as long as the input, since an ampersand can only shorten it. The
    // count must not be negative here; DrawText replaces a negative one beforehand.
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (prefix && text[i] == '&') {
            if (i + 1 >= count) break;
            ++i;
            // "A&&B" gives three plain characters, while "&File" gives four with only the F
            // marked.
            out.push_back(Ch{text[i], text[i] != '&'});
            continue;
        }
        out.push_back(Ch{text[i], false});
    }
    return out;
}

struct Layout {
    const FontFace* face;
    int charExtra;
    int tabWidth;  // 0 when tabs are not expanded

    // The advance of a tab depends on x, the distance from the start of the line. With stops every
    // 40 pixels, a tab at x = 37 advances 3, and one at x = 40 already sits on a stop and advances
    // a full 40. Character spacing is not added to an expanded tab.
    int Advance(const Ch& ch, int x) const {
        if (ch.c == '\t' && tabWidth > 0) return (x / tabWidth + 1) * tabWidth - x;
        return face->glyphs[ch.c].advance + charExtra;
    }
    // Walks from x = 0 because of the tabs: the widths of two pieces cannot simply be added to get
    // the width of both together.
    int Width(const Line& line) const {
        int x = 0;
        for (const Ch& ch : line) x += Advance(ch, x);
        return x;
    }
};

// Splits at line feeds (unless single line) and, with word break, at the
// last space that keeps a line within the width.
std::vector<Line> Lines(const Line& text, UINT format, int width, const Layout& layout) {
    std::vector<Line> hard;
    if (format & DT_SINGLELINE) {
        hard.push_back(text);
    } else {
        Line current;
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = text[i].c;
            if (c == '\r' || c == '\n') {
                // CR LF is one break, while a lone CR or a lone LF is a break too.
                if (c == '\r' && i + 1 < text.size() && text[i + 1].c == '\n') ++i;
                hard.push_back(current);
                current.clear();
            } else {
                current.push_back(text[i]);
            }
        }
        // Pushed even when empty, so empty text still makes one line and "a\n" makes two.
        hard.push_back(current);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return hard;
    std::vector<Line> out;
    for (const Line& line : hard) {
        size_t start = 0;
        // Each round emits one line. An empty hard line passes through once, which keeps blank
        // lines in the output.
        while (true) {
            // Take words while they fit; a word wider than the whole line
            // stands on a line of its own.
            size_t end = start;
            size_t lastFit = start;
            while (end < line.size()) {
                size_t wordEnd = end;
                while (wordEnd < line.size() && line[wordEnd].c == ' ') ++wordEnd;
                while (wordEnd < line.size() && line[wordEnd].c != ' ') ++wordEnd;
                // Measured from the line's start each time, with the spaces before the new word
                // included, so that tabs expand as they will when drawn.
                Line candidate(line.begin() + static_cast<std::ptrdiff_t>(start),
                               line.begin() + static_cast<std::ptrdiff_t>(wordEnd));
                // With 5 pixels a character and a width of 30, "aaa bbb cc" breaks before "bbb",
                // because "aaa bbb" needs 35; "bbb cc" needs exactly 30 and stays whole.
                if (layout.Width(candidate) > width && lastFit > start) break;
                lastFit = wordEnd;
                end = wordEnd;
                // Reached only by a first word that is too wide. It has been accepted already, so
                // start moves forward in each round and the loop ends.
                if (layout.Width(candidate) > width) break;
            }
            out.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(start),
                             line.begin() + static_cast<std::ptrdiff_t>(lastFit));
            // The spaces at a break belong to neither line. If only spaces were left, no further
            // line is made.
            start = lastFit;
            while (start < line.size() && line[start].c == ' ') ++start;
            if (start >= line.size()) break;
        }
    }
    return out;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    Dc* d = Lookup<Dc>(dc);
    if (!d || !rect || !text) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(text));
    const Font& font = FontOf(*d);
    const FontFace& face = *font.face;
    Layout layout{&face, d->state.charExtra, 0};
    if (format & DT_EXPANDTABS) {
        int stops = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
        layout.tabWidth = std::max(1, stops) * face.aveCharWidth;
    }
    Line all = Prefixed(reinterpret_cast<const unsigned char*>(text), count, !(format & DT_NOPREFIX));
    int width = rect->right - rect->left;
    std::vector<Line> lines = Lines(all, format, width, layout);
    int lineHeight = face.height + ((format & DT_EXTERNALLEADING) ? face.externalLeading : 0);
    int height = lineHeight * static_cast<int>(lines.size());

    // Only right and bottom change, and nothing is drawn. Word breaking has already used the
    // incoming width, so the caller must set it beforehand.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, layout.Width(line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            // A 13 pixel line in a 30 pixel rectangle starts 8 pixels down. A line taller than the
            // rectangle starts above its top.
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect->bottom - lineHeight;
        }
    }
    DrawContext c;
    // The height is returned even when there is nothing to draw into, as layout needs only the
    // font.
    if (!BeginDraw(dc, c)) return height;
    const DcState& s = d->state;
    uint32_t fg = TargetValue(c.target, s.textColour);
    uint32_t bg = TargetValue(c.target, s.bkColour);
    // Layout stays in logical coordinates; the clip and everything handed to the drawing calls are
    // in target coordinates.
    RECT clip{c.X(rect->left), c.Y(rect->top), c.X(rect->right), c.Y(rect->bottom)};
    const RECT* clipRect = (format & DT_NOCLIP) ? nullptr : &clip;
    Paint ink;
    ink.value = fg;
    RectList underlines;
    for (const Line& line : lines) {
        int lw = layout.Width(line);
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (width - lw) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - lw;
        }
        std::vector<unsigned char> bytes;
        std::vector<int> advances;
        int penX = 0;
        for (const Ch& ch : line) {
            // penX counts from the line's start, as in Width, so tabs land where they were
            // measured.
            int advance = layout.Advance(ch, penX);
            // A tab is drawn as blank space.
            bytes.push_back(ch.c == '\t' ? static_cast<unsigned char>(' ') : ch.c);
            advances.push_back(advance);
            if (ch.underline) {
                underlines.push_back(RECT{c.X(x + penX), c.Y(y + face.ascent + 1),
                                          c.X(x + penX + face.glyphs[ch.c].advance), c.Y(y + face.ascent + 2)});
            }
            penX += advance;
        }
        // The advances already contain the character spacing, hence the 0 passed for it.
        DrawGlyphs(c, font, c.X(x), c.Y(y), bytes.data(), static_cast<int>(bytes.size()), advances.data(), 0, fg,
                   s.bkMode == OPAQUE, bg, clipRect);
        y += lineHeight;
    }
    // Painted after the glyphs, so that opaque cell backgrounds cannot cover the underlines.
    if (!underlines.empty()) {
        RectList lines2 = clipRect ? IntersectRects(underlines, *clipRect) : underlines;
        PaintPixels(c, lines2, ink, 0xF0);
    }
    return height;
}

BOOL GrayString(HDC dc, HBRUSH brush, FARPROC outputProc, LPARAM data,
                int count, int x, int y, int width, int height) {
    Dc* d = Lookup<Dc>(dc);
    if (!d) return FALSE;
    const char* text = reinterpret_cast<const char*>(data);
    if (!outputProc) {
        if (!text) return FALSE;
        // Without a callback, data is the string itself and a count of 0 means it ends at its
        // null. With a callback, data and count are passed on untouched.
        if (count == 0) count = static_cast<int>(std::strlen(text));
        if (width == 0 || height == 0) {
            DWORD extent = GetTextExtent(dc, text, count);
            if (width == 0) width = LOWORD(extent);
            if (height == 0) height = HIWORD(extent);
        }
    }
    if (width <= 0 || height <= 0) return TRUE;
    // The text is drawn into a monochrome bitmap first, then every other of
    // its pixels is painted with the brush.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    if (!memory || !bitmap) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        return FALSE;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, d->state.font);
    // Black background and white text leave nonzero bytes exactly where there is text, which the
    // loop below relies on.
    PatBlt(memory, 0, 0, width, height, BLACKNESS);
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkMode(memory, TRANSPARENT);
    BOOL ok = TRUE;
    if (outputProc) {
        using OutputProc = BOOL(CALLBACK*)(HDC, LPARAM, int);
        ok = reinterpret_cast<OutputProc>(reinterpret_cast<void (*)()>(outputProc))(memory, data, count);
    } else {
        TextOut(memory, 0, 0, text, count);
    }
    if (ok) {
        DrawContext c;
        const Bitmap* mask = Lookup<Bitmap>(bitmap);
        Paint paint;
        if (BeginDraw(dc, c) && mask) {
            // A brush that yields no paint is replaced by the DC's text colour.
            if (!BrushPaint(c, brush, paint)) paint = SolidPaint(c, d->state.textColour);
            RectList pixels;
            for (int j = 0; j < height; ++j) {
                const uint8_t* row = mask->row(j);
                for (int i = 0; i < width; ++i) {
                    int tx = c.X(x + i), ty = c.Y(y + j);
                    // The parity is taken in target coordinates, so the pattern is fixed to the
                    // surface and not to the text: (10, 4) is painted and (11, 4) is skipped.
                    if (row[i] && ((tx + ty) & 1) == 0) pixels.push_back(RECT{tx, ty, tx + 1, ty + 1});
                }
            }
            PaintPixels(c, pixels, paint, 0xF0);
        }
    }
    // The old objects go back first, because GDI does not delete a bitmap that is still selected
    // into a DC. The font belongs to the caller's DC and is not deleted.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return ok;
}
