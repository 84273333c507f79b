// Configure mode: each of the platform's visible top-level windows (the
// configuration dialog, the change-password dialog, a message box, the help
// window) is an xdg_toplevel of its own size, and a popup menu a subsurface
// of the window it belongs to, at its place against that window.  The
// platform draws every pixel of them, frame and caption included, so the
// compositor is asked for no decorations of its own; an owned window names
// its owner as its parent, so that compositors float it and keep it above.
// A window's fixed size (its least and largest the same) tells tiling
// compositors to float it at that size rather than fit it into a tile.
//
// The compositor places the windows where it likes: input is mapped through
// the surface it arrives on.  So that each window has all of its own pixels,
// one the platform puts over another (a dialog over its owner) is moved on
// the platform's screen to where it covers none, where there is room; where
// there is none, each surface shows only the parts of its window that no
// window above covers (a covered part keeps what the window showed before),
// so no window shows another's pixels.
#include <wayland-client.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "wayland_driver.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace host::wayland {

const xdg_surface_listener& XdgSurfaceListener();
const xdg_toplevel_listener& ToplevelListener();

namespace {

int Side(int pixels, const View& v) { return std::max(1, pixels) * v.scale / v.bufferScale; }

}  // namespace

void WaylandDriver::ChooseScale(View& v) const {
    // The primary output's scale, or UHR_SCALE: a platform pixel is N x N
    // buffer pixels, at the output's buffer scale where N is a multiple.
    int outputScale = 1;
    for (const auto& o : outputs_)
        if (o->done) {
            outputScale = std::max(1, o->scale);
            break;
        }
    v.scale = fixedScale_ ? fixedScale_ : outputScale;
    v.bufferScale = v.scale % outputScale == 0 ? outputScale : 1;
}

View* WaylandDriver::MakeToplevel(const TopLevel& t) {
    auto view = std::make_unique<View>();
    View& v = *view;
    v.driver = this;
    v.id = t.id;
    v.rect = t.rect;
    ChooseScale(v);
    v.surface = wl_compositor_create_surface(compositor_);
    v.xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, v.surface);
    xdg_surface_add_listener(v.xdgSurface, &XdgSurfaceListener(), &v);
    v.toplevel = xdg_surface_get_toplevel(v.xdgSurface);
    xdg_toplevel_add_listener(v.toplevel, &ToplevelListener(), &v);
    xdg_toplevel_set_title(v.toplevel, settings_.title.c_str());
    xdg_toplevel_set_app_id(v.toplevel, "uhr");
    if (decorations_) {
        v.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_, v.toplevel);
        zxdg_toplevel_decoration_v1_set_mode(v.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    for (auto& owner : views_)
        if (owner->id == t.owner && owner->toplevel) {
            v.parent = owner.get();
            xdg_toplevel_set_parent(v.toplevel, owner->toplevel);
        }
    SizeToplevel(v);
    wl_surface_set_buffer_scale(v.surface, v.bufferScale);
    wl_surface_commit(v.surface);
    views_.push_back(std::move(view));
    return &v;
}

void WaylandDriver::SizeToplevel(View& v) {
    int w = Side(v.rect.right - v.rect.left, v), h = Side(v.rect.bottom - v.rect.top, v);
    xdg_toplevel_set_min_size(v.toplevel, w, h);
    xdg_toplevel_set_max_size(v.toplevel, w, h);
    xdg_surface_set_window_geometry(v.xdgSurface, 0, 0, w, h);
}

View* WaylandDriver::MakeMenu(const TopLevel& t, View* owner) {
    auto view = std::make_unique<View>();
    View& v = *view;
    v.driver = this;
    v.id = t.id;
    v.rect = t.rect;
    v.menu = true;
    v.parent = owner;
    v.scale = owner->scale;
    v.bufferScale = owner->bufferScale;
    v.surface = wl_compositor_create_surface(compositor_);
    // A menu takes no input of its own beyond the pointer's: the keyboard
    // stays with its window.
    v.subsurface = wl_subcompositor_get_subsurface(subcompositor_, v.surface, owner->surface);
    wl_subsurface_set_desync(v.subsurface);
    wl_surface_set_buffer_scale(v.surface, v.bufferScale);
    v.configured = true;
    views_.push_back(std::move(view));
    PlaceMenu(v);
    return &v;
}

void WaylandDriver::PlaceMenu(View& v) {
    if (!v.parent) return;
    const View& p = *v.parent;
    wl_subsurface_set_position(v.subsurface, (v.rect.left - p.rect.left) * p.scale / p.bufferScale,
                               (v.rect.top - p.rect.top) * p.scale / p.bufferScale);
    // A subsurface's place comes with its parent's next commit.
    wl_surface_commit(p.surface);
    if (ReadyBuffers(v, (v.rect.right - v.rect.left) * v.scale, (v.rect.bottom - v.rect.top) * v.scale))
        PresentView(v, {v.rect});
}

void WaylandDriver::ToplevelConfigured(View& v, bool) {
    // The size is the window's own, whatever the compositor suggests.
    if (!ReadyBuffers(v, (v.rect.right - v.rect.left) * v.scale, (v.rect.bottom - v.rect.top) * v.scale)) return;
    PresentView(v, {v.rect});
}

void WaylandDriver::ToplevelClose(View& v) {
    Event c;
    c.kind = EventKind::CloseRequest;
    // The compositor's close of a window is that window's system menu's.
    c.window = v.id;
    Push(c);
}

