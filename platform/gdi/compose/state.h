// A bitmap's pixel state (compose/ only): its stored pixels, and the blits
// kept undone over them.
//
// As a pixel reads, from the top down:
//   - the rule, inside `ruleAt` (the whole bitmap, or the square an overlay
//     covers), over the pixel beneath it;
//   - the patch, inside `patch.at`: the pixel of another bitmap's stored
//     pixels (a copy not made yet: a view when it covers the whole bitmap);
//   - the bitmap's own stored pixels.
// What holds it together:
//   - a patch reads a part of `from` that is stored as it reads (no patch or
//     rule of `from` over it); whatever changes a bitmap's pixels first has
//     every patch that reads it made (Detach);
//   - a bitmap with a patch has memory of its own, defined and unshared;
//   - a rule's source is a store nobody writes while it is shared.
#pragma once

#include <optional>

#include "gdi/compose/compose.h"
#include "gdi/compose/rules.h"
#include "gdi/compose/store.h"

namespace gdi {

struct Patch {
    PixelState* from = nullptr;
    RECT at{0, 0, 0, 0};  // in this bitmap
    int x = 0;            // from's pixel under at's top left corner
    int y = 0;
};

struct PixelState final : RowMaker {
    int width = 0;
    int height = 0;
    bool mono = false;
    size_t stride = 0;
    std::shared_ptr<PixelStore> store;  // none until first used
    bool defined = false;               // contents defined; else cleared on first use
    std::optional<Patch> patch;
    std::optional<compose::Rule> rule;
    RECT ruleAt{0, 0, 0, 0};

    PixelState() = default;
    PixelState(const PixelState&) = delete;
    PixelState& operator=(const PixelState&) = delete;
    ~PixelState();

    bool Plain() const { return !patch && !rule; }
    size_t bytes() const { return stride * static_cast<size_t>(height); }
    size_t pixelBytes() const { return mono ? 1 : 4; }
    // Row y of the stored pixels; from now on they may have been written.
    uint8_t* Row(int y) const {
        store->untouched = false;
        return store->block.data + static_cast<size_t>(y) * stride;
    }
    RECT All() const { return RECT{0, 0, width, height}; }

    const uint8_t* MakeRow(int y, int x, int n, uint8_t* out) const override;
    // Row y from column x, n pixels, as it reads without the rule.
    const uint8_t* Beneath(int y, int x, int n, uint8_t* out) const;

    void SetPatch(const Patch& p);
    void DropPatch();
    // Copies the patch's pixels into the bitmap's memory.
    void MakePatch();
};

namespace compose {

// The state's pixels are about to change: every patch that reads them (but
// `except`) is made first.
void Detach(PixelState& state, const PixelState* except = nullptr);
bool Resolve(PixelState& state, Access access);
// Resolve(state, Access::Overwrite) for a view over the state: the memory is
// taken now (a failure comes where the copy would fail), but a view seldom
// needs it, so it is taken cold and known untouched until it is used.
bool ClaimForView(PixelState& state);

}  // namespace compose
}  // namespace gdi
