// Finding and keeping a sprite's runs (runs.h).
#include "runs.h"

#include <cstring>
#include <new>
#include <utility>
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "gdi/raster/simd.h"
#include "stream.h"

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

// The same onto `out` past the caches where it holds whole lines.
__attribute__((target("avx2"))) void UnpackStream(const uint8_t* from, int n, const uint32_t* palette, uint32_t* out) {
    const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palette));
    int head = 0;
    if (Streams(out, n, head)) {
        Unpack(from, head, palette, colours, out);
        from += head, out += head, n -= head;
        for (; n >= kLinePixels; n -= kLinePixels, from += kLinePixels, out += kLinePixels) {
            const __m128i numbers = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out),
                                _mm256_permutevar8x32_epi32(colours, _mm256_cvtepu8_epi32(numbers)));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 8),
                                _mm256_permutevar8x32_epi32(colours, _mm256_cvtepu8_epi32(_mm_srli_si128(numbers, 8))));
        }
    }
    Unpack(from, n, palette, colours, out);
}

__attribute__((target("avx2"))) void UnpackAll(const Runs& runs, uint8_t* d, size_t dstride) {
    const __m256i colours = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs.palette));
    const uint8_t* numbers = runs.colours.get();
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
// The colour numbers of n pixels from p into `to`, adding their colours to
// the palette's first `used`; false when there are more than eight.
bool Number(Runs& runs, const uint32_t* p, int n, int& used, uint8_t* to) {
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

#endif

// Ready to find the runs anew, in the room of the last ones; the most spans
// that pay.
size_t Start(Runs& runs, bool numbers) {
    runs.rows.resize(static_cast<size_t>(runs.height) + 1);
    runs.rows[0] = 0;
    runs.spans.clear();
    const size_t pixels = static_cast<size_t>(runs.width) * runs.height;
    if (numbers && runs.colourRoom < pixels) {
        // Left as it comes: only what the spans cover is ever written.
        runs.colours.reset();
        runs.colourRoom = 0;
        runs.colours.reset(new uint8_t[pixels]);
        runs.colourRoom = pixels;
    }
    runs.colourCount = 0;
    return static_cast<size_t>(runs.height) + pixels / kWorthPixels;
}

// Too fine to pay: nothing is kept but that.
void TooFine(Runs& runs) {
    runs.rows = {};
    runs.spans = {};
    runs.colours.reset();
    runs.colourRoom = 0;
}

// One pixel at a time, no colour numbers.
void FindPortable(Runs& runs, const uint8_t* base) {
    const size_t most = Start(runs, false);
    for (int y = 0; y < runs.height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * runs.stride);
        int x = 0;
        while (x < runs.width) {
            const int begin = Next<false>(p, x, runs.width, runs.key);
            x = Next<true>(p, begin, runs.width, runs.key);
            if (x == begin) continue;
            if (runs.spans.size() >= most) {
                TooFine(runs);
                return;
            }
            runs.spans.push_back(Runs::Span{begin, x, 0});
        }
        runs.rows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.spans.size());
    }
    runs.worth = true;
}

#if UHR_HAVE_AVX2
// A colour's number by a table: the top four bits of the colour times a
// multiplier pick its entry, for the first multiplier that gives each
// colour of the palette an entry of its own.
struct Hash {
    uint32_t multiplier = 0;
    alignas(16) uint8_t table[16] = {};

    static unsigned Entry(uint32_t colour, uint32_t multiplier) { return (colour * multiplier) >> 28; }

    bool Choose(const uint32_t* palette, int used) {
        static constexpr uint32_t kMultipliers[] = {
            0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu, 0x165667B1u, 0xD3A2646Du, 0xFD7046C5u, 0xB55A4F09u,
            0x7FEB352Du, 0x846CA68Bu, 0x2C1B3C6Du, 0x297A2D39u, 0xA136AAADu, 0x9E485565u, 0xEF1D6B47u, 0x5BD1E995u,
            0xCC9E2D51u, 0x1B873593u, 0xE6546B64u, 0x85EBCA6Bu, 0x68E31DA5u, 0x94D049BBu, 0xBF58476Du, 0x7A646E4Du,
            0x3C6EF372u | 1u, 0xA54FF53Au | 1u, 0x510E527Fu, 0x9B05688Cu | 1u, 0x1F83D9ABu, 0x5BE0CD19u, 0x6A09E667u,
            0xBB67AE85u};
        for (uint32_t m : kMultipliers) {
            uint16_t taken = 0;
            bool apart = true;
            for (int k = 0; k < used && apart; ++k) {
                const unsigned e = Entry(palette[k], m);
                apart = !(taken & (1u << e));
                taken = static_cast<uint16_t>(taken | (1u << e));
            }
            if (!apart) continue;
            multiplier = m;
            for (uint8_t& t : table) t = 0;
            for (int k = 0; k < used; ++k) table[Entry(palette[k], m)] = static_cast<uint8_t>(k);
            return true;
        }
        return false;
    }
};

