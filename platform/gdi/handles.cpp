// The handle table: every GDI object and DC under one 16-bit handle.
//
// Handle values start above the small numbers (USER takes COLOR_xxx + 1 as a
// brush), and a freed value goes to the back of a queue, so a stale handle
// stays refused for as long as 16 bits allow.
#include <array>
#include <cstring>
#include <deque>

#include "compose/compose.h"
#include "font.h"
#include "gdi_internal.h"
#include "kernel/faults.h"

namespace gdi {

namespace {

constexpr HANDLE kFirstHandle = 0x0040;
constexpr size_t kTableSize = 0x10000;
// Freed objects kept for the next ones (a transparent blit makes and frees
// nine twenty times a second), so their memory stays the same warm lines.
constexpr size_t kSpareObjects = 32;

struct Table {
    std::vector<std::unique_ptr<Object>> slots = std::vector<std::unique_ptr<Object>>(kTableSize);
    uint32_t next = kFirstHandle;  // next never-used value
    std::deque<HANDLE> freed;
    std::array<int, 7> live{};     // non-stock objects by kind
    std::array<HANDLE, 17> stock{};
    HBITMAP defaultBitmap = 0;
    std::vector<std::unique_ptr<Object>> spare;     // empty payloads
    std::vector<std::unique_ptr<Object>> spareDcs;  // freed DCs, emptied, their lists' room kept
};

// Never destroyed, so nothing depends on the order of exit-time clean-up.
// Made out of line, so that every lookup is a few instructions.
Table* theTable = nullptr;

[[gnu::noinline, gnu::cold]] Table& MakeTable() {
    theTable = new Table;
    objectSlots = theTable->slots.data();
    return *theTable;
}

inline Table& TheTable() { return theTable ? *theTable : MakeTable(); }

HANDLE TakeHandle(Table& t) {
    if (t.next < kTableSize) return static_cast<HANDLE>(t.next++);
    if (t.freed.empty()) return 0;
    HANDLE h = t.freed.front();
    t.freed.pop_front();
    return h;
}

Brush SolidBrush(COLORREF colour) {
    Brush b;
    b.style = BS_SOLID;
    b.colour = colour & 0xFFFFFF;
    return b;
}

Pen MakePen(UINT style, COLORREF colour) {
    Pen p;
    p.style = style;
    p.width = 1;
    p.colour = colour;
    return p;
}

}  // namespace

std::unique_ptr<Object>* objectSlots = nullptr;

// What the fault switch of the tests may refuse, by kind (fonts and
// palettes it leaves alone).
constexpr kernel::faults::Kind kFaultKinds[] = {
    kernel::faults::Kind::Bitmap, kernel::faults::Kind::Brush, kernel::faults::Kind::Pen,
    kernel::faults::Kind::Region, kernel::faults::Kind::None,  kernel::faults::Kind::None,
    kernel::faults::Kind::Dc};
static_assert(std::size(kFaultKinds) == static_cast<size_t>(Kind::Dc) + 1, "one fault kind for each object kind");

namespace {

// A freed DC's lists keep their room for the next DC, unless a rare one grew
// them large.
constexpr size_t kKeptListRoom = 64;

template <class List>
void Empty(List& list) {
    if (list.capacity() > kKeptListRoom) List().swap(list);
    else list.clear();
}

void EmptyDc(Dc& dc) {
    Empty(dc.visible);
    Empty(dc.clipCache);
    Empty(dc.state.clip.rects);
    dc.saved.clear();
    dc.clipValid = false;
}

}  // namespace

HANDLE InsertObject(Kind kind, Payload payload, bool stock) {
    if (!stock && kernel::faults::ShouldFail(kFaultKinds[static_cast<size_t>(kind)])) return 0;
    Table& t = TheTable();
    HANDLE h = TakeHandle(t);
    if (h == 0) return 0;
    std::unique_ptr<Object> object;
    if (!t.spare.empty()) {
        object = std::move(t.spare.back());
        t.spare.pop_back();
        object->kind = kind;
        object->stock = stock;
        object->refs = 0;
        object->payload = std::move(payload);
    } else {
        object = std::make_unique<Object>(Object{kind, stock, 0, std::move(payload)});
    }
    t.slots[h] = std::move(object);
    if (!stock) ++t.live[static_cast<size_t>(kind)];
    return h;
}

HDC InsertDc() {
    Table& t = TheTable();
    if (t.spareDcs.empty()) return InsertObject(Kind::Dc, Dc{});
    if (kernel::faults::ShouldFail(kernel::faults::Kind::Dc)) return 0;
    HANDLE h = TakeHandle(t);
    if (h == 0) return 0;
    std::unique_ptr<Object> object = std::move(t.spareDcs.back());
    t.spareDcs.pop_back();
    object->refs = 0;
    t.slots[h] = std::move(object);
    ++t.live[static_cast<size_t>(Kind::Dc)];
    return h;
}

void RemoveObject(HANDLE handle) {
    Table& t = TheTable();
    Object* object = LookupObject(handle);
    if (!object) return;
    if (!object->stock) --t.live[static_cast<size_t>(object->kind)];
    // Out of the table first: what the payload frees never finds it there.
    std::unique_ptr<Object> gone = std::move(t.slots[handle]);
    if (Dc* dc = std::get_if<Dc>(&gone->payload); dc && t.spareDcs.size() < kSpareObjects) {
        EmptyDc(*dc);
        t.spareDcs.push_back(std::move(gone));
    } else {
        gone->payload.emplace<Palette>();
        if (t.spare.size() < kSpareObjects) t.spare.push_back(std::move(gone));
    }
    t.freed.push_back(handle);
}

void EnsureStockObjects() {
    Table& t = TheTable();
    if (t.defaultBitmap) return;
    // The default bitmap first: every memory DC starts with it.
    Bitmap bitmap;
    bitmap.width = 1;
    bitmap.height = 1;
    bitmap.bitsPixel = 1;
    bitmap.stride = 64;
    bitmap.pixels = compose::NewState(1, 1, true, bitmap.stride);
    // Without memory even for this there are no stock objects yet (their
    // calls fail as on the platform); the next call tries again.
    if (!compose::Resolve(bitmap, compose::Access::Read)) return;
    t.defaultBitmap = InsertObject(Kind::Bitmap, std::move(bitmap), true);

    t.stock[WHITE_BRUSH] = InsertObject(Kind::Brush, SolidBrush(RGB(255, 255, 255)), true);
    t.stock[LTGRAY_BRUSH] = InsertObject(Kind::Brush, SolidBrush(RGB(192, 192, 192)), true);
    t.stock[GRAY_BRUSH] = InsertObject(Kind::Brush, SolidBrush(RGB(128, 128, 128)), true);
    t.stock[DKGRAY_BRUSH] = InsertObject(Kind::Brush, SolidBrush(RGB(64, 64, 64)), true);
    t.stock[BLACK_BRUSH] = InsertObject(Kind::Brush, SolidBrush(RGB(0, 0, 0)), true);
    Brush hollow;
    hollow.style = BS_NULL;
    t.stock[NULL_BRUSH] = InsertObject(Kind::Brush, hollow, true);
    t.stock[WHITE_PEN] = InsertObject(Kind::Pen, MakePen(PS_SOLID, RGB(255, 255, 255)), true);
    t.stock[BLACK_PEN] = InsertObject(Kind::Pen, MakePen(PS_SOLID, RGB(0, 0, 0)), true);
    t.stock[NULL_PEN] = InsertObject(Kind::Pen, MakePen(PS_NULL, 0), true);
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                      DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
        Font font;
        font.log = StockFontLog(index);
        font.face = MatchFace(font.log);
        t.stock[index] = InsertObject(Kind::Font, font, true);
    }
    t.stock[DEFAULT_PALETTE] = InsertObject(Kind::Palette, Palette{}, true);
}

