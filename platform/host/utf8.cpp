// UTF-8 decoding, for the script's text and the display's typed text.
#include "utf8.h"

namespace host {

std::u32string DecodeUtf8(std::string_view s) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        char32_t cp;
        size_t len;
        // The lead byte's high bits give the sequence's length, its low bits the first bits of the
        // character.
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { out += kReplacement; ++i; continue; }
        bool ok = true;
        size_t k = 1;
        for (; k < len && i + k < s.size(); ++k) {
            uint8_t cc = uint8_t(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = U+00E9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skips the lead byte only, so the byte that broke the sequence is decoded afresh: C3 41
        // gives U+FFFD, then "A".
        if (!ok) { out += kReplacement; ++i; continue; }
        if (k < len) { out += kReplacement; break; }  // cut off at the end
        out += cp;
        i += len;
    }
    return out;
}

}  // namespace host
