// The seat: the pointer and the keyboard.  Positions arrive in the logical
// pixels of the surface under the pointer; the view it belongs to places
// them on the screen.  The pointer's first position is its enter into one of
// our surfaces; the keyboard's keys go through the compositor's keymap
// (keymap.cpp), and keys held repeat at the compositor's rate, as clients
// repeat them themselves on Wayland.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "utf8.h"
#include "wayland_driver.h"

namespace host::wayland {
namespace {

WaylandDriver& Of(void* data) { return *static_cast<WaylandDriver*>(data); }

void OnCapabilities(void* data, wl_seat*, uint32_t caps) { Of(data).SeatCapabilities(caps); }
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {OnCapabilities, OnSeatName};

void OnEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Of(data).PointerEnter(surface, wl_fixed_to_double(x), wl_fixed_to_double(y), serial);
}
void OnLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) { Of(data).PointerLeave(surface); }
void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Of(data).PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnButton(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    Of(data).PointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointer = {OnEnter,      OnLeave,    OnMotion,       OnButton,      OnAxis,
                                      OnFrame,      OnAxisSource, OnAxisStop,   OnAxisDiscrete, OnAxisValue120};

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    Of(data).KeyboardKeymap(fd, size);
}
void OnKeyEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    Of(data).KeyboardEnter(surface);
}
void OnKeyLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { Of(data).KeyboardLeave(); }
void OnKey(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
    Of(data).KeyboardKey(serial, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group) {
    Of(data).KeyboardModifiers(depressed, latched, locked, group);
}
void OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) { Of(data).KeyboardRepeat(rate, delay); }
const wl_keyboard_listener kKeyboard = {OnKeymap, OnKeyEnter, OnKeyLeave, OnKey, OnModifiers, OnRepeatInfo};

}  // namespace

void WaylandDriver::BindSeat() { wl_seat_add_listener(seat_, &kSeat, this); }

void WaylandDriver::SeatCapabilities(uint32_t caps) {
    bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointer, this);
    } else if (!pointer && pointer_) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        pointerView_ = nullptr;
    }
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
    } else if (!keyboard && keyboard_) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        keyboardView_ = nullptr;
        repeatKey_ = 0;
    }
}

View* WaylandDriver::ViewOf(wl_surface* surface) {
    if (!surface) return nullptr;
    for (auto& v : views_)
        if (v->surface == surface) return v.get();
    return nullptr;
}

void WaylandDriver::MoveTo(int x, int y) {
    if (pointerKnown_ && x == lastX_ && y == lastY_) return;
    pointerKnown_ = true;
    lastX_ = x;
    lastY_ = y;
    Event m;
    m.kind = EventKind::MouseMove;
    m.x = x;
    m.y = y;
    Push(m);
}

void WaylandDriver::ScreenPoint(const View& v, double x, double y, int& sx, int& sy) const {
    // Whole platform pixels, also left of and above the surface (a grab
    // beyond its edge).  A saver's surface lies where its output lies in the
    // layout, whatever output it was meant for.
    int left = v.rect.left, top = v.rect.top;
    if (v.shownOn && v.output) {
        left = v.shownOn->x - originX_;
        top = v.shownOn->y - originY_;
    }
    sx = left + int(std::floor(x * v.bufferScale / v.scale));
    sy = top + int(std::floor(y * v.bufferScale / v.scale));
}

void WaylandDriver::PointerEnter(wl_surface* surface, double x, double y, uint32_t serial) {
    pointerSerial_ = serial;
    pointerView_ = ViewOf(surface);
    if (!pointerView_) return;
    // A surface that is not a configure-mode window keeps the compositor's
    // pointer only while the platform shows one.
    if (pointerHidden_ || saver_) SetPointerImage(serial);
    int sx, sy;
    ScreenPoint(*pointerView_, x, y, sx, sy);
    MoveTo(sx, sy);
}

void WaylandDriver::PointerLeave(wl_surface* surface) {
    if (pointerView_ && pointerView_->surface == surface) pointerView_ = nullptr;
}

