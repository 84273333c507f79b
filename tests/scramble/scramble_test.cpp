// The password scramble: worked cases, the INI-safe set, letter case.
#include <win16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "password/password.h"

namespace {

std::string Scrambled(const char* text, bool upperFirst) {
    char buffer[64];
    std::strcpy(buffer, text);
    if (upperFirst) ScramblePassword(buffer);
    else ScrambleString(buffer);
    return buffer;
}

// Worked out step by step with EndMixChar 'Q' (0x51).  "A": 0x41 ^ 1 = '@'
// is taken, '@' ^ 'Q' = 0x11 is refused.  "AB": forward 'A' ^ 2 = 'C',
// 'C' ^ 'Q' refused; 'B' ^ 2 = '@', ^ 1 = 'A', ^ 'C' = 0x02 refused; backward
// 'A' ^ 2 = 'C', ^ 'Q' refused; 'C' ^ 2 = 'A', ^ 0 = 'A', ^ 'C' refused.
struct Case {
    const char* input;
    bool upperFirst;   // through ScramblePassword, else ScrambleString alone
    const char* expected;
};

const Case Cases[] = {
    {"", true, ""},
    {"", false, ""},
    {"A", true, "@"},
    {"a", true, "@"},                    // upper-cased first
    {"a", false, "1"},                   // 'a' ^ 1 = '`', '`' ^ 'Q' = '1'
    {" ", false, "p"},                   // a blank becomes safe at the first step
    {"=", false, "m"},
    {"AB", true, "AC"},
    {"pw", false, "tU"},
    {"\x01\x02", false, "RP"},           // control bytes wait for a safe result
    {"ABC", true, "ABA"},
    {"ZIFFERNBLATT12345678", true, "\x5A\x5C\x46\x46\x45\x52\x4E\x42\x4C\x41\x54\x54\x44\x3E\x7A\x61\x4E\x7B\x4D\x7A"},
    {"Quorbel Uhr =[]\xE4\xF6\xFC!?", true,
     "\x6E\x3F\x6A\x33\x61\x23\x66\x2A\x54\x6C\x70\x22\x4E\x56\x53\xC4\xD6\xF6\x2A\xD2"},
};

TEST(Scramble, WorkedCases) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.input);
        std::string out = Scrambled(c.input, c.upperFirst);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(out.size(), std::strlen(c.input)) << "the length is kept";
    }
}

bool InIniSafeSet(int v) {
    if (v <= 0x20) return false;
    if (v <= 0x7E) return v != '=' && v != '[' && v != ']';
    if (v <= 0x90) return false;
    if (v <= 0x92) return true;
    if (v <= 0x9F) return false;
    return true;
}

// Every possible result of a step, accepted or refused as the set says;
// only the low 8 bits of the value count.
TEST(Scramble, StepAcceptsOnlyIniSafeResults) {
    for (int result = 0; result < 256; ++result) {
        for (int high : {0, 0x100, 0x7F00}) {
            BYTE b = 'A';
            XorIfIniSafe(&b, high | ('A' ^ result));
            EXPECT_EQ(b, InIniSafeSet(result) ? result : 'A') << "result " << result << " high " << high;
        }
    }
}

TEST(Scramble, LetterCaseDoesNotMatter) {
    const char* pairs[][2] = {
        {"geheim", "GEHEIM"}, {"GeHeIm", "gEhEiM"}, {"m\xFCller", "M\xDCLLER"}, {"\xE6\xF8\xE5", "\xC6\xD8\xC5"},
        {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOPQRST"},
    };
    for (auto& p : pairs) EXPECT_EQ(Scrambled(p[0], true), Scrambled(p[1], true)) << p[0];
    EXPECT_NE(Scrambled("geheim", true), Scrambled("geheimx", true));
}

// Whatever is typed (20 characters of any byte but NUL), the result keeps
// its length, and every byte that was INI-safe stays so.
TEST(Scramble, TwentyCharactersOfAnyBytes) {
    for (int start = 1; start < 256; start += 5) {
        char buffer[21];
        for (int i = 0; i < 20; ++i) buffer[i] = char(1 + (start + i * 37) % 255);
        buffer[20] = 0;
        char before[21];
        std::memcpy(before, buffer, sizeof buffer);
        ScramblePassword(buffer);
        EXPECT_EQ(std::strlen(buffer), 20u);
        AnsiUpper(before);
        for (int i = 0; i < 20; ++i) {
            if (InIniSafeSet(BYTE(before[i]))) {
                EXPECT_TRUE(InIniSafeSet(BYTE(buffer[i]))) << start << ":" << i;
            }
        }
        EXPECT_EQ(buffer[20], 0);
    }
}

}  // namespace
