// BitBlt, PatBlt, StretchBlt, SetPixel, GetPixel.
#include <algorithm>
#include <memory>
#include <vector>

#include "paint.h"
#include "raster.h"

namespace gdi {

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top),
                std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The pieces of `rect` (target coordinates) that the clip allows.
RectList Pieces(const DrawContext& context, const RECT& rect) {
    RectList pieces;
    for (const RECT& c : *context.clip) {
        RECT r = Intersect(rect, c);
        if (!Empty(r)) pieces.push_back(r);
    }
    return pieces;
}

bool CoversAll(const RectList& pieces, const Target& t) {
    return pieces.size() == 1 && pieces[0].left == 0 && pieces[0].top == 0 &&
           pieces[0].right == t.width && pieces[0].bottom == t.height;
}

// The blit proper: destination rectangle (target coordinates) from a source
// target at (sx, sy), or from none.  The destination's bitmap is made ready
// here, since only here is it known whether all of it is overwritten.
bool Blit(DrawContext& dst, RECT rect, const Target* src, int sx, int sy,
          const Conversion& conversion, uint8_t rop) {
    const bool usesS = RopUsesSource(rop);
    if (usesS) {
        if (!src || !src->valid()) return false;
        // Only what the source has can be copied.
        RECT have{rect.left - sx, rect.top - sy, rect.left - sx + src->width, rect.top - sy + src->height};
        RECT cut = Intersect(rect, have);
        sx += cut.left - rect.left;
        sy += cut.top - rect.top;
        rect = cut;
        if (Empty(rect)) return true;
    }
    RectList pieces = Pieces(dst, rect);
    if (pieces.empty()) return true;
    const bool whole = CoversAll(pieces, dst.target);
    std::shared_ptr<PixelStore> prior;  // rows still to be copied in, for a rewrite
    if (Bitmap* b = dst.target.bitmap) {
        Bitmap* from = src ? src->bitmap : nullptr;
        if (whole && from && from != b && sx == 0 && sy == 0 && from->width == b->width &&
            from->height == b->height) {
            // A copy of a whole bitmap onto another: share the memory.
            if (rop == 0xCC && from->bitsPixel == b->bitsPixel) {
                b->ShareFrom(*from);
                return true;
            }
            // The passes of a transparent blit: kept as a rule (keyed.h).
            if (DescribeBlit(*b, *from, conversion, rop)) return true;
        }
        if (whole && from && from != b && rop == 0xCC && !from->mono() && !b->mono() && !from->keyed &&
            !from->viewOf && from->store && from->defined && src->base == from->base()) {
            // A rectangle of a colour bitmap copied onto the whole of another:
            // a view until either is written (Bitmap::StartView).
            const int vx = sx - rect.left, vy = sy - rect.top;
            if (vx >= 0 && vy >= 0 && vx + b->width <= from->width && vy + b->height <= from->height) {
                if (!b->ForWriting(true)) return false;
                b->StartView(*from, vx, vy);
                return true;
            }
        }
        if (!whole && from && from != b && rop == 0xCC && !from->mono() && !b->mono() && !from->keyed &&
            !from->viewOf && !from->pendingFrom && from->store && from->defined && src->base == from->base() &&
            !b->keyed && !b->viewOf && b->store && b->defined && b->store.use_count() == 1 && pieces.size() == 1 &&
            EqualRect(&pieces[0], &rect)) {
            // A rectangle of a colour bitmap onto part of another: a pending
            // copy, made by whatever next reads or writes either
            // (Bitmap::StartPending).
            b->EndViewsOnto();
            // A pending copy the new one covers is never made.
            const RECT& old = b->pendingAt;
            if (b->pendingFrom && old.left >= rect.left && old.top >= rect.top && old.right <= rect.right &&
                old.bottom <= rect.bottom) {
                b->DropPending();
            }
            b->ResolvePending();
            b->StartPending(*from, rect, sx, sy);
            return true;
        }
        if (whole && RopUsesDestination(rop)) prior = b->TakeForRewrite();
        if (!prior && !b->ForWriting(whole && !RopUsesDestination(rop))) return false;
        dst.target = TargetOf(*dst.dc);
    }
    Paint paint;
    const Paint* pattern = nullptr;
    if (RopUsesPattern(rop)) {
        // Without a brush the pattern is black, so PATCOPY still does something defined.
        if (!BrushPaint(dst, dst.dc->state.brush, paint)) paint = SolidPaint(dst, RGB(0, 0, 0));
        pattern = &paint;
    }
    const uint8_t* before = prior ? prior->block.data : nullptr;
    for (const RECT& piece : pieces) {
        RasterRect(dst.target, piece, pattern, src, sx + piece.left - rect.left,
                   sy + piece.top - rect.top, conversion, rop, before);
    }
    EndDraw(dst, rect);
    return true;
}

