// Key names, virtual keys and PC scan codes: one table.  A driver maps its
// own key codes onto it (sdl/keys.cpp).
#include <cstring>
#include <strings.h>

#include "keys.h"

namespace host {
namespace {

// Windows' virtual keys (win16/user.h holds the same numbers; the host does
// not include the platform's headers).
enum : int {
    kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11, kMenu = 0x12,
    kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22,
    kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
    // Of the function keys only F1 has a name here; the key table counts on from it, so F12 is kF1
    // + 11 = 0x7B.
    kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70,
    kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE,
    kOem2 = 0xBF, kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE,
};

// Letters and digits use their upper-case ASCII code as the virtual key, so "a" has 0x41. Neither
// number alone tells two keys apart: "shift" and "rshift" share a virtual key and differ in scan
// code, while "enter" and "kp_enter" agree in both and differ only in the extended flag. Lookups
// hand out pointers into this array, which stay valid for the whole run. Names must stay unique,
// since a search stops at the first match.
const KeyInfo kKeys[] = {
    {"a", 'A', 0x1E, false}, {"b", 'B', 0x30, false}, {"c", 'C', 0x2E, false},
    {"d", 'D', 0x20, false}, {"e", 'E', 0x12, false}, {"f", 'F', 0x21, false},
    {"g", 'G', 0x22, false}, {"h", 'H', 0x23, false}, {"i", 'I', 0x17, false},
    {"j", 'J', 0x24, false}, {"k", 'K', 0x25, false}, {"l", 'L', 0x26, false},
    {"m", 'M', 0x32, false}, {"n", 'N', 0x31, false}, {"o", 'O', 0x18, false},
    {"p", 'P', 0x19, false}, {"q", 'Q', 0x10, false}, {"r", 'R', 0x13, false},
    {"s", 'S', 0x1F, false}, {"t", 'T', 0x14, false}, {"u", 'U', 0x16, false},
    {"v", 'V', 0x2F, false}, {"w", 'W', 0x11, false}, {"x", 'X', 0x2D, false},
    {"y", 'Y', 0x15, false}, {"z", 'Z', 0x2C, false},
    {"0", '0', 0x0B, false}, {"1", '1', 0x02, false}, {"2", '2', 0x03, false},
    {"3", '3', 0x04, false}, {"4", '4', 0x05, false}, {"5", '5', 0x06, false},
    {"6", '6', 0x07, false}, {"7", '7', 0x08, false}, {"8", '8', 0x09, false},
    {"9", '9', 0x0A, false},
    {"F1", kF1 + 0, 0x3B, false}, {"F2", kF1 + 1, 0x3C, false},
    {"F3", kF1 + 2, 0x3D, false}, {"F4", kF1 + 3, 0x3E, false},
    {"F5", kF1 + 4, 0x3F, false}, {"F6", kF1 + 5, 0x40, false},
    {"F7", kF1 + 6, 0x41, false}, {"F8", kF1 + 7, 0x42, false},
    {"F9", kF1 + 8, 0x43, false}, {"F10", kF1 + 9, 0x44, false},
    {"F11", kF1 + 10, 0x57, false}, {"F12", kF1 + 11, 0x58, false},
    {"enter", kReturn, 0x1C, false},
    {"escape", kEscape, 0x01, false},
    {"tab", kTab, 0x0F, false},
    {"space", kSpace, 0x39, false},
    {"backspace", kBack, 0x0E, false},
    {"left", kLeft, 0x4B, true},
    {"right", kRight, 0x4D, true},
    {"up", kUp, 0x48, true},
    {"down", kDown, 0x50, true},
    {"home", kHome, 0x47, true},
    {"end", kEnd, 0x4F, true},
    {"delete", kDelete, 0x53, true},
    {"insert", kInsert, 0x52, true},
    {"pageup", kPrior, 0x49, true},
    {"pagedown", kNext, 0x51, true},
    {"pause", kPause, 0x45, false},
    {"capslock", kCapital, 0x3A, false},
    {"shift", kShift, 0x2A, false},
    {"ctrl", kControl, 0x1D, false},
    {"alt", kMenu, 0x38, false},
    {"rshift", kShift, 0x36, false},
    {"rctrl", kControl, 0x1D, true},
    {"ralt", kMenu, 0x38, true},
    {"semicolon", kOem1, 0x27, false},
    {"equals", kOemPlus, 0x0D, false},
    {"comma", kOemComma, 0x33, false},
    {"minus", kOemMinus, 0x0C, false},
    {"period", kOemPeriod, 0x34, false},
    {"slash", kOem2, 0x35, false},
    {"backquote", kOem3, 0x29, false},
    {"leftbracket", kOem4, 0x1A, false},
    {"backslash", kOem5, 0x2B, false},
    {"rightbracket", kOem6, 0x1B, false},
    {"quote", kOem7, 0x28, false},
    {"kp_enter", kReturn, 0x1C, true},
};

// What each punctuation key types, without and with Shift (US layout).
struct CharKey {
    char plain;
    // 0 where Shift gives no other character, as for space and tab.
    char shifted;
    // A name in kKeys, looked up when the character is asked for; renaming a key there means
    // changing it here too.
    const char* key;
};
// Letters are left out because KeyForChar handles them by range. Carriage return and line feed
// both stand for "enter", so a line end in either form presses the same key.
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
    // A linear search that ignores case, so "f1" finds "F1". "A" finds the same entry as "a" and
    // says nothing of Shift; KeyForChar reports that separately.
    for (const KeyInfo& k : kKeys)
        if (strcasecmp(k.name, name.c_str()) == 0) return &k;
    return nullptr;
}

// Both outputs are cleared first, so a character found nowhere leaves a null key and no Shift. For
// example 'q' gives "q" without Shift, 'Q' gives "q" with it, and '?' gives "slash" with it.
bool KeyForChar(char32_t ch, const KeyInfo** key, bool* shift) {
    *key = nullptr;
    *shift = false;
    // The range check comes before the narrowing to char, so no wider character can be cut down to
    // a letter. The result needs no null check because kKeys has all 26 letters.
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
        // The test for a nonzero shifted character keeps ch == 0 from matching the entries that
        // have none; without it, 0 would come back as "space" with Shift.
        if (char32_t(c.plain) == ch || (c.shifted && char32_t(c.shifted) == ch)) {
            *key = FindKeyByName(c.key);
            *shift = c.shifted && char32_t(c.shifted) == ch;
            return *key != nullptr;
        }
    }
    return false;
}

}  // namespace host
