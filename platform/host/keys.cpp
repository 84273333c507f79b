// Key names, virtual keys, PC scan codes and SDL keycodes: one table.
#include <SDL.h>

#include <cstring>
#include <strings.h>

#include "host.h"

namespace host {
namespace {

// Windows' virtual keys (win16/user.h holds the same numbers; the host does
// not include the platform's headers).
enum : int {
    kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11, kMenu = 0x12,
    kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22,
    kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
    kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70,
    kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE,
    kOem2 = 0xBF, kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE,
};

const KeyInfo kKeys[] = {
    {"a", 'A', 0x1E, false, SDLK_a}, {"b", 'B', 0x30, false, SDLK_b}, {"c", 'C', 0x2E, false, SDLK_c},
    {"d", 'D', 0x20, false, SDLK_d}, {"e", 'E', 0x12, false, SDLK_e}, {"f", 'F', 0x21, false, SDLK_f},
    {"g", 'G', 0x22, false, SDLK_g}, {"h", 'H', 0x23, false, SDLK_h}, {"i", 'I', 0x17, false, SDLK_i},
    {"j", 'J', 0x24, false, SDLK_j}, {"k", 'K', 0x25, false, SDLK_k}, {"l", 'L', 0x26, false, SDLK_l},
    {"m", 'M', 0x32, false, SDLK_m}, {"n", 'N', 0x31, false, SDLK_n}, {"o", 'O', 0x18, false, SDLK_o},
    {"p", 'P', 0x19, false, SDLK_p}, {"q", 'Q', 0x10, false, SDLK_q}, {"r", 'R', 0x13, false, SDLK_r},
    {"s", 'S', 0x1F, false, SDLK_s}, {"t", 'T', 0x14, false, SDLK_t}, {"u", 'U', 0x16, false, SDLK_u},
    {"v", 'V', 0x2F, false, SDLK_v}, {"w", 'W', 0x11, false, SDLK_w}, {"x", 'X', 0x2D, false, SDLK_x},
    {"y", 'Y', 0x15, false, SDLK_y}, {"z", 'Z', 0x2C, false, SDLK_z},
    {"0", '0', 0x0B, false, SDLK_0}, {"1", '1', 0x02, false, SDLK_1}, {"2", '2', 0x03, false, SDLK_2},
    {"3", '3', 0x04, false, SDLK_3}, {"4", '4', 0x05, false, SDLK_4}, {"5", '5', 0x06, false, SDLK_5},
    {"6", '6', 0x07, false, SDLK_6}, {"7", '7', 0x08, false, SDLK_7}, {"8", '8', 0x09, false, SDLK_8},
    {"9", '9', 0x0A, false, SDLK_9},
    {"F1", kF1 + 0, 0x3B, false, SDLK_F1}, {"F2", kF1 + 1, 0x3C, false, SDLK_F2},
    {"F3", kF1 + 2, 0x3D, false, SDLK_F3}, {"F4", kF1 + 3, 0x3E, false, SDLK_F4},
    {"F5", kF1 + 4, 0x3F, false, SDLK_F5}, {"F6", kF1 + 5, 0x40, false, SDLK_F6},
    {"F7", kF1 + 6, 0x41, false, SDLK_F7}, {"F8", kF1 + 7, 0x42, false, SDLK_F8},
    {"F9", kF1 + 8, 0x43, false, SDLK_F9}, {"F10", kF1 + 9, 0x44, false, SDLK_F10},
    {"F11", kF1 + 10, 0x57, false, SDLK_F11}, {"F12", kF1 + 11, 0x58, false, SDLK_F12},
    {"enter", kReturn, 0x1C, false, SDLK_RETURN},
    {"escape", kEscape, 0x01, false, SDLK_ESCAPE},
    {"tab", kTab, 0x0F, false, SDLK_TAB},
    {"space", kSpace, 0x39, false, SDLK_SPACE},
    {"backspace", kBack, 0x0E, false, SDLK_BACKSPACE},
    {"left", kLeft, 0x4B, true, SDLK_LEFT},
    {"right", kRight, 0x4D, true, SDLK_RIGHT},
    {"up", kUp, 0x48, true, SDLK_UP},
    {"down", kDown, 0x50, true, SDLK_DOWN},
    {"home", kHome, 0x47, true, SDLK_HOME},
    {"end", kEnd, 0x4F, true, SDLK_END},
    {"delete", kDelete, 0x53, true, SDLK_DELETE},
    {"insert", kInsert, 0x52, true, SDLK_INSERT},
    {"pageup", kPrior, 0x49, true, SDLK_PAGEUP},
    {"pagedown", kNext, 0x51, true, SDLK_PAGEDOWN},
    {"pause", kPause, 0x45, false, SDLK_PAUSE},
    {"capslock", kCapital, 0x3A, false, SDLK_CAPSLOCK},
    {"shift", kShift, 0x2A, false, SDLK_LSHIFT},
    {"ctrl", kControl, 0x1D, false, SDLK_LCTRL},
    {"alt", kMenu, 0x38, false, SDLK_LALT},
    {"rshift", kShift, 0x36, false, SDLK_RSHIFT},
    {"rctrl", kControl, 0x1D, true, SDLK_RCTRL},
    {"ralt", kMenu, 0x38, true, SDLK_RALT},
    {"semicolon", kOem1, 0x27, false, SDLK_SEMICOLON},
    {"equals", kOemPlus, 0x0D, false, SDLK_EQUALS},
    {"comma", kOemComma, 0x33, false, SDLK_COMMA},
    {"minus", kOemMinus, 0x0C, false, SDLK_MINUS},
    {"period", kOemPeriod, 0x34, false, SDLK_PERIOD},
    {"slash", kOem2, 0x35, false, SDLK_SLASH},
    {"backquote", kOem3, 0x29, false, SDLK_BACKQUOTE},
    {"leftbracket", kOem4, 0x1A, false, SDLK_LEFTBRACKET},
    {"backslash", kOem5, 0x2B, false, SDLK_BACKSLASH},
    {"rightbracket", kOem6, 0x1B, false, SDLK_RIGHTBRACKET},
    {"quote", kOem7, 0x28, false, SDLK_QUOTE},
    {"kp_enter", kReturn, 0x1C, true, SDLK_KP_ENTER},
};

// What each punctuation key types, without and with Shift (US layout).
struct CharKey {
    char plain;
    char shifted;
    const char* key;
};
const CharKey kCharKeys[] = {
    {'1', '!', "1"}, {'2', '@', "2"}, {'3', '#', "3"}, {'4', '$', "4"}, {'5', '%', "5"},
    {'6', '^', "6"}, {'7', '&', "7"}, {'8', '*', "8"}, {'9', '(', "9"}, {'0', ')', "0"},
    {';', ':', "semicolon"}, {'=', '+', "equals"}, {',', '<', "comma"}, {'-', '_', "minus"},
    {'.', '>', "period"}, {'/', '?', "slash"}, {'`', '~', "backquote"}, {'[', '{', "leftbracket"},
    {'\\', '|', "backslash"}, {']', '}', "rightbracket"}, {'\'', '"', "quote"},
    {' ', 0, "space"}, {'\t', 0, "tab"}, {'\r', 0, "enter"}, {'\n', 0, "enter"}, {'\b', 0, "backspace"},
};

}  // namespace

const KeyInfo* FindKeyByName(const std::string& name) {
    for (const KeyInfo& k : kKeys)
        if (strcasecmp(k.name, name.c_str()) == 0) return &k;
    return nullptr;
}

const KeyInfo* FindKeyBySdl(int sdlKey) {
    for (const KeyInfo& k : kKeys)
        if (k.sdlKey == sdlKey) return &k;
    return nullptr;
}

const KeyInfo* FindKeyByVk(int vk) {
    for (const KeyInfo& k : kKeys)
        if (k.vk == vk) return &k;
    return nullptr;
}

bool KeyForChar(uint8_t ch, const KeyInfo** key, bool* shift) {
    *key = nullptr;
    *shift = false;
    if (ch >= 'a' && ch <= 'z') {
        *key = FindKeyByName(std::string(1, char(ch)));
        return true;
    }
    if (ch >= 'A' && ch <= 'Z') {
        *key = FindKeyByName(std::string(1, char(ch - 'A' + 'a')));
        *shift = true;
        return true;
    }
    for (const CharKey& c : kCharKeys) {
        if (uint8_t(c.plain) == ch || (c.shifted && uint8_t(c.shifted) == ch)) {
            *key = FindKeyByName(c.key);
            *shift = c.shifted && uint8_t(c.shifted) == ch;
            return *key != nullptr;
        }
    }
    return false;
}

}  // namespace host
