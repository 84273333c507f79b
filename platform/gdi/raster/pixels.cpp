// Pixel memory for bitmaps, recycled.
//
// The transparent blit makes four bitmaps and frees them again twenty times a
// second.  Fresh memory from the system would fault in new pages every time;
// freed blocks are kept here (up to a limit) and handed out again for the
// next bitmap of the same size.  Large blocks come straight from the system
// (host::MapLargeMemory: zero pages that cost nothing until they are touched;
// huge pages for those up to a screen's size, below).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/memory.h"
#include "pixels.h"

namespace gdi {

namespace {

constexpr size_t kAlign = 64;
constexpr size_t kMapThreshold = 256 * 1024;
// Bitmaps up to a 1920 x 1080 screen's go on huge pages.  Larger ones keep
// small pages: a program may use only a part of one (the saver composes its
// square in the corner of a screen-sized bitmap), and a huge page is memory
// as soon as any byte of it is touched.
constexpr size_t kHugePagesUpTo = 8u * 1024 * 1024;
constexpr size_t kForgetAbove = 2u * 1024 * 1024;
constexpr size_t kPoolLimit = 48u * 1024 * 1024;  // bytes kept for reuse
constexpr size_t kPoolEntries = 16;

struct Pool {
    std::vector<PixelBlock> blocks;
    size_t bytes = 0;
};

// Never destroyed: bitmaps freed during exit still come back here.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

size_t RoundUp(size_t bytes) {
    if (bytes >= kMapThreshold) return host::LargeMemorySize(bytes);
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

void Free(const PixelBlock& block) {
    if (block.bytes >= kMapThreshold) {
        host::UnmapLargeMemory(block.data, block.bytes);
    } else {
        std::free(block.data);
    }
}

}  // namespace

PixelBlock AcquirePixels(size_t bytes, bool warm) {
    if (bytes == 0) bytes = kAlign;
    bytes = RoundUp(bytes);
    Pool& pool = ThePool();
    // Of the blocks of this size, a large one whose pages are in memory for
    // a bitmap about to be drawn; for a view only one without (the pages of
    // one it held while the next face is drawn would be memory twice).
    size_t found = pool.blocks.size();
    for (size_t i = 0; i < pool.blocks.size(); ++i) {
        if (pool.blocks[i].bytes != bytes) continue;
        if (bytes <= kForgetAbove) {
            found = i;
            break;
        }
        if (pool.blocks[i].zeroed != warm) {
            found = i;
            break;
        }
        if (warm && found == pool.blocks.size()) found = i;
    }
    if (found < pool.blocks.size()) {
        PixelBlock block = pool.blocks[found];
        pool.blocks.erase(pool.blocks.begin() + static_cast<std::ptrdiff_t>(found));
        pool.bytes -= bytes;
        return block;
    }
    PixelBlock block;
    if (bytes >= kMapThreshold) {
        void* data = host::MapLargeMemory(bytes, bytes <= kHugePagesUpTo);
        if (!data) return {};
        block.data = static_cast<uint8_t*>(data);
        block.zeroed = true;
    } else {
        block.data = static_cast<uint8_t*>(std::aligned_alloc(kAlign, bytes));
        if (!block.data) return {};
        block.zeroed = false;
    }
    block.bytes = bytes;
    return block;
}

void ReleasePixels(PixelBlock block, bool untouched) {
    if (!block.data) return;
    Pool& pool = ThePool();
    // Keep it unless it would push the pool past its limit: then the oldest
    // blocks make room, and a block larger than the whole limit goes back.
    if (block.bytes <= kPoolLimit) {
        while (!pool.blocks.empty() &&
               (pool.bytes + block.bytes > kPoolLimit || pool.blocks.size() >= kPoolEntries)) {
            PixelBlock old = pool.blocks.front();
            pool.blocks.erase(pool.blocks.begin());
            pool.bytes -= old.bytes;
            Free(old);
        }
        if (block.bytes > kForgetAbove && !untouched) {
            // One written block of more than a huge page keeps its pages for
            // the next bitmap of its size that is drawn (the saver's next
            // face: while it is drawn the last one is still there, so the
            // program's memory at its peak holds both anyway, and drawing
            // into pages in memory spares faulting in and zeroing fresh
            // ones).  Any further one waits without its pages: it reads as
            // zero again, and its pages no longer count as the program's.
            const bool warmKept = std::any_of(pool.blocks.begin(), pool.blocks.end(), [](const PixelBlock& b) {
                return b.bytes > kForgetAbove && !b.zeroed;
            });
            if (warmKept) {
                host::ForgetLargeMemory(block.data, block.bytes);
                block.zeroed = true;
            } else {
                block.zeroed = false;
            }
        } else if (block.bytes <= kForgetAbove) {
            // Smaller ones keep theirs: giving them back costs more time a
            // step than their memory is worth.
            block.zeroed = false;
        }
        // (A large block given back untouched stays as it came: zero, or
        // holding the pages it had.  The transparent blit's work area, a
        // view made and freed every step, never touches its block.)
        pool.blocks.push_back(block);
        pool.bytes += block.bytes;
        return;
    }
    Free(block);
}

}  // namespace gdi
