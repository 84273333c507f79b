// Device contexts: memory DCs, attributes, selection, saving, mapping.
#include <algorithm>

#include "compose/compose.h"
#include "compose/screen/screen.h"
#include "gdi_internal.h"

namespace gdi {

namespace {

// The region ExcludeClipRect subtracts from when the DC has no clip of its own. It spans the
// signed 16-bit coordinates.
constexpr RECT kEverywhere{-32768, -32768, 32767, 32767};

// Each coordinate is cut to its low 16 bits before packing, so a negative x cannot spill into y:
// (-1, 2) gives 0x0002FFFF.
DWORD PackPoint(POINT p) {
    return static_cast<DWORD>(static_cast<WORD>(p.x)) |
           (static_cast<DWORD>(static_cast<WORD>(p.y)) << 16);
}

// Device coordinates of a logical point.
POINT ToDevice(const DcState& s, int x, int y) {
    // Device coordinates of the DC, not yet of the target: a display DC's originX and originY are
    // added elsewhere (ClipOf, BeginDraw). With window origin 10 and viewport origin 100, logical
    // x 15 becomes 105.
    return POINT{x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
}

// A display DC names no bitmap, since TargetOf sends it to the screen. Fields not set here keep
// the initial values of DcState.
DcState MakeDefaultState(bool display) {
    DcState s;
    s.bitmap = display ? 0 : DefaultBitmap();
    s.pen = GetStockObject(BLACK_PEN);
    s.brush = GetStockObject(WHITE_BRUSH);
    s.font = GetStockObject(SYSTEM_FONT);
    s.textColour = RGB(0, 0, 0);
    s.bkColour = RGB(255, 255, 255);
    return s;
}

// The stock objects never go, so the two default states are made once.
const DcState& DefaultState(bool display) {
    static const DcState memory = MakeDefaultState(false);
    static const DcState screen = MakeDefaultState(true);
    return display ? screen : memory;
}

}  // namespace

// InsertDc may hand back a freed DC with its old contents, so what a former user could have
// changed has to be set again here.
HDC NewDc(bool display) {
    const DcState& initial = DefaultState(display);
    HDC h = InsertDc();
    Dc* dc = Lookup<Dc>(h);
    if (!dc) return 0;
    dc->display = display;
    dc->originX = 0;
    dc->originY = 0;
    dc->visible.clear();
    dc->state = initial;  // a copy assigned: the clip list keeps its room
    dc->saved.clear();
    // A reused DC still holds the clip rectangles of its former target; they must not be taken for
    // this one's.
    dc->clipValid = false;
    // The default state names stock objects only: nothing to count.
    return h;
}

// Works for both kinds of DC; DeleteDC and ReleaseDisplayDC check the kind before they call it.
void FreeDc(HDC handle) {
    Dc* dc = Lookup<Dc>(handle);
    if (!dc) return;
    // The current state and every saved one hold references of their own. They are dropped while
    // the DC still exists, because the states are read from it.
    DropStateRefs(dc->state);
    for (const DcState& s : dc->saved) DropStateRefs(s);
    RemoveObject(handle);
}

// Built anew on each call, because a bitmap's memory can change when it is resolved. If the bitmap
// handle finds nothing, the caller gets a default Target.
Target TargetOf(Dc& dc) {
    if (dc.display) return ScreenTarget();
    Target t;
    Bitmap* b = Lookup<Bitmap>(dc.state.bitmap);
    if (!b) return t;
    // No pixels until the bitmap is resolved for the drawing (BeginDraw).
    t.base = compose::StoredBase(*b);
    t.log = compose::LogOf(*b);
    t.stride = b->stride;
    t.width = b->width;
    t.height = b->height;
    t.mono = b->mono();
    t.bitmap = b;
    return t;
}

// Only the flag changes; the next ClipOf rebuilds the list. Needed after a change of bitmap, clip,
// origin or visible region.
void InvalidateClip(Dc& dc) { dc.clipValid = false; }

// The result is the DC's own list, not a copy: it changes when the clip is next rebuilt. It starts
// from the whole bitmap or the visible rectangles on the screen, then is cut by the selected clip.
const RectList& ClipOf(Dc& dc) {
    if (dc.clipValid) return dc.clipCache;
    Target t = TargetOf(dc);
    RECT bounds{0, 0, t.width, t.height};
    // Built in place: the list keeps its room from the last time.
    RectList& area = dc.clipCache;
    area.clear();
    if (dc.display) {
        for (const RECT& r : dc.visible) {
            // On a screen 640 wide, a visible rectangle from x 600 to 700 is kept as 600 to 640;
            // one wholly outside turns out empty and is left out.
            RECT c{std::max(r.left, bounds.left), std::max(r.top, bounds.top),
                   std::min(r.right, bounds.right), std::min(r.bottom, bounds.bottom)};
            if (c.left < c.right && c.top < c.bottom) area.push_back(c);
        }
    } else if (t.width > 0 && t.height > 0) {
        area.push_back(bounds);
    }
    // The flag is needed beside the list: a selected clip with no rectangles lets nothing through,
    // while no clip lets everything through.
    if (dc.state.hasClip) {
        // The clip is kept in device coordinates and moves to the target here: with originX 100, a
        // left edge of 5 becomes 105. Memory DCs have origin 0.
        area = CombineRects(area, OffsetRects(dc.state.clip.rects, dc.originX, dc.originY), RGN_AND);
    }
    dc.clipBox = BoundsOf(area);
    dc.clipValid = true;
    return area;
}

// Fills the context in a fixed order: pixels made ready, target, clip, offsets. On false the
// context may be partly filled and must not be used.
bool BeginDraw(HDC handle, DrawContext& context, Use use) {
    Dc* dc = Lookup<Dc>(handle);
    if (!dc) return false;
    // The bitmap is resolved before TargetOf runs, so that the target picks up the memory the
    // drawing will use.
    if (!dc->display && use != Use::Blit) {
        Bitmap* b = Lookup<Bitmap>(dc->state.bitmap);
        if (!b || !compose::Resolve(*b, use == Use::Read ? compose::Access::Read : compose::Access::Write)) {
            return false;
        }
    }
    context.handle = handle;
    context.dc = dc;
    context.target = TargetOf(*dc);
    if (context.target.width <= 0 || context.target.height <= 0) return false;
    // A blit may go on without pixels, but for it too the target must have a size.
    if (use != Use::Blit && !context.target.valid()) return false;
    // ClipOf also sets dc->clipBox, so the box is read only after this line. The context points
    // into the DC's cache, so the clip must not be changed while the context is in use.
    context.clip = dc->clipValid ? &dc->clipCache : &ClipOf(*dc);
    context.clipBox = dc->clipBox;
    // A blit says itself what it reads and writes of the screen.
    if (dc->display && use != Use::Blit) compose::ReadyScreen(context.clipBox);
    const DcState& s = dc->state;
    // Adds up all shifts from logical to target coordinates: viewport origin 10, window origin 4
    // and originX 100 give 106, where logical x 0 is drawn.
    context.offsetX = s.viewportOrg.x - s.windowOrg.x + dc->originX;
    context.offsetY = s.viewportOrg.y - s.windowOrg.y + dc->originY;
    return true;
}

// Without a bitmap the target is the screen, which is never treated as overwritten. With one, the
// choice is whether its old pixels can be given up.
bool ReadyToPaint(DrawContext& context, const RectList& rects) {
    Bitmap* b = context.target.bitmap;
    if (!b) {
        if (context.target.screen) compose::ReadyScreen(context.clipBox);
        return context.target.valid();
    }
    const Rect all{0, 0, b->width, b->height};
    // Only rectangles whose bounds hold the bitmap can cover it; one that
    // holds it alone does.
    auto covers = [&] {
        // The cheap tests come first; the region difference is worked out only when the bounds
        // suffice but no single rectangle does.
        if (!BoundsOf(rects).contains(all)) return false;
        for (const Rect& r : rects)
            if (r.contains(all)) return true;
        // What is left of the bitmap after taking the rectangles away: for one 100 wide, halves
        // from 0 to 50 and 50 to 100 leave nothing, though neither covers it alone.
        return CombineRects(RectList{all}, rects, RGN_DIFF).empty();
    };
    // The clip must be the whole bitmap as well. Otherwise pixels outside the clip would not be
    // painted, and with Overwrite their old contents would be lost.
    const bool whole = context.clip->size() == 1 && Rect((*context.clip)[0]) == all && covers();
    if (!compose::Resolve(*b, whole ? compose::Access::Overwrite : compose::Access::Write)) return false;
    // Resolve may have given the bitmap other memory, so the target taken in BeginDraw is
    // replaced.
    context.target = TargetOf(*context.dc);
    return context.target.valid();
}

// Drawing into a bitmap changes nothing on the screen and is not recorded. The area is cut to the
// clip's bounds, so it can include pixels the clip itself kept from being drawn.
void EndDraw(const DrawContext& context, const RECT& touched) {
    if (!context.target.screen) return;
    RECT r{std::max(touched.left, context.clipBox.left), std::max(touched.top, context.clipBox.top),
           std::min(touched.right, context.clipBox.right),
           std::min(touched.bottom, context.clipBox.bottom)};
    if (r.left < r.right && r.top < r.bottom) MarkDirty(r);
}

}  // namespace gdi

using namespace gdi;

// The given DC is only checked for being alive; the new one starts from the same default state
// whichever it is.
HDC CreateCompatibleDC(HDC dc) {
    if (dc != 0 && !Lookup<Dc>(dc)) return 0;
    return NewDc(false);
}

BOOL DeleteDC(HDC handle) {
    Dc* dc = Lookup<Dc>(handle);
    // A window's DC goes back with ReleaseDC, not here.
    if (!dc || dc->display) return FALSE;
    FreeDc(handle);
    return TRUE;
}

// Gives back the handle that was selected before, or 0 with nothing changed. A region is the
// exception: it is copied as the clip, and the result is the kind of the clip.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Dc* dc = Lookup<Dc>(handle);
    Object* o = LookupObject(object);
    if (!dc || !o) return 0;
    DcState& s = dc->state;
    HANDLE* slot = nullptr;
    switch (o->kind) {
    case Kind::Bitmap: {
        if (dc->display) return 0;
        const Bitmap& b = std::get<Bitmap>(o->payload);
        // A bitmap lives in one DC at a time.
        if (!o->stock && b.owner != 0 && b.owner != handle) return 0;
        slot = &s.bitmap;
        break;
    }
    case Kind::Pen: slot = &s.pen; break;
    case Kind::Brush: slot = &s.brush; break;
    case Kind::Font: slot = &s.font; break;
    case Kind::Region: return static_cast<HGDIOBJ>(SelectClipRgn(handle, object));
    case Kind::Palette:
    case Kind::Dc:
        return 0;
    }
    HANDLE old = *slot;
    // Selecting what is already selected leaves the counts and the clip alone.
    if (old == object) return old;
    // The counts follow the slot: FreeDc and RestoreDC later drop one reference for what the state
    // names, so the new object must be counted and the old one released.
    AddObjectRef(o, handle);
    DropObjectRef(old);
    *slot = object;
    // The size of the bitmap bounds the clip, so the cached one no longer fits.
    if (o->kind == Kind::Bitmap) InvalidateClip(*dc);
    return old;
}

