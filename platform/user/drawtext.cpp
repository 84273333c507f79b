// DrawText (formatted text in a rectangle) and GrayString, on GDI's text
// calls: the font's metrics and widths, ExtTextOut for each line.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/display.h"
#include "win16.h"

namespace {

struct Ch {
    unsigned char c;
    bool underline;
};
using Line = std::vector<Ch>;

// "&x" underlines x, "&&" is a literal "&", a lone "&" at the end is dropped.
Line Prefixed(const unsigned char* text, int count, bool prefix) {
    Line out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (prefix && text[i] == '&') {
            if (i + 1 >= count) break;
            ++i;
            out.push_back(Ch{text[i], text[i] != '&'});
            continue;
        }
        out.push_back(Ch{text[i], false});
    }
    return out;
}

struct Layout {
    int widths[256];  // the font's advances
    int charExtra;
    int tabWidth;  // 0 when tabs are not expanded

    int Advance(const Ch& ch, int x) const {
        if (ch.c == '\t' && tabWidth > 0) return (x / tabWidth + 1) * tabWidth - x;
        return widths[ch.c] + charExtra;
    }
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
                if (c == '\r' && i + 1 < text.size() && text[i + 1].c == '\n') ++i;
                hard.push_back(current);
                current.clear();
            } else {
                current.push_back(text[i]);
            }
        }
        hard.push_back(current);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return hard;
    std::vector<Line> out;
    for (const Line& line : hard) {
        size_t start = 0;
        while (true) {
            // Take words while they fit; a word wider than the whole line
            // stands on a line of its own.
            size_t end = start;
            size_t lastFit = start;
            while (end < line.size()) {
                size_t wordEnd = end;
                while (wordEnd < line.size() && line[wordEnd].c == ' ') ++wordEnd;
                while (wordEnd < line.size() && line[wordEnd].c != ' ') ++wordEnd;
                Line candidate(line.begin() + static_cast<std::ptrdiff_t>(start),
                               line.begin() + static_cast<std::ptrdiff_t>(wordEnd));
                if (layout.Width(candidate) > width && lastFit > start) break;
                lastFit = wordEnd;
                end = wordEnd;
                if (layout.Width(candidate) > width) break;
            }
            out.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(start),
                             line.begin() + static_cast<std::ptrdiff_t>(lastFit));
            start = lastFit;
            while (start < line.size() && line[start].c == ' ') ++start;
            if (start >= line.size()) break;
        }
    }
    return out;
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    TEXTMETRIC metrics;
    if (!rect || !text || !GetTextMetrics(dc, &metrics)) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(text));
    Layout layout{};
    GetCharWidth(dc, 0, 255, layout.widths);
    layout.charExtra = GetTextCharacterExtra(dc);
    if (format & DT_EXPANDTABS) {
        int stops = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
        layout.tabWidth = std::max(1, stops) * metrics.tmAveCharWidth;
    }
    Line all = Prefixed(reinterpret_cast<const unsigned char*>(text), count, !(format & DT_NOPREFIX));
    int width = rect->right - rect->left;
    std::vector<Line> lines = Lines(all, format, width, layout);
    int lineHeight = metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
    int height = lineHeight * static_cast<int>(lines.size());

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
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect->bottom - lineHeight;
        }
    }
    // Each line's cell from its top-left corner, whatever the DC's alignment.
    UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const UINT clipped = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    gdi::RectList underlines;
    for (const Line& line : lines) {
        int lw = layout.Width(line);
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (width - lw) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - lw;
        }
        std::vector<char> bytes;
        std::vector<int> advances;
        int penX = 0;
        for (const Ch& ch : line) {
            int advance = layout.Advance(ch, penX);
            // A tab is drawn as blank space.
            bytes.push_back(static_cast<char>(ch.c == '\t' ? ' ' : ch.c));
            advances.push_back(advance);
            if (ch.underline) {
                gdi::Rect under{x + penX, y + metrics.tmAscent + 1, x + penX + layout.widths[ch.c],
                                y + metrics.tmAscent + 2};
                if (clipped) under = under.intersected(*rect);
                if (!under.isEmpty()) underlines.push_back(under);
            }
            penX += advance;
        }
        ExtTextOut(dc, x, y, clipped, rect, bytes.data(), static_cast<UINT>(bytes.size()), advances.data());
        y += lineHeight;
    }
    SetTextAlign(dc, align);
    // The underlines of "&" letters in the text colour, over the text: an
    // opaque ExtTextOut of nothing fills its rectangle in the background
    // colour, which is the text colour meanwhile.
    if (!underlines.empty()) {
        COLORREF back = SetBkColor(dc, GetTextColor(dc));
        for (const gdi::Rect& r : underlines) ExtTextOut(dc, r.left, r.top, ETO_OPAQUE, &r, "", 0, nullptr);
        SetBkColor(dc, back);
    }
    return height;
}

BOOL GrayString(HDC dc, HBRUSH brush, FARPROC outputProc, LPARAM data,
                int count, int x, int y, int width, int height) {
    TEXTMETRIC metrics;
    if (!GetTextMetrics(dc, &metrics)) return FALSE;
    const HFONT font = gdi::SelectedFont(dc);  // 0: the system font
    const char* text = reinterpret_cast<const char*>(data);
    if (!outputProc) {
        if (!text) return FALSE;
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
    HGDIOBJ oldFont = font ? SelectObject(memory, font) : 0;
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
    if (ok) gdi::PaintHalftone(dc, bitmap, x, y, width, height, brush);
    if (oldFont) SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return ok;
}
