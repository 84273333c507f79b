// Described bitmaps (keyed.h): evaluating a rule, and the blits that only
// rewrite one.
#include "keyed.h"

#include <array>

#include "gdi_internal.h"
#include "raster.h"

namespace gdi {

namespace {

using TermKind = KeyedTerm::Kind;

template <TermKind A, TermKind B>
UHR_KERNEL_CLONES
void ColourRow(const uint32_t* __restrict s, const uint32_t* __restrict own, uint32_t* __restrict out, int n,
               uint32_t key, uint32_t whenKey, uint32_t whenOther) {
    for (int i = 0; i < n; ++i) {
        uint32_t sv = s[i];
        uint32_t m = (sv & 0xFFFFFFu) == key ? ~0u : 0u;
        uint32_t a = A == TermKind::Value ? whenKey : A == TermKind::Source ? sv : own[i];
        uint32_t b = B == TermKind::Value ? whenOther : B == TermKind::Source ? sv : own[i];
        out[i] = (a & m) | (b & ~m);
    }
}

UHR_KERNEL_CLONES
void MonoRow(const uint32_t* __restrict s, uint8_t* __restrict out, int n, uint32_t key, uint8_t whenKey,
             uint8_t whenOther) {
    for (int i = 0; i < n; ++i) out[i] = (s[i] & 0xFFFFFFu) == key ? whenKey : whenOther;
}

using ColourRowFn = void (*)(const uint32_t*, const uint32_t*, uint32_t*, int, uint32_t, uint32_t, uint32_t);

template <TermKind A>
constexpr std::array<ColourRowFn, 3> RowsFor() {
    return {&ColourRow<A, TermKind::Value>, &ColourRow<A, TermKind::Source>, &ColourRow<A, TermKind::Own>};
}
constexpr std::array<std::array<ColourRowFn, 3>, 3> kColourRows = {
    RowsFor<TermKind::Value>(), RowsFor<TermKind::Source>(), RowsFor<TermKind::Own>()};

// The result of one operation on two terms, when it is a term again.
bool Combine(uint8_t rop, KeyedTerm d, KeyedTerm s, uint32_t ones, KeyedTerm& out) {
    const bool dv = d.kind == TermKind::Value, sv = s.kind == TermKind::Value;
    switch (rop) {
    case 0xCC:  // SRCCOPY
        out = s;
        return true;
    case 0x33:  // NOTSRCCOPY
        if (!sv) return false;
        out = KeyedTerm{TermKind::Value, ~s.value & ones};
        return true;
    case 0x88:  // SRCAND: black wins, white changes nothing
        if (dv && sv) out = KeyedTerm{TermKind::Value, d.value & s.value};
        else if ((dv && d.value == 0) || (sv && s.value == ones)) out = d;
        else if ((sv && s.value == 0) || (dv && d.value == ones)) out = s;
        else if (d == s) out = d;
        else return false;
        return true;
    case 0xEE:  // SRCPAINT: white wins, black changes nothing
        if (dv && sv) out = KeyedTerm{TermKind::Value, d.value | s.value};
        else if ((dv && d.value == ones) || (sv && s.value == 0)) out = d;
        else if ((sv && s.value == ones) || (dv && d.value == 0)) out = s;
        else if (d == s) out = d;
        else return false;
        return true;
    default:
        return false;
    }
}

}  // namespace

void EvaluateKeyedRow(const Keyed& keyed, bool mono, const uint8_t* own, int y, int x0, int n, uint8_t* out) {
    const uint32_t* s =
        reinterpret_cast<const uint32_t*>(keyed.source->block.data + static_cast<size_t>(y) * keyed.sourceStride) + x0;
    if (mono) {
        MonoRow(s, out, n, keyed.key, static_cast<uint8_t>(keyed.whenKey.value),
                static_cast<uint8_t>(keyed.whenOther.value));
        return;
    }
    const uint32_t* o = own ? reinterpret_cast<const uint32_t*>(own) + x0 : nullptr;
    kColourRows[keyed.whenKey.kind][keyed.whenOther.kind](s, o, reinterpret_cast<uint32_t*>(out), n, keyed.key,
                                                          keyed.whenKey.value, keyed.whenOther.value);
}

namespace {

// Where the sprite's pixel is not the key, the other term; the key's pixels
// stay as they are.
template <TermKind B>
UHR_KERNEL_CLONES
void OverlayRow(const uint32_t* __restrict s, uint32_t* __restrict d, int n, uint32_t key, uint32_t whenOther) {
    for (int i = 0; i < n; ++i) {
        uint32_t sv = s[i];
        uint32_t b = B == TermKind::Value ? whenOther : sv;
        d[i] = (sv & 0xFFFFFFu) == key ? d[i] : b;
    }
}

// The same with the key's pixels taken from elsewhere (a pending copy's source).
template <TermKind B>
UHR_KERNEL_CLONES
void OverlayRowFrom(const uint32_t* __restrict s, const uint32_t* __restrict own, uint32_t* __restrict d, int n,
                    uint32_t key, uint32_t whenOther) {
    for (int i = 0; i < n; ++i) {
        uint32_t sv = s[i];
        uint32_t b = B == TermKind::Value ? whenOther : B == TermKind::Source ? sv : own[i];
        d[i] = (sv & 0xFFFFFFu) == key ? own[i] : b;
    }
}

}  // namespace

void EvaluateOverlayRow(const Keyed& rule, const uint8_t* under, int y, int x0, int n, uint8_t* out) {
    const uint32_t* s =
        reinterpret_cast<const uint32_t*>(rule.source->block.data + static_cast<size_t>(y) * rule.sourceStride) + x0;
    const uint32_t* u = reinterpret_cast<const uint32_t*>(under);
    uint32_t* d = reinterpret_cast<uint32_t*>(out);
    switch (rule.whenOther.kind) {
    case TermKind::Own: OverlayRowFrom<TermKind::Own>(s, u, d, n, rule.key, 0); break;
    case TermKind::Value: OverlayRowFrom<TermKind::Value>(s, u, d, n, rule.key, rule.whenOther.value); break;
    case TermKind::Source: OverlayRowFrom<TermKind::Source>(s, u, d, n, rule.key, 0); break;
    }
}

bool OverlayOntoView(Bitmap& dst, Bitmap& view) {
    if (view.viewOf != &dst || !view.keyed || view.keyed->whenKey.kind != TermKind::Own) return false;
    if (dst.keyed || !dst.store || dst.store.use_count() != 1 || dst.mono()) return false;
    // One overlay a pending copy: the view beneath an earlier one would read
    // the pixels from before it.
    if (dst.pendingOverlay) return false;
    const Keyed& rule = *view.keyed;
    // Other views of the destination keep what they showed.
    dst.EndViewsOnto(&view);
    const RECT shown{view.viewX, view.viewY, view.viewX + view.width, view.viewY + view.height};
    const RECT& at = dst.pendingAt;
    if (dst.pendingFrom && shown.left >= at.left && shown.top >= at.top && shown.right <= at.right &&
        shown.bottom <= at.bottom) {
        // Over a pending copy: kept as the copy's overlay.  The view keeps
        // its rule, over the pending pixels it still reads.
        dst.pendingOverlay = rule;
        dst.overlayAt = shown;
        return true;
    }
    for (int y = 0; y < view.height; ++y) {
        const uint32_t* s =
            reinterpret_cast<const uint32_t*>(rule.source->block.data + static_cast<size_t>(y) * rule.sourceStride);
        uint32_t* d = reinterpret_cast<uint32_t*>(dst.row(view.viewY + y)) + view.viewX;
        if (dst.pendingFrom) {
            // The view shows the pending copy's source: the key's pixels
            // come from there, and the copy is made on the way.
            const uint32_t* own = reinterpret_cast<const uint32_t*>(view.OwnRow(y));
            switch (rule.whenOther.kind) {
            case TermKind::Own: OverlayRowFrom<TermKind::Own>(s, own, d, view.width, rule.key, 0); break;
            case TermKind::Value:
                OverlayRowFrom<TermKind::Value>(s, own, d, view.width, rule.key, rule.whenOther.value);
                break;
            case TermKind::Source: OverlayRowFrom<TermKind::Source>(s, own, d, view.width, rule.key, 0); break;
            }
            continue;
        }
        switch (rule.whenOther.kind) {
        case TermKind::Own: break;  // the view's own pixels onto themselves
        case TermKind::Value: OverlayRow<TermKind::Value>(s, d, view.width, rule.key, rule.whenOther.value); break;
        case TermKind::Source: OverlayRow<TermKind::Source>(s, d, view.width, rule.key, 0); break;
        }
    }
    // The rest of the pending copy around the view's rectangle.
    dst.ResolvePending(&shown);
    // The destination's rectangle now holds the rule's result, so the view
    // shows it as it is.
    view.keyed.reset();
    return true;
}

bool DescribeBlit(Bitmap& dst, Bitmap& src, const Conversion& conversion, uint8_t rop) {
    if (rop != 0xCC && rop != 0x33 && rop != 0x88 && rop != 0xEE) return false;
    if (src.width != dst.width || src.height != dst.height) return false;
    const uint32_t ones = dst.mono() ? 0xFFu : 0xFFFFFFu;

    // The rule of the result, and the source's two terms under it.
    Keyed rule;
    KeyedTerm sKey, sOther;
    if (src.keyed) {
        rule = *src.keyed;
        sKey = rule.whenKey;
        sOther = rule.whenOther;
        // The source's own memory is not the destination's.
        if (rule.UsesOwn()) return false;
        if (src.mono() != dst.mono()) {
            if (!src.mono()) return false;
            // Monochrome to colour: 1 becomes the background colour, 0 the text colour.
            sKey = KeyedTerm{TermKind::Value, sKey.value ? conversion.bg : conversion.fg};
            sOther = KeyedTerm{TermKind::Value, sOther.value ? conversion.bg : conversion.fg};
        }
    } else if (!src.mono() && dst.mono() && rop == 0xCC) {
        // A mask: the source's background colour becomes 1, all else 0.
        if (!src.ForReading()) return false;
        rule.source = src.store;
        rule.sourceStride = src.stride;
        rule.key = conversion.key & 0xFFFFFFu;
        sKey = KeyedTerm{TermKind::Value, 0xFF};
        sOther = KeyedTerm{TermKind::Value, 0x00};
    } else if (dst.keyed && !src.mono() && !dst.mono() && src.defined && src.store == dst.keyed->source) {
        // The key source itself, laid onto a rule over it.
        rule = *dst.keyed;
        sKey = sOther = KeyedTerm{TermKind::Source, 0};
    } else {
        return false;
    }

    // The destination's two terms, where the operation reads it.
    KeyedTerm dKey, dOther;
    if (RopUsesDestination(rop)) {
        if (dst.keyed) {
            if (dst.keyed->source != rule.source || dst.keyed->key != rule.key) return false;
            dKey = dst.keyed->whenKey;
            dOther = dst.keyed->whenOther;
        } else {
            if (!dst.store || !dst.defined || dst.mono()) return false;
            dKey = dOther = KeyedTerm{dst.store == rule.source ? TermKind::Source : TermKind::Own, 0};
        }
    }

    KeyedTerm rKey, rOther;
    if (!Combine(rop, dKey, sKey, ones, rKey) || !Combine(rop, dOther, sOther, ones, rOther)) return false;
    if (dst.mono() && (rKey.kind != TermKind::Value || rOther.kind != TermKind::Value)) return false;

    rule.whenKey = rKey;
    rule.whenOther = rOther;
    dst.EndViewsOnto();
    // Own pixels stay only while the rule reads them.
    if (!rule.UsesOwn()) {
        if (dst.viewOf) dst.DropView();
        if (dst.pendingFrom) dst.DropPending();
        dst.store.reset();
    } else {
        dst.ResolvePending();
    }
    dst.keyed = std::move(rule);
    dst.defined = true;
    return true;
}

}  // namespace gdi
