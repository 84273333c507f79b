// Large pixel memory: anonymous mappings the kernel may back with huge pages.
//
// A step touches a few hundred rows of the screen and of the full-screen
// bitmaps, each row on a page of its own; with 4 KiB pages every step begins
// with as many walks of the page tables as rows (and in a virtual machine each
// walk is a walk of two tables).  Mappings of at least one huge page are laid
// on a huge page's boundary and marked for huge pages, so the same rows need a
// handful of translations.  The memory is zero, and costs nothing until it is
// touched.
#include <sys/mman.h>

#include <cstdint>

#include "memory.h"

namespace host {

namespace {

constexpr size_t kHugePage = 2u * 1024 * 1024;
// From here to one huge page a mapping is rounded up to that page (the slack
// is never touched: 640 x 480 is 1.2 MB).  Above it the mapping keeps its own
// size and only its whole huge pages are marked; the tail has small pages, so
// a clock of 1080 x 1080 (4.45 MiB) is not resident as 6 MiB.
constexpr size_t kHugeFrom = kHugePage / 2;

size_t SmallPages(size_t bytes) { return (bytes + 4095) / 4096 * 4096; }

}  // namespace

size_t LargeMemorySize(size_t bytes) {
    if (bytes >= kHugeFrom && bytes <= kHugePage) return kHugePage;
    return SmallPages(bytes);
}

void* MapLargeMemory(size_t bytes, bool hugePages) {
    bytes = LargeMemorySize(bytes);
    if (bytes < kHugeFrom) {
        void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return data == MAP_FAILED ? nullptr : data;
    }
    // Room to slide to the boundary; the ends beyond it go back at once.
    size_t span = bytes + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(raw, aligned - start);
    uintptr_t end = start + span;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    if (hugePages) madvise(data, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return data;
}

void ForgetLargeMemory(void* data, size_t bytes) {
    if (data) madvise(data, LargeMemorySize(bytes), MADV_DONTNEED);
}

void UnmapLargeMemory(void* data, size_t bytes) {
    if (data) munmap(data, LargeMemorySize(bytes));
}

}  // namespace host