void WaylandDriver::ArrangeTopLevels(const std::vector<TopLevel>& topFirst) {
    if (saver_ || !display_) return;
    // Windows that went away (a menu before the window it belongs to).
    auto kept = [&](const View& v) {
        return std::any_of(topFirst.begin(), topFirst.end(), [&](const TopLevel& t) { return t.id == v.id; });
    };
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = views_.begin(); it != views_.end();) {
            bool menu = (*it)->menu;
            if (kept(**it) || (pass == 0 && !menu)) {
                ++it;
                continue;
            }
            DestroyView(**it);
            it = views_.erase(it);
        }
    uint32_t active = 0;
    for (const TopLevel& t : topFirst)
        if (t.active) active = t.id;
    // Bottom first, so that an owner is there before what it owns.
    for (auto t = topFirst.rbegin(); t != topFirst.rend(); ++t) {
        auto found = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v->id == t->id; });
        if (found == views_.end()) {
            if (t->menu) {
                View* owner = nullptr;
                for (auto& v : views_)
                    if (!v->menu && (v->id == t->owner || (!t->owner && v->id == active))) owner = v.get();
                if (owner) MakeMenu(*t, owner);
                else MakeToplevel(*t);
            } else {
                MakeToplevel(*t);
            }
            continue;
        }
        View& v = **found;
        Rect before = v.rect;
        v.rect = t->rect;
        bool resized = before.right - before.left != v.rect.right - v.rect.left ||
                       before.bottom - before.top != v.rect.bottom - v.rect.top;
        bool moved = before.left != v.rect.left || before.top != v.rect.top;
        if (!resized && !moved) continue;
        // Its buffers hold the window's old place on the screen: drawn anew.
        for (Buffer& b : v.buffers) b.stale = {v.rect};
        if (v.menu) {
            PlaceMenu(v);
        } else if (resized) {
            SizeToplevel(v);
            ToplevelConfigured(v, false);
        }
    }
    order_.clear();
    for (size_t i = 0; i < topFirst.size(); ++i) order_[topFirst[i].id] = i;
    SpreadOut(topFirst);
    VisibleParts();
    // What each window shows now: the platform drew it already.
    for (auto& v : views_) PresentView(*v, {v->rect});
    wl_display_flush(display_);
}

std::optional<Rect> FreePlace(const Rect& window, const std::vector<Rect>& taken, const Rect& screen) {
    const int w = window.right - window.left, h = window.bottom - window.top;
    if (w > screen.right - screen.left || h > screen.bottom - screen.top) return std::nullopt;
    // First fit, row by row: the candidates are the screen's corner and the
    // edges of what is taken (a free place that fits always touches them).
    std::vector<int> xs{screen.left}, ys{screen.top};
    for (const Rect& t : taken) {
        xs.push_back(t.right);
        ys.push_back(t.bottom);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (int y : ys)
        for (int x : xs) {
            Rect r{x, y, x + w, y + h};
            if (r.right > screen.right || r.bottom > screen.bottom) continue;
            if (std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return !Empty(Intersect(r, t)); }))
                return r;
        }
    return std::nullopt;
}

void WaylandDriver::SpreadOut(const std::vector<TopLevel>& topFirst) {
    // A window that the platform put over another is placed where it covers
    // none, if there is room on the screen: the compositor shows them where
    // it likes anyway, and so each surface has every pixel of its window.
    // Once for each window; a window moved by hand stays where it is put.
    std::vector<Rect> taken;
    for (auto t = topFirst.rbegin(); t != topFirst.rend(); ++t) {
        if (t->menu) continue;
        bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const Rect& r) { return !Empty(Intersect(r, t->rect)); });
        if (overlaps && spread_.insert(t->id).second) {
            if (std::optional<Rect> free = FreePlace(t->rect, taken, Rect{0, 0, width_, height_})) {
                Event placed;
                placed.kind = EventKind::TopLevelPlaced;
                placed.window = t->id;
                placed.x = free->left;
                placed.y = free->top;
                Push(placed);
                taken.push_back(*free);
                continue;
            }
        }
        spread_.insert(t->id);
        taken.push_back(t->rect);
    }
}

void WaylandDriver::VisibleParts() {
    // The platform's order, top first, as the views hold it: a window's
    // parts are what the windows above it leave, a menu covering only the
    // window it belongs to (it shows over that one alone).
    for (size_t i = 0; i < views_.size(); ++i) {
        View& v = *views_[i];
        if (v.menu) continue;
        std::vector<Rect> holes;
        for (size_t j = 0; j < views_.size(); ++j) {
            const View& above = *views_[j];
            if (&above == &v || order_[above.id] >= order_[v.id]) continue;
            if (above.menu && above.parent != &v) continue;
            holes.push_back(above.rect);
        }
        v.visible = Subtract(v.rect, holes);
    }
}

bool WaylandDriver::MoveTopLevel(uint32_t window) {
    // The compositor moves a window for the button that was pressed last
    // (a caption held, or the system menu's item just clicked: the window
    // then follows the pointer until the next click).  Without a click it
    // moves nothing, and neither can the platform: its own move by the
    // keyboard would only move an outline nobody sees.
    if (saver_ || !seat_) return false;
    for (auto& v : views_)
        if (v->id == window && v->toplevel) {
            xdg_toplevel_move(v->toplevel, seat_, buttonSerial_);
            wl_display_flush(display_);
            if (buttonsDown_ > 0) {
                // The compositor takes the pointer for the move: the
                // button's release never reaches us.
                buttonsDown_ = 0;
                Event up;
                up.kind = EventKind::ButtonUp;
                up.button = Button::Left;
                Push(up);
            }
            return true;
        }
    return false;
}

}  // namespace host::wayland
