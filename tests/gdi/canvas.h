// A memory DC with a bitmap of its own, for drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/display.h"
#include "win16.h"

// Gives drawing tests a bitmap to draw on and read back pixel by pixel, with every GDI handle
// released at scope end. Canvas owns the DC; PenIn and BrushIn borrow it, so declare them after
// the Canvas and they are destroyed before it. Checks for leftover objects belong after these
// scopes have closed.
struct Canvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;
    int width = 0;
    int height = 0;

    Canvas(int w, int h, int bitsPixel = 32, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(w, h, 1, bitsPixel, nullptr);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        // FillRect leaves out the right and bottom edges, so this covers x up to w - 1 and y up to
        // h - 1.
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        // The bitmap has to leave the DC before it is deleted, as GDI does not delete one that is
        // still selected.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A copy would hold the same handles, and both destructors would release them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    // The pixels equal to `colour` as a picture, one text row a row.
    std::vector<std::string> Picture(COLORREF colour, char on = '#', char off = '.') const {
        // On a 3 x 2 canvas with a match only at (1, 0) this gives ".#." and "...".
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) row += At(x, y) == colour ? on : off;
            rows.push_back(row);
        }
        return rows;
    }
    int Count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += At(x, y) == colour;
        return n;
    }
};

// A pen, or a solid brush, selected into a DC for a scope.
struct PenIn {
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
    PenIn(HDC d, int width, COLORREF colour, int style = PS_SOLID) : dc(d), pen(CreatePen(style, width, colour)) {
        old = SelectObject(dc, pen);
    }
    ~PenIn() {
        // Deselects the pen first, so that DeleteObject can free it.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
};
struct BrushIn {
    HDC dc;
    HBRUSH brush;
    HGDIOBJ old;
    BrushIn(HDC d, COLORREF colour) : dc(d), brush(CreateSolidBrush(colour)) { old = SelectObject(dc, brush); }
    ~BrushIn() {
        SelectObject(dc, old);
        DeleteObject(brush);
    }
};

inline bool CountsAreZero() {
    gdi::Counts c = gdi::LiveCounts();
    return c.bitmap == 0 && c.brush == 0 && c.pen == 0 && c.region == 0 && c.font == 0 && c.dc == 0;
}