// One pass over the pixels, eight at a time: each eight are tested against
// the key and, where none is the key, numbered against every colour so far
// at once; eight of both kinds (a span's ends) go one by one.
__attribute__((target("avx2"))) void FindAvx2(Runs& runs, const uint8_t* base) {
    const size_t most = Start(runs, true);
    const int width = runs.width;
    const uint32_t key = runs.key;
    const __m256i low = _mm256_set1_epi32(0xFFFFFF), keys = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                                              12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    uint8_t* const to = runs.colours.get();
    size_t count = 0;  // colour numbers so far
    bool numbered = true;
    int used = 0;
    __m256i colour[8], number[8];  // the palette's first `known`, each in every lane
    int known = 0;
    // While `hashed`, the palette's colours have numbers by their hash.
    Hash hash;
    bool hashed = false;
    __m256i palette = _mm256_setzero_si256(), multiplier = _mm256_setzero_si256(), table = _mm256_setzero_si256();
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    bool in = false;
    // One pixel; false when the spans are too many.
    auto one = [&](const uint32_t* p, int x) {
        if ((p[x] & 0xFFFFFFu) == key) {
            if (in) runs.spans.back().end = x;
            in = false;
            return true;
        }
        if (!in) {
            if (runs.spans.size() >= most) return false;
            runs.spans.push_back(Runs::Span{x, x, static_cast<uint32_t>(count)});
            in = true;
        }
        if (numbered) {
            numbered = Number(runs, p + x, 1, used, to + count);
            ++count;
        }
        return true;
    };
    for (int y = 0; y < runs.height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * runs.stride);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            if (in && hashed && numbered) {
                // Along an open span while the table holds, nothing else
                // to decide.
                uint8_t* out = to + count;
                const int from = x;
                for (; x + 8 <= width; x += 8, out += 8) {
                    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
                    const __m256i numbers = _mm256_and_si256(
                        _mm256_shuffle_epi8(table, _mm256_srli_epi32(_mm256_mullo_epi32(w, multiplier), 28)), lowByte);
                    // (No colour of the palette is the key: where all hold,
                    // the span goes on.)
                    const __m256i holds = _mm256_cmpeq_epi32(_mm256_permutevar8x32_epi32(palette, numbers), w);
                    if (_mm256_movemask_ps(_mm256_castsi256_ps(holds)) != 0xFF) break;
                    const __m256i bytes = _mm256_shuffle_epi8(numbers, lowBytes);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                                     _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
                }
                count += static_cast<size_t>(x - from);
                if (x + 8 > width) break;
            }
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
            const unsigned keyed = static_cast<unsigned>(
                _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(v, low), keys))));
            if (keyed == 0xFFu) {
                if (in) runs.spans.back().end = x;
                in = false;
                continue;
            }
            if (keyed != 0 || !in) {
                for (int i = 0; i < 8; ++i) {
                    if (!one(p, x + i)) {
                        TooFine(runs);
                        return;
                    }
                }
                continue;
            }
            // Eight more of the open span.
            if (!numbered) continue;
            if (known < used) {
                for (; known < used; ++known) {
                    colour[known] = _mm256_set1_epi32(static_cast<int>(runs.palette[known]));
                    number[known] = _mm256_set1_epi32(known);
                }
                hashed = hash.Choose(runs.palette, used);
                palette = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs.palette));
                multiplier = _mm256_set1_epi32(static_cast<int>(hash.multiplier));
                table = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hash.table)));
            }
            if (hashed) {
                // Each pixel's number from a table by its hash, taken where
                // the colour of that number is the pixel's.
                const __m256i numbers = _mm256_and_si256(
                    _mm256_shuffle_epi8(table, _mm256_srli_epi32(_mm256_mullo_epi32(v, multiplier), 28)), lowByte);
                if (_mm256_movemask_ps(_mm256_castsi256_ps(
                        _mm256_cmpeq_epi32(_mm256_permutevar8x32_epi32(palette, numbers), v))) == 0xFF) {
                    const __m256i bytes = _mm256_shuffle_epi8(numbers, lowBytes);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count),
                                     _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
                    count += 8;
                    continue;
                }
            }
            __m256i numbers = _mm256_setzero_si256(), found = _mm256_setzero_si256();
            for (int k = 0; k < used; ++k) {
                const __m256i same = _mm256_cmpeq_epi32(v, colour[k]);
                numbers = _mm256_or_si256(numbers, _mm256_and_si256(same, number[k]));
                found = _mm256_or_si256(found, same);
            }
            if (_mm256_movemask_ps(_mm256_castsi256_ps(found)) != 0xFF) {
                // A colour not seen yet: these eight one by one.
                numbered = Number(runs, p + x, 8, used, to + count);
            } else {
                const __m256i bytes = _mm256_shuffle_epi8(numbers, lowBytes);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count),
                                 _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
            }
            count += 8;
        }
        for (; x < width; ++x) {
            if (!one(p, x)) {
                TooFine(runs);
                return;
            }
        }
        if (in) runs.spans.back().end = width;
        in = false;
        runs.rows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.spans.size());
    }
    runs.colourCount = count;
    runs.numbered = numbered;
    runs.worth = true;
}
#endif

