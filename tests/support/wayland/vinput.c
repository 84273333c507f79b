/* uhr-vinput: keys and pointer for the Wayland tests, through a virtual
 * keyboard and a virtual pointer on the compositor's seat.
 *
 *     uhr-vinput [--layout L] COMMAND ARGS [COMMAND ARGS ...]
 *     uhr-vinput [--layout L] --serve
 *
 *     key NAME         a key pressed and released: an xkb keysym name with
 *                      optional modifiers, "a", "Escape", "Return", "F1",
 *                      "super+2", "alt+F4", "shift+Tab", "ctrl+alt+Delete"
 *     keydown NAME     only the press (modifiers stay down until its keyup)
 *     keyup NAME       only the release
 *     type TEXT        UTF-8 text typed key by key, with Shift or AltGr
 *                      where the layout puts a character on a higher level
 *     move DX DY       the pointer moves by DX, DY pixels
 *     moveto X Y       the pointer moves to X, Y of the compositor's layout
 *                      (the outputs' logical places, through xdg-output)
 *     press B, release B, click B
 *                      button B (left, right, middle) goes down, up, or both
 *
 * The keyboard's keymap is a full one made by xkbcommon from the layout's
 * names (rules evdev, model pc105, layout "de" unless --layout says
 * otherwise), so clients receive it as they would a real keyboard's.
 * Each command is handled by the compositor (a round trip) before the next
 * is sent, and before the program ends or, with --serve (commands from
 * standard input, one a line), says "ok", so what a test does next meets
 * its effects.  A seat without devices gains a keyboard and a pointer only
 * while the client runs: --serve keeps them plugged in for a whole test.  Status 2 with one line on stderr for a bad command, a
 * key the layout does not have, or a compositor without the two managers. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

/* An output and its place in the layout: wl_output's own position is
 * not the layout's on every compositor (wlroots sends 0, 0), xdg-output's
 * logical position is. */
struct output {
    struct wl_output* wl;
    struct zxdg_output_v1* xdg;
    uint32_t name;  /* the registry's */
    int32_t x, y, width, height;
};

enum { MAX_OUTPUTS = 16 };

static struct wl_display* display;
static struct wl_seat* seat;
static struct zwp_virtual_keyboard_manager_v1* keyboard_manager;
static struct zwlr_virtual_pointer_manager_v1* pointer_manager;
static struct zxdg_output_manager_v1* output_manager;
static struct output outputs[MAX_OUTPUTS];
static int output_count;

static struct xkb_keymap* keymap;
static struct zwp_virtual_keyboard_v1* keyboard;
static struct zwlr_virtual_pointer_v1* pointer;

