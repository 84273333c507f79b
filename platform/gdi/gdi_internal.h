// The GDI's own types: the objects the handle table owns, the device
// contexts, and the targets the raster core draws into.
//
// Colours inside GDI are the target's own pixel values: 0x00RRGGBB for colour
// surfaces, 0x00 or 0xFF a pixel for monochrome ones (one byte a pixel, so
// the mask operations of a transparent blit are plain byte loops).  A
// COLORREF (0x00BBGGRR) is converted where it enters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "display.h"
#include "keyed.h"
#include "win16.h"

namespace gdi {

// ---- Colours ---------------------------------------------------------------

inline uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
// A colour drawn on a monochrome surface: the nearer of black and white.
inline uint8_t ToMono(uint32_t pixel) {
    unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 384 ? 0xFF : 0x00;
}

// ---- Pixel memory ------------------------------------------------------------

// Pixel memory comes from a small pool, so that the bitmaps a transparent
// blit makes and frees twenty times a second reuse warm pages.
struct PixelBlock {
    uint8_t* data = nullptr;
    size_t bytes = 0;
    bool zeroed = false;  // fresh from the system: already all zero
};
PixelBlock AcquirePixels(size_t bytes);
void ReleasePixels(PixelBlock block);

// ---- Objects -----------------------------------------------------------------

enum class Kind : uint8_t { Bitmap, Brush, Pen, Region, Font, Palette, Dc };

// Pixel memory that bitmaps share after a whole-bitmap copy, until one of
// them is written (the transparent blit saves its bitmap and copies it back
// each time: sharing makes both copies free).
struct PixelStore {
    PixelBlock block;
    explicit PixelStore(PixelBlock b) : block(b) {}
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;
    ~PixelStore() { ReleasePixels(block); }
};

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPixel = 1;      // 1 or 32
    size_t stride = 0;      // bytes a row of our storage
    std::shared_ptr<PixelStore> store;  // none until first used
    bool defined = false;   // contents defined; else cleared on first use
    // Pixels described by a rule instead of stored (keyed.h); `store` then
    // holds the bitmap's own pixels only when the rule reads them.
    std::optional<Keyed> keyed;
    HDC owner = 0;          // the DC it is selected into, if any

    // A live view (bitmap.cpp): a copy of a rectangle of another bitmap that
    // has not been made.  The transparent blit copies the destination's
    // rectangle into its work area, cuts it by the mask, lays the sprite in
    // and copies it back to the same place: as long as the destination is not
    // written in between, the work area's pixels are the destination's own,
    // and the copy there and back need not move a byte.  `viewOf` then holds
    // the pixels at (viewX, viewY); `store` is this bitmap's own memory,
    // taken when the view starts (so failing comes where the copy would have
    // failed), filled only when the view ends.  Whatever writes `viewOf`
    // ends its views first (EndViewsOnto); whatever needs this bitmap's
    // memory ends this view (MaterialiseView).  Only bitmaps in the handle
    // table have views or are viewed: they never move.
    Bitmap* viewOf = nullptr;
    int viewX = 0;
    int viewY = 0;

    // A pending copy: rectangle `pendingAt` of this bitmap is to hold
    // `pendingFrom`'s pixels from (pendingX, pendingY), not copied yet.  The
    // animation step copies the background's square into the composition,
    // then the transparent blit lays the clock over most of it: done as one
    // pass (read background and clock, write the composition) instead of a
    // copy and then a pass over what was copied.  Views of this bitmap inside
    // the rectangle read `pendingFrom` meanwhile.  Made only when this
    // bitmap's memory is its own; every reader and writer of it resolves the
    // copy first (ResolvePending), and so does every writer of `pendingFrom`.
    Bitmap* pendingFrom = nullptr;
    RECT pendingAt{0, 0, 0, 0};
    int pendingX = 0;
    int pendingY = 0;
    // The transparent blit's copy back laid over the pending copy, not made
    // either: inside `overlayAt` (within `pendingAt`) a pixel is the rule's
    // over the pending source's pixel, the rule's source read from
    // overlayAt's corner.  The step then copies the square to the screen,
    // which reads background and clock and writes the screen in one pass;
    // the composition's own rows are written only if anything else needs
    // them.  Views of this bitmap read the pending source beneath it (the one
    // that made it is a rule over exactly those pixels); resolving the copy
    // ends them first.
    std::optional<Keyed> pendingOverlay;
    RECT overlayAt{0, 0, 0, 0};

    Bitmap() = default;
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    ~Bitmap();

    bool mono() const { return bitsPixel == 1; }
    size_t bytes() const { return stride * static_cast<size_t>(height); }
    uint8_t* base() const { return store ? store->block.data : nullptr; }
    uint8_t* row(int y) const { return base() + static_cast<size_t>(y) * stride; }