HBITMAP DefaultBitmap() {
    EnsureStockObjects();
    return TheTable().defaultBitmap;
}

// ---- References held by DC states ---------------------------------------------

// Stock objects are never deleted, so what holds them is not counted.
void AddObjectRef(Object* o, HDC dc) {
    if (!o || o->stock) return;
    ++o->refs;
    if (auto* b = std::get_if<Bitmap>(&o->payload)) b->owner = dc;
}

void AddObjectRef(HANDLE h, HDC dc) { AddObjectRef(LookupObject(h), dc); }

void DropObjectRef(HANDLE h) {
    Object* o = LookupObject(h);
    if (!o || o->stock) return;
    if (o->refs > 0) --o->refs;
    if (auto* b = std::get_if<Bitmap>(&o->payload); b && o->refs == 0) b->owner = 0;
}

void AddStateRefs(HDC dc, const DcState& state) {
    AddObjectRef(state.bitmap, dc);
    AddObjectRef(state.pen, dc);
    AddObjectRef(state.brush, dc);
    AddObjectRef(state.font, dc);
}

void DropStateRefs(const DcState& state) {
    DropObjectRef(state.bitmap);
    DropObjectRef(state.pen);
    DropObjectRef(state.brush);
    DropObjectRef(state.font);
}

Counts LiveCounts() {
    const Table& t = TheTable();
    Counts c;
    c.bitmap = t.live[static_cast<size_t>(Kind::Bitmap)];
    c.brush = t.live[static_cast<size_t>(Kind::Brush)];
    c.pen = t.live[static_cast<size_t>(Kind::Pen)];
    c.region = t.live[static_cast<size_t>(Kind::Region)];
    c.font = t.live[static_cast<size_t>(Kind::Font)];
    c.dc = t.live[static_cast<size_t>(Kind::Dc)];
    return c;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    EnsureStockObjects();
    if (index < 0 || index > SYSTEM_FIXED_FONT) return 0;
    return TheTable().stock[static_cast<size_t>(index)];
}

