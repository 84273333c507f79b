// SDL's key codes onto the host's key table.
#include <array>
#include <string>

#include "sdl_driver.h"

namespace host::sdl {
namespace {

// Turns an SDL key code into an entry of the host's key table in two steps: the code yields a
// name, and FindKeyByName finds the entry under it. Letters and digits supply their own name;
// other codes take theirs from a fixed list.
struct SdlKey {
    SDL_Keycode code;
    // Passed to FindKeyByName unchanged, so its spelling must match the table's.
    const char* name;  // in the host's key table
};

// Letters and digits are their own characters in SDL; the rest by name.
constexpr SdlKey kSdlKeys[] = {
    {SDLK_F1, "F1"}, {SDLK_F2, "F2"}, {SDLK_F3, "F3"}, {SDLK_F4, "F4"}, {SDLK_F5, "F5"},
    {SDLK_F6, "F6"}, {SDLK_F7, "F7"}, {SDLK_F8, "F8"}, {SDLK_F9, "F9"}, {SDLK_F10, "F10"},
    {SDLK_F11, "F11"}, {SDLK_F12, "F12"},
    {SDLK_RETURN, "enter"}, {SDLK_ESCAPE, "escape"}, {SDLK_TAB, "tab"}, {SDLK_SPACE, "space"},
    {SDLK_BACKSPACE, "backspace"}, {SDLK_LEFT, "left"}, {SDLK_RIGHT, "right"}, {SDLK_UP, "up"},
    {SDLK_DOWN, "down"}, {SDLK_HOME, "home"}, {SDLK_END, "end"}, {SDLK_DELETE, "delete"},
    {SDLK_INSERT, "insert"}, {SDLK_PAGEUP, "pageup"}, {SDLK_PAGEDOWN, "pagedown"},
    {SDLK_PAUSE, "pause"}, {SDLK_CAPSLOCK, "capslock"},
    {SDLK_LSHIFT, "shift"}, {SDLK_LCTRL, "ctrl"}, {SDLK_LALT, "alt"},
    {SDLK_RSHIFT, "rshift"}, {SDLK_RCTRL, "rctrl"}, {SDLK_RALT, "ralt"},
    {SDLK_SEMICOLON, "semicolon"}, {SDLK_EQUALS, "equals"}, {SDLK_COMMA, "comma"},
    {SDLK_MINUS, "minus"}, {SDLK_PERIOD, "period"}, {SDLK_SLASH, "slash"},
    {SDLK_BACKQUOTE, "backquote"}, {SDLK_LEFTBRACKET, "leftbracket"}, {SDLK_BACKSLASH, "backslash"},
    {SDLK_RIGHTBRACKET, "rightbracket"}, {SDLK_QUOTE, "quote"}, {SDLK_KP_ENTER, "kp_enter"},
};

}  // namespace

const KeyInfo* KeyOf(SDL_Keycode code) {
    // These codes equal their ASCII values, so the cast loses nothing: SDLK_a is 97 and looks up
    // "a".
    if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9))
        return FindKeyByName(std::string(1, char(code)));
    for (const SdlKey& k : kSdlKeys)
        if (k.code == code) return FindKeyByName(k.name);
    // Keypad digits, for instance, have codes outside both ranges and the list, so they end here;
    // a caller must check for null.
    return nullptr;
}

}  // namespace host::sdl