    // Memory present and contents defined; false when there is no memory.
    bool ForReading();
    // Memory of its own, ready to be written; `overwritesAll` skips making
    // contents that the write replaces anyway.
    bool ForWriting(bool overwritesAll = false);
    // For a write over the whole of a shared bitmap that reads what it
    // replaces: gives the bitmap fresh memory and returns the old, whose
    // rows the writer copies in as it goes.  Null when not shared.
    std::shared_ptr<PixelStore> TakeForRewrite();
    // Becomes a copy of a bitmap of the same shape, sharing its memory.
    void ShareFrom(const Bitmap& other);
    // Stores the pixels of a described bitmap; false when out of memory.
    bool Materialise();

    // Row y of the pixels the bitmap holds itself (its view's, while it is one).
    const uint8_t* OwnRow(int y) const;
    size_t OwnStride() const;
    // Pixel (x, y) as it reads now: from the pending copy's source inside
    // its rectangle.
    const uint8_t* PixelAt(int x, int y) const;
    void StartPending(Bitmap& from, const RECT& at, int x, int y);
    // Columns x0 to x1 - 1 of row y as the pending copy (and its overlay)
    // give them, into `out`; all of them inside `pendingAt`.
    void PendingRow(int y, int x0, int x1, uint8_t* out) const;
    // Makes the pending copy, but for the rows and columns inside `skip`.
    void ResolvePending(const RECT* skip = nullptr);
    void DropPending();
    // Becomes a view of `of` at (x, y); `of` is a colour bitmap with stored,
    // defined pixels covering the rectangle, this one's memory is ready.
    void StartView(Bitmap& of, int x, int y);
    // Copies the viewed pixels into the bitmap's memory and ends the view.
    void MaterialiseView();
    // Ends the view without copying (everything is about to be replaced).
    void DropView();
    // Every view onto this bitmap copies its pixels out (this one is about
    // to change), but `except`.
    void EndViewsOnto(const Bitmap* except = nullptr);
};

// A pattern held by a brush: a copy of the bitmap it was made from.
struct Pattern {
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<uint32_t> colour;  // colour patterns, 0x00RRGGBB
    std::vector<uint8_t> bits;     // monochrome patterns, 0x00 / 0xFF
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

    // The clip rectangles on the target, recomputed when something changed.
    RectList clipCache;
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
Object* LookupObject(HANDLE handle);
void RemoveObject(HANDLE handle);

template <class T>
T* Lookup(HANDLE handle) {
    Object* object = LookupObject(handle);
    return object ? std::get_if<T>(&object->payload) : nullptr;
}

// The stock 1 x 1 monochrome bitmap every fresh memory DC holds.
HBITMAP DefaultBitmap();
void EnsureStockObjects();

// Reference keeping for the objects a DC state names.
void AddObjectRef(HANDLE object, HDC dc);
void DropObjectRef(HANDLE object);
void AddStateRefs(HDC dc, const DcState& state);
void DropStateRefs(const DcState& state);

HDC NewDc(bool display);
void FreeDc(HDC dc);

// ---- Targets -----------------------------------------------------------------

// A surface the raster core writes: the screen or a bitmap.
struct Target {
    uint8_t* base = nullptr;
    size_t stride = 0;  // bytes
    int width = 0;
    int height = 0;
    bool mono = false;
    bool screen = false;
    Bitmap* bitmap = nullptr;  // when it is a bitmap
    const Keyed* keyed = nullptr;  // a described bitmap: rows come from the rule

    bool valid() const { return (base != nullptr || keyed != nullptr) && width > 0 && height > 0; }
    uint32_t* row32(int y) const { return reinterpret_cast<uint32_t*>(base + y * stride); }
    uint8_t* row8(int y) const { return base + y * stride; }
};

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

// False when the DC is stale or has nothing to draw into.
// How a drawing call uses the DC's bitmap: reads it, writes it (made ready
// by BeginDraw), prepares it itself (BitBlt, which knows whether it
// overwrites everything), or reads it as a blit's source, which takes a
// described bitmap's rows straight from its rule.
enum class Access { Read, Write, Deferred, Source };
bool BeginDraw(HDC handle, DrawContext& context, Access access = Access::Write);
// Marks what a drawing call may have changed, for the host to present.
void EndDraw(const DrawContext& context, const RECT& touched);

Target TargetOf(Dc& dc);
const RectList& ClipOf(Dc& dc);
void InvalidateClip(Dc& dc);

// A bitmap with undefined contents (cleared on first use); 0 on failure.  A
// side of 0 gives the stock 1 x 1 monochrome bitmap, as on the platform.
HBITMAP NewBitmap(int width, int height, int bitsPixel);

// ---- Regions (region.cpp) ------------------------------------------------------

// The set algebra (CombineRects, BoundsOf, ...) is rectset.h's.
RectList RectRegion(int left, int top, int right, int bottom);
RectList EllipseRegion(int left, int top, int right, int bottom);

// The row spans of the ellipse inscribed in (l, t, r, b): for row t + i the
// pixels from left[i] to right[i] - 1 (left >= right when the row is empty).
void EllipseSpans(int left, int top, int right, int bottom,
                  std::vector<int>& spanLeft, std::vector<int>& spanRight);

}  // namespace gdi