static void fail(const char* what, const char* detail) {
    fprintf(stderr, "uhr-vinput: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    exit(2);
}

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* ---- Globals ------------------------------------------------------------ */

static void output_geometry(void* data, struct wl_output* wl, int32_t x, int32_t y, int32_t pw, int32_t ph,
                            int32_t subpixel, const char* make, const char* model, int32_t transform) {
    (void)wl, (void)pw, (void)ph, (void)subpixel, (void)make, (void)model, (void)transform;
    (void)data, (void)x, (void)y;
}

static void output_mode(void* data, struct wl_output* wl, uint32_t flags, int32_t width, int32_t height,
                        int32_t refresh) {
    (void)wl, (void)refresh;
    (void)data, (void)flags, (void)width, (void)height;
}

static void output_done(void* data, struct wl_output* wl) { (void)data, (void)wl; }
static void output_scale(void* data, struct wl_output* wl, int32_t factor) { (void)data, (void)wl, (void)factor; }

static const struct wl_output_listener output_listener = {
    .geometry = output_geometry, .mode = output_mode, .done = output_done, .scale = output_scale};

static void xdg_position(void* data, struct zxdg_output_v1* xdg, int32_t x, int32_t y) {
    (void)xdg;
    struct output* o = data;
    o->x = x;
    o->y = y;
}
static void xdg_size(void* data, struct zxdg_output_v1* xdg, int32_t width, int32_t height) {
    (void)xdg;
    struct output* o = data;
    o->width = width;
    o->height = height;
}
static void xdg_done(void* data, struct zxdg_output_v1* xdg) { (void)data, (void)xdg; }
static void xdg_name(void* data, struct zxdg_output_v1* xdg, const char* name) { (void)data, (void)xdg, (void)name; }
static void xdg_description(void* data, struct zxdg_output_v1* xdg, const char* text) {
    (void)data, (void)xdg, (void)text;
}
static const struct zxdg_output_v1_listener xdg_output_listener = {
    .logical_position = xdg_position, .logical_size = xdg_size, .done = xdg_done, .name = xdg_name,
    .description = xdg_description};

/* Every output's place, asked for once the manager is known. */
static void place_outputs(void) {
    if (!output_manager) return;
    for (int i = 0; i < output_count; i++)
        if (!outputs[i].xdg) {
            outputs[i].xdg = zxdg_output_manager_v1_get_xdg_output(output_manager, outputs[i].wl);
            zxdg_output_v1_add_listener(outputs[i].xdg, &xdg_output_listener, &outputs[i]);
        }
}

static void global_added(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version) {
    (void)data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        keyboard_manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        pointer_manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface,
                                           version < 2 ? version : 2);
    } else if (strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        output_manager = wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, version < 2 ? version : 2);
    } else if (strcmp(interface, wl_output_interface.name) == 0 && output_count < MAX_OUTPUTS) {
        struct output* o = &outputs[output_count++];
        memset(o, 0, sizeof *o);
        o->name = name;
        o->wl = wl_registry_bind(registry, name, &wl_output_interface, version < 2 ? version : 2);
        wl_output_add_listener(o->wl, &output_listener, o);
    }
}

/* Outputs come and go while --serve runs. */
static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry;
    for (int i = 0; i < output_count; i++)
        if (outputs[i].name == name) {
            if (outputs[i].xdg) zxdg_output_v1_destroy(outputs[i].xdg);
            wl_output_destroy(outputs[i].wl);
            if (i != --output_count) {
                outputs[i] = outputs[output_count];
                wl_output_set_user_data(outputs[i].wl, &outputs[i]);
                if (outputs[i].xdg) zxdg_output_v1_set_user_data(outputs[i].xdg, &outputs[i]);
            }
            break;
        }
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

/* ---- Keyboard ----------------------------------------------------------- */

static void make_keyboard(const char* layout) {
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) fail("no xkb context", NULL);
    struct xkb_rule_names names = {"evdev", "pc105", layout, "", ""};
    keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) fail("no keymap for layout", layout);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    size_t size = strlen(text) + 1;
    int fd = memfd_create("uhr-vinput-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) fail("cannot hand over the keymap", NULL);
    free(text);
    keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
}

/* The key code (evdev) and the modifiers that give `sym` on the first
 * layout, lowest level first; 0 when the layout has no key for it. */
static uint32_t key_for(xkb_keysym_t sym, xkb_mod_mask_t* mods) {
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); code++) {
        xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
        for (xkb_level_index_t level = 0; level < levels; level++) {
            const xkb_keysym_t* syms;
            int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
            if (n != 1 || syms[0] != sym) continue;
            xkb_mod_mask_t masks[8];
            size_t found = xkb_keymap_key_get_mods_for_level(keymap, code, 0, level, masks, 8);
            if (level > 0 && found == 0) continue;
            *mods = found ? masks[0] : 0;
            return code - 8;
        }
    }
    return 0;
}

/* The modifier keys, in the order they go down. */
static const struct {
    const char* prefix;   /* as written before the key's name */
    const char* mod;      /* xkb's name of the modifier */
    xkb_keysym_t sym;     /* the key that sets it */
} modifier_keys[] = {
    {"shift", XKB_MOD_NAME_SHIFT, XKB_KEY_Shift_L},
    {"ctrl", XKB_MOD_NAME_CTRL, XKB_KEY_Control_L},
    {"alt", XKB_MOD_NAME_ALT, XKB_KEY_Alt_L},
    {"super", XKB_MOD_NAME_LOGO, XKB_KEY_Super_L},
    {"altgr", "Mod5", XKB_KEY_ISO_Level3_Shift},
};
enum { MODIFIER_KEYS = sizeof modifier_keys / sizeof modifier_keys[0] };

