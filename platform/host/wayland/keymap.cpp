// The compositor's keymap onto the host's key table.  A letter key is the
// letter its keymap gives it (so that a German keyboard's Z is Z wherever it
// lies); every other key is the key at its place, by its evdev code, which
// for the keys of a PC keyboard is the PC scan code (the arrows and the
// other extended keys have codes of their own).  What a key types comes from
// the keymap with the modifiers held (keymap-dependent, AltGr included).
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "wayland_driver.h"

namespace host::wayland {
namespace {

struct Extended {
    uint32_t evdev;
    const char* name;  // in the host's key table
};

constexpr Extended kExtended[] = {
    {KEY_UP, "up"},         {KEY_DOWN, "down"},         {KEY_LEFT, "left"},     {KEY_RIGHT, "right"},
    {KEY_HOME, "home"},     {KEY_END, "end"},           {KEY_PAGEUP, "pageup"}, {KEY_PAGEDOWN, "pagedown"},
    {KEY_INSERT, "insert"}, {KEY_DELETE, "delete"},     {KEY_KPENTER, "kp_enter"},
    {KEY_RIGHTCTRL, "rctrl"}, {KEY_RIGHTALT, "ralt"},   {KEY_PAUSE, "pause"},
};

// The keys of the table by where they lie, for the codes below 0x59 that
// equal their scan code.
constexpr const char* kByPlace[] = {
    "escape", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "minus", "equals", "backspace", "tab",
    "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "leftbracket", "rightbracket", "enter", "ctrl",
    "a", "s", "d", "f", "g", "h", "j", "k", "l", "semicolon", "quote", "backquote", "shift", "backslash",
    "z", "x", "c", "v", "b", "n", "m", "comma", "period", "slash", "rshift", nullptr, "alt", "space",
    "capslock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
};

KeyMapping From(const KeyInfo* info, int scan, bool extended) {
    KeyMapping m;
    m.scan = scan;
    m.extended = extended;
    if (info) {
        m.vk = info->vk;
        m.known = true;
    }
    return m;
}

}  // namespace

KeyMapping MapKey(uint32_t evdev, uint32_t baseSym) {
    for (const Extended& e : kExtended)
        if (e.evdev == evdev) {
            const KeyInfo* info = FindKeyByName(e.name);
            return From(info, info ? info->scan : 0, true);
        }
    int scan = evdev < 0x80 ? int(evdev) : 0;
    // A letter by its meaning, at its place.
    uint32_t lower = xkb_keysym_to_lower(baseSym);
    if (lower >= XKB_KEY_a && lower <= XKB_KEY_z)
        return From(FindKeyByName(std::string(1, char('a' + (lower - XKB_KEY_a)))), scan, false);
    if (evdev == KEY_F11) return From(FindKeyByName("F11"), scan, false);
    if (evdev == KEY_F12) return From(FindKeyByName("F12"), scan, false);
    if (evdev >= 1 && evdev <= std::size(kByPlace) && kByPlace[evdev - 1]) {
        std::string name = kByPlace[evdev - 1];
        // A key that is a letter on US keyboards but not in this keymap
        // (a French A at the US Q is a letter; a Cyrillic one is none).
        if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return From(nullptr, scan, false);
        return From(FindKeyByName(name), scan, false);
    }
    return From(nullptr, scan, false);
}

char32_t TypedCharacter(uint32_t utf32, bool ctrl, bool alt) {
    if (ctrl || alt) return 0;
    if (utf32 < 0x20 || utf32 == 0x7F || (utf32 >= 0x80 && utf32 < 0xA0)) return 0;
    if (utf32 > 0x10FFFF || (utf32 >= 0xD800 && utf32 <= 0xDFFF)) return 0;
    return char32_t(utf32);
}

}  // namespace host::wayland
