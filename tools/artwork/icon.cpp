// icon.cpp - icon 100, the clock face the control panel and the window class show.
//
// Drawn from geometry on a 32 x 32 grid in the sixteen VGA colours: a white
// face in a dark rim, red hour marks, grey hands at eight past ten. Outside the
// rim the AND mask lets the desktop show through.
#include "artwork.h"

#include <cmath>
#include <iterator>

namespace artwork {

namespace {

constexpr int Size = 32;
constexpr double Centre = 16.0;
constexpr double Pi = 3.14159265358979323846;
constexpr double Radius = 15.95;  // the widest disc whose top row is a flat run, not a pip

enum : std::uint8_t { Black = 0, DarkGrey = 8, Red = 9, White = 15 };

// The rim, from its outer edge inwards.
constexpr std::uint8_t RimColours[] = {Black, DarkGrey};

struct Point { double x, y; };

// A point on the dial: `hours` clockwise from 12, `radius` from the centre.
Point Dial(double hours, double radius)
{
    const double a = hours / 12.0 * 2.0 * Pi;
    return {Centre + radius * std::sin(a), Centre - radius * std::cos(a)};
}

bool Inside(const Point (&poly)[4], Point p)
{
    bool in = false;
    for (int i = 0, j = 3; i < 4; j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

// A hand as the saver draws it: centre, side point, tip, side point.
struct Hand {
    Point poly[4];
    Hand(double hours, double tip, double side, double spread)
        : poly{{Centre, Centre}, Dial(hours - spread, side), Dial(hours, tip), Dial(hours + spread, side)} {}
    // Share of the pixel the hand covers, sampled on a 4 x 4 grid.
    double cover(int x, int y) const
    {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                hits += Inside(poly, {x + (sx + 0.5) / 4, y + (sy + 0.5) / 4});
        return hits / 16.0;
    }
};

// The hour marks of the first quarter, as pixel blocks (left, top, right,
// bottom, inclusive); the others are its mirror images, so the dial is
// exactly symmetric on the grid.
struct Block { int l, t, r, b; };
constexpr Block TwelveMark{15, 4, 16, 7};
constexpr Block OneMark{20, 6, 21, 7};

Block MirrorX(Block k) { return {31 - k.r, k.t, 31 - k.l, k.b}; }
Block MirrorY(Block k) { return {k.l, 31 - k.b, k.r, 31 - k.t}; }
// Across the diagonal from top right to bottom left: 12 becomes 3, 1 becomes 2.
Block MirrorDiagonal(Block k) { return {31 - k.b, 31 - k.r, 31 - k.t, 31 - k.l}; }

}  // namespace

IconImage MakeIcon()
{
    IconImage icon{IndexedImage(Size, Size, VgaPalette(), Black),
                   std::vector<bool>(Size * Size, false)};
    IndexedImage& image = icon.colour;

    // The disc, and its rim peeled off the edge a ring at a time: a pixel
    // joins ring n when a side neighbour is in ring n - 1 (ring -1 is the
    // outside). Each ring is a thin unbroken circle of even weight.
    auto outside = [&](int x, int y) {
        return x < 0 || y < 0 || x >= Size || y >= Size ||
               std::hypot(x + 0.5 - Centre, y + 0.5 - Centre) > Radius;
    };
    std::vector<int> ring(Size * Size, Size);
    auto ringAt = [&](int x, int y) { return outside(x, y) ? -1 : ring[std::size_t(y) * Size + x]; };
    for (int n = 0; n < int(std::size(RimColours)); ++n)
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (!outside(x, y) && ringAt(x, y) > n &&
                    (ringAt(x - 1, y) == n - 1 || ringAt(x + 1, y) == n - 1 ||
                     ringAt(x, y - 1) == n - 1 || ringAt(x, y + 1) == n - 1))
                    ring[std::size_t(y) * Size + x] = n;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            if (outside(x, y))
                icon.transparent[std::size_t(y) * Size + x] = true;  // black in the colour bits: the screen shows unchanged
            else
                image.at(x, y) = ringAt(x, y) < int(std::size(RimColours)) ? RimColours[ringAt(x, y)]
                                                                           : std::uint8_t(White);
        }

    std::vector<Block> marks;
    for (Block k : {TwelveMark, OneMark, MirrorDiagonal(OneMark), MirrorDiagonal(TwelveMark)}) {
        marks.push_back(k);
        marks.push_back(MirrorX(k));
        marks.push_back(MirrorY(k));
        marks.push_back(MirrorX(MirrorY(k)));
    }
    for (const Block& k : marks)
        for (int y = k.t; y <= k.b; ++y)
            for (int x = k.l; x <= k.r; ++x)
                image.at(x, y) = Red;

    // Eight minutes past ten: the hands spread in a V, and the minute hand
    // points between two marks instead of covering one.
    const Hand hands[] = {Hand(8.0 / 5.0, 11.0, 4.5, 0.8), Hand(10.0 + 8.0 / 60.0, 8.0, 3.5, 1.1)};
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            for (const Hand& h : hands)
                if (h.cover(x, y) >= 0.5)
                    image.at(x, y) = DarkGrey;
    // The pin the hands turn on.
    for (int y = 15; y <= 16; ++y)
        for (int x = 15; x <= 16; ++x)
            image.at(x, y) = Black;
    return icon;
}

}  // namespace artwork
