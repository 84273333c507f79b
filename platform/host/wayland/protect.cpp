// A protected saver keeps what is typed for its prompt.  On Wayland no
// client can grab the keyboard: the saver's overlay surfaces hold it
// exclusively (saver.cpp), and here it asks the compositor, where it offers
// the means, to run none of its own shortcuts while those surfaces have the
// keyboard (keyboard-shortcuts-inhibit) and to send input to this client
// alone (the wlr input inhibitor of older wlroots compositors, which also
// stops their bindings).  Neither is a session lock: a compositor that
// offers neither, or that keeps some bindings for itself, still runs them.
#include <wayland-client.h>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "wayland_driver.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

namespace host::wayland {

void WaylandDriver::Protect() {
    if (inputInhibit_ && !inputInhibitor_) inputInhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(inputInhibit_);
    for (auto& v : views_) ProtectView(*v);
    wl_display_flush(display_);
}

void WaylandDriver::ProtectView(View& v) {
    if (!shortcuts_ || !seat_ || v.inhibitor || !v.surface) return;
    v.inhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(shortcuts_, v.surface, seat_);
}

void WaylandDriver::Unprotect() {
    for (auto& v : views_)
        if (v->inhibitor) {
            zwp_keyboard_shortcuts_inhibitor_v1_destroy(v->inhibitor);
            v->inhibitor = nullptr;
        }
    if (inputInhibitor_) zwlr_input_inhibitor_v1_destroy(inputInhibitor_);
    inputInhibitor_ = nullptr;
}

}  // namespace host::wayland