static xkb_mod_mask_t mask_of(int modifier) {
    xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, modifier_keys[modifier].mod);
    return index == XKB_MOD_INVALID ? 0 : (xkb_mod_mask_t)1 << index;
}

static void send_key(uint32_t code, int down) {
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

/* The modifier keys of `mask` go down (or up, in the other order), and the
 * compositor is told the state, as a real keyboard's driver would. */
static void send_modifiers(xkb_mod_mask_t mask, int down) {
    xkb_mod_mask_t held = down ? 0 : mask;
    for (int i = 0; i < MODIFIER_KEYS; i++) {
        int m = down ? i : MODIFIER_KEYS - 1 - i;
        xkb_mod_mask_t bit = mask_of(m);
        if (!bit || !(mask & bit)) continue;
        xkb_mod_mask_t unused;
        uint32_t code = key_for(modifier_keys[m].sym, &unused);
        if (!code) continue;
        held = down ? held | bit : held & ~bit;
        send_key(code, down);
        zwp_virtual_keyboard_v1_modifiers(keyboard, held, 0, 0, 0);
    }
    if (mask) zwp_virtual_keyboard_v1_modifiers(keyboard, held, 0, 0, 0);
}

/* A key by name: modifiers "shift+", "ctrl+", "alt+", "super+", "altgr+",
 * then a keysym name. */
static void press_named(const char* name, int down, int up) {
    xkb_mod_mask_t mask = 0;
    for (;;) {
        const char* plus = strchr(name, '+');
        if (!plus || plus == name || !plus[1]) break;
        int found = 0;
        for (int i = 0; i < MODIFIER_KEYS; i++)
            if ((size_t)(plus - name) == strlen(modifier_keys[i].prefix) &&
                strncasecmp(name, modifier_keys[i].prefix, (size_t)(plus - name)) == 0)
                mask |= mask_of(i), found = 1;
        if (!found) fail("unknown modifier in", name);
        name = plus + 1;
    }
    xkb_keysym_t sym = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol) sym = xkb_keysym_from_name(name, XKB_KEYSYM_CASE_INSENSITIVE);
    if (sym == XKB_KEY_NoSymbol) fail("unknown key", name);
    xkb_mod_mask_t level = 0;
    uint32_t code = key_for(sym, &level);
    if (!code) fail("the layout has no key for", name);
    mask |= level;
    if (down) {
        send_modifiers(mask, 1);
        send_key(code, 1);
    }
    if (up) {
        send_key(code, 0);
        send_modifiers(mask, 0);
    }
}

static void type_text(const char* text) {
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        uint32_t c;
        int n = *p < 0x80 ? 1 : (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : (*p & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0) fail("not UTF-8", text);
        c = n == 1 ? *p : (uint32_t)(*p & (0x7F >> n));
        for (int i = 1; i < n; i++) {
            if ((p[i] & 0xC0) != 0x80) fail("not UTF-8", text);
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += n;
        xkb_keysym_t sym = c == '\n' ? XKB_KEY_Return : c == '\t' ? XKB_KEY_Tab : xkb_utf32_to_keysym(c);
        xkb_mod_mask_t level = 0;
        uint32_t code = key_for(sym, &level);
        if (!code) fail("the layout has no key for a character of", text);
        send_modifiers(level, 1);
        send_key(code, 1);
        send_key(code, 0);
        send_modifiers(level, 0);
    }
}

/* ---- Pointer ------------------------------------------------------------ */

static uint32_t button_code(const char* name) {
    if (strcmp(name, "left") == 0) return BTN_LEFT;
    if (strcmp(name, "right") == 0) return BTN_RIGHT;
    if (strcmp(name, "middle") == 0) return BTN_MIDDLE;
    fail("unknown button", name);
    return 0;
}

static void send_button(const char* name, int down) {
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_code(name),
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
}

/* An absolute position is a fraction of the layout's bounding box. */
static void move_to(int x, int y) {
    /* Outputs made since the last command, and their places. */
    wl_display_roundtrip(display);
    place_outputs();
    wl_display_roundtrip(display);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < output_count; i++) {
        const struct output* o = &outputs[i];
        if (i == 0 || o->x < left) left = o->x;
        if (i == 0 || o->y < top) top = o->y;
        if (i == 0 || o->x + o->width > right) right = o->x + o->width;
        if (i == 0 || o->y + o->height > bottom) bottom = o->y + o->height;
    }
    if (right <= left || bottom <= top) fail("the compositor named no output", NULL);
    if (x < left || y < top || x >= right || y >= bottom) fail("the place lies outside the layout", NULL);
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)(x - left), (uint32_t)(y - top),
                                            (uint32_t)(right - left), (uint32_t)(bottom - top));
    zwlr_virtual_pointer_v1_frame(pointer);
}