void WaylandDriver::PointerMotion(double x, double y) {
    if (!pointerView_) return;
    int sx, sy;
    ScreenPoint(*pointerView_, x, y, sx, sy);
    MoveTo(sx, sy);
}

void WaylandDriver::PointerButton(uint32_t serial, uint32_t button, bool down) {
    Event b;
    switch (button) {
    case BTN_LEFT: b.button = Button::Left; break;
    case BTN_RIGHT: b.button = Button::Right; break;
    case BTN_MIDDLE: b.button = Button::Middle; break;
    default: return;
    }
    buttonSerial_ = serial;
    buttonsDown_ = std::max(0, buttonsDown_ + (down ? 1 : -1));
    b.kind = down ? EventKind::ButtonDown : EventKind::ButtonUp;
    Push(b);
}

void WaylandDriver::HidePointerOn(uint32_t serial) {
    if (pointer_) wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
}

void WaylandDriver::SetPointerImage(uint32_t serial) {
    if (!pointer_) return;
    if (pointerHidden_) {
        HidePointerOn(serial);
        return;
    }
    // The person's cursor theme and size, as the desktop's other programs
    // use them (libwayland-cursor has an arrow of its own without one).
    if (!cursorTheme_) {
        const char* size = std::getenv("XCURSOR_SIZE");
        int pixels = size ? std::atoi(size) : 0;
        if (pixels <= 0 || pixels > 256) pixels = 24;
        cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels, shm_);
    }
    wl_cursor* arrow = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
    if (!arrow || arrow->image_count == 0) return;  // the compositor's image stays
    wl_cursor_image* image = arrow->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, int32_t(image->width), int32_t(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, int32_t(image->hotspot_x), int32_t(image->hotspot_y));
}

void WaylandDriver::FreeCursor() {
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    cursorSurface_ = nullptr;
    cursorTheme_ = nullptr;
}

void WaylandDriver::WarpPointer(int x, int y) {
    // Wayland lets no client move the pointer: the platform's cursor is
    // where it put it, and the next motion brings the real one back.
    lastX_ = x;
    lastY_ = y;
}

void WaylandDriver::ShowPointer(bool visible) {
    if (pointerHidden_ == !visible) return;
    pointerHidden_ = !visible;
    if (pointerView_) SetPointerImage(pointerSerial_);
}

void WaylandDriver::InitialPointer(int& x, int& y) {
    if (pointerKnown_) {
        x = lastX_;
        y = lastY_;
        // The enter already gave this position: it is no movement.
        for (auto it = pending_.begin(); it != pending_.end();)
            it = it->kind == EventKind::MouseMove ? pending_.erase(it) : it + 1;
    } else {
        x = width_ / 2;
        y = height_ / 2;
    }
}

// --- The keyboard ---

void WaylandDriver::KeyboardKeymap(int fd, uint32_t size) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(map), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(map, size);
    if (!keymap) return;
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    xkbState_ = xkb_state_new(keymap_);
    if (!composeTable_) {
        // The locale's table, as the desktop's other programs read it.
        const char* locale = std::getenv("LC_ALL");
        if (!locale || !*locale) locale = std::getenv("LC_CTYPE");
        if (!locale || !*locale) locale = std::getenv("LANG");
        if (!locale || !*locale) locale = "C";
        composeTable_ = xkb_compose_table_new_from_locale(xkb_, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
    }
}

char32_t WaylandDriver::Composed(uint32_t code, char32_t typed, bool& silent) {
    silent = false;
    if (!compose_) return typed;
    xkb_keysym_t sym = xkb_state_key_get_one_sym(xkbState_, code);
    if (xkb_compose_state_feed(compose_, sym) != XKB_COMPOSE_FEED_ACCEPTED) return typed;
    switch (xkb_compose_state_get_status(compose_)) {
    case XKB_COMPOSE_COMPOSING: silent = true; return 0;
    case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(compose_);
        silent = true;
        return 0;
    case XKB_COMPOSE_COMPOSED: {
        char utf8[64];
        xkb_compose_state_get_utf8(compose_, utf8, sizeof utf8);
        xkb_compose_state_reset(compose_);
        std::u32string text = DecodeUtf8(utf8);
        return text.size() == 1 ? TypedCharacter(uint32_t(text[0]), false, false) : 0;
    }
    case XKB_COMPOSE_NOTHING: break;
    }
    return typed;
}

