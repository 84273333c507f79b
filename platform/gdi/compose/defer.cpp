// Which blits are deferred, and how each is described (state.h):
//   - a copy of a whole bitmap onto another shares its pixels;
//   - the transparent blit's whole-bitmap passes are rules (rules.h);
//   - a rectangle of a colour bitmap copied onto the whole of another is a
//     patch over all of it (a view), onto part of another a patch there;
//   - a view under a rule whose key keeps the pixels beneath, copied back
//     where it came from, writes only the rule's other pixels in place, or,
//     over a patch, stays that rule over the patch (the animation step's
//     composition square: copied to the screen, it reads background and
//     clock and writes the screen in one pass).
#include <algorithm>
#include <cstring>
#include <vector>

#include "runs.h"
#include "state.h"

#ifndef UHR_DEFERRED_GDI
#define UHR_DEFERRED_GDI 1
#endif

namespace gdi::compose {

namespace {

bool deferring = UHR_DEFERRED_GDI;

}  // namespace

void SetDeferral(bool on) { deferring = on && UHR_DEFERRED_GDI; }
bool Deferring() { return deferring; }

#if UHR_DEFERRED_GDI

namespace {

using Kind = Term::Kind;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Where the pixels of `area` of `s` are stored as they read: in `from` at
// (x, y).  False when a rule lies over them, or they are partly a patch's.
bool StoredPlace(PixelState& s, const RECT& area, PixelState*& from, int& x, int& y) {
    if (s.rule && Meets(s.ruleAt, area)) return false;
    if (s.patch && Meets(s.patch->at, area)) {
        if (!Within(area, s.patch->at)) return false;
        from = s.patch->from;
        x = s.patch->x + area.left - s.patch->at.left;
        y = s.patch->y + area.top - s.patch->at.top;
        return true;
    }
    if (!s.store || !s.defined) return false;
    from = &s;
    x = area.left;
    y = area.top;
    return true;
}

void Share(PixelState& d, const PixelState& s) {
    Detach(d);
    d.DropPatch();
    d.store = s.store;
    d.rule = s.rule;
    d.ruleAt = s.ruleAt;
    d.defined = true;
}

// The passes of a transparent blit, whole bitmap onto whole bitmap: true when
// the destination is now the rule of the result.
bool Describe(PixelState& d, PixelState& s, const Conversion& conversion, uint8_t rop) {
    if (rop != 0xCC && rop != 0x33 && rop != 0x88 && rop != 0xEE) return false;
    const uint32_t ones = d.mono ? 0xFFu : 0xFFFFFFu;

    // The rule of the result, and the source's two terms under it.
    Rule rule;
    Term sKey, sOther;
    if (s.rule) {
        // Not an overlay; and the source's own pixels are not the destination's.
        if (!Same(s.ruleAt, s.All()) || s.rule->UsesOwn()) return false;
        rule = *s.rule;
        sKey = rule.whenKey;
        sOther = rule.whenOther;
        if (s.mono != d.mono) {
            if (!s.mono) return false;
            // Monochrome to colour: 1 becomes the background colour, 0 the text colour.
            sKey = Term{Kind::Value, sKey.value ? conversion.bg : conversion.fg};
            sOther = Term{Kind::Value, sOther.value ? conversion.bg : conversion.fg};
        }
    } else if (!s.mono && d.mono && rop == 0xCC) {
        // A mask: the source's background colour becomes 1, all else 0.
        if (!Resolve(s, Access::Read)) return false;
        rule.source = s.store;
        rule.sourceStride = s.stride;
        rule.width = s.width;
        rule.height = s.height;
        rule.key = conversion.key & 0xFFFFFFu;
        sKey = Term{Kind::Value, 0xFF};
        sOther = Term{Kind::Value, 0x00};
    } else if (d.rule && !s.mono && !d.mono && s.Plain() && s.defined && s.store == d.rule->source) {
        // The key source itself, laid onto a rule over it.
        rule = *d.rule;
        sKey = sOther = Term{Kind::Source, 0};
    } else {
        return false;
    }

    // The destination's two terms, where the operation reads it.
    Term dKey, dOther;
    if (RopUsesDestination(rop)) {
        if (d.rule) {
            if (!Same(d.ruleAt, d.All()) || d.rule->source != rule.source || d.rule->key != rule.key) return false;
            dKey = d.rule->whenKey;
            dOther = d.rule->whenOther;
        } else {
            if (!d.store || !d.defined || d.mono) return false;
            dKey = dOther = Term{d.store == rule.source && !d.patch ? Kind::Source : Kind::Own, 0};
        }
    }

    Term rKey, rOther;
    if (!Combine(rop, dKey, sKey, ones, rKey) || !Combine(rop, dOther, sOther, ones, rOther)) return false;
    if (d.mono && (rKey.kind != Kind::Value || rOther.kind != Kind::Value)) return false;

    rule.whenKey = rKey;
    rule.whenOther = rOther;
    Detach(d);
    // The pixels beneath stay only while the rule reads them.
    if (!rule.UsesOwn()) {
        d.DropPatch();
        d.store.reset();
    }
    d.rule = std::move(rule);
    d.ruleAt = d.All();
    d.defined = true;
    return true;
}

// A rectangle of `s` onto the whole of `d`: `d` shows it until either changes.
Deferred View(PixelState& d, PixelState& s, const RECT& want) {
    PixelState* from = nullptr;
    int x = 0, y = 0;
    if (!StoredPlace(s, want, from, x, y) || from == &d) return Deferred::No;
    if (!ClaimForView(d)) return Deferred::Failed;
    d.SetPatch(Patch{from, d.All(), x, y});
    return Deferred::Yes;
}

// What `d` shows within its patch but outside `rect` (the rule over it
// included) made into its own pixels, and both dropped: the rest is about to
// be replaced.
void MakeOutside(PixelState& d, const RECT& rect) {
    const RECT a = d.patch->at;
    d.store->log.Unknown(a);
    std::vector<uint32_t> row(static_cast<size_t>(a.right - a.left));
    const auto make = [&](int y, int x0, int x1) {
        if (x0 >= x1) return;
        const uint8_t* made = d.MakeRow(y, x0, x1 - x0, reinterpret_cast<uint8_t*>(row.data()));
        std::memmove(d.Row(y) + static_cast<size_t>(x0) * 4, made, static_cast<size_t>(x1 - x0) * 4);
    };
    for (int y = a.top; y < a.bottom; ++y) {
        if (y < rect.top || y >= rect.bottom) {
            make(y, a.left, a.right);
        } else {
            make(y, a.left, std::min(a.right, rect.left));
            make(y, std::max(a.left, rect.right), a.right);
        }
    }
    d.rule.reset();
    d.DropPatch();
}

// A rectangle of `s` onto part of `d`, unclipped: made when either changes or
// `d` is read.
Deferred Pending(PixelState& d, PixelState& s, const RECT& rect, const RECT& want) {
    // A patch the new one covers is never made, nor the rule laid over it
    // (the next step's square over the last one's composition); of one it
    // covers in part (the squares are cut at the background's edges) only
    // the part it leaves out is made.
    const bool covered = d.patch && Within(d.patch->at, rect);
    const bool partly = d.rule && !(covered && Within(d.ruleAt, d.patch->at));
    if (partly && !(d.patch && Within(d.ruleAt, d.patch->at))) return Deferred::No;
    if (!d.store || !d.defined || d.store.use_count() != 1) return Deferred::No;
    PixelState* from = nullptr;
    int x = 0, y = 0;
    if (!StoredPlace(s, want, from, x, y) || from == &d) return Deferred::No;
    Detach(d);
    if (partly) {
        MakeOutside(d, rect);
    } else if (covered) {
        d.rule.reset();
        d.DropPatch();
    }
    d.MakePatch();
    d.SetPatch(Patch{from, rect, x, y});
    return Deferred::Yes;
}

// A view under a rule that keeps the pixels beneath where the key is, copied
// whole onto the rectangle whose pixels it shows.
Deferred Overlay(PixelState& d, PixelState& s, const RECT& rect) {
    if (!s.rule || !s.patch || !Same(s.ruleAt, s.All()) || !Same(s.patch->at, s.All()) ||
        s.rule->whenKey.kind != Kind::Own || d.rule || d.mono) {
        return Deferred::No;
    }
    PixelState* from = nullptr;
    int x = 0, y = 0;
    if (!StoredPlace(d, rect, from, x, y) || from != s.patch->from || x != s.patch->x || y != s.patch->y) {
        return Deferred::No;
    }
    if (from != &d) {
        // Over a patch of the same pixels: the rule stays, laid over it.
        Detach(d);
        d.rule = *s.rule;
        d.ruleAt = rect;
        return Deferred::Yes;
    }
    if (d.store.use_count() != 1) return Deferred::No;
    // Onto the pixels themselves: only the rule's other pixels are written,
    // and the view then shows them as they are.
    Detach(d, &s);
    Changed(*d.store, rect);
    OverlayRule(*s.rule, d.Row(rect.top) + static_cast<size_t>(rect.left) * 4, d.stride);
    s.rule.reset();
    return Deferred::Yes;
}

}  // namespace

Deferred Defer(const BlitCall& call) {
    if (!deferring || !call.src || call.src == &call.dst) return Deferred::No;
    PixelState& d = *call.dst.pixels;
    PixelState& s = *call.src->pixels;
    // What is drawn: the whole destination, or the one unclipped rectangle.
    RECT r = call.rect;
    int sx = call.sx, sy = call.sy;
    if (call.whole) {
        sx -= r.left;
        sy -= r.top;
        r = d.All();
    }
    if (call.whole && sx == 0 && sy == 0 && s.width == d.width && s.height == d.height) {
        if (call.rop == 0xCC && s.mono == d.mono && !s.patch && (s.defined || s.rule)) {
            Share(d, s);
            return Deferred::Yes;
        }
        if (Describe(d, s, call.conversion, call.rop)) return Deferred::Yes;
    }
    if (call.rop != 0xCC || s.mono || d.mono) return Deferred::No;
    const RECT want{sx, sy, sx + r.right - r.left, sy + r.bottom - r.top};
    if (call.whole) return View(d, s, want);
    if (call.pieces.size() != 1 || !Same(call.pieces[0], r)) return Deferred::No;
    if (sx == 0 && sy == 0 && r.right - r.left == s.width && r.bottom - r.top == s.height) {
        if (Deferred done = Overlay(d, s, r); done != Deferred::No) return done;
    }
    return Pending(d, s, r, want);
}

#else

Deferred Defer(const BlitCall&) { return Deferred::No; }

#endif

}  // namespace gdi::compose
