// TranslateMessage: a key press becomes a character (WM_CHAR, or WM_SYSCHAR
// with Alt), taken next, before anything else that waits.
#include "core.h"

namespace {

struct KeyChar {
    int vk;
    char plain;
    char shifted;
};

// The US layout, which the key names of the host follow.
constexpr KeyChar kKeyChars[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
    {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'}, {VK_SPACE, ' ', ' '}, {VK_RETURN, '\r', '\r'}, {VK_ESCAPE, 0x1B, 0x1B},
    {VK_TAB, '\t', '\t'}, {VK_BACK, '\b', '\b'},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The character a key types with the shift state of now; 0 for none.
int CharOfKey(int vk) {
    bool shift = Down(VK_SHIFT);
    bool ctrl = Down(VK_CONTROL);
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return vk - 'A' + 1;
        return (shift != caps) ? vk : vk - 'A' + 'a';
    }
    if (ctrl) {
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        return 0;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
    for (const KeyChar& k : kKeyChars)
        if (k.vk == vk) return (unsigned char)(shift ? k.shifted : k.plain);
    return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    UINT m = message->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return (m == WM_KEYUP || m == WM_SYSKEYUP) ? TRUE : FALSE;
    int ch = user::RememberedKeyChar(*message);
    if (!ch) ch = CharOfKey(message->wParam);
    if (!ch) return FALSE;
    MSG c = *message;
    c.message = (m == WM_SYSKEYDOWN) ? WM_SYSCHAR : WM_CHAR;
    c.wParam = WPARAM((unsigned char)ch);
    user::PostFront(c);
    return TRUE;
}