// The result is the new depth, 1 for the first save, and is the level RestoreDC takes.
int SaveDC(HDC handle) {
    Dc* dc = Lookup<Dc>(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    // The copy names the same objects a second time, so each is counted again; RestoreDC drops the
    // current state's references without touching the copy's.
    AddStateRefs(handle, dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
    Dc* dc = Lookup<Dc>(handle);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // A negative level counts back from the latest save: at depth 3, -1 means 3 and -3 means 1,
    // while -4 gives 0 and is refused below.
    if (level < 0) level = depth + 1 + level;
    if (level < 1 || level > depth) return FALSE;
    // States above the one restored are dropped with it.
    while (static_cast<int>(dc->saved.size()) > level) {
        DropStateRefs(dc->saved.back());
        dc->saved.pop_back();
    }
    DropStateRefs(dc->state);
    // The references SaveDC counted for this copy now belong to the current state, so nothing is
    // counted here. The loop has left the wanted state last.
    dc->state = std::move(dc->saved.back());
    dc->saved.pop_back();
    // Both the bitmap and the clip may differ from those before.
    InvalidateClip(*dc);
    return TRUE;
}

// Declares dc in the calling function and returns from it when the handle is stale, so it can
// stand only once in a scope.
#define UHR_DC_OR(handle, failure) \
    Dc* dc = Lookup<Dc>(handle);   \
    if (!dc) return failure;

// The failure value has its top bit set, which no stored colour has, since only the low 24 bits
// are kept.
COLORREF SetBkColor(HDC h, COLORREF colour) {
    UHR_DC_OR(h, 0x80000000)
    COLORREF old = dc->state.bkColour;
    dc->state.bkColour = colour & 0xFFFFFF;
    return old;
}
COLORREF GetBkColor(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.bkColour;
}
COLORREF SetTextColor(HDC h, COLORREF colour) {
    UHR_DC_OR(h, 0x80000000)
    COLORREF old = dc->state.textColour;
    dc->state.textColour = colour & 0xFFFFFF;
    return old;
}
COLORREF GetTextColor(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.textColour;
}
// An unknown mode leaves the DC as it is and gives 0, as a stale handle does.
int SetBkMode(HDC h, int mode) {
    UHR_DC_OR(h, 0)
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}
int GetBkMode(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.bkMode;
}
// Modes outside R2_BLACK to R2_WHITE are refused and the old one stays.
int SetROP2(HDC h, int mode) {
    UHR_DC_OR(h, 0)
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    int old = dc->state.rop2;
    dc->state.rop2 = mode;
    return old;
}
int GetROP2(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.rop2;
}
int SetPolyFillMode(HDC h, int mode) {
    UHR_DC_OR(h, 0)
    if (mode != ALTERNATE && mode != WINDING) return 0;
    int old = dc->state.polyFillMode;
    dc->state.polyFillMode = mode;
    return old;
}
int GetPolyFillMode(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.polyFillMode;
}
// Every mode maps one logical unit to one pixel here; the origins apply.
int SetMapMode(HDC h, int mode) {
    UHR_DC_OR(h, 0)
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    int old = dc->state.mapMode;
    dc->state.mapMode = mode;
    return old;
}
int GetMapMode(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.mapMode;
}

// The inverse of ToDevice, done in place: with window origin 10 and viewport origin 100, device x
// 105 becomes 15. A null array is accepted only when there is nothing to convert.
BOOL DPtoLP(HDC h, LPPOINT points, int count) {
    UHR_DC_OR(h, FALSE)
    if (!points && count > 0) return FALSE;
    const DcState& s = dc->state;
    for (int i = 0; i < count; ++i) {
        points[i].x = points[i].x - s.viewportOrg.x + s.windowOrg.x;
        points[i].y = points[i].y - s.viewportOrg.y + s.windowOrg.y;
    }
    return TRUE;
}

BOOL LPtoDP(HDC h, LPPOINT points, int count) {
    UHR_DC_OR(h, FALSE)
    if (!points && count > 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToDevice(dc->state, points[i].x, points[i].y);
    return TRUE;
}

// The three origins a DC keeps, each answered packed as the platform packs
// a point (x in the low word, y in the high word).
static DWORD GetOrigin(HDC h, POINT DcState::*origin) {
    UHR_DC_OR(h, 0)
    return PackPoint(dc->state.*origin);
}
// The clip stays valid, because it is kept in device coordinates and does not move with these
// origins. The new point is stored in full; only the packed answer is cut to 16 bits.
static DWORD SetOrigin(HDC h, POINT DcState::*origin, int x, int y) {
    UHR_DC_OR(h, 0)
    DWORD old = PackPoint(dc->state.*origin);
    dc->state.*origin = POINT{x, y};
    return old;
}

DWORD SetWindowOrg(HDC h, int x, int y) { return SetOrigin(h, &DcState::windowOrg, x, y); }
DWORD GetWindowOrg(HDC h) { return GetOrigin(h, &DcState::windowOrg); }
DWORD SetViewportOrg(HDC h, int x, int y) { return SetOrigin(h, &DcState::viewportOrg, x, y); }
DWORD GetViewportOrg(HDC h) { return GetOrigin(h, &DcState::viewportOrg); }
DWORD SetBrushOrg(HDC h, int x, int y) { return SetOrigin(h, &DcState::brushOrg, x, y); }
DWORD GetBrushOrg(HDC h) { return GetOrigin(h, &DcState::brushOrg); }
DWORD GetCurrentPosition(HDC h) {
    UHR_DC_OR(h, 0)
    return PackPoint(dc->state.position);
}

UINT SetTextAlign(HDC h, UINT flags) {
    UHR_DC_OR(h, 0)
    UINT old = dc->state.textAlign;
    dc->state.textAlign = flags;
    return old;
}
UINT GetTextAlign(HDC h) {
    UHR_DC_OR(h, 0)
    return dc->state.textAlign;
}
// Failure is 0x8000 rather than 0, since 0 is an ordinary spacing.
int SetTextCharacterExtra(HDC h, int extra) {
    UHR_DC_OR(h, 0x8000)
    int old = dc->state.charExtra;
    dc->state.charExtra = extra;
    return old;
}

int GetDeviceCaps(HDC h, int index) {
    UHR_DC_OR(h, 0)
    const Surface& screen = Screen();
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 pixels an inch, 25.4 / 96 written in whole numbers. Multiplying first
    // keeps the precision: 640 pixels give 169.
    case HORZSIZE: return screen.width * 254 / 960;
    case VERTSIZE: return screen.height * 254 / 960;
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return -1;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two above: the root of 36 * 36 + 36 * 36 is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return 0x0001 | 0x0008;  // can blit, bitmaps above 64K
    default: return 0;
    }
}

// ---- Clipping -------------------------------------------------------------------

int SelectClipRgn(HDC h, HRGN region) {
    UHR_DC_OR(h, ERROR)
    if (region == 0) {
        dc->state.hasClip = false;
        dc->state.clip.rects.clear();
    } else {
        // A stale region handle leaves the former clip in force.
        Region* r = Lookup<Region>(region);
        if (!r) return ERROR;
        dc->state.hasClip = true;
        dc->state.clip = *r;  // the DC keeps a copy
    }
    InvalidateClip(*dc);
    // The kind is that of the clip after cutting to the target, so a region wholly outside it
    // counts as empty.
    return RegionKind(ClipOf(*dc));
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
    UHR_DC_OR(h, ERROR)
    POINT a = ToDevice(dc->state, left, top), b = ToDevice(dc->state, right, bottom);
    RectList rect = RectRegion(a.x, a.y, b.x, b.y);
    // Having no clip means no limit, so the rectangle itself becomes the clip. It was converted
    // from logical coordinates, unlike a region given to SelectClipRgn, which is taken as it is.
    dc->state.clip.rects = dc->state.hasClip ? CombineRects(dc->state.clip.rects, rect, RGN_AND) : rect;
    dc->state.hasClip = true;
    InvalidateClip(*dc);
    return RegionKind(ClipOf(*dc));
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
    UHR_DC_OR(h, ERROR)
    POINT a = ToDevice(dc->state, left, top), b = ToDevice(dc->state, right, bottom);
    // With no clip there is no list to cut a hole in, so the widest region stands in; ClipOf later
    // trims the result to the target.
    RectList base = dc->state.hasClip
                        ? dc->state.clip.rects
                        : RectRegion(kEverywhere.left, kEverywhere.top, kEverywhere.right, kEverywhere.bottom);
    dc->state.clip.rects = CombineRects(base, RectRegion(a.x, a.y, b.x, b.y), RGN_DIFF);
    dc->state.hasClip = true;
    InvalidateClip(*dc);
    return RegionKind(ClipOf(*dc));
}

int GetClipBox(HDC h, LPRECT rect) {
    DrawContext context;
    if (!rect) return ERROR;
    *rect = RECT{0, 0, 0, 0};
    Dc* dc = Lookup<Dc>(h);
    if (!dc) return ERROR;
    // Asking as a blit yields the clip and offsets without resolving the bitmap's pixels, which
    // are not needed here.
    if (!BeginDraw(h, context, Use::Blit)) return NULLREGION;
    RECT box = context.clipBox;
    // The offset is taken off again to answer in logical coordinates: a target left of 120 with
    // offset 100 gives 20. An empty clip leaves the zeros set above.
    if (box.left < box.right) {
        *rect = RECT{box.left - context.offsetX, box.top - context.offsetY,
                     box.right - context.offsetX, box.bottom - context.offsetY};
    }
    return RegionKind(*context.clip);
}
