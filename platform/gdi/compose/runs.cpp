// Finding and keeping a sprite's runs (runs.h).
#include "runs.h"

#include <cstring>
#include <new>

#include "gdi/gdi_internal.h"
#include "gdi/simd.h"

#if UHR_HAVE_AVX2
#include <immintrin.h>
#endif

namespace gdi {

namespace compose {

namespace {

// With more spans than one a row and one for every this many pixels,
// following spans costs more than comparing every pixel.
constexpr size_t kWorthPixels = 16;

// Colour numbers to pixels.  Only the AVX2 copy is faster than copying the
// pixels themselves, so the numbers are kept only where it runs.
#if UHR_HAVE_AVX2
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void Unpack(const uint8_t* from, int n,
                                                                          const uint32_t* palette, __m256i colours,
                                                                          uint32_t* out) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i numbers = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(colours, numbers));
    }
    for (; i < n; ++i) out[i] = palette[from[i]];
}

__attribute__((target("avx2"))) void Unpack(const uint8_t* from, int n, const uint32_t* palette, uint32_t* out) {
    Unpack(from, n, palette, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palette)), out);
}

__attribute__((target("avx2"))) void UnpackAll(const Runs& runs, uint8_t* d, size_t dstride) {
    const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs.palette));
    const uint8_t* numbers = runs.colours.data();
    for (int y = 0; y < runs.height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * dstride);
        for (const Runs::Span* span = runs.Begin(y); span != runs.End(y); ++span) {
            Unpack(numbers + span->at, span->end - span->begin, runs.palette, colours, out + span->begin);
        }
    }
}
#endif

bool KeepColours() {
#if UHR_HAVE_AVX2
    return UseAvx2();
#else
    return false;
#endif
}

// Appends the colour numbers of n pixels from p, adding their colours to the
// palette's first `used`; false when there are more than eight.
bool Number(Runs& runs, const uint32_t* p, int n, int& used) {
    const size_t at = runs.colours.size();
    runs.colours.resize(at + static_cast<size_t>(n));
    uint8_t* to = runs.colours.data() + at;
    int k = 0;  // the last pixel's number
    for (int i = 0; i < n; ++i) {
        if (k >= used || runs.palette[k] != p[i]) {
            k = 0;
            while (k < used && runs.palette[k] != p[i]) ++k;
            if (k == used) {
                if (used == 8) return false;
                runs.palette[used++] = p[i];
            }
        }
        to[i] = static_cast<uint8_t>(k);
    }
    return true;
}

void Find(Runs& runs, const uint8_t* base) {
    runs.rows.resize(static_cast<size_t>(runs.height) + 1);
    runs.rows[0] = 0;
    const size_t most = static_cast<size_t>(runs.height) + static_cast<size_t>(runs.width) * runs.height / kWorthPixels;
    bool colours = KeepColours();
    int used = 0;
    for (int y = 0; y < runs.height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * runs.stride);
        int x = 0;
        while (x < runs.width) {
            while (x < runs.width && (p[x] & 0xFFFFFFu) == runs.key) ++x;
            const int begin = x;
            while (x < runs.width && (p[x] & 0xFFFFFFu) != runs.key) ++x;
            if (x == begin) continue;
            if (runs.spans.size() >= most) {
                // Too fine to pay: nothing is kept but that.
                runs.rows = {};
                runs.spans = {};
                runs.colours = {};
                return;
            }
            runs.spans.push_back(Runs::Span{begin, x, static_cast<uint32_t>(runs.colours.size())});
            if (colours) colours = Number(runs, p + begin, x - begin, used);
        }
        runs.rows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.spans.size());
    }
    if (!colours) runs.colours.clear();
    runs.spans.shrink_to_fit();
    runs.colours.shrink_to_fit();
    runs.worth = true;
}

}  // namespace

void Runs::Copy([[maybe_unused]] const Span& span, const uint32_t* row, int x, int count, uint32_t* out) const {
#if UHR_HAVE_AVX2
    if (!colours.empty()) {
        Unpack(colours.data() + span.at + (x - span.begin), count, palette, out);
        return;
    }
#endif
    std::memcpy(out, row + x, static_cast<size_t>(count) * 4);
}

void Runs::Overlay(const uint8_t* base, uint8_t* d, size_t dstride) const {
#if UHR_HAVE_AVX2
    if (!colours.empty()) {
        UnpackAll(*this, d, dstride);
        return;
    }
#endif
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = base + static_cast<size_t>(y) * stride;
        uint8_t* out = d + static_cast<size_t>(y) * dstride;
        for (const Span* span = Begin(y); span != End(y); ++span) {
            std::memcpy(out + static_cast<size_t>(span->begin) * 4, row + static_cast<size_t>(span->begin) * 4,
                        static_cast<size_t>(span->end - span->begin) * 4);
        }
    }
}

const Runs* RunsOf(PixelStore& store, size_t stride, int width, int height, uint32_t key) {
    if (width <= 0 || height <= 0 || stride * static_cast<size_t>(height) > store.block.bytes) return nullptr;
    Runs* runs = store.runs.get();
    if (!runs || runs->key != key || runs->width != width || runs->height != height || runs->stride != stride) {
        try {
            auto fresh = std::make_unique<Runs>();
            fresh->key = key;
            fresh->width = width;
            fresh->height = height;
            fresh->stride = stride;
            Find(*fresh, store.block.data);
            store.runs.reset(fresh.release());
        } catch (const std::bad_alloc&) {
            store.runs.reset();
            return nullptr;
        }
        runs = store.runs.get();
    }
    return runs->worth ? runs : nullptr;
}

void Changed(PixelStore& store) { store.runs.reset(); }

void FreeRuns::operator()(Runs* runs) const { delete runs; }

}  // namespace compose
}  // namespace gdi
