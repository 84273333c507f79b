// Finding and keeping a sprite's runs (runs.h).
#include "runs.h"

#include <new>

#include "gdi/gdi_internal.h"

namespace gdi {

namespace compose {

namespace {

// Below this many pixels a span on average, following spans costs more than
// comparing every pixel.
constexpr size_t kWorthPixels = 16;

void Find(Runs& runs, const uint8_t* base) {
    runs.rows.resize(static_cast<size_t>(runs.height) + 1);
    runs.rows[0] = 0;
    const size_t most = static_cast<size_t>(runs.width) * runs.height / kWorthPixels + 1;
    for (int y = 0; y < runs.height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * runs.stride);
        int x = 0;
        while (x < runs.width) {
            while (x < runs.width && (p[x] & 0xFFFFFFu) == runs.key) ++x;
            const int begin = x;
            while (x < runs.width && (p[x] & 0xFFFFFFu) != runs.key) ++x;
            if (x > begin) {
                if (runs.spans.size() >= most) {
                    // Too fine to pay: nothing is kept but that.
                    runs.rows.clear();
                    runs.spans.clear();
                    runs.rows.shrink_to_fit();
                    runs.spans.shrink_to_fit();
                    return;
                }
                runs.spans.push_back(Runs::Span{begin, x});
            }
        }
        runs.rows[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.spans.size());
    }
    runs.spans.shrink_to_fit();
    runs.worth = true;
}

}  // namespace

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
