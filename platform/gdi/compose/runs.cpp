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

// The first column from x on whose pixel is (Key) or is not (!Key) the key.
template <bool Key>
int Next(const uint32_t* p, int x, int width, uint32_t key) {
    while (x < width && ((p[x] & 0xFFFFFFu) == key) != Key) ++x;
    return x;
}

#if UHR_HAVE_AVX2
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

template <bool Key>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) int NextAvx2(const uint32_t* p, int x, int width,
                                                                           uint32_t key) {
    const __m256i low = _mm256_set1_epi32(0xFFFFFF), k = _mm256_set1_epi32(static_cast<int>(key));
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x)), low);
        unsigned keys = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, k))));
        if (!Key) keys = ~keys & 0xFFu;
        if (keys) return x + __builtin_ctz(keys);
    }
    return Next<Key>(p, x, width, key);
}

// Number() eight pixels at a time: each against every colour so far.
__attribute__((target("avx2"))) bool NumberAvx2(Runs& runs, const uint32_t* p, int n, int& used) {
    const size_t at = runs.colours.size();
    runs.colours.resize(at + static_cast<size_t>(n));
    uint8_t* to = runs.colours.data() + at;
    int i = 0;
    while (i + 8 <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i numbers = _mm256_setzero_si256(), found = _mm256_setzero_si256();
        for (int k = 0; k < used; ++k) {
            const __m256i same = _mm256_cmpeq_epi32(v, _mm256_set1_epi32(static_cast<int>(runs.palette[k])));
            numbers = _mm256_or_si256(numbers, _mm256_and_si256(same, _mm256_set1_epi32(k)));
            found = _mm256_or_si256(found, same);
        }
        if (_mm256_movemask_ps(_mm256_castsi256_ps(found)) != 0xFF) {
            // A colour not seen yet: these eight one by one.
            runs.colours.resize(at + static_cast<size_t>(i));
            if (!Number(runs, p + i, 8, used)) return false;
            runs.colours.resize(at + static_cast<size_t>(n));
            to = runs.colours.data() + at;
            i += 8;
            continue;
        }
        // The low byte of each number, in order.
        const __m256i bytes = _mm256_shuffle_epi8(
            numbers, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
        const __m128i both = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), both);
        i += 8;
    }
    runs.colours.resize(at + static_cast<size_t>(i));
    return Number(runs, p + i, n - i, used);
}
#endif

// How a row is searched: one pixel at a time, or (with the colour numbers,
// kept only where AVX2 unpacks them) eight.
template <bool Avx2>
struct Finder {
    static int NextKey(const uint32_t* p, int x, int width, uint32_t key) { return Next<true>(p, x, width, key); }
    static int NextOther(const uint32_t* p, int x, int width, uint32_t key) {
        return Next<false>(p, x, width, key);
    }
    static bool Numbers(Runs&, const uint32_t*, int, int&) { return false; }
};
#if UHR_HAVE_AVX2
template <>
struct Finder<true> {
    __attribute__((target("avx2"))) static int NextKey(const uint32_t* p, int x, int width, uint32_t key) {
        return NextAvx2<true>(p, x, width, key);
    }
    __attribute__((target("avx2"))) static int NextOther(const uint32_t* p, int x, int width, uint32_t key) {
        return NextAvx2<false>(p, x, width, key);
    }
    static bool Numbers(Runs& runs, const uint32_t* p, int n, int& used) { return NumberAvx2(runs, p, n, used); }
};
#endif

template <bool Avx2>
void Find(Runs& runs, const uint8_t* base) {
    using F = Finder<Avx2>;
    runs.rows.resize(static_cast<size_t>(runs.height) + 1);
    runs.rows[0] = 0;
    const size_t most = static_cast<size_t>(runs.height) + static_cast<size_t>(runs.width) * runs.height / kWorthPixels;
    bool colours = Avx2;
    int used = 0;
    for (int y = 0; y < runs.height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * runs.stride);
        int x = 0;
        while (x < runs.width) {
            const int begin = F::NextOther(p, x, runs.width, runs.key);
            x = F::NextKey(p, begin, runs.width, runs.key);
            if (x == begin) continue;
            if (runs.spans.size() >= most) {
                // Too fine to pay: nothing is kept but that.
                runs.rows = {};
                runs.spans = {};
                runs.colours = {};
                return;
            }
            runs.spans.push_back(Runs::Span{begin, x, static_cast<uint32_t>(runs.colours.size())});
            if (colours) colours = F::Numbers(runs, p + begin, x - begin, used);
        }
        runs.rows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.spans.size());
    }
    if (!colours) runs.colours.clear();
    runs.spans.shrink_to_fit();
    runs.colours.shrink_to_fit();
    runs.worth = true;
}

void Find(Runs& runs, const uint8_t* base) {
#if UHR_HAVE_AVX2
    if (UseAvx2()) {
        Find<true>(runs, base);
        return;
    }
#endif
    Find<false>(runs, base);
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