void WaylandDriver::KeyboardEnter(wl_surface* surface) {
    keyboardView_ = ViewOf(surface);
    if (!appActive_) {
        appActive_ = true;
        Event a;
        a.kind = EventKind::AppActivated;
        Push(a);
    }
}

void WaylandDriver::KeyboardLeave() {
    keyboardView_ = nullptr;
    repeatKey_ = 0;
    // The focus going from one of our surfaces to another comes as a leave
    // and an enter in one burst: only a leave no enter follows is a loss
    // (FocusSettled, once the burst is handled).
    focusCheck_ = true;
}

void WaylandDriver::FocusSettled() {
    if (!focusCheck_) return;
    focusCheck_ = false;
    if (keyboardView_ || !appActive_) return;
    appActive_ = false;
    Event d;
    d.kind = EventKind::AppDeactivated;
    Push(d);
}

void WaylandDriver::KeyboardModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (xkbState_) xkb_state_update_mask(xkbState_, depressed, latched, locked, 0, 0, group);
}

void WaylandDriver::KeyboardRepeat(int32_t rate, int32_t delay) {
    repeatRate_ = rate;
    repeatDelay_ = delay;
}

void WaylandDriver::KeyboardKey(uint32_t, uint32_t key, bool down) {
    if (!xkbState_) return;
    xkb_keycode_t code = key + 8;
    const xkb_keysym_t* syms = nullptr;
    xkb_layout_index_t layout = xkb_state_key_get_layout(xkbState_, code);
    uint32_t base = xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) > 0 ? syms[0] : 0;
    KeyMapping m = MapKey(key, base);
    Event k;
    k.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    k.vk = m.vk;
    k.scan = m.scan;
    k.extended = m.extended;
    bool silent = false;
    if (down) {
        bool ctrl = xkb_state_mod_name_is_active(xkbState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
        bool alt = xkb_state_mod_name_is_active(xkbState_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
        k.ch = TypedCharacter(xkb_state_key_get_utf32(xkbState_, code), ctrl, alt);
        // A repeat is the same character again, never part of a sequence.
        // A key within a sequence (a dead key) types nothing by itself: no
        // key of the platform's that it would type by its code.
        if (!repeating_) k.ch = Composed(code, k.ch, silent);
        if (silent) k.vk = 0;
    }
    // A key neither of the table nor typing anything means nothing here.
    if (!m.known && !k.ch && down) return;
    if (!m.known && !down) {
        if (repeatKey_ == key) repeatKey_ = 0;
        return;
    }
    Push(k);
    if (down && !silent && repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, code)) StartRepeat(key);
    else if (!down && repeatKey_ == key) repeatKey_ = 0;
}

void WaylandDriver::StartRepeat(uint32_t key) {
    repeatKey_ = key;
    repeatAt_ = Ticks() + uint32_t(std::max(0, repeatDelay_));
}

void WaylandDriver::RepeatDue() {
    if (!repeatKey_ || !xkbState_ || int32_t(Ticks() - repeatAt_) < 0) return;
    uint32_t key = repeatKey_;
    uint32_t every = uint32_t(std::max(1, 1000 / std::max(1, repeatRate_)));
    uint32_t next = repeatAt_ + every;
    // After a long stall one repeat, not a burst of them.
    if (int32_t(Ticks() - next) > 0) next = Ticks() + every;
    repeating_ = true;
    KeyboardKey(0, key, true);
    repeating_ = false;
    repeatKey_ = key;
    repeatAt_ = next;
}

}  // namespace host::wayland