BOOL DeleteObject(HGDIOBJ handle) {
    Object* o = LookupObject(handle);
    if (!o || o->stock || o->kind == Kind::Dc || o->refs > 0) return FALSE;
    RemoveObject(handle);
    return TRUE;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
    Object* o = LookupObject(handle);
    if (!o || size < 0) return 0;
    auto copy = [&](const auto& value) {
        int n = static_cast<int>(sizeof(value));
        if (!buffer) return n;
        if (size < n) n = size;
        std::memcpy(buffer, &value, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Bitmap: {
        const Bitmap& b = std::get<Bitmap>(o->payload);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b.width;
        bm.bmHeight = b.height;
        bm.bmWidthBytes = b.mono() ? (b.width + 15) / 16 * 2 : b.width * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<BYTE>(b.bitsPixel);
        bm.bmBits = nullptr;
        return copy(bm);
    }
    case Kind::Pen: {
        const Pen& p = std::get<Pen>(o->payload);
        LOGPEN lp{};
        lp.lopnStyle = p.style;
        lp.lopnWidth = POINT{p.width, 0};
        lp.lopnColor = p.colour;
        return copy(lp);
    }
    case Kind::Brush: {
        const Brush& b = std::get<Brush>(o->payload);
        LOGBRUSH lb{};
        lb.lbStyle = b.style;
        lb.lbColor = b.colour;
        lb.lbHatch = 0;
        return copy(lb);
    }
    case Kind::Font:
        return copy(std::get<Font>(o->payload).log);
    case Kind::Palette: {
        WORD entries = 20;
        return copy(entries);
    }
    case Kind::Region:
    case Kind::Dc:
        return 0;
    }
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ handle) {
    // Brushes here are aligned afresh at every use; nothing to reset.
    Object* o = LookupObject(handle);
    return (o && o->kind != Kind::Dc) ? TRUE : FALSE;
}
