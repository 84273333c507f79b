// Writing the screen's rows past the caches.
//
// An animation step writes up to a megabyte of the screen that nothing reads
// before the next step, 50 ms later, when the caches hold other things.  An
// ordinary store reads its line from memory before it writes it; a line
// written whole with streaming stores is not read at all.  Put and Fill write
// so every whole line of kLine bytes in what they write, and the ragged ends
// with ordinary stores; whoever reads the pixels after is in order with them
// once Streamed has run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gdi/raster/simd.h"

#if UHR_SIMD && defined(__SSE2__)
#include <emmintrin.h>
#define UHR_STREAM_STORES 1
#else
#define UHR_STREAM_STORES 0
#endif

namespace gdi::compose {

constexpr size_t kLine = 64;
constexpr int kLinePixels = static_cast<int>(kLine / 4);

// Pixels from `at` up to the next line's start (0 on a line's start).
inline int ToLine(const uint32_t* at) {
    return static_cast<int>(((kLine - (reinterpret_cast<uintptr_t>(at) & (kLine - 1))) & (kLine - 1)) / 4);
}

// Whether n pixels from `to` hold a whole line: then the first `head` are
// ragged.
inline bool Streams(const uint32_t* to, int n, int& head) {
    head = ToLine(to);
    return UHR_STREAM_STORES && reinterpret_cast<uintptr_t>(to) % 4 == 0 && n - head >= kLinePixels;
}

// n pixels from `from` to `to`.
inline void Put(uint32_t* to, const uint32_t* from, int n) {
#if UHR_STREAM_STORES
    int head = 0;
    if (Streams(to, n, head)) {
        std::memcpy(to, from, static_cast<size_t>(head) * 4);
        to += head, from += head, n -= head;
        for (; n >= kLinePixels; n -= kLinePixels, to += kLinePixels, from += kLinePixels) {
            for (int k = 0; k < kLinePixels; k += 4) {
                _mm_stream_si128(reinterpret_cast<__m128i*>(to + k),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
            }
        }
    }
#endif
    std::memcpy(to, from, static_cast<size_t>(n) * 4);
}

// n pixels of `pixel` from `to`.
inline void Fill(uint32_t* to, uint32_t pixel, int n) {
#if UHR_STREAM_STORES
    int head = 0;
    if (Streams(to, n, head)) {
        std::fill_n(to, head, pixel);
        to += head, n -= head;
        const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
        for (; n >= kLinePixels; n -= kLinePixels, to += kLinePixels) {
            for (int k = 0; k < kLinePixels; k += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(to + k), v);
        }
    }
#endif
    std::fill_n(to, n, pixel);
}

inline void Streamed() {
#if UHR_STREAM_STORES
    _mm_sfence();
#endif
}

}  // namespace gdi::compose
