// Large pixel memory for framebuffers and large bitmaps (memory.cpp).
#pragma once

#include <cstddef>

namespace host {

// Zeroed memory for a framebuffer or a large bitmap, laid on a huge page's
// boundary and (with HUGEPAGES) marked for huge pages; 0 when there is none.
// The size a mapping of BYTES really has (what a pool may hand out again),
// and its release.
size_t LargeMemorySize(size_t bytes);
[[nodiscard]] void* MapLargeMemory(size_t bytes, bool hugePages = true);
// Gives the pages back while the mapping stays; it reads as zero again.
void ForgetLargeMemory(void* data, size_t bytes);
void UnmapLargeMemory(void* data, size_t bytes);

}  // namespace host
