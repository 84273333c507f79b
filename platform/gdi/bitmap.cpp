// Bitmaps: creation, their bits in the platform's packed layout, loading.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_internal.h"
#include "kernel/resources.h"

namespace gdi {

namespace {

std::shared_ptr<PixelStore> NewStore(size_t bytes) {
    PixelBlock block = AcquirePixels(bytes);
    if (!block.data) return nullptr;
    return std::make_shared<PixelStore>(block);
}

// The live views (gdi_internal.h): a handful at most, one a transparent
// blit in progress.
std::vector<Bitmap*>& Views() {
    static std::vector<Bitmap*> views;
    return views;
}

// The bitmaps with a pending copy.
std::vector<Bitmap*>& Pendings() {
    static std::vector<Bitmap*> pendings;
    return pendings;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

Bitmap::~Bitmap() {
    EndViewsOnto();
    if (viewOf) DropView();
    if (pendingFrom) DropPending();
}

const uint8_t* Bitmap::PixelAt(int x, int y) const {
    if (pendingFrom && Inside(pendingAt, x, y)) {
        return pendingFrom->row(pendingY + y - pendingAt.top) + static_cast<size_t>(pendingX + x - pendingAt.left) * 4;
    }
    return row(y) + static_cast<size_t>(x) * 4;
}

const uint8_t* Bitmap::OwnRow(int y) const {
    if (viewOf) return viewOf->PixelAt(viewX, viewY + y);
    return row(y);
}

size_t Bitmap::OwnStride() const {
    if (!viewOf) return stride;
    // A view lies wholly inside its bitmap's pending copy or wholly outside it.
    return viewOf->pendingFrom && Inside(viewOf->pendingAt, viewX, viewY) ? viewOf->pendingFrom->stride
                                                                         : viewOf->stride;
}

void Bitmap::StartPending(Bitmap& from, const RECT& at, int x, int y) {
    pendingFrom = &from;
    pendingAt = at;
    pendingX = x;
    pendingY = y;
    Pendings().push_back(this);
}

void Bitmap::DropPending() {
    auto& pendings = Pendings();
    pendings.erase(std::remove(pendings.begin(), pendings.end(), this), pendings.end());
    pendingFrom = nullptr;
    pendingOverlay.reset();
}

void Bitmap::PendingRow(int y, int x0, int x1, uint8_t* out) const {
    const RECT& a = pendingAt;
    const uint8_t* from =
        pendingFrom->row(pendingY + y - a.top) + static_cast<size_t>(pendingX + x0 - a.left) * 4;
    const RECT& o = overlayAt;
    const int m0 = std::max(x0, static_cast<int>(o.left)), m1 = std::min(x1, static_cast<int>(o.right));
    if (!pendingOverlay || y < o.top || y >= o.bottom || m0 >= m1) {
        std::memcpy(out, from, static_cast<size_t>(x1 - x0) * 4);
        return;
    }
    const size_t left = static_cast<size_t>(m0 - x0) * 4, mid = static_cast<size_t>(m1 - m0) * 4;
    std::memcpy(out, from, left);
    EvaluateOverlayRow(*pendingOverlay, from + left, y - o.top, m0 - o.left, m1 - m0, out + left);
    std::memcpy(out + left + mid, from + left + mid, static_cast<size_t>(x1 - m1) * 4);
}

void Bitmap::ResolvePending(const RECT* skip) {
    if (!pendingFrom) return;
    if (pendingOverlay) {
        // Views beneath the overlay read the pixels from before it: they
        // take them now, while the pending source still shows them.
        auto& views = Views();
        for (size_t i = views.size(); i-- > 0;) {
            if (i < views.size() && views[i]->viewOf == this) views[i]->MaterialiseView();
        }
    }
    const RECT& a = pendingAt;
    for (int y = a.top; y < a.bottom; ++y) {
        const uint8_t* from = pendingFrom->row(pendingY + y - a.top) + static_cast<size_t>(pendingX) * 4;
        uint8_t* to = row(y) + static_cast<size_t>(a.left) * 4;
        if (pendingOverlay) {
            PendingRow(y, a.left, a.right, to);
        } else if (skip && y >= skip->top && y < skip->bottom) {
            // Left and right of the skipped part only.
            std::memcpy(to, from, static_cast<size_t>(skip->left - a.left) * 4);
            const size_t done = static_cast<size_t>(skip->right - a.left) * 4;
            std::memcpy(to + done, from + done, static_cast<size_t>(a.right - skip->right) * 4);
        } else {
            std::memcpy(to, from, static_cast<size_t>(a.right - a.left) * 4);
        }
    }
    DropPending();
}

void Bitmap::StartView(Bitmap& of, int x, int y) {
    viewOf = &of;
    viewX = x;
    viewY = y;
    defined = true;
    Views().push_back(this);
}

void Bitmap::DropView() {
    auto& views = Views();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    viewOf = nullptr;
}

void Bitmap::MaterialiseView() {
    if (!viewOf) return;
    const size_t n = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(row(y), OwnRow(y), n);
    DropView();
}

void Bitmap::EndViewsOnto(const Bitmap* except) {
    auto& views = Views();
    for (size_t i = views.size(); i-- > 0;) {
        if (i < views.size() && views[i]->viewOf == this && views[i] != except) views[i]->MaterialiseView();
    }
    // Pending copies out of this bitmap are made before it changes.
    auto& pendings = Pendings();
    for (size_t i = pendings.size(); i-- > 0;) {
        if (i < pendings.size() && pendings[i]->pendingFrom == this) pendings[i]->ResolvePending();
    }
}

bool Bitmap::ForReading() {
    ResolvePending();
    if (viewOf && !keyed) MaterialiseView();
    if (keyed) return Materialise();
    if (!store) {
        store = NewStore(bytes());
        if (!store) return false;
        defined = store->block.zeroed;
    }
    if (!defined) {
        std::memset(store->block.data, 0, bytes());
        defined = true;
    }
    return true;
}

bool Bitmap::ForWriting(bool overwritesAll) {
    EndViewsOnto();
    if (overwritesAll && pendingFrom) DropPending();
    ResolvePending();
    if (keyed) {
        if (!overwritesAll) return Materialise();
        // Nothing of the rule survives the write; the memory may still be shared.
        keyed.reset();
    }
    if (viewOf) {
        if (overwritesAll) DropView();
        else MaterialiseView();
    }
    if (store && store.use_count() > 1) {
        std::shared_ptr<PixelStore> fresh = NewStore(bytes());
        if (!fresh) return false;
        if (!overwritesAll) std::memcpy(fresh->block.data, store->block.data, bytes());
        store = std::move(fresh);
        defined = true;
        return true;
    }
    if (overwritesAll) {
        if (!store) store = NewStore(bytes());
        if (!store) return false;
        defined = true;
        return true;
    }
    return ForReading();
}

std::shared_ptr<PixelStore> Bitmap::TakeForRewrite() {
    EndViewsOnto();
    ResolvePending();
    if (keyed && !Materialise()) return nullptr;
    MaterialiseView();
    if (!store || store.use_count() < 2) return nullptr;
    std::shared_ptr<PixelStore> fresh = NewStore(bytes());
    if (!fresh) return nullptr;
    std::shared_ptr<PixelStore> old = std::move(store);
    store = std::move(fresh);
    defined = true;
    return old;
}

void Bitmap::ShareFrom(const Bitmap& other) {
    // A described bitmap shares its rule, and its own pixels with it (the
    // caller ends a view of `other` first).
    EndViewsOnto();
    if (viewOf) DropView();
    if (pendingFrom) DropPending();
    store = other.store;
    keyed = other.keyed;
    defined = true;
}

bool Bitmap::Materialise() {
    if (!keyed) return true;
    EndViewsOnto();
    // In place when the memory is ours alone; the rule may read the pixels it
    // replaces, so each row goes through a scratch row first.
    const bool inPlace = store && store.use_count() == 1;
    std::shared_ptr<PixelStore> target = inPlace ? store : NewStore(bytes());
    if (!target) return false;
    const bool readsOwn = keyed->UsesOwn();
    std::vector<uint8_t> scratch(inPlace && readsOwn ? stride : 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* own = readsOwn ? OwnRow(y) : nullptr;
        uint8_t* out = target->block.data + static_cast<size_t>(y) * stride;
        if (!scratch.empty()) {
            EvaluateKeyedRow(*keyed, mono(), own, y, 0, width, scratch.data());
            std::memcpy(out, scratch.data(), stride);
        } else {
            EvaluateKeyedRow(*keyed, mono(), own, y, 0, width, out);
        }
    }
    store = std::move(target);
    keyed.reset();
    // Every pixel came from the rule: what the view showed is in them.
    if (viewOf) DropView();
    defined = true;
    return true;
}

namespace {

// Sides are 16-bit on the platform.
constexpr int kMaxSide = 0x7FFF;

size_t StrideFor(int width, int bitsPixel) {
    size_t bytes = bitsPixel == 1 ? static_cast<size_t>(width) : static_cast<size_t>(width) * 4;
    return (bytes + 63) / 64 * 64;
}

// The platform's packed row: word-aligned, monochrome most significant bit first.
size_t PackedRowBytes(const Bitmap& b) {
    return b.mono() ? static_cast<size_t>((b.width + 15) / 16 * 2) : static_cast<size_t>(b.width) * 4;
}

}  // namespace

HBITMAP NewBitmap(int width, int height, int bitsPixel) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return 0;
    if (width == 0 || height == 0) return DefaultBitmap();
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPixel = bitsPixel;
    b.stride = StrideFor(width, bitsPixel);
    // The memory comes with the first use.
    return InsertObject(Kind::Bitmap, std::move(b));
}

}  // namespace gdi

using namespace gdi;

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
    Bitmap* b = Lookup<Bitmap>(handle);
    Object* o = LookupObject(handle);
    if (!b || !bits || (o && o->stock)) return 0;
    if (!b->ForWriting()) return 0;
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    size_t rowBytes = PackedRowBytes(*b);
    size_t done = 0;
    for (int y = 0; y < b->height && done < size; ++y) {
        size_t n = std::min<size_t>(rowBytes, size - done);
        uint8_t* row = b->row(y);
        if (b->mono()) {
            for (int x = 0; x < b->width && static_cast<size_t>(x / 8) < n; ++x) {
                row[x] = (in[done + x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0x00;
            }
        } else {
            size_t pixels = n / 4;
            std::memcpy(row, in + done, pixels * 4);
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            for (size_t x = 0; x < pixels; ++x) p[x] &= 0x00FFFFFF;
        }
        done += n;
    }
    return static_cast<LONG>(done);
}

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
    Bitmap* b = Lookup<Bitmap>(handle);
    if (!b || !bits || size <= 0 || !b->ForReading()) return 0;
    uint8_t* out = static_cast<uint8_t*>(bits);
    size_t rowBytes = PackedRowBytes(*b);
    size_t limit = static_cast<size_t>(size);
    size_t done = 0;
    std::vector<uint8_t> packed(rowBytes);
    for (int y = 0; y < b->height && done < limit; ++y) {
        const uint8_t* row = b->row(y);
        if (b->mono()) {
            std::fill(packed.begin(), packed.end(), 0);
            for (int x = 0; x < b->width; ++x) {
                if (row[x]) packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        } else {
            std::memcpy(packed.data(), row, rowBytes);
        }
        size_t n = std::min(rowBytes, limit - done);
        std::memcpy(out + done, packed.data(), n);
        done += n;
    }
    return static_cast<LONG>(done);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    UINT depth = planes * bitsPerPixel;
    if (depth != 1 && depth != 24 && depth != 32) return 0;
    HBITMAP h = NewBitmap(width, height, depth == 1 ? 1 : 32);
    if (!h || h == DefaultBitmap() || !bits) return h;
    if (depth == 24) {
        // Packed three bytes a pixel (blue, green, red), rows word-aligned.
        Bitmap* b = Lookup<Bitmap>(h);
        if (!b->ForWriting(true)) {
            DeleteObject(h);
            return 0;
        }
        const uint8_t* in = static_cast<const uint8_t*>(bits);
        size_t rowBytes = (static_cast<size_t>(width) * 3 + 1) / 2 * 2;
        for (int y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(b->row(y));
            const uint8_t* src = in + y * rowBytes;
            for (int x = 0; x < width; ++x) {
                row[x] = src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16);
            }
        }
        return h;
    }
    Bitmap* b = Lookup<Bitmap>(h);
    SetBitmapBits(h, static_cast<DWORD>(PackedRowBytes(*b) * height), bits);
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return 0;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes,
                        bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    Dc* d = Lookup<Dc>(dc);
    if (!d) return 0;
    // A memory DC is as deep as the bitmap in it: a fresh one makes
    // monochrome bitmaps, as on the platform.
    int depth = 32;
    if (!d->display) {
        const Bitmap* selected = Lookup<Bitmap>(d->state.bitmap);
        if (selected && selected->mono()) depth = 1;
    }
    return NewBitmap(width, height, depth);
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    kernel::DibImage image;
    if (!kernel::FindBitmap(instance, name, image)) return 0;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height) {
        return 0;
    }
    // A two-colour black-and-white image becomes a monochrome bitmap, any
    // other a colour bitmap of the display's format.
    bool mono = image.bitsPerPixel == 1 && image.palette.size() == 2 &&
                ((image.palette[0] & 0xFFFFFF) == 0 || (image.palette[0] & 0xFFFFFF) == 0xFFFFFF) &&
                ((image.palette[1] & 0xFFFFFF) == 0 || (image.palette[1] & 0xFFFFFF) == 0xFFFFFF);
    HBITMAP h = NewBitmap(image.width, image.height, mono ? 1 : 32);
    Bitmap* b = Lookup<Bitmap>(h);
    if (!b || h == DefaultBitmap()) return h;
    if (!b->ForWriting(true)) {
        DeleteObject(h);
        return 0;
    }
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* src = &image.pixels[static_cast<size_t>(y) * image.width];
        if (mono) {
            uint8_t* row = b->row(y);
            for (int x = 0; x < image.width; ++x) row[x] = (src[x] & 0xFFFFFF) ? 0xFF : 0x00;
        } else {
            uint32_t* row = reinterpret_cast<uint32_t*>(b->row(y));
            for (int x = 0; x < image.width; ++x) row[x] = src[x] & 0xFFFFFF;
        }
    }
    return h;
}
