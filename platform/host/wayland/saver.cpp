// Saver mode: every output covered by a surface of ours showing its part of
// the screen.  Where the compositor offers the layer shell, an overlay-layer
// surface anchored to all four edges of its output, above every window and
// panel, that holds the keyboard exclusively; elsewhere a full-screen
// xdg_toplevel on each output.  Each buffer is drawn at its output's scale,
// a platform pixel N x N buffer pixels.
#include <wayland-client.h>

#include <algorithm>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "wayland_driver.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace host::wayland {
namespace {

View& Of(void* data) { return *static_cast<View*>(data); }

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    View& v = Of(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    v.configuredW = int(width);
    v.configuredH = int(height);
    v.driver->ViewConfigured(v);
}
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) { Of(data).driver->ViewClosed(Of(data)); }
const zwlr_layer_surface_v1_listener kLayer = {OnLayerConfigure, OnLayerClosed};

void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    Of(data).driver->ViewConfigured(Of(data));
}
const xdg_surface_listener kXdgSurface = {OnXdgSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    View& v = Of(data);
    v.configuredW = width;
    v.configuredH = height;
}
void OnToplevelClose(void* data, xdg_toplevel*) { Of(data).driver->ToplevelClose(Of(data)); }
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                         OnToplevelCapabilities};

void OnSurfaceEnter(void* data, wl_surface*, wl_output* output) { Of(data).driver->SurfaceEntered(Of(data), output); }
void OnSurfaceLeave(void* data, wl_surface*, wl_output* output) { Of(data).driver->SurfaceLeft(Of(data), output); }
const wl_surface_listener kSurface = {OnSurfaceEnter, OnSurfaceLeave};

}  // namespace

const xdg_surface_listener& XdgSurfaceListener() { return kXdgSurface; }
const xdg_toplevel_listener& ToplevelListener() { return kToplevel; }

void WaylandDriver::CoverOutputs() {
    for (auto& o : outputs_)
        if (o->done) CoverOutput(*o);
}

void WaylandDriver::CoverOutput(Output& o) {
    auto found = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v->output == &o; });
    if (found != views_.end()) {
        // It moved in the layout, or changed its size or scale.
        PlaceSaverView(**found);
        return;
    }
    auto view = std::make_unique<View>();
    View& v = *view;
    v.driver = this;
    v.output = &o;
    v.surface = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(v.surface, &kSurface, &v);
    if (layerShell_) {
        v.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, v.surface, o.output,
                                                         ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "uhr");
        zwlr_layer_surface_v1_add_listener(v.layer, &kLayer, &v);
        zwlr_layer_surface_v1_set_anchor(v.layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(v.layer, 0, 0);
        // Over the panels' zones too, not beside them.
        zwlr_layer_surface_v1_set_exclusive_zone(v.layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(v.layer,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        v.xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, v.surface);
        xdg_surface_add_listener(v.xdgSurface, &kXdgSurface, &v);
        v.toplevel = xdg_surface_get_toplevel(v.xdgSurface);
        xdg_toplevel_add_listener(v.toplevel, &kToplevel, &v);
        xdg_toplevel_set_title(v.toplevel, settings_.title.c_str());
        xdg_toplevel_set_app_id(v.toplevel, "uhr");
        if (decorations_) {
            v.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_, v.toplevel);
            zxdg_toplevel_decoration_v1_set_mode(v.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
        }
        xdg_toplevel_set_fullscreen(v.toplevel, o.output);
    }
    PlaceSaverView(v);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(v.surface);
    views_.push_back(std::move(view));
    if (inputInhibitor_ || settings_.holdInput) ProtectView(v);
}

void WaylandDriver::PlaceSaverView(View& v) {
    Output& o = *v.output;
    int w = v.configuredW > 0 ? v.configuredW : o.width;
    int h = v.configuredH > 0 ? v.configuredH : o.height;
    Rect rect{o.x - originX_, o.y - originY_, o.x - originX_ + w, o.y - originY_ + h};
    int scale = std::max(1, o.scale);
    bool moved = rect.left != v.rect.left || rect.top != v.rect.top || rect.right != v.rect.right ||
                 rect.bottom != v.rect.bottom || scale != v.scale;
    v.rect = rect;
    v.scale = scale;
    v.bufferScale = scale;
    if (!v.configured) return;
    wl_surface_set_buffer_scale(v.surface, scale);
    // The window is the output, whatever the clock's subsurface covers: left
    // to itself the compositor would take the bounds of the surface and its
    // subsurfaces for the window, and place (or centre) that on the output.
    if (v.xdgSurface) xdg_surface_set_window_geometry(v.xdgSurface, 0, 0, w, h);
    if (!ReadyBuffers(v, w * scale, h * scale)) return;
    if (moved)
        for (Buffer& b : v.buffers) b.stale = {v.rect};
    // A configure of the same size, with both buffers held (the one shown,
    // and the one a compositor keeps on screen until this configure is
    // answered): answered at once with the picture as it stands, since the
    // compositor releases neither before the answer, or before it gives up
    // waiting.  What changed meanwhile follows on the next release.
    if (!moved && v.buffers[0].busy && v.buffers[1].busy) {
        wl_surface_commit(v.surface);
        return;
    }
    PresentView(v, {v.rect});
}

void WaylandDriver::ViewConfigured(View& v) {
    bool first = !v.configured;
    v.configured = true;
    if (v.output) {
        PlaceSaverView(v);
    } else {
        ToplevelConfigured(v, first);
    }
}

void WaylandDriver::SurfaceEntered(View& v, wl_output* output) {
    for (auto& o : outputs_)
        if (o->output == output) v.shownOn = o.get();
}

void WaylandDriver::SurfaceLeft(View& v, wl_output* output) {
    if (v.shownOn && v.shownOn->output == output) v.shownOn = nullptr;
}

void WaylandDriver::ViewClosed(View& v) {
    v.closed = true;
    sweep_ = true;
}

void WaylandDriver::Sweep() {
    if (!sweep_) return;
    sweep_ = false;
    for (auto it = views_.begin(); it != views_.end();) {
        if ((*it)->closed) {
            DestroyView(**it);
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
}

void WaylandDriver::DestroyView(View& v) {
    if (pointerView_ == &v) pointerView_ = nullptr;
    if (keyboardView_ == &v) keyboardView_ = nullptr;
    for (auto& other : views_)
        if (other->parent == &v) other->parent = nullptr;
    if (v.inhibitor) zwp_keyboard_shortcuts_inhibitor_v1_destroy(v.inhibitor);
    if (v.subsurface) wl_subsurface_destroy(v.subsurface);
    if (v.spriteSub) wl_subsurface_destroy(v.spriteSub);
    if (v.spriteSurface) wl_surface_destroy(v.spriteSurface);
    if (v.layer) zwlr_layer_surface_v1_destroy(v.layer);
    if (v.decoration) zxdg_toplevel_decoration_v1_destroy(v.decoration);
    if (v.toplevel) xdg_toplevel_destroy(v.toplevel);
    if (v.xdgSurface) xdg_surface_destroy(v.xdgSurface);
    FreeBuffers(v);
    if (v.surface) wl_surface_destroy(v.surface);
    v = View{};
}

}  // namespace host::wayland
