/* uhr-wlprobe: a plain Wayland window that reports the input it receives,
 * one line each on standard output, so a test can see what the input client
 * sends arrive at a client as a person's typing and pointing would:
 *
 *     focus                  the window has the keyboard
 *     key TEXT               a key press and the text it types (UTF-8), or the
 *                            keysym's name for a key that types nothing
 *     enter X Y, motion X Y  the pointer came in, or moved, to X, Y of the window
 *     button N pressed|released
 *
 * It shows a toplevel titled "uhr-wlprobe" filled with one grey, and
 * keeps running until it is ended by a signal or the compositor closes it. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "xdg-shell-client-protocol.h"

/* Everything hangs on callbacks: main connects, the registry callback binds the globals, and from
   then on the dispatch loop runs whatever event the compositor sends. The window gets its first
   pixels only from a configure event, since the shell callbacks store a size, acknowledge it, draw
   and commit. The seat callback creates or drops the keyboard and pointer objects, whose listeners
   print the lines. Key events are turned into text through the xkb state, so a keymap event has to
   come before them. All of this state is file-wide and used from one thread without locks. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_seat* seat;
static struct wl_surface* surface;
static struct wl_buffer* buffer;
/* Size of the current buffer, in pixels; draw compares against it to skip a configure that changes
   nothing. */
static int buffer_width, buffer_height;
static int closed;

static struct xkb_context* xkb;
static struct xkb_keymap* keymap;
static struct xkb_state* state;

/* ---- Drawing ------------------------------------------------------------ */

static void draw(int width, int height) {
    /* A configure of 0 by 0 leaves the size to the client, which then takes 320 by 240. */
    if (width <= 0) width = 320;
    if (height <= 0) height = 240;
    /* With the size unchanged nothing is attached; the caller's commit then keeps the content
       already shown. */
    if (buffer && width == buffer_width && height == buffer_height) return;
    if (buffer) wl_buffer_destroy(buffer);
    /* Four bytes a pixel: at 320 by 240 the stride is 1280 and the size 307200 bytes, so the loop
       below fills 76800 pixels. */
    int stride = width * 4;
    size_t size = (size_t)stride * (size_t)height;
    int fd = memfd_create("uhr-wlprobe", MFD_CLOEXEC);
    /* A new memfd is empty, so it must be given its length before the mapping is written to. */
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0) exit(1);
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) exit(1);
    /* XRGB8888 ignores the top byte; the other three are equal, which makes grey. */
    for (size_t i = 0; i < size / 4; i++) pixels[i] = 0xFF808080u;
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)size);
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive, so the pool object can go at once. The descriptor
       can be closed too, because libwayland duplicates it when the request is queued. */
    wl_shm_pool_destroy(pool);
    close(fd);
    buffer_width = width;
    buffer_height = height;
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
}

/* ---- Shell -------------------------------------------------------------- */

static void wm_base_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    /* The pong must carry the ping's serial, or the compositor may take the client for hung. */
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {wm_base_ping};

static int configured_width, configured_height;

static void xdg_surface_configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
    (void)data;
    /* This event ends a configure sequence, so toplevel_configure has already stored the size that
       draw uses. The acknowledgement has to precede the commit that answers it. */
    xdg_surface_ack_configure(xdg, serial);
    draw(configured_width, configured_height);
    wl_surface_commit(surface);
}
static const struct xdg_surface_listener xdg_surface_listener = {xdg_surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t width, int32_t height,
                               struct wl_array* states) {
    (void)data, (void)toplevel, (void)states;
    /* Only stored here; it takes effect when xdg_surface_configure follows. Zero is kept as it is
       and resolved in draw. */
    configured_width = width;
    configured_height = height;
}
static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
    (void)data, (void)toplevel;
    /* Ends the loop in main once the current dispatch returns. */
    closed = 1;
}
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure, .close = toplevel_close};

/* ---- Keyboard ----------------------------------------------------------- */

static void keyboard_keymap(void* data, struct wl_keyboard* kb, uint32_t format, int32_t fd, uint32_t size) {
    (void)data, (void)kb;
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    char* text = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
    /* The mapping outlives its descriptor, which this client owns and has to close on each path. */
    close(fd);
    if (text == MAP_FAILED) return;
    struct xkb_keymap* next = xkb_keymap_new_from_string(xkb, text, XKB_KEYMAP_FORMAT_TEXT_V1, 0);
    munmap(text, size);
    /* A keymap that does not compile leaves the previous one and its state in use. */
    if (!next) return;
    if (state) xkb_state_unref(state);
    if (keymap) xkb_keymap_unref(keymap);
    keymap = next;
    /* A new state starts with no modifiers set; keyboard_modifiers fills them in. */
    state = xkb_state_new(keymap);
}

static void keyboard_enter(void* data, struct wl_keyboard* kb, uint32_t serial, struct wl_surface* s,
                           struct wl_array* keys) {
    (void)data, (void)kb, (void)serial, (void)s, (void)keys;
    printf("focus\n");
}

static void keyboard_leave(void* data, struct wl_keyboard* kb, uint32_t serial, struct wl_surface* s) {
    (void)data, (void)kb, (void)serial, (void)s;
    printf("unfocus\n");
}