// A SRCCOPY of a rectangle inside a pending copy with an overlay (the
// animation step's composition square onto the screen): the rows come from
// the pending source and the overlay's rule, and the bitmap with the pending
// copy is left as it is.  False when the copy was made on the way after all.
bool CopyPendingOut(DrawContext& dst, const RECT& rect, Bitmap& from, int sx, int sy) {
    const RectList pieces = Pieces(dst, rect);
    if (Bitmap* b = dst.target.bitmap) {
        if (!pieces.empty() && !b->ForWriting(CoversAll(pieces, dst.target))) return false;
        dst.target = TargetOf(*dst.dc);
        // Making the destination ready may have made the copy.
        if (!from.pendingOverlay) return false;
    }
    const Target& t = dst.target;
    for (const RECT& piece : pieces) {
        const int x0 = sx + piece.left - rect.left, x1 = x0 + piece.right - piece.left;
        for (int y = piece.top; y < piece.bottom; ++y) {
            from.PendingRow(sy + y - rect.top, x0, x1, t.row8(y) + static_cast<size_t>(piece.left) * 4);
        }
    }
    EndDraw(dst, rect);
    return true;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL BitBlt(HDC destination, int x, int y, int width, int height,
            HDC source, int sourceX, int sourceY, DWORD rop) {
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    DrawContext dst;
    if (!BeginDraw(destination, dst, Access::Deferred)) return Lookup<Dc>(destination) ? TRUE : FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    RECT rect{dst.X(x), dst.Y(y), dst.X(x) + width, dst.Y(y) + height};
    if (!RopUsesSource(code)) return Blit(dst, rect, nullptr, 0, 0, Conversion{}, code) ? TRUE : FALSE;

    DrawContext src;
    if (!BeginDraw(source, src, Access::Source)) return FALSE;
    if (src.target.keyed && src.target.bitmap == dst.target.bitmap) {
        // Within one described bitmap: its rows are written as they are read.
        if (!src.target.bitmap->Materialise()) return FALSE;
        src.target = TargetOf(*src.dc);
    }
    if (Bitmap* from = src.target.bitmap; from && from->pendingFrom) {
        // From a bitmap with a pending copy: a view of a rectangle inside the
        // copy onto the whole of a colour bitmap, or else the copy is made now.
        Bitmap* b = dst.target.bitmap;
        const RECT want{src.X(sourceX), src.Y(sourceY), src.X(sourceX) + width, src.Y(sourceY) + height};
        const RECT all{0, 0, b ? b->width : 0, b ? b->height : 0};
        const RECT& at = from->pendingAt;
        const RectList pieces = Pieces(dst, rect);
        // Not through an overlay: a view reads the pixels beneath it.
        if (b && b != from && !from->pendingOverlay && code == 0xCC && !b->mono() && EqualRect(&rect, &all) &&
            pieces.size() == 1 &&
            EqualRect(&pieces[0], &all) && want.left >= at.left && want.top >= at.top && want.right <= at.right &&
            want.bottom <= at.bottom) {
            if (!b->ForWriting(true)) return FALSE;
            b->StartView(*from, want.left, want.top);
            return TRUE;
        }
        if (from->pendingOverlay && b != from && b != from->pendingFrom && code == 0xCC &&
            !dst.target.mono && want.left >= at.left && want.top >= at.top && want.right <= at.right &&
            want.bottom <= at.bottom && CopyPendingOut(dst, rect, *from, want.left, want.top)) {
            return TRUE;
        }
        from->ResolvePending();
        src.target = TargetOf(*src.dc);
    }
    if (Bitmap* view = src.target.bitmap; view && view->viewOf && view->viewOf == dst.target.bitmap) {
        // A view copied back onto the rectangle it shows, whole and unclipped:
        // only the pixels its rule changes are written.
        const RECT shown{view->viewX, view->viewY, view->viewX + view->width, view->viewY + view->height};
        const RectList pieces = Pieces(dst, rect);
        if (code == 0xCC && src.X(sourceX) == 0 && src.Y(sourceY) == 0 && pieces.size() == 1 &&
            EqualRect(&pieces[0], &shown) && EqualRect(&rect, &shown) && OverlayOntoView(*dst.target.bitmap, *view)) {
            return TRUE;
        }
        // Any other write to the bitmap it shows: the view's pixels first.
        view->MaterialiseView();
        src.target = TargetOf(*src.dc);
    }
    Conversion conversion;
    conversion.key = ToPixel(src.dc->state.bkColour);
    conversion.fg = ToPixel(dst.dc->state.textColour);
    conversion.bg = ToPixel(dst.dc->state.bkColour);
    return Blit(dst, rect, &src.target, src.X(sourceX), src.Y(sourceY), conversion, code) ? TRUE : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    if (RopUsesSource(code)) return FALSE;
    return BitBlt(dc, x, y, width, height, 0, 0, 0, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height,
                HDC source, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                DWORD rop) {
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    if (!RopUsesSource(code) || (width == sourceWidth && height == sourceHeight)) {
        return BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rop);
    }
    DrawContext dst, src;
    if (!BeginDraw(destination, dst, Access::Deferred) || !BeginDraw(source, src, Access::Read)) return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
    // Negative sizes mirror; the source is sampled into a scratch surface of
    // the destination's size (stretch.cpp), then blitted.
    bool mirrorX = (width < 0) != (sourceWidth < 0);
    bool mirrorY = (height < 0) != (sourceHeight < 0);
    int dw = std::abs(width), dh = std::abs(height);
    int sw = std::abs(sourceWidth), sh = std::abs(sourceHeight);
    int dx = width < 0 ? x + width + 1 : x;
    int dy = height < 0 ? y + height + 1 : y;
    int sx0 = src.X(sourceWidth < 0 ? sourceX + sourceWidth + 1 : sourceX);
    int sy0 = src.Y(sourceHeight < 0 ? sourceY + sourceHeight + 1 : sourceY);
    // Only what the clip lets through is sampled.
    const RECT rect{dst.X(dx), dst.Y(dy), dst.X(dx) + dw, dst.Y(dy) + dh};
    const RECT shown = Intersect(rect, dst.clipBox);
    if (Empty(shown)) return TRUE;
    const RECT part{shown.left - rect.left, shown.top - rect.top, shown.right - rect.left, shown.bottom - rect.top};
    std::vector<uint8_t> pixels;
    Target t = StretchSource(src.target, sx0, sy0, sw, sh, dw, dh, part, mirrorX, mirrorY, dst.dc->state.stretchMode,
                             pixels);
    Conversion conversion;
    conversion.key = ToPixel(src.dc->state.bkColour);
    conversion.fg = ToPixel(dst.dc->state.textColour);
    conversion.bg = ToPixel(dst.dc->state.bkColour);
    return Blit(dst, shown, &t, 0, 0, conversion, code) ? TRUE : FALSE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    DrawContext context;
    if (!BeginDraw(dc, context)) return 0xFFFFFFFF;
    int tx = context.X(x), ty = context.Y(y);
    if (!RectsContain(*context.clip, tx, ty)) return 0xFFFFFFFF;
    const Target& t = context.target;
    COLORREF result;
    if (t.mono) {
        uint8_t v = ToMono(ToPixel(colour));
        t.row8(ty)[tx] = v;
        result = v ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else {
        t.row32(ty)[tx] = ToPixel(colour);
        result = colour & 0xFFFFFF;
    }
    EndDraw(context, RECT{tx, ty, tx + 1, ty + 1});
    return result;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DrawContext context;
    if (!BeginDraw(dc, context, Access::Read)) return 0xFFFFFFFF;
    int tx = context.X(x), ty = context.Y(y);
    if (!RectsContain(*context.clip, tx, ty)) return 0xFFFFFFFF;
    const Target& t = context.target;
    if (t.mono) return t.row8(ty)[tx] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return ToColorRef(t.row32(ty)[tx]);
}
