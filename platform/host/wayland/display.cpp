// The wayland driver's connection: the compositor's globals, opening the
// screen (the outputs' layout, and in saver mode a surface on each output)
// and closing it; the bootstrap.
#include <poll.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "wayland_driver.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace host::wayland {
namespace {

void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    static_cast<WaylandDriver*>(data)->AddGlobal(name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandDriver*>(data)->RemoveGlobal(name);
}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void* data, xdg_wm_base* base, uint32_t serial) {
    static_cast<WaylandDriver*>(data)->Pinged(base, serial);
}
const xdg_wm_base_listener kWmBase = {OnPing};

// How long the compositor may take to answer while the screen opens (a
// busy machine); past it the run fails rather than showing nothing.
constexpr uint32_t kOpenDeadlineMs = 10000;
// How long the pointer may take to enter a surface once they show.
constexpr uint32_t kEnterDeadlineMs = 3000;

}  // namespace

WaylandDriver::WaylandDriver() = default;

WaylandDriver::~WaylandDriver() { Close(); }

void WaylandDriver::Pinged(xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

void WaylandDriver::AddGlobal(uint32_t name, const char* interface, uint32_t version) {
    auto bind = [&](const wl_interface* kind, uint32_t most) {
        return wl_registry_bind(registry_, name, kind, std::min(version, most));
    };
    std::string_view i = interface;
    if (i == wl_compositor_interface.name) {
        compositorVersion_ = std::min(version, 4u);
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (i == wl_subcompositor_interface.name) {
        subcompositor_ = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
    } else if (i == "zwp_linux_dmabuf_v1") {
        // Not bound: it tells that the compositor composes with a GPU
        // (accelerator.cpp).
        gpuComposes_ = true;
    } else if (i == wl_shm_interface.name) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (i == xdg_wm_base_interface.name) {
        wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(wmBase_, &kWmBase, this);
    } else if (i == zxdg_output_manager_v1_interface.name) {
        outputManager_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
        for (auto& o : outputs_) DescribeOutput(*o);
    } else if (i == zxdg_decoration_manager_v1_interface.name) {
        decorations_ = static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (i == zwlr_layer_shell_v1_interface.name) {
        // UHR_WAYLAND_LAYER_SHELL=0: full-screen windows, as where there is none.
        const char* use = std::getenv("UHR_WAYLAND_LAYER_SHELL");
        if (use && std::strcmp(use, "0") == 0) return;
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (i == zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) {
        shortcuts_ = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
            bind(&zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
    } else if (i == zwlr_input_inhibit_manager_v1_interface.name) {
        inputInhibit_ =
            static_cast<zwlr_input_inhibit_manager_v1*>(bind(&zwlr_input_inhibit_manager_v1_interface, 1));
    } else if (i == wl_seat_interface.name) {
        // The first seat is the person's: one keyboard and one pointer.
        if (seat_) return;
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        BindSeat();
    } else if (i == wl_output_interface.name) {
        BindOutput(name, version);
    }
}

void WaylandDriver::RemoveGlobal(uint32_t name) {
    auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->name == name; });
    if (it == outputs_.end()) return;
    Output* gone = it->get();
    // Its surface goes with it (the compositor may have closed it already).
    for (auto v = views_.begin(); v != views_.end();) {
        if ((*v)->output == gone) {
            DestroyView(**v);
            v = views_.erase(v);
        } else {
            ++v;
        }
    }
    if (gone->xdgOutput) zxdg_output_v1_destroy(gone->xdgOutput);
    if (wl_output_get_version(gone->output) >= 3) wl_output_release(gone->output);
    else wl_output_destroy(gone->output);
    outputs_.erase(it);
}

bool WaylandDriver::Fail(std::string& error, const std::string& why) const {
    error = "WAYLAND_DISPLAY: " + why;
    return false;
}

bool WaylandDriver::Roundtrip() { return wl_display_roundtrip(display_) >= 0; }

bool WaylandDriver::Open(const Settings& settings, std::string& error) {
    settings_ = settings;
    saver_ = !settings.nativeWindows;
    fixedScale_ = settings.scale;
    if (settings.waylandDisplay.empty()) {
        error = "UHR_HOST: the wayland host needs a Wayland display, and WAYLAND_DISPLAY is not set "
                "(UHR_HOST=headless runs without one)";
        return false;
    }
    // A display named relative to the runtime directory needs one; without
    // it the library would print a line of its own before ours.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (settings.waylandDisplay[0] != '/' && !std::getenv("WAYLAND_SOCKET") && (!runtime || runtime[0] != '/'))
        return Fail(error, "cannot open the display \"" + settings.waylandDisplay +
                               "\": XDG_RUNTIME_DIR is not set to a directory (UHR_HOST=headless runs without one)");
    display_ = wl_display_connect(settings.waylandDisplay.c_str());
    if (!display_) {
        int e = errno;
        return Fail(error, "cannot open the display \"" + settings.waylandDisplay +
                               "\": " + (e ? std::strerror(e) : "refused") + " (UHR_HOST=headless runs without one)");
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    // The globals, then what they describe at once (outputs, the seat).
    if (!Roundtrip() || !Roundtrip())
        return Fail(error, "the compositor at \"" + settings.waylandDisplay + "\" closed the connection");
    const char* missing = !compositor_ || compositorVersion_ < 4 ? "wl_compositor (version 4)"
                          : !shm_                                 ? "wl_shm (shared-memory buffers)"
                          : !wmBase_                              ? "xdg_wm_base (xdg-shell)"
                                                                  : nullptr;
    if (missing)
        return Fail(error, "the compositor at \"" + settings.waylandDisplay + "\" offers no " + missing +
                               ", which the wayland host draws with");
    std::vector<Rect> places;
    for (const auto& o : outputs_)
        if (o->done) places.push_back(o->Logical());
    Rect layout = Union(places);
    if (Empty(layout) && !settings.screenGiven)
        return Fail(error, "the compositor at \"" + settings.waylandDisplay + "\" has no output to show the screen on");
    originX_ = layout.left;
    originY_ = layout.top;
    width_ = settings.screenGiven ? settings.width : layout.right - layout.left;
    height_ = settings.screenGiven ? settings.height : layout.bottom - layout.top;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The saver seeds its start from the tick count: counted from the
    // program's start it is nearly the same in every run.
    CountTicksFromSystemStart();
    opened_ = true;
    if (saver_) {
        CoverOutputs();
        // Every output's surface configured and shown (black) before the
        // program starts, so that the pointer's first position is known.
        uint32_t until = Ticks() + kOpenDeadlineMs;
        auto configured = [&] {
            return std::all_of(views_.begin(), views_.end(), [](const auto& v) { return v->configured || v->closed; });
        };
        while (!configured()) {
            int32_t left = int32_t(until - Ticks());
            if (left <= 0) return Fail(error, "the compositor did not place the saver's surfaces");
            Dispatch(left);
        }
        if (settings.holdInput) Protect();
        // The pointer's enter follows the first buffer of the surface under
        // it (a full-screen window's only once the compositor has placed
        // them all): its first real position is where the saver measures
        // movement from, so it is waited for, as long as there is a pointer.
        Roundtrip();
        uint32_t enterBy = Ticks() + kEnterDeadlineMs;
        while (pointer_ && !pointerKnown_) {
            int32_t left = int32_t(enterBy - Ticks());
            if (left <= 0) break;
            Dispatch(left);
        }
    }
    return true;
}

void WaylandDriver::Close() {
    if (!display_) return;
    Unprotect();
    for (auto& v : views_) DestroyView(*v);
    views_.clear();
    composer_.reset();
    for (auto& o : outputs_) {
        if (o->xdgOutput) zxdg_output_v1_destroy(o->xdgOutput);
        wl_output_destroy(o->output);
    }
    outputs_.clear();
    if (pointer_) wl_pointer_destroy(pointer_);
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    pointer_ = nullptr;
    keyboard_ = nullptr;
    FreeCursor();
    if (compose_) xkb_compose_state_unref(compose_);
    if (composeTable_) xkb_compose_table_unref(composeTable_);
    compose_ = nullptr;
    composeTable_ = nullptr;
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
    xkbState_ = nullptr;
    keymap_ = nullptr;
    xkb_ = nullptr;
    // The globals: their proxies are ours to free, whatever the compositor does.
    auto destroy = [](auto*& proxy) {
        if (proxy) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(proxy));
        proxy = nullptr;
    };
    if (seat_ && wl_seat_get_version(seat_) >= 5) {
        wl_seat_release(seat_);
        seat_ = nullptr;
    }
    destroy(seat_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    wmBase_ = nullptr;
    if (outputManager_) zxdg_output_manager_v1_destroy(outputManager_);
    outputManager_ = nullptr;
    if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
    decorations_ = nullptr;
    if (layerShell_ && zwlr_layer_shell_v1_get_version(layerShell_) >= 3) {
        zwlr_layer_shell_v1_destroy(layerShell_);
        layerShell_ = nullptr;
    }
    destroy(layerShell_);
    if (shortcuts_) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(shortcuts_);
    shortcuts_ = nullptr;
    destroy(inputInhibit_);
    destroy(shm_);
    destroy(subcompositor_);
    destroy(compositor_);
    destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
    display_ = nullptr;
    opened_ = false;
}

std::vector<Rect> WaylandDriver::Monitors() {
    // Wayland names no primary output: the one whose surface has the
    // keyboard (where the person is) comes first, else the first described.
    std::vector<const Output*> order;
    if (keyboardView_ && keyboardView_->output) order.push_back(keyboardView_->output);
    for (const auto& o : outputs_)
        if (o.get() != (order.empty() ? nullptr : order.front())) order.push_back(o.get());
    std::vector<Rect> monitors;
    Rect screen{0, 0, width_, height_};
    for (const Output* o : order) {
        if (!o->done) continue;
        Rect l = o->Logical();
        Rect r = Intersect(Rect{l.left - originX_, l.top - originY_, l.right - originX_, l.bottom - originY_}, screen);
        if (!Empty(r)) monitors.push_back(r);
    }
    if (monitors.empty()) monitors.push_back(screen);
    return monitors;
}

}  // namespace host::wayland

namespace host {

const DriverBootstrap kWaylandBootstrap = {
    "wayland", "natively on a Wayland compositor",
    [](const Settings& settings) { return !settings.waylandDisplay.empty(); },
    []() -> std::unique_ptr<Driver> { return std::make_unique<wayland::WaylandDriver>(); }};

}  // namespace host
