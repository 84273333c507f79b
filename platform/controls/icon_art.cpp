// The system's icons, drawn here at 32 x 32 in the Windows 3.1 manner: the
// red stop sign, the exclamation mark, the information letter, the question
// mark, and the plain application window.
#include <cmath>
#include <cstring>

#include "dlg_internal.h"

namespace dlg {
namespace {

constexpr int kSize = 32;

// Written as 0xRRGGBB, the order DrawIcon takes apart. A COLORREF has red in the low byte, so
// these values can't go to GDI as they are.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kYellow = 0xFFFF00,
                   kBlue = 0x0000FF, kNavy = 0x000080, kGrey = 0x808080;

// Draws into an image the caller owns. Clear has to come first: it sizes both arrays, and Put
// writes into them by index.
struct Canvas {
    kernel::IconImage& image;

    void Clear() {
        image.width = image.height = kSize;
        // Each pixel starts out transparent; Put makes opaque just the ones it touches, so the
        // background shows around the drawing.
        image.pixels.assign(kSize * kSize, 0);
        image.transparent.assign(kSize * kSize, 1);
    }
    void Put(int x, int y, uint32_t colour) {
        // Points outside the icon are dropped, so shapes and glyphs may run over the edge.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        image.pixels[y * kSize + x] = colour;
        image.transparent[y * kSize + x] = 0;
    }
    // A glyph from rows of 'X', its top left at (x, y).
    void Glyph(const char* const* rows, int count, int x, int y, uint32_t colour) {
        for (int r = 0; r < count; ++r)
            for (int c = 0; rows[r][c]; ++c)
                if (rows[r][c] == 'X') Put(x + c, y + r, colour);
    }
    void CentredGlyph(const char* const* rows, int count, uint32_t colour) {
        // Only the first row is measured. A glyph of 6 by 16 starts at x 13 and y 8.
        int width = (int)std::strlen(rows[0]);
        Glyph(rows, count, (kSize - width) / 2, (kSize - count) / 2, colour);
    }
};

// Distance from the centre of the icon, in pixels.
double Radius(int x, int y) {
    // The half moves from a pixel's corner to its middle; the icon's centre lies between pixels 15
    // and 16, so shapes come out symmetrical.
    double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
    return std::sqrt(dx * dx + dy * dy);
}

// A round disc with a black rim.
void Disc(Canvas& canvas, uint32_t fill) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double r = Radius(x, y);
            // On row 16, column 1 is 14.51 away and stays transparent, column 2 at 13.51 is rim,
            // and column 3 at 12.51 is filled.
            if (r <= 14.5) canvas.Put(x, y, r > 13.3 ? kBlack : fill);
        }
}

// A square of the given half width whose corners are cut where the two distances from the centre
// add up to more than cut.
bool InOctagon(int x, int y, double half, double cut) {
    double dx = std::fabs(x + 0.5 - kSize / 2.0), dy = std::fabs(y + 0.5 - kSize / 2.0);
    return dx <= half && dy <= half && dx + dy <= cut;
}

const char* const kStopS[] = {".XX.", "X..X", "X...", ".XX.", "...X", "X..X", ".XX."};
const char* const kStopT[] = {"XXXX", ".XX.", ".XX.", ".XX.", ".XX.", ".XX.", ".XX."};
const char* const kStopO[] = {".XX.", "X..X", "X..X", "X..X", "X..X", "X..X", ".XX."};
const char* const kStopP[] = {"XXX.", "X..X", "X..X", "XXX.", "X...", "X...", "X..."};

void Hand(Canvas& canvas) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!InOctagon(x, y, 15.0, 21.0)) continue;
            uint32_t colour = kRed;
            // Three nested octagons give the rings. On row 16, column 1 is black, column 2 white,
            // and red begins at column 3.
            if (!InOctagon(x, y, 14.0, 19.6)) colour = kBlack;
            else if (!InOctagon(x, y, 13.0, 18.2)) colour = kWhite;
            canvas.Put(x, y, colour);
        }
    const char* const* letters[] = {kStopS, kStopT, kStopO, kStopP};
    // Letters are 4 wide with a gap of 1, so they start at columns 6, 11, 16 and 21 and end at 24.
    for (int i = 0; i < 4; ++i) canvas.Glyph(letters[i], 7, 6 + i * 5, 12, kWhite);
}

const char* const kExclamation[] = {
    ".XXXX.", ".XXXX.", ".XXXX.", ".XXXX.", ".XXXX.", ".XXXX.", "..XX..", "..XX..",
    "..XX..", "..XX..", "......", "......", "..XX..", ".XXXX.", ".XXXX.", "..XX..",
};
const char* const kInformation[] = {
    "...XX..", "..XXXX.", "..XXXX.", "...XX..", ".......", ".......", ".XXXXX.", "...XXX.",
    "...XXX.", "...XXX.", "...XXX.", "...XXX.", "...XXX.", "...XXX.", "...XXX.", ".XXXXXXX",
};
const char* const kQuestion[] = {
    "..XXXX..", ".XXXXXX.", "XXX..XXX", "XX....XX", "......XX", ".....XXX", "....XXX.", "...XXX..",
    "...XX...", "...XX...", "...XX...", "........", "........", "...XX...", "..XXXX..", "...XX...",
};

void Exclamation(Canvas& canvas) {
    Disc(canvas, kYellow);
    canvas.CentredGlyph(kExclamation, 16, kBlack);
}

void Asterisk(Canvas& canvas) {
    Disc(canvas, kWhite);
    canvas.CentredGlyph(kInformation, 16, kBlue);
}

void Question(Canvas& canvas) {
    Disc(canvas, kWhite);
    canvas.CentredGlyph(kQuestion, 16, kBlack);
}

// A window with its frame and caption bar, as an application shows when it
// brings no icon of its own.
void Application(Canvas& canvas) {
    for (int y = 3; y < 29; ++y)
        for (int x = 2; x < 30; ++x) {
            bool frame = x == 2 || x == 29 || y == 3 || y == 28;
            uint32_t colour = frame ? kBlack : (y < 8 ? kNavy : kWhite);
            // A black line closes the caption, which fills rows 4 to 7.
            if (y == 8 && !frame) colour = kBlack;
            canvas.Put(x, y, colour);
        }
    // The shadow lies just outside the frame and starts one pixel late, so it seems to fall to the
    // lower right.
    for (int y = 4; y < 30; ++y) canvas.Put(30, y, kGrey);   // a thin shadow
    for (int x = 3; x < 31; ++x) canvas.Put(x, 29, kGrey);
}

struct Art {
    WORD id;
    void (*draw)(Canvas&);
};
constexpr Art kArt[] = {
    {32512, Application}, {32513, Hand}, {32514, Question}, {32515, Exclamation}, {32516, Asterisk},
};

}  // namespace

// Fills image and returns true for an id in the table; for another id image is left untouched, and
// LoadIcon then answers 0.
bool SystemIconImage(WORD id, kernel::IconImage& image) {
    for (const Art& art : kArt) {
        if (art.id != id) continue;
        Canvas canvas{image};
        canvas.Clear();
        art.draw(canvas);
        return true;
    }
    return false;
}

}  // namespace dlg