static int number(const char* text) {
    char* end;
    long v = strtol(text, &end, 10);
    if (!*text || *end || v < -100000 || v > 100000) fail("not a number", text);
    return (int)v;
}

/* One command with its arguments (b only for move and moveto); handled by
 * the compositor before this returns, so a client sees each command's
 * events apart from the next one's, as from a person. */
static void run_command(const char* command, const char* a, const char* b) {
    if (strcmp(command, "key") == 0) press_named(a, 1, 1);
    else if (strcmp(command, "keydown") == 0) press_named(a, 1, 0);
    else if (strcmp(command, "keyup") == 0) press_named(a, 0, 1);
    else if (strcmp(command, "type") == 0) type_text(a);
    else if (strcmp(command, "press") == 0) send_button(a, 1);
    else if (strcmp(command, "release") == 0) send_button(a, 0);
    else if (strcmp(command, "click") == 0) send_button(a, 1), send_button(a, 0);
    else if (strcmp(command, "move") == 0) {
        zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_int(number(a)), wl_fixed_from_int(number(b)));
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(command, "moveto") == 0) move_to(number(a), number(b));
    else fail("unknown command", command);
    if (wl_display_roundtrip(display) < 0) fail("the compositor closed the connection", NULL);
}

static int arguments_of(const char* command) {
    return strcmp(command, "move") == 0 || strcmp(command, "moveto") == 0 ? 2 : 1;
}

/* --serve: one command a line on standard input ("type" takes the rest of
 * the line), "ok" on standard output once each is handled; the devices
 * stay on the seat until input ends, as a keyboard and mouse that are
 * plugged in stay. */
static void serve(void) {
    char line[4096];
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("ready\n");
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = 0;
        char* command = line;
        char* rest = strchr(line, ' ');
        if (!*command) continue;
        if (!rest) fail("missing argument for", command);
        *rest++ = 0;
        char* second = NULL;
        if (arguments_of(command) == 2) {
            second = strchr(rest, ' ');
            if (!second) fail("missing argument for", command);
            *second++ = 0;
        }
        run_command(command, rest, second);
        printf("ok\n");
    }
}

int main(int argc, char** argv) {
    const char* layout = "de";
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "--layout") == 0) layout = argv[2], first = 3;
    int serving = first < argc && strcmp(argv[first], "--serve") == 0;
    if (first >= argc) fail("usage", "uhr-vinput [--layout L] (--serve | COMMAND ARGS ...)");

    display = wl_display_connect(NULL);
    if (!display) fail("cannot connect to the Wayland display", getenv("WAYLAND_DISPLAY"));
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);  /* the outputs' geometry and modes */
    if (!seat) fail("the compositor has no seat", NULL);
    if (!keyboard_manager) fail("the compositor offers no zwp_virtual_keyboard_manager_v1", NULL);
    if (!pointer_manager) fail("the compositor offers no zwlr_virtual_pointer_manager_v1", NULL);
    if (!output_manager) fail("the compositor offers no zxdg_output_manager_v1", NULL);

    make_keyboard(layout);
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, seat);
    if (wl_display_roundtrip(display) < 0) fail("the compositor closed the connection", NULL);

    if (serving) {
        serve();
    } else {
        for (int i = first; i < argc;) {
            int need = arguments_of(argv[i]);
            if (i + need >= argc) fail("missing argument for", argv[i]);
            run_command(argv[i], argv[i + 1], need == 2 ? argv[i + 2] : NULL);
            i += need + 1;
        }
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    if (wl_display_roundtrip(display) < 0) fail("the compositor closed the connection", NULL);
    wl_display_disconnect(display);
    return 0;
}
