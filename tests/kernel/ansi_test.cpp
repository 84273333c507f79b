// ANSI text in code page 1252, and wsprintf.
#include <win16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/codepage.h"
#include "kernel/kernel_internal.h"
#include "kernel/resources.h"

namespace {

// Every byte's capital, worked out from the code page's letters.
TEST(Ansi, UpperAndLowerOverTheWholeCodePage) {
    // Starts at 1 because a zero byte would be the end of the string.
    for (int c = 1; c < 256; ++c) {
        int upper = c, lower = c;
        if (c >= 'a' && c <= 'z') upper = c - 32;
        if (c >= 'A' && c <= 'Z') lower = c + 32;
        // The accented letters lie 32 apart like the ASCII ones, so 0xFC becomes 0xDC. 0xF7 and
        // 0xD7 are the division and multiplication signs and have no case. The sharp s, 0xDF, lies
        // outside both ranges and stays as it is.
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) upper = c - 32;
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) lower = c + 32;
        if (c == 0x9A) upper = 0x8A;
        if (c == 0x9C) upper = 0x8C;
        if (c == 0x9E) upper = 0x8E;
        // The y with diaeresis breaks the rule of 32, which would give 0xDF, the sharp s. Its
        // capital sits at 0x9F.
        if (c == 0xFF) upper = 0x9F;
        if (c == 0x8A) lower = 0x9A;
        if (c == 0x8C) lower = 0x9C;
        if (c == 0x8E) lower = 0x9E;
        if (c == 0x9F) lower = 0xFF;
        char s[2] = {char(c), 0};
        AnsiUpper(s);
        EXPECT_EQ(uint8_t(s[0]), upper) << "upper of " << c;
        s[0] = char(c);
        AnsiLower(s);
        // The cast to uint8_t matters where char is signed: 0xE4 would otherwise compare as -28.
        EXPECT_EQ(uint8_t(s[0]), lower) << "lower of " << c;
        // The character form: a value with a zero high part.
        EXPECT_EQ(uintptr_t(AnsiUpper(LPSTR(uintptr_t(c)))), uintptr_t(upper));
    }
}

TEST(Ansi, StringCalls) {
    char text[] = "Gef\xFClltes Ziffernblatt \xDF";
    // Converts in place and returns the pointer it was given.
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "GEF\xDCLLTES ZIFFERNBLATT \xDF");
    char buffer[] = "abc";
    // The length limits the change, so the third letter stays small.
    EXPECT_EQ(AnsiUpperBuff(buffer, 2), 2u);
    EXPECT_STREQ(buffer, "ABc");

    EXPECT_EQ(lstrcmpi("Kennwort", "KENNWORT"), 0);
    EXPECT_EQ(lstrcmpi("\xE4", "\xC4"), 0);
    EXPECT_NE(lstrcmpi("abc", "abd"), 0);
    // Case is ignored, which makes "abc" a prefix of "ABCD", and the shorter text sorts first.
    EXPECT_LT(lstrcmpi("abc", "ABCD"), 0);
    EXPECT_GT(lstrcmpi("b", "A"), 0);
    EXPECT_NE(lstrcmp("abc", "ABC"), 0);
    EXPECT_EQ(lstrcmp("abc", "abc"), 0);
    EXPECT_EQ(lstrlen("Uhr"), 3);
    EXPECT_EQ(lstrlen(nullptr), 0);
    char copy[16];
    EXPECT_EQ(lstrcpy(copy, "Uhr"), copy);
    lstrcat(copy, "werk");
    EXPECT_STREQ(copy, "Uhrwerk");
    EXPECT_TRUE(IsCharAlpha('\xDF'));
    EXPECT_TRUE(IsCharUpper('\xC4'));
    EXPECT_TRUE(IsCharLower('\xFF'));
    EXPECT_FALSE(IsCharAlpha('\xD7'));
    EXPECT_FALSE(IsCharAlpha('1'));
    EXPECT_EQ(AnsiNext(copy), copy + 1);
    // At the start of the text there is nothing before it, so the pointer stays put.
    EXPECT_EQ(AnsiPrev(copy, copy), copy);
}

