// BitBlt, PatBlt, StretchBlt, SetPixel, GetPixel.
#include <algorithm>
#include <memory>
#include <vector>

#include "compose/compose.h"
#include "compose/screen/screen.h"
#include "paint.h"
#include "gdi_internal.h"
#include "raster/drawlog.h"
#include "raster/raster.h"

namespace gdi {

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top),
                std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The pieces of `rect` (target coordinates) that the clip allows, in a list
// kept from one blit to the next (a blit never runs inside another), so that
// a blit allocates nothing.
const RectList& Pieces(const DrawContext& context, const RECT& rect) {
    static RectList& pieces = *new RectList;
    pieces.clear();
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

// A blit's source: a bitmap, whose rows are asked for once the destination
// is ready (compose.h), or rows as they are (the screen, a stretch's samples).
struct BlitSource {
    Bitmap* bitmap = nullptr;
    RowSource rows;
};

BlitSource SourceOf(const Target& t) {
    BlitSource source;
    source.bitmap = t.bitmap;
    source.rows.base = t.base;
    source.rows.stride = t.stride;
    source.rows.width = t.width;
    source.rows.height = t.height;
    source.rows.mono = t.mono;
    return source;
}

// The blit proper: destination rectangle (target coordinates) from a source
// at (sx, sy), or from none.  The destination is made ready here, since only
// here is it known whether all of it is overwritten; the source after it, so
// that its rows are read as they are once the destination is being written.
bool Blit(DrawContext& dst, RECT rect, BlitSource* src, int sx, int sy, const Conversion& conversion,
          uint8_t rop) {
    const bool usesS = RopUsesSource(rop);
    if (!usesS) src = nullptr;
    if (usesS) {
        if (!src || src->rows.width <= 0 || src->rows.height <= 0) return false;
        // Only what the source has can be copied.
        RECT have{rect.left - sx, rect.top - sy, rect.left - sx + src->rows.width,
                  rect.top - sy + src->rows.height};
        RECT cut = Intersect(rect, have);
        sx += cut.left - rect.left;
        sy += cut.top - rect.top;
        rect = cut;
        if (Empty(rect)) return true;
    }
    const RectList& pieces = Pieces(dst, rect);
    if (pieces.empty()) return true;
    const bool whole = CoversAll(pieces, dst.target);
    std::shared_ptr<const uint8_t> prior;  // rows still to be copied in, for a rewrite
    Bitmap* from = src ? src->bitmap : nullptr;
    // A plain copy of a bitmap onto the screen, which may know what is there.
    const bool toScreen = dst.target.screen && from && rop == 0xCC && pieces.size() == 1;
    const int px = sx + pieces[0].left - rect.left, py = sy + pieces[0].top - rect.top;
    if (toScreen && compose::CopyToScreen(dst.target, pieces[0], *from, px, py)) return true;
    if (dst.target.screen) compose::ReadyScreen(rect);
    if (Bitmap* b = dst.target.bitmap) {
        switch (compose::Defer(compose::BlitCall{*b, from, rect, pieces, whole, sx, sy, conversion, rop})) {
        case compose::Deferred::Yes: return true;
        case compose::Deferred::Failed: return false;
        case compose::Deferred::No: break;
        }
        // A bitmap blitted onto itself is its own source: its pixels stay
        // where they are until written.
        const bool usesD = RopUsesDestination(rop) || from == b;
        if (whole && usesD && from != b) prior = compose::TakeForRewrite(*b);
        if (!prior && !compose::Resolve(*b, whole && !usesD ? compose::Access::Overwrite : compose::Access::Write)) {
            return false;
        }
        dst.target = TargetOf(*dst.dc);
    }
    if (from && !compose::SourceRows(*from, src->rows)) return false;
    Paint paint;
    const Paint* pattern = nullptr;
    if (RopUsesPattern(rop)) {
        // Without a brush the pattern is black, so PATCOPY still does something defined.
        if (!BrushPaint(dst, dst.dc->state.brush, paint)) paint = SolidPaint(dst, RGB(0, 0, 0));
        pattern = &paint;
    }
    const uint8_t* before = prior.get();
    for (const RECT& piece : pieces) {
        RasterRect(dst.target, piece, pattern, src ? &src->rows : nullptr, sx + piece.left - rect.left,
                   sy + piece.top - rect.top, conversion, rop, before);
    }
    EndDraw(dst, rect);
    if (toScreen) compose::CopiedToScreen(pieces[0], *from, px, py);
    return true;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL BitBlt(HDC destination, int x, int y, int width, int height,
            HDC source, int sourceX, int sourceY, DWORD rop) {
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    DrawContext dst;
    if (!BeginDraw(destination, dst, Use::Blit)) return Lookup<Dc>(destination) ? TRUE : FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    RECT rect{dst.X(x), dst.Y(y), dst.X(x) + width, dst.Y(y) + height};
    if (!RopUsesSource(code)) return Blit(dst, rect, nullptr, 0, 0, Conversion{}, code) ? TRUE : FALSE;

    DrawContext src;
    if (!BeginDraw(source, src, Use::Blit)) return FALSE;
    if (src.target.screen) compose::ReadyScreen(src.clipBox);
    BlitSource from = SourceOf(src.target);
    Conversion conversion;
    conversion.key = ToPixel(src.dc->state.bkColour);
    conversion.fg = ToPixel(dst.dc->state.textColour);
    conversion.bg = ToPixel(dst.dc->state.bkColour);
    return Blit(dst, rect, &from, src.X(sourceX), src.Y(sourceY), conversion, code) ? TRUE : FALSE;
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
    if (!BeginDraw(destination, dst, Use::Blit) || !BeginDraw(source, src, Use::Read)) return FALSE;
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
    const Target t = StretchSource(src.target, sx0, sy0, sw, sh, dw, dh, part, mirrorX, mirrorY,
                                   dst.dc->state.stretchMode, pixels);
    BlitSource samples = SourceOf(t);
    Conversion conversion;
    conversion.key = ToPixel(src.dc->state.bkColour);
    conversion.fg = ToPixel(dst.dc->state.textColour);
    conversion.bg = ToPixel(dst.dc->state.bkColour);
    return Blit(dst, shown, &samples, 0, 0, conversion, code) ? TRUE : FALSE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    DrawContext context;
    if (!BeginDraw(dc, context)) return 0xFFFFFFFF;
    int tx = context.X(x), ty = context.Y(y);
    if (!RectsContain(*context.clip, tx, ty)) return 0xFFFFFFFF;
    const Target& t = context.target;
    if (t.log) t.log->Unknown(RECT{tx, ty, tx + 1, ty + 1});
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
    if (!BeginDraw(dc, context, Use::Read)) return 0xFFFFFFFF;
    int tx = context.X(x), ty = context.Y(y);
    if (!RectsContain(*context.clip, tx, ty)) return 0xFFFFFFFF;
    const Target& t = context.target;
    if (t.mono) return t.row8(ty)[tx] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return ToColorRef(t.row32(ty)[tx]);
}
