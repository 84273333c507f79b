// Bitmaps: creation, their bits in the platform's packed layout, loading.
#include <algorithm>
#include <cstring>
#include <vector>

#include "compose/compose.h"
#include "gdi_internal.h"
#include "kernel/resources.h"

namespace gdi {

namespace {

// Sides are 16-bit on the platform.
constexpr int kMaxSide = 0x7FFF;

// Bytes per row in memory: one byte a pixel for monochrome, four for colour, rounded up to a
// multiple of 64. A width of 100 gives 128 in monochrome and 448 in colour.
size_t StrideFor(int width, int bitsPixel) {
    size_t bytes = bitsPixel == 1 ? static_cast<size_t>(width) : static_cast<size_t>(width) * 4;
    return (bytes + 63) / 64 * 64;
}

// The platform's packed row: word-aligned, monochrome most significant bit first.
size_t PackedRowBytes(const Bitmap& b) {
    // This is the callers' layout, not the one in memory: 17 monochrome pixels take 4 bytes here,
    // 17 colour pixels 68.
    return b.mono() ? static_cast<size_t>((b.width + 15) / 16 * 2) : static_cast<size_t>(b.width) * 4;
}

}  // namespace

// A side that is negative or too long gives 0, but an empty size gives the default bitmap. Callers
// that go on to fill the pixels must therefore test for both results.
HBITMAP NewBitmap(int width, int height, int bitsPixel) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return 0;
    if (width == 0 || height == 0) return DefaultBitmap();
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bitsPixel = bitsPixel;
    b.stride = StrideFor(width, bitsPixel);
    b.pixels = compose::NewState(width, height, bitsPixel == 1, b.stride);
    // The memory comes with the first use.
    return InsertObject(Kind::Bitmap, std::move(b));
}

}  // namespace gdi

using namespace gdi;

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
    Bitmap* b = Lookup<Bitmap>(handle);
    Object* o = LookupObject(handle);
    if (!b || !bits || (o && o->stock)) return 0;
    // Must succeed before row() is used, as a new bitmap has no memory yet. The access is Write
    // and not Overwrite because size may cover only some rows, and the others keep their pixels.
    if (!compose::Resolve(*b, compose::Access::Write)) return 0;
    compose::WrittenAside(*b);
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    size_t rowBytes = PackedRowBytes(*b);
    size_t done = 0;
    for (int y = 0; y < b->height && done < size; ++y) {
        // The last row may be partial when size runs out.
        size_t n = std::min<size_t>(rowBytes, size - done);
        uint8_t* row = b->row(y);
        if (b->mono()) {
            // Stops at the bits supplied: with a width of 10 and one byte left, only eight pixels
            // are set. Padding bits past the width are ignored.
            for (int x = 0; x < b->width && static_cast<size_t>(x / 8) < n; ++x) {
                // Pixel 10 is read from the row's second byte, shifted right by 5. Each bit
                // becomes a whole byte, 0xFF or 0.
                row[x] = (in[done + x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0x00;
            }
        } else {
            // Only whole pixels are stored, so 10 bytes give two.
            size_t pixels = n / 4;
            std::memcpy(row, in + done, pixels * 4);
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            // Clears the unused top byte, as the other ways of filling a colour bitmap do.
            for (size_t x = 0; x < pixels; ++x) p[x] &= 0x00FFFFFF;
        }
        done += n;
    }
    return static_cast<LONG>(done);
}

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
    Bitmap* b = Lookup<Bitmap>(handle);
    if (!b || !bits || size <= 0 || !compose::Resolve(*b, compose::Access::Read)) return 0;
    uint8_t* out = static_cast<uint8_t*>(bits);
    size_t rowBytes = PackedRowBytes(*b);
    size_t limit = static_cast<size_t>(size);
    size_t done = 0;
    // Each row is packed here first, so that the copy out can stop at any byte when the caller's
    // buffer is shorter.
    std::vector<uint8_t> packed(rowBytes);
    for (int y = 0; y < b->height && done < limit; ++y) {
        const uint8_t* row = b->row(y);
        if (b->mono()) {
            // The bits are only ORed in, so those of the previous row must go; padding bits come
            // out zero.
            std::fill(packed.begin(), packed.end(), 0);
            for (int x = 0; x < b->width; ++x) {
                // Pixel 10 sets 0x20 in the second byte.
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
    // Only the product counts. Both 24 and 32 are stored as 32 bits a pixel.
    UINT depth = planes * bitsPerPixel;
    if (depth != 1 && depth != 24 && depth != 32) return 0;
    HBITMAP h = NewBitmap(width, height, depth == 1 ? 1 : 32);
    // The default bitmap is returned before anything is written, since it does not belong to this
    // caller.
    if (!h || h == DefaultBitmap() || !bits) return h;
    if (depth == 24) {
        // Packed three bytes a pixel (blue, green, red), rows word-aligned.
        Bitmap* b = Lookup<Bitmap>(h);
        // Overwrite fits because the loops below set every pixel. On failure the new bitmap is
        // deleted, or its handle would be lost.
        if (!compose::Resolve(*b, compose::Access::Overwrite)) {
            DeleteObject(h);
            return 0;
        }
        compose::WrittenAside(*b);
        const uint8_t* in = static_cast<const uint8_t*>(bits);
        // A width of 3 needs 9 bytes, rounded up to 10.
        size_t rowBytes = (static_cast<size_t>(width) * 3 + 1) / 2 * 2;
        for (int y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(b->row(y));
            const uint8_t* src = in + y * rowBytes;
            for (int x = 0; x < width; ++x) {
                // Blue lands in the lowest byte and the top byte stays zero: bytes 0x10, 0x20,
                // 0x30 become 0x302010.
                row[x] = src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16);
            }
        }
        return h;
    }
    Bitmap* b = Lookup<Bitmap>(h);
    // Reads the packed size of the whole bitmap, so the caller's buffer must hold at least that
    // much.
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
    const kernel::DibImage* found = kernel::FindBitmap(instance, name);
    if (!found) return 0;
    const kernel::DibImage& image = *found;
    // Ensures that the row pointers below stay inside the pixels; the cast makes the product a
    // size_t before it can overflow an int.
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
    // An image with a side above kMaxSide arrives here as a zero handle and is returned as such.
    if (!b || h == DefaultBitmap()) return h;
    if (!compose::Resolve(*b, compose::Access::Overwrite)) {
        DeleteObject(h);
        return 0;
    }
    compose::WrittenAside(*b);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* src = &image.pixels[static_cast<size_t>(y) * image.width];
        if (mono) {
            uint8_t* row = b->row(y);
            // Tests the pixel's colour and not its palette index, so either palette order gives
            // white as 0xFF.
            for (int x = 0; x < image.width; ++x) row[x] = (src[x] & 0xFFFFFF) ? 0xFF : 0x00;
        } else {
            uint32_t* row = reinterpret_cast<uint32_t*>(b->row(y));
            for (int x = 0; x < image.width; ++x) row[x] = src[x] & 0xFFFFFF;
        }
    }
    return h;
}