static void keyboard_key(void* data, struct wl_keyboard* kb, uint32_t serial, uint32_t time, uint32_t key,
                         uint32_t key_state) {
    (void)data, (void)kb, (void)serial, (void)time;
    /* Without a keymap a key cannot be translated, so it is dropped; releases print nothing. */
    if (!state || key_state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    char text[64];
    /* Wayland sends evdev codes and xkb counts 8 higher: evdev 30 is looked up as 38. Return gives
       the control character 0x0D, below 0x20, so its name is printed instead; a lone Shift gives
       no text and ends up as a name too. */
    if (xkb_state_key_get_utf8(state, key + 8, text, sizeof text) <= 0 || (unsigned char)text[0] < 0x20)
        xkb_keysym_get_name(xkb_state_key_get_one_sym(state, key + 8), text, sizeof text);
    printf("key %s\n", text);
}

static void keyboard_modifiers(void* data, struct wl_keyboard* kb, uint32_t serial, uint32_t depressed,
                               uint32_t latched, uint32_t locked, uint32_t group) {
    (void)data, (void)kb, (void)serial;
    /* The compositor's masks are the only source of modifier state; key events do not update it,
       so nothing is counted twice. The group goes in as the locked layout. */
    if (state) xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
}

static void keyboard_repeat(void* data, struct wl_keyboard* kb, int32_t rate, int32_t delay) {
    (void)data, (void)kb, (void)rate, (void)delay;
}

static const struct wl_keyboard_listener keyboard_listener = {
    keyboard_keymap, keyboard_enter, keyboard_leave, keyboard_key, keyboard_modifiers, keyboard_repeat};

/* ---- Pointer ------------------------------------------------------------ */

static void pointer_enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x,
                          wl_fixed_t y) {
    (void)data, (void)p, (void)serial, (void)s;
    /* Coordinates are fixed point with 8 fraction bits, and the fraction is cut off: 2752, which
       is 10.75, prints as 10. */
    printf("enter %d %d\n", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
static void pointer_leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    (void)data, (void)p, (void)serial, (void)s;
    printf("leave\n");
}
static void pointer_motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    (void)data, (void)p, (void)time;
    printf("motion %d %d\n", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
static void pointer_button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time, uint32_t button,
                           uint32_t button_state) {
    (void)data, (void)p, (void)serial, (void)time;
    /* The number is the raw evdev code, so the left button prints as 272. */
    printf("button %u %s\n", button, button_state == WL_POINTER_BUTTON_STATE_PRESSED ? "pressed" : "released");
}
static void pointer_axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis, wl_fixed_t value) {
    (void)data, (void)p, (void)time, (void)axis, (void)value;
}
/* libwayland aborts on an event whose handler is NULL, so even the ignored axis event has one.
   These five are all the events of version 1, which the seat is bound at. */
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter, .leave = pointer_leave, .motion = pointer_motion, .button = pointer_button,
    .axis = pointer_axis};

/* ---- Globals ------------------------------------------------------------ */

static void seat_capabilities(void* data, struct wl_seat* s, uint32_t caps) {
    (void)data;
    /* A seat without devices gains and loses them as virtual ones come
     * and go; each new one needs a new object. */
    static struct wl_keyboard* kb;
    /* Static, so both objects persist between calls and each event is compared with what already
       exists. */
    static struct wl_pointer* ptr;
    /* The event carries the full set of capabilities, not a change. If keyboard and pointer are
       followed by pointer alone, the keyboard is destroyed and the pointer stays; a repeated set
       changes nothing. */
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !kb) {
        kb = wl_seat_get_keyboard(s);
        wl_keyboard_add_listener(kb, &keyboard_listener, NULL);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && kb) {
        wl_keyboard_destroy(kb);
        kb = NULL;
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !ptr) {
        ptr = wl_seat_get_pointer(s);
        wl_pointer_add_listener(ptr, &pointer_listener, NULL);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && ptr) {
        wl_pointer_destroy(ptr);
        ptr = NULL;
    }
}
static void seat_name(void* data, struct wl_seat* s, const char* name) { (void)data, (void)s, (void)name; }
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void global_added(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version) {
    (void)data, (void)version;
    /* Binding at version 1 keeps later versions' events away, which the listeners here need not
       handle then. */
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        /* Only the first seat announced is used. Its listener is added before the next dispatch,
           so the first capabilities event is not missed. */
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
        wl_seat_add_listener(seat, &seat_listener, NULL);
    }
}
static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global_added, global_removed};

int main(void) {
    /* A pipe would otherwise be fully buffered, and a reading test would not see each line as it
       happens. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "uhr-wlprobe: cannot connect to the Wayland display\n");
        return 2;
    }
    xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* The round trip returns after the globals announced at the start have gone through
       global_added, so the check below can rely on the pointers. */
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base || !seat) {
        fprintf(stderr, "uhr-wlprobe: the compositor lacks wl_compositor, wl_shm, xdg_wm_base or wl_seat\n");
        return 2;
    }
    surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
    /* Listeners are in place before the first commit, so the configure it brings finds its
       handlers. */
    xdg_surface_add_listener(xdg, &xdg_surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_title(toplevel, "uhr-wlprobe");
    xdg_toplevel_set_app_id(toplevel, "uhr-wlprobe");
    /* This commit carries no buffer: xdg-shell wants it first, and answers with the configure that
       leads to the first draw. */
    wl_surface_commit(surface);
    /* Dispatch sends queued requests, then blocks until events arrive and runs their callbacks; a
       negative result means the connection failed. */
    while (!closed && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
