// Code page 1252: the one case table and the one table to Unicode in the
// platform.
#include "codepage.h"

#include <array>

#include "host/utf8.h"

namespace kernel {

namespace {

// The case pairs of code page 1252, capital first.  Everything the system
// upper- or lower-cases goes through this table: a-z, the accented small
// letters 0xE0-0xFE but the division sign 0xF7 (to 0xC0-0xDE but the
// multiplication sign 0xD7), and the four letters of the 0x80-0x9F block.
// The sharp s (0xDF), the feminine and masculine ordinals, the micro sign and
// the florin are letters without a capital here.
struct CasePair {
    uint8_t upper, lower;
};
constexpr CasePair CasePairs[] = {
    {0x8A, 0x9A},  // S caron
    {0x8C, 0x9C},  // OE ligature
    {0x8E, 0x9E},  // Z caron
    {0x9F, 0xFF},  // Y diaeresis
};

// Letters that have no case partner.
constexpr uint8_t CaselessLetters[] = {0x83, 0xAA, 0xB5, 0xBA, 0xDF};

struct CaseTables {
    std::array<uint8_t, 256> upper{}, lower{};
    std::array<uint8_t, 256> kind{};  // 0 none, 1 capital, 2 small, 3 caseless letter
};

constexpr CaseTables MakeCaseTables() {
    CaseTables t;
    for (int i = 0; i < 256; ++i) t.upper[i] = t.lower[i] = uint8_t(i);
    auto pair = [&t](int up, int low) {
        t.upper[low] = uint8_t(up);
        t.lower[up] = uint8_t(low);
        t.kind[up] = 1;
        t.kind[low] = 2;
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) pair(c, c + 32);
    for (const CasePair& p : CasePairs) pair(p.upper, p.lower);
    for (uint8_t c : CaselessLetters) t.kind[c] = 3;
    return t;
}

constexpr CaseTables Case = MakeCaseTables();

// The 0x80-0x9F block of code page 1252 in Unicode; 0 where it has no
// character.
constexpr uint16_t HighBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

uint8_t UpperChar(uint8_t c) { return Case.upper[c]; }
uint8_t LowerChar(uint8_t c) { return Case.lower[c]; }
bool IsAlphaChar(uint8_t c) { return Case.kind[c] != 0; }
bool IsUpperChar(uint8_t c) { return Case.kind[c] == 1; }
bool IsLowerChar(uint8_t c) { return Case.kind[c] == 2; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Case.upper[uint8_t(a[i])] != Case.upper[uint8_t(b[i])]) return false;
    return true;
}

uint8_t Cp1252FromUtf16(uint16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return uint8_t(unit);
    // The unassigned bytes of the block travel as the C1 controls of the
    // same number, as the system's own conversion does.
    if (unit >= 0x80 && unit <= 0x9F) return HighBlock[unit - 0x80] == 0 ? uint8_t(unit) : '?';
    for (int i = 0; i < 32; ++i)
        if (HighBlock[i] == unit) return uint8_t(0x80 + i);
    return '?';
}

uint16_t Utf16FromCp1252(uint8_t c) {
    if (c >= 0x80 && c <= 0x9F) return HighBlock[c - 0x80] ? HighBlock[c - 0x80] : c;
    return c;
}

uint8_t Cp1252FromUnicode(char32_t c) { return c > 0xFFFF ? '?' : Cp1252FromUtf16(uint16_t(c)); }

std::string Cp1252FromUtf8(std::string_view s) {
    std::string out;
    for (char32_t c : host::DecodeUtf8(s)) out += char(Cp1252FromUnicode(c));
    return out;
}

std::string Utf8FromCp1252(std::string_view s) {
    std::string out;
    for (char ch : s) {
        uint16_t u = Utf16FromCp1252(uint8_t(ch));
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

}  // namespace kernel