TEST(Wsprintf, Conversions) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    char b[64];
    // wsprintf runs to produce the argument n before the body copies b, so all cases can share one
    // buffer. Taking n as the length also checks the returned count.
    auto f = [&b](int n) { return std::string(b, size_t(n)); };
    // Without 'l' only the low 16 bits count, so 65535 read as signed gives -1. Zero padding
    // counts the sign in the width: -42 in five places is -0042.
    Case cases[] = {
        {"0", f(wsprintf(b, "%u", 0))},
        {"1", f(wsprintf(b, "%u", WORD(1)))},
        {"65535", f(wsprintf(b, "%u", WORD(65535)))},
        {"0", f(wsprintf(b, "%u", 65536))},  // 16 bits without 'l'
        {"-1", f(wsprintf(b, "%d", 65535))},
        {"-32768", f(wsprintf(b, "%i", -32768))},
        {"ff FF", f(wsprintf(b, "%x %X", 255, 255))},
        {"70000 -70000 fffffff", f(wsprintf(b, "%lu %ld %lx", DWORD(70000), LONG(-70000), DWORD(0xFFFFFFF)))},
        {"[   42] [42   ] [00042] [-0042]", f(wsprintf(b, "[%5d] [%-5d] [%05d] [%05d]", 42, 42, 42, -42))},
        {"[  Uhr] [Uhr  ] [Uh]", f(wsprintf(b, "[%5s] [%-5s] [%.2s]", "Uhr", "Uhr", "Uhr"))},
        {"x% Q 0x1f", f(wsprintf(b, "x%% %c %#x", 'Q', 31))},
        {"007", f(wsprintf(b, "%.3u", 7))},
        {"(null)", f(wsprintf(b, "%s", (const char*)nullptr))},
        {"end %", f(wsprintf(b, "end %"))},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Wsprintf, BoundedTo1024Bytes) {
    static char buffer[4096];
    std::string longText(3000, 'a');
    // The filler shows where writing stopped: 1023 characters and the terminator take bytes 0 to
    // 1023, and byte 1024 must still be '#'.
    std::memset(buffer, '#', sizeof buffer);
    int n = wsprintf(buffer, "%s%s", longText.c_str(), longText.c_str());
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(buffer[1023], 0);
    EXPECT_EQ(buffer[1024], '#');
    // The limit also holds inside a single conversion whose width alone exceeds it.
    n = wsprintf(buffer, "%2000d", 1);
    EXPECT_EQ(n, 1023);
}

TEST(Modules, ProcInstancesAndLookups) {
    auto proc = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&lstrlen));
    // Counts are compared with this starting value, so instances left by other code do not matter.
    int before = kernel::LiveProcInstances();
    EXPECT_EQ(MakeProcInstance(proc, kernel::ProgramInstance()), proc);
    EXPECT_EQ(MakeProcInstance(nullptr, kernel::ProgramInstance()), nullptr);
    // Only one is added for two calls, because a null procedure is not counted.
    EXPECT_EQ(kernel::LiveProcInstances(), before + 1);
    FreeProcInstance(proc);
    FreeProcInstance(proc);  // a second free is ignored
    FreeProcInstance(nullptr);
    EXPECT_EQ(kernel::LiveProcInstances(), before);

    EXPECT_NE(kernel::ProgramInstance(), 0);
    // The lookup ignores case: the module's own name is "UHR".
    EXPECT_EQ(GetModuleHandle("uhr"), kernel::ProgramInstance());
    EXPECT_EQ(GetModuleHandle("PENWIN"), 0);
    EXPECT_EQ(GetProcAddress(0, "RegisterPenApp"), nullptr);
    EXPECT_STREQ(kernel::ModuleDescription(), "SCRNSAVE :Quorbel Uhr");
    EXPECT_STREQ(kernel::ModuleName(), "UHR");
}

}  // namespace

namespace {

// Typed text arrives in UTF-8 and window texts leave in UTF-8.
TEST(CodePage, Utf8Conversions) {
    EXPECT_EQ(kernel::Cp1252FromUtf8("K\xC3\xA4se \xE2\x82\xAC \xC3\x9C"), "K\xE4se \x80 \xDC");
    // Each whole character becomes one question mark, whether it took three bytes or four.
    EXPECT_EQ(kernel::Cp1252FromUtf8("\xE6\x97\xA5 \xF0\x9F\x98\x80"), "? ?");   // not in the code page
    EXPECT_EQ(kernel::Cp1252FromUtf8("a\xC3"), "a?");                            // cut short
    // Neither byte can start a character, so each gets a question mark of its own.
    EXPECT_EQ(kernel::Cp1252FromUtf8("\xFF\x80z"), "??z");                      // not UTF-8
    EXPECT_EQ(kernel::Cp1252FromUtf8("\xE2x"), "?x");                          // broken off: x survives
    // Every byte must survive the way to UTF-8 and back, including those to which the code page
    // assigns no character, such as 0x81.
    for (int c = 1; c < 256; ++c) {
        std::string one(1, char(c));
        EXPECT_EQ(kernel::Cp1252FromUtf8(kernel::Utf8FromCp1252(one)), one) << c;
    }
    EXPECT_EQ(kernel::Utf8FromCp1252("Gef\xFClltes \x80"), "Gef\xC3\xBClltes \xE2\x82\xAC");
}

}  // namespace
