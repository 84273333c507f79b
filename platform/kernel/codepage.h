// The Windows character set, code page 1252: its case mapping and its
// conversion from and to UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kernel {

// Capital and small letter of each cp1252 byte; bytes that are no letter (or
// a letter without the other case, as the sharp s) map to themselves.
uint8_t UpperChar(uint8_t c);
uint8_t LowerChar(uint8_t c);
bool IsAlphaChar(uint8_t c);
bool IsUpperChar(uint8_t c);
bool IsLowerChar(uint8_t c);

// Compares two byte ranges as AnsiUpper would see them.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// One UTF-16 code unit to its cp1252 byte; '?' for what cp1252 cannot hold.
uint8_t Cp1252FromUtf16(uint16_t unit);
uint16_t Utf16FromCp1252(uint8_t c);
// A Unicode character (a typed one) to its cp1252 byte; '?' for what cp1252
// cannot hold.
uint8_t Cp1252FromUnicode(char32_t c);

// UTF-8 text to cp1252 and back (the command line, the tree, file names).
std::string Cp1252FromUtf8(std::string_view utf8);
std::string Utf8FromCp1252(std::string_view text);

}  // namespace kernel
