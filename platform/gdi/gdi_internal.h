// The GDI's own types: the objects the handle table owns and the device
// contexts.  The pixels, patterns and targets the raster core draws are its
// own (raster/pixels.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "display.h"
#include "raster/pixels.h"
#include "win16.h"

namespace gdi {


// ---- Objects -----------------------------------------------------------------

enum class Kind : uint8_t { Bitmap, Brush, Pen, Region, Font, Palette, Dc };

// Pixel memory as bitmaps share it (compose/store.h: deferred composition's
// own, the only place that sees inside).
struct PixelStore;

// What a bitmap's pixels are: stored, or blits kept as descriptions
// (compose/, the only place that sees inside).
struct PixelState;
struct FreePixelState {
    void operator()(PixelState* state) const;
};
using PixelStatePtr = std::unique_ptr<PixelState, FreePixelState>;

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPixel = 1;      // 1 or 32
    size_t stride = 0;      // bytes a row of our storage
    PixelStatePtr pixels;
    HDC owner = 0;          // the DC it is selected into, if any

    bool mono() const { return bitsPixel == 1; }
    size_t bytes() const { return stride * static_cast<size_t>(height); }
    // Row y of the stored pixels: only after compose::Resolve.
    uint8_t* row(int y) const;
};


struct Brush {
    UINT style = BS_SOLID;  // BS_SOLID, BS_NULL, BS_PATTERN
    COLORREF colour = 0;
    std::shared_ptr<const Pattern> pattern;
};

struct Pen {
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

// A region: non-overlapping rectangles in y-x bands (rectangles of a band
// share top and bottom, sorted by left; bands sorted by top), in the
// canonical form, so equal regions have equal lists.
struct Region {
    RectList rects;
};

struct FontFace;  // a loaded face with its glyphs (font.cpp)

struct Font {
    LOGFONT log{};
    const FontFace* face = nullptr;
};

struct Palette {};

// ---- Device contexts -------------------------------------------------------

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    HBITMAP bitmap = 0;
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    uint32_t textColour = 0;      // COLORREF as set
    uint32_t bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    UINT textAlign = 0;
    int charExtra = 0;
    bool hasClip = false;
    Region clip;                  // device coordinates, when hasClip
};

struct Dc {
    bool display = false;
    // Display DCs: where device (0, 0) lies on the screen, and what of the
    // screen the DC may touch.
    int originX = 0;
    int originY = 0;
    RectList visible;
    DcState state;
    std::vector<DcState> saved;

    // The clip rectangles on the target and their bounds, recomputed when
    // something they depend on changed (InvalidateClip).
    RectList clipCache;
    RECT clipBox{0, 0, 0, 0};
    bool clipValid = false;
};

// ---- The handle table --------------------------------------------------------

using Payload = std::variant<Bitmap, Brush, Pen, Region, Font, Palette, Dc>;

struct Object {
    Kind kind;
    bool stock = false;
    int refs = 0;  // DC states (current or saved) that hold it
    Payload payload;
};

// Every creation of a GDI object or DC goes through here; 0 on failure.
HANDLE InsertObject(Kind kind, Payload payload, bool stock = false);
// The table's slots, one for every 16-bit handle (null until the first
// object is made), so that a lookup is inlined where it is asked for.
extern std::unique_ptr<Object>* objectSlots;
inline Object* LookupObject(HANDLE handle) {
    return handle != 0 && objectSlots ? objectSlots[handle].get() : nullptr;
}
void RemoveObject(HANDLE handle);

template <class T>
T* Lookup(HANDLE handle) {
    Object* object = LookupObject(handle);
    return object ? std::get_if<T>(&object->payload) : nullptr;
}

// The stock 1 x 1 monochrome bitmap every fresh memory DC holds.
HBITMAP DefaultBitmap();
void EnsureStockObjects();

// Reference keeping for the objects a DC state names (stock objects are
// not counted).
void AddObjectRef(HANDLE object, HDC dc);
void AddObjectRef(Object* object, HDC dc);
void DropObjectRef(HANDLE object);
void AddStateRefs(HDC dc, const DcState& state);
void DropStateRefs(const DcState& state);

HDC NewDc(bool display);
void FreeDc(HDC dc);
// A DC object in the table, in no particular state (NewDc sets it): a freed
// one when there is one, with its lists' room, so that a DC made and freed
// every step allocates nothing.
HDC InsertDc();

// ---- Targets -----------------------------------------------------------------

// The DC, its target and its clip, looked up for a drawing call.
struct DrawContext {
    HDC handle = 0;
    Dc* dc = nullptr;
    Target target;
    const RectList* clip = nullptr;  // target coordinates
    RECT clipBox{0, 0, 0, 0};
    int offsetX = 0;  // target = logical + offset
    int offsetY = 0;

    int X(int x) const { return x + offsetX; }
    int Y(int y) const { return y + offsetY; }
};

// False when the DC is stale or has nothing to draw into.  How a drawing
// call uses the DC's bitmap: reads it, writes it (both made ready here), or
// blits onto or from it, which knows best how (bitblt.cpp): the target then
// has no pixels yet.
enum class Use { Read, Write, Blit };
[[nodiscard]] bool BeginDraw(HDC handle, DrawContext& context, Use use = Use::Write);
// After BeginDraw with Use::Blit, for a call that paints `rects` (target
// coordinates, clipped as it draws) without reading what is there: the
// target made ready as for Use::Write, except that a bitmap painted whole
// gets fresh memory without copying its old pixels.
[[nodiscard]] bool ReadyToPaint(DrawContext& context, const RectList& rects);
// Marks what a drawing call may have changed, for the host to present.
void EndDraw(const DrawContext& context, const RECT& touched);

// The screen as a drawing target (display.cpp).
Target ScreenTarget();
Target TargetOf(Dc& dc);
const RectList& ClipOf(Dc& dc);
void InvalidateClip(Dc& dc);

// A bitmap with undefined contents (cleared on first use); 0 on failure.  A
// side of 0 gives the stock 1 x 1 monochrome bitmap, as on the platform.
HBITMAP NewBitmap(int width, int height, int bitsPixel);

// ---- Regions (region.cpp) ------------------------------------------------------

// The set algebra (CombineRects, BoundsOf, ...) is rectset.h's.
[[nodiscard]] RectList RectRegion(int left, int top, int right, int bottom);
[[nodiscard]] RectList EllipseRegion(int left, int top, int right, int bottom);

// The row spans of the ellipse inscribed in (l, t, r, b): for row t + i the
// pixels from left[i] to right[i] - 1 (left >= right when the row is empty).
void EllipseSpans(int left, int top, int right, int bottom,
                  std::vector<int>& spanLeft, std::vector<int>& spanRight);

}  // namespace gdi
