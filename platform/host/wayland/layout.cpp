// Rectangles for the wayland driver: the union of the outputs' layout, the
// parts of a window that no window above it covers, the damage a buffer
// still lacks.
#include <algorithm>

#include "wayland_driver.h"

namespace host::wayland {

bool Empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return Empty(r) ? Rect{} : r;
}

Rect Union(const std::vector<Rect>& rects) {
    Rect u{};
    bool any = false;
    for (const Rect& r : rects) {
        if (Empty(r)) continue;
        if (!any) {
            u = r;
            any = true;
            continue;
        }
        u = Rect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                 std::max(u.bottom, r.bottom)};
    }
    return u;
}

std::vector<Rect> Subtract(const Rect& r, const std::vector<Rect>& holes) {
    std::vector<Rect> pieces;
    if (!Empty(r)) pieces.push_back(r);
    for (const Rect& hole : holes) {
        if (Empty(hole)) continue;
        std::vector<Rect> next;
        for (const Rect& p : pieces) {
            Rect h = Intersect(p, hole);
            if (Empty(h)) {
                next.push_back(p);
                continue;
            }
            // Above and below the hole across the whole piece, then left and
            // right of it within the hole's rows.
            if (p.top < h.top) next.push_back(Rect{p.left, p.top, p.right, h.top});
            if (h.bottom < p.bottom) next.push_back(Rect{p.left, h.bottom, p.right, p.bottom});
            if (p.left < h.left) next.push_back(Rect{p.left, h.top, h.left, h.bottom});
            if (h.right < p.right) next.push_back(Rect{h.right, h.top, p.right, h.bottom});
        }
        pieces = std::move(next);
    }
    return pieces;
}

void AddDamage(std::vector<Rect>& damage, const Rect& r) {
    if (Empty(r)) return;
    // Beyond this many the list costs more to walk than the pixels its
    // bounds add cost to copy (a step of the saver changes a few bands).
    constexpr size_t kMost = 16;
    for (const Rect& d : damage)
        if (d.left <= r.left && d.top <= r.top && d.right >= r.right && d.bottom >= r.bottom) return;
    damage.push_back(r);
    if (damage.size() > kMost) damage = {Union(damage)};
}

}  // namespace host::wayland