void Find(Runs& runs, const uint8_t* base) {
#if UHR_HAVE_AVX2
    if (UseAvx2()) {
        FindAvx2(runs, base);
        return;
    }
#endif
    FindPortable(runs, base);
}

}  // namespace

void Runs::Copy([[maybe_unused]] const Span& span, const uint32_t* row, int x, int count, uint32_t* out) const {
#if UHR_HAVE_AVX2
    if (numbered) {
        Unpack(colours.get() + span.at + (x - span.begin), count, palette, out);
        return;
    }
#endif
    std::memcpy(out, row + x, static_cast<size_t>(count) * 4);
}

void Runs::Stream([[maybe_unused]] const Span& span, const uint32_t* row, int x, int count, uint32_t* out) const {
#if UHR_HAVE_AVX2
    if (numbered) {
        UnpackStream(colours.get() + span.at + (x - span.begin), count, palette, out);
        return;
    }
#endif
    Put(out, row + x, count);
}

void Runs::Overlay(const uint8_t* base, uint8_t* d, size_t dstride) const {
#if UHR_HAVE_AVX2
    if (numbered) {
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

namespace {

// The runs last dropped, kept for their memory (the largest of those dropped
// since it was last taken; never freed, and always reachable).
Runs*& Spare() {
    static Runs* spare = nullptr;
    return spare;
}

// Keeps `runs` as the spare if it holds more than the spare, else frees it.
void Keep(Runs* runs) {
    Runs*& spare = Spare();
    if (!spare || spare->room <= runs->room) std::swap(spare, runs);
    delete runs;
}

// The spare, for runs of `pixels`, when its memory suits them: enough, and
// not four times more (a small sprite, the lettering, must not take the
// face's).
std::unique_ptr<Runs> TakeSpare(size_t pixels) {
    Runs*& spare = Spare();
    if (!spare || spare->room < pixels || spare->room / 4 > pixels) return nullptr;
    return std::unique_ptr<Runs>(std::exchange(spare, nullptr));
}

}  // namespace

const Runs* RunsOf(PixelStore& store, size_t stride, int width, int height, uint32_t key) {
    if (width <= 0 || height <= 0 || stride * static_cast<size_t>(height) > store.block.bytes) return nullptr;
    Runs* runs = store.runs.get();
    if (!runs || runs->key != key || runs->width != width || runs->height != height || runs->stride != stride) {
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        try {
            std::unique_ptr<Runs> fresh(store.runs.release());
            if (!fresh) fresh = TakeSpare(pixels);
            if (!fresh) fresh = std::make_unique<Runs>();
            fresh->key = key;
            fresh->width = width;
            fresh->height = height;
            fresh->stride = stride;
            fresh->worth = false;
            fresh->numbered = false;
            fresh->room = std::max(fresh->room, pixels);
            Find(*fresh, store.block.data);
            store.runs.reset(fresh.release());
        } catch (const std::bad_alloc&) {
            store.runs.reset();
            delete std::exchange(Spare(), nullptr);
            return nullptr;
        }
        runs = store.runs.get();
    }
    return runs->worth ? runs : nullptr;
}

bool FindPlainRow(PixelStore& store, size_t stride, int width, int height, int y, uint32_t& pixel) {
    PlainRows& plain = store.plain;
    if (width <= 0 || y < 0 || y >= height || stride * static_cast<size_t>(height) > store.block.bytes) return false;
    if (plain.width != width || plain.stride != stride || plain.rows.size() != static_cast<size_t>(height)) {
        try {
            plain.rows.assign(static_cast<size_t>(height), 0);
        } catch (const std::bad_alloc&) {
            plain.width = 0;
            return false;
        }
        plain.width = width;
        plain.stride = stride;
    }
    uint64_t& row = plain.rows[static_cast<size_t>(y)];
    if (row == 0) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(store.block.data + static_cast<size_t>(y) * stride);
        const uint32_t first = p[0];
        uint32_t other = 0;
        for (int x = 1; x < width; ++x) other |= p[x] ^ first;
        row = other == 0 ? PlainRows::kPlain | first : PlainRows::kMixed;
    }
    if (row == PlainRows::kMixed) return false;
    pixel = static_cast<uint32_t>(row);
    return true;
}

void Written(PixelStore& store) {
    store.untouched = false;
    store.runs.reset();
    store.plain.width = 0;
}

void Changed(PixelStore& store) {
    Written(store);
    store.log.Drop();
}

void Changed(PixelStore& store, const RECT& rect) {
    Written(store);
    store.log.Unknown(rect);
}

void FreeRuns::operator()(Runs* runs) const { Keep(runs); }

}  // namespace compose
}  // namespace gdi
