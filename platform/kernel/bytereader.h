// A bounds-checked little-endian reader over a byte range.  Every read that
// would pass the end fails and leaves the reader failed; nothing is ever read
// outside the range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "codepage.h"

namespace kernel {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, size_t pos = 0) : bytes_(bytes), pos_(pos) {
        if (pos > bytes.size()) ok_ = false;
    }

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t left() const { return ok_ ? bytes_.size() - pos_ : 0; }

    uint8_t U8() {
        if (!Need(1)) return 0;
        return bytes_[pos_++];
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = uint32_t(bytes_[pos_]) | (uint32_t(bytes_[pos_ + 1]) << 8) |
                     (uint32_t(bytes_[pos_ + 2]) << 16) | (uint32_t(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    int16_t S16() { return int16_t(U16()); }
    int32_t S32() { return int32_t(U32()); }

    void Skip(size_t n) {
        if (Need(n)) pos_ += n;
    }

    // Moves on to the next multiple of 4 from the start of the range; the
    // end of the range counts as aligned, so a last record needs no padding.
    void AlignTo4() {
        size_t aligned = (pos_ + 3) & ~size_t(3);
        pos_ = aligned <= bytes_.size() ? aligned : bytes_.size();
    }

    // A zero-terminated UTF-16 text, converted to cp1252.
    std::string Utf16String() {
        std::string out;
        for (;;) {
            uint16_t unit = U16();
            if (!ok_ || unit == 0) return out;
            out += char(Cp1252FromUtf16(unit));
        }
    }

    // A name or a number: 0xFFFF and a 16-bit ordinal, or a UTF-16 text (an
    // empty text is a single zero unit).
    struct NameOrOrdinal {
        bool isOrdinal = false;
        uint16_t ordinal = 0;
        std::string name;
    };
    NameOrOrdinal NameOrOrd() {
        NameOrOrdinal n;
        if (!Need(2)) return n;
        if (bytes_[pos_] == 0xFF && bytes_[pos_ + 1] == 0xFF) {
            pos_ += 2;
            n.isOrdinal = true;
            n.ordinal = U16();
            return n;
        }
        n.name = Utf16String();
        return n;
    }

    std::span<const uint8_t> Bytes(size_t n) {
        if (!Need(n)) return {};
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    bool Need(size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace kernel
