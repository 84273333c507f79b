// UTF-8 decoding (utf8.cpp).
#pragma once

#include <string>
#include <string_view>

namespace host {

// UTF-8 as Unicode characters; each malformed byte or sequence becomes
// U+FFFD, and a sequence cut off at the end one U+FFFD that ends the text.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace host
