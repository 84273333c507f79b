// The password scramble over any text of up to 20 bytes, in a buffer of 21
// as the dialogs read entries.
//
// The scrambled text goes into control.ini, which other programs share, so:
// the length stays (no NUL is written, nothing past the NUL is touched),
// every byte that a step changed is in the INI-safe set, the same input
// always gives the same output, and letter case does not matter.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "password/password.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "scramble fuzz: %s\n", what);
        std::abort();
    }
}

// Our own reading of the set of bytes that may stand in an INI value.
bool IsIniSafe(unsigned char c) {
    if (c <= 0x20) return false;
    if (c <= 0x7E) return c != '=' && c != '[' && c != ']';
    return c == 0x91 || c == 0x92 || c >= 0xA0;
}

constexpr int Size = 21;

// Scrambles `text` in a 21-byte buffer whose spare bytes hold a guard.
void Scramble(void (*scramble)(LPSTR), const char* text, size_t length, char (&out)[Size]) {
    std::memset(out, 0x5A, Size);
    std::memcpy(out, text, length);
    out[length] = 0;
    scramble(out);
    Check(std::strlen(out) == length, "the length changed");
    for (size_t i = length + 1; i < Size; ++i) Check(out[i] == 0x5A, "a byte past the text was written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20) return 0;
    char input[Size] = {};
    std::memcpy(input, data, size);
    size_t length = std::strlen(input);  // a NUL in the input ends the text there

    char once[Size], twice[Size];
    Scramble(ScrambleString, input, length, once);
    Scramble(ScrambleString, input, length, twice);
    Check(std::memcmp(once, twice, Size) == 0, "the scramble is not deterministic");
    for (size_t i = 0; i < length; ++i)
        Check(once[i] == input[i] || IsIniSafe((unsigned char)once[i]), "a changed byte is not INI-safe");

    // ScramblePassword is the same scramble after the upper-casing, and does
    // not depend on letter case.
    char upper[Size], lower[Size], password[Size], expected[Size];
    std::memcpy(upper, input, Size);
    AnsiUpper(upper);
    std::memcpy(lower, input, Size);
    AnsiLower(lower);
    Check(std::strlen(upper) == length && std::strlen(lower) == length, "upper-casing changed the length");
    Scramble(ScramblePassword, input, length, password);
    Scramble(ScrambleString, upper, length, expected);
    Check(std::memcmp(password, expected, Size) == 0, "ScramblePassword is not the scramble of the capitals");
    Scramble(ScramblePassword, lower, length, expected);
    Check(std::memcmp(password, expected, Size) == 0, "letter case changed the scrambled password");
    return 0;
}
