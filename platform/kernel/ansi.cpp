// The ANSI text calls of KERNEL and USER, in code page 1252.
#include <cstdint>

#include "codepage.h"
#include "win16.h"

namespace {

// A "string" whose pointer value has a zero high part carries one character
// in its low byte; the platform converts that character and returns it the
// same way.
bool IsCharacterValue(LPCSTR text) { return (uintptr_t(text) >> 16) == 0; }

template <uint8_t (*Map)(uint8_t)>
LPSTR MapText(LPSTR text) {
    if (IsCharacterValue(text)) return LPSTR(uintptr_t(Map(uint8_t(uintptr_t(text) & 0xFF))));
    for (char* p = text; *p; ++p) *p = char(Map(uint8_t(*p)));
    return text;
}

template <uint8_t (*Map)(uint8_t)>
UINT MapBuffer(LPSTR text, UINT length) {
    if (!text) return 0;
    for (UINT i = 0; i < length; ++i) text[i] = char(Map(uint8_t(text[i])));
    return length;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

LPSTR AnsiUpper(LPSTR text) { return MapText<kernel::UpperChar>(text); }
LPSTR AnsiLower(LPSTR text) { return MapText<kernel::LowerChar>(text); }
UINT AnsiUpperBuff(LPSTR text, UINT length) { return MapBuffer<kernel::UpperChar>(text, length); }
UINT AnsiLowerBuff(LPSTR text, UINT length) { return MapBuffer<kernel::LowerChar>(text, length); }

// One byte is one character in this character set.
LPSTR AnsiNext(LPCSTR text) {
    if (!text) return nullptr;
    return const_cast<LPSTR>(*text ? text + 1 : text);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR text) {
    if (!text) return nullptr;
    return const_cast<LPSTR>(start && text > start ? text - 1 : text);
}

BOOL IsCharAlpha(char c) { return kernel::IsAlphaChar(uint8_t(c)); }
BOOL IsCharUpper(char c) { return kernel::IsUpperChar(uint8_t(c)); }
BOOL IsCharLower(char c) { return kernel::IsLowerChar(uint8_t(c)); }

// Both comparisons order by byte value (after the case folding for
// lstrcmpi) and answer -1, 0 or 1.  A null pointer counts as the empty text.
int lstrcmp(LPCSTR a, LPCSTR b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int d = int(uint8_t(*a)) - int(uint8_t(*b));
        if (d != 0 || *a == 0) return Sign(d);
    }
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int d = int(kernel::UpperChar(uint8_t(*a))) - int(kernel::UpperChar(uint8_t(*b)));
        if (d != 0 || *a == 0) return Sign(d);
    }
}

int lstrlen(LPCSTR text) {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

LPSTR lstrcpy(LPSTR destination, LPCSTR source) {
    if (!destination) return nullptr;
    if (!source) source = "";
    char* d = destination;
    while ((*d++ = *source++) != 0) {}
    return destination;
}

LPSTR lstrcat(LPSTR destination, LPCSTR source) {
    if (!destination) return nullptr;
    lstrcpy(destination + lstrlen(destination), source);
    return destination;
}
