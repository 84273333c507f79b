// Pixel states (state.h): rows as they read, making what was deferred, and
// resolving a bitmap for an access.
#include "state.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runs.h"

namespace gdi {

namespace {

// Null means out of memory. Resolve, ClaimForView and Materialise pass that on as false.
std::shared_ptr<PixelStore> NewStore(size_t bytes, bool warm = true) {
    PixelBlock block = AcquirePixels(bytes, warm);
    if (!block.data) return nullptr;
    return std::make_shared<PixelStore>(block);
}

// The states with a patch: a handful at most.
std::vector<PixelState*>& Patched() {
    // Raw pointers, listed from SetPatch until DropPatch. The destructor ends in DropPatch, so no
    // entry outlives its state.
    static std::vector<PixelState*> patched;
    return patched;
}

// Rows assembled on the way, reused from call to call.
uint8_t* Scratch(std::vector<uint32_t>& buffer, int n) {
    // The buffer may move when it grows, so a pointer from an earlier call on the same buffer must
    // not be kept across this one.
    if (buffer.size() < static_cast<size_t>(n)) buffer.resize(n);
    return reinterpret_cast<uint8_t*>(buffer.data());
}
// Two buffers, because Materialise has MakeRow write into madeRow while the pixels under the rule
// may still be read from beneathRow.
std::vector<uint32_t> beneathRow, madeRow;

bool Overlaps(const RECT& r, int y, int x0, int x1) {
    return y >= r.top && y < r.bottom && x0 < r.right && x1 > r.left;
}

}  // namespace

// Detach comes first: patches reading this state copy from its store, which must still be there.
PixelState::~PixelState() {
    compose::Detach(*this);
    DropPatch();
}

// Replacing a patch adds no second entry to the list.
void PixelState::SetPatch(const Patch& p) {
    if (!patch) Patched().push_back(this);
    patch = p;
}

void PixelState::DropPatch() {
    if (!patch) return;
    auto& patched = Patched();
    patched.erase(std::remove(patched.begin(), patched.end(), this), patched.end());
    patch.reset();
}

// With at = (10, 20, 30, 40), x = 5 and y = 7, row 20 takes 80 bytes from column 5 of the source's
// row 7 and puts them at column 10. The patch is dropped last, since the loop reads it throughout.
void PixelState::MakePatch() {
    if (!patch) return;
    const RECT& a = patch->at;
    const size_t n = static_cast<size_t>(a.right - a.left) * 4;
    compose::Changed(*store, a);
    for (int y = a.top; y < a.bottom; ++y) {
        std::memcpy(Row(y) + static_cast<size_t>(a.left) * 4,
                    patch->from->Row(patch->y + y - a.top) + static_cast<size_t>(patch->x) * 4, n);
    }
    DropPatch();
}

// Returns a pointer straight into stored pixels when one bitmap supplies the whole span; `out` is
// filled just for a mixture. So callers must use the result, not `out`.
const uint8_t* PixelState::Beneath(int y, int x, int n, uint8_t* out) const {
    const size_t px = pixelBytes();
    if (!patch || !Overlaps(patch->at, y, x, x + n)) return Row(y) + static_cast<size_t>(x) * px;
    const RECT& a = patch->at;
    const int m0 = std::max(x, static_cast<int>(a.left)), m1 = std::min(x + n, static_cast<int>(a.right));
    // Column m0 of this bitmap, in the patch's source.
    const uint8_t* from =
        patch->from->Row(patch->y + y - a.top) + static_cast<size_t>(patch->x + m0 - a.left) * 4;
    if (m0 == x && m1 == x + n) return from;
    // Partly the bitmap's own pixels, partly the patch's.
    const uint8_t* own = Row(y);
    // For x = 10, n = 20 and a patch over columns 15 to 25: 5 own pixels, 10 of the patch's, then
    // 5 own.
    std::memcpy(out, own + static_cast<size_t>(x) * 4, static_cast<size_t>(m0 - x) * 4);
    std::memcpy(out + static_cast<size_t>(m0 - x) * 4, from, static_cast<size_t>(m1 - m0) * 4);
    std::memcpy(out + static_cast<size_t>(m1 - x) * 4, own + static_cast<size_t>(m1) * 4,
                static_cast<size_t>(x + n - m1) * 4);
    return out;
}

// The result may point into a store instead of `out`, as with Beneath.
const uint8_t* PixelState::MakeRow(int y, int x, int n, uint8_t* out) const {
    if (!rule || !Overlaps(ruleAt, y, x, x + n)) return Beneath(y, x, n, out);
    const size_t px = pixelBytes();
    const int m0 = std::max(x, static_cast<int>(ruleAt.left)), m1 = std::min(x + n, static_cast<int>(ruleAt.right));
    const uint8_t* under = nullptr;
    // The row beneath is fetched when the rule reads it or the span sticks out of ruleAt.
    // Otherwise the rule covers the whole span, and `out` is filled by it alone.
    if (rule->UsesOwn() || m0 > x || m1 < x + n) under = Beneath(y, x, n, Scratch(beneathRow, n));
    const size_t left = static_cast<size_t>(m0 - x) * px, mid = static_cast<size_t>(m1 - m0) * px;
    if (!under) {
        compose::EvaluateRow(*rule, mono, nullptr, y - ruleAt.top, m0 - ruleAt.left, m1 - m0, out);
        return out;
    }
    std::memcpy(out, under, left);
    compose::EvaluateRow(*rule, mono, under + left, y - ruleAt.top, m0 - ruleAt.left, m1 - m0, out + left);
    std::memcpy(out + left + mid, under + left + mid, static_cast<size_t>(x + n - m1) * px);
    return out;
}

void FreePixelState::operator()(PixelState* state) const { delete state; }

uint8_t* Bitmap::row(int y) const { return pixels->Row(y); }

namespace compose {

PixelStatePtr NewState(int width, int height, bool mono, size_t stride) {
    PixelStatePtr state(new PixelState);
    state->width = width;
    state->height = height;
    state->mono = mono;
    state->stride = stride;
    return state;
}

void Detach(PixelState& state, const PixelState* except) {
    auto& patched = Patched();
    // Backwards, because MakePatch takes its entry out of the list: the entries that move down
    // have been looked at already.
    for (size_t i = patched.size(); i-- > 0;) {
        if (i < patched.size() && patched[i]->patch->from == &state && patched[i] != except) patched[i]->MakePatch();
    }
}

namespace {

// Stores and defines the pixels; false when out of memory.
bool Materialise(PixelState& s) {
    if (s.store) s.store->untouched = false;
    if (s.rule) {
        // In place when the memory is ours alone, each row made aside first.
        const bool inPlace = s.store && s.store.use_count() == 1;
        // A rule whose source is this very store holds a share of it, so the count is above one
        // and the rows go to new memory, leaving the source intact. On failure the rule and patch
        // stay as they were.
        std::shared_ptr<PixelStore> target = inPlace ? s.store : NewStore(s.bytes());
        if (!target) return false;
        Changed(*target);
        const size_t n = static_cast<size_t>(s.width) * s.pixelBytes();
        for (int y = 0; y < s.height; ++y) {
            const uint8_t* made = s.MakeRow(y, 0, s.width, Scratch(madeRow, s.width));
            uint8_t* to = target->block.data + static_cast<size_t>(y) * s.stride;
            // In place, a row the rule does not touch can come back as the stored row itself, with
            // nothing to copy.
            if (made != to) std::memcpy(to, made, n);
        }
        // Dropped, not made: MakeRow has already put the patch's pixels into the rows.
        s.DropPatch();
        s.rule.reset();
        s.store = std::move(target);
        s.defined = true;
    }
    s.MakePatch();
    if (!s.store) {
        s.store = NewStore(s.bytes());
        if (!s.store) return false;
        // Memory that comes zeroed needs no clearing below.
        s.defined = s.store->block.zeroed;
    }
    if (!s.defined) {
        Changed(*s.store);
        std::memset(s.store->block.data, 0, s.bytes());
        s.defined = true;
    }
    return true;
}

}  // namespace

bool Resolve(PixelState& s, Access access) {
    if (s.store) s.store->untouched = false;
    if (access == Access::Read) return Materialise(s);
    // Before the store is changed or replaced, while the patches that read it still find the old
    // pixels.
    Detach(s);
    if (access == Access::Overwrite) {
        s.DropPatch();
        s.rule.reset();
        // Other holders of a shared store keep the old pixels. The new ones are neither copied nor
        // cleared, yet count as defined, so the caller has to fill them.
        if (!s.store || s.store.use_count() > 1) s.store = NewStore(s.bytes());
        if (!s.store) return false;
        Written(*s.store);
        s.defined = true;
        return true;
    }
    if (!Materialise(s)) return false;
    // Copy on write: the other holders keep the store as it was, and this state goes on in its own
    // copy.
    if (s.store.use_count() > 1) {
        std::shared_ptr<PixelStore> fresh = NewStore(s.bytes());
        if (!fresh) return false;
        std::memcpy(fresh->block.data, s.store->block.data, s.bytes());
        s.store = std::move(fresh);
    }
    Written(*s.store);
    return true;
}

bool Resolve(Bitmap& bitmap, Access access) { return Resolve(*bitmap.pixels, access); }

bool ClaimForView(PixelState& s) {
    // Noted before the store is replaced. The new one has a single holder, so Resolve keeps it
    // instead of taking another.
    const bool fresh = !s.store || s.store.use_count() > 1;
    if (fresh) {
        s.store = NewStore(s.bytes(), false);
        if (!s.store) return false;
    }
    if (!Resolve(s, Access::Overwrite)) return false;
    // Set after Resolve, which clears the mark.
    if (fresh) s.store->untouched = true;
    return true;
}

// Null both when the store is unshared and when memory runs out. Otherwise the bitmap gets a new
// store without the old pixels, and the caller makes them anew from the result.
std::shared_ptr<const uint8_t> TakeForRewrite(Bitmap& bitmap) {
    PixelState& s = *bitmap.pixels;
    Detach(s);
    if (!Materialise(s) || s.store.use_count() < 2) return nullptr;
    std::shared_ptr<PixelStore> fresh = NewStore(s.bytes());
    if (!fresh) return nullptr;
    std::shared_ptr<PixelStore> old = std::move(s.store);
    s.store = std::move(fresh);
    const uint8_t* pixels = old->block.data;
    // The result points at the pixels but owns the whole store, which lives as long as the result
    // does.
    return std::shared_ptr<const uint8_t>(std::move(old), pixels);
}

void WrittenAside(Bitmap& bitmap) {
    if (const auto& store = bitmap.pixels->store) store->log.Drop();
}

// Null unless the stored pixels are exactly what the bitmap reads as.
DrawLog* LogOf(const Bitmap& bitmap) {
    const PixelState& s = *bitmap.pixels;
    return s.Plain() && s.store && s.defined ? &s.store->log : nullptr;
}

uint8_t* StoredBase(const Bitmap& bitmap) {
    const PixelState& s = *bitmap.pixels;
    return s.Plain() && s.store && s.defined ? s.store->block.data : nullptr;
}

bool SourceRows(Bitmap& bitmap, RowSource& rows) {
    PixelState& s = *bitmap.pixels;
    rows = RowSource{};
    rows.width = s.width;
    rows.height = s.height;
    rows.mono = s.mono;
    if (!s.Plain()) {
        // Rows are made on demand by MakeRow, so the rule and patch stay deferred. The state must
        // outlive `rows`.
        rows.maker = &s;
        return true;
    }
    if (!Materialise(s)) return false;
    rows.base = s.store->block.data;
    rows.stride = s.stride;
    return true;
}

}  // namespace compose
}  // namespace gdi
