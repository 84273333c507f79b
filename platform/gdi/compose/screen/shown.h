// What the screen holds (screen.cpp), shared by the files of its jobs:
// finding where two placings of the sprite differ (changes.cpp), writing the
// screen's pixels (write.cpp) and the pixels the accelerator composed in the
// screen's memory's stead (owed.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gdi/compose/store.h"
#include "gdi/gdi_internal.h"

namespace host {
class Accelerator;
}

namespace gdi::compose::screen {

// What a plain copy of a described square put on the screen: at screen
// pixel p of `at`, the sprite's pixel p - (ox, oy) where that lies inside the
// sprite and is not the key colour, else the background's pixel p + (bx, by).
struct Shown {
    Rect at;  // on the screen
    std::shared_ptr<PixelStore> sprite;
    size_t spriteStride = 0;
    int width = 0;  // the sprite's size
    int height = 0;
    uint32_t key = 0;
    int ox = 0;  // where the sprite's (0, 0) lies on the screen
    int oy = 0;
    std::shared_ptr<PixelStore> back;
    size_t backStride = 0;
    int backWidth = 0;
    int backHeight = 0;
    int bx = 0;  // the background's pixel under screen pixel p is p + (bx, by)
    int by = 0;
};

// Where the sprite placed at q + step and placed at q differ.
struct Changes {
    std::shared_ptr<PixelStore> sprite;
    size_t stride = 0;
    int dx = 0, dy = 0;
    int width = 0, height = 0;
    uint32_t key = 0;
    int top = 0;                    // q of the first row
    std::vector<uint32_t> rowStart;  // each row's first span, and one past the last row's
    Spans spans;                     // in q
    RectList rects;                  // in q: bands for the dirty record
};

// Places of the screen whose memory owes the background: at a marked place
// outside the owed square the screen shows the background's pixel p + (bx,
// by) of `back`.  A marked place inside the owed square means nothing (the
// square says what is there); leaving it, it becomes one of the strips,
// marked anew or written.  One span of columns a row, so a row's marks are
// joined only across places inside the square being owed, else the older
// span is written first.
struct OwedBack {
    std::shared_ptr<PixelStore> back;
    size_t stride = 0;
    int bx = 0, by = 0;
    std::vector<Span> rows;  // a screen row's span, [first, second); empty when first >= second
    Rect bounds;             // every mark lies in it; empty when none
};

struct Memory {
    std::optional<Shown> shown;
    OwedBack owedBack;  // only while `owed`
    bool owed = false;  // the accelerator showed `shown`; the screen's memory does not hold it
    bool accelerated = false;  // the accelerator showed `shown`, and the screen still shows it
    std::vector<Changes> changes;
    std::vector<uint8_t> differ;  // scratch
    std::vector<uint32_t> row;    // a row made before it goes onto the screen
    Spans band;
    RectList scratch;
    // The screen's accelerator, and what it was given (held, so that their
    // pixels stay as they are: the accelerator replaces them only when these change).
    host::Accelerator* accelerator = nullptr;
    std::shared_ptr<PixelStore> givenSprite;
    uint32_t givenKey = 0;
    int givenWidth = 0, givenHeight = 0;
    size_t givenStride = 0;
    std::shared_ptr<PixelStore> givenBack;
    std::vector<uint8_t> sameRows;  // scratch: the rows of a new sprite known to be as the last one's
};

Memory& TheMemory();

// The parts of `a` outside `b` (which lies inside it, or nowhere in it when
// empty): up to four rectangles, some empty.
inline void Outside(const Rect& a, const Rect& b, Rect (&out)[4]) {
    if (b.isEmpty()) {
        out[0] = a;
        out[1] = out[2] = out[3] = Rect{};
        return;
    }
    out[0] = Rect{a.left, a.top, a.right, b.top};
    out[1] = Rect{a.left, b.bottom, a.right, a.bottom};
    out[2] = Rect{a.left, b.top, b.left, b.bottom};
    out[3] = Rect{b.right, b.top, a.right, b.bottom};
}

// ---- Where two placings differ (changes.cpp) -------------------------------

// Only what the sprite on the screen uses is kept.
void KeepChangesOf(Memory& m, const std::shared_ptr<PixelStore>& sprite);

// The changes of the screen's sprite for this step, made when not kept.
const Changes& ChangesFor(Memory& m, const Shown& was, const Shown& now);

// ---- Writing the screen (write.cpp) -----------------------------------------

// Screen row y from x0 to x1 as the copy makes it.
void WriteRow(const Target& screen, const Shown& s, int y, int x0, int x1);
// The rectangle `r` of the screen as the copy makes it, added to `dirty`.
void WriteRect(const Target& screen, const Shown& s, const Rect& r, RectList& dirty);

// ---- What the accelerator composed (owed.cpp) -------------------------------

void DropOwedBack(OwedBack& o);
// What the screen's memory owes as background is written there, but inside
// `skip` (the owed square, written by itself).
void SettleBack(const Target& screen, OwedBack& o, const Rect& skip);
// What the screen's memory owes is written there (the display shows it
// already: nothing to present).
void Settle(Memory& m);
void DropAccelerator(Memory& m);
// The copy handed to the accelerator; false when it is not (then nothing
// changed but what the accelerator was given).
bool Accelerate(Memory& m, const Target& screen, Shown& now);

}  // namespace gdi::compose::screen
