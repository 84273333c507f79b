// wsprintf: the system's own small formatter.
//
// Without the 'l' size prefix a number is a 16-bit value, as the 16-bit
// platform passes it (so "%u" of 65536 gives "0" and "%d" of 65535 gives
// "-1"); with 'l' it is a 32-bit value.  There is no floating point.  The
// output holds at most 1023 characters and the terminating zero.
#include <cstdarg>
#include <cstdint>

#include "win16.h"

namespace {

constexpr int MaxOutput = 1024;

class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}
    void Put(char c) {
        if (length_ < MaxOutput - 1) buffer_[length_++] = c;
    }
    void Repeat(char c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
    int Finish() {
        buffer_[length_] = 0;
        return length_;
    }

private:
    char* buffer_;
    int length_ = 0;
};

struct Spec {
    bool left = false, zero = false, alternate = false, isLong = false;
    int width = 0, precision = -1;
};

// A field: sign or prefix, zeros up to the precision, the digits, and the
// padding up to the width.
void PutField(Output& out, const Spec& spec, const char* prefix, const char* digits, int ndigits) {
    int nprefix = 0;
    while (prefix[nprefix]) ++nprefix;
    int zeros = spec.precision > ndigits ? spec.precision - ndigits : 0;
    int pad = spec.width - nprefix - zeros - ndigits;
    if (pad < 0) pad = 0;
    bool zeroPad = spec.zero && !spec.left && spec.precision < 0;
    if (!spec.left && !zeroPad) out.Repeat(' ', pad);
    for (int i = 0; i < nprefix; ++i) out.Put(prefix[i]);
    if (zeroPad) out.Repeat('0', pad);
    out.Repeat('0', zeros);
    for (int i = 0; i < ndigits; ++i) out.Put(digits[i]);
    if (spec.left) out.Repeat(' ', pad);
}

void PutNumber(Output& out, const Spec& spec, uint32_t magnitude, bool negative, unsigned base,
               bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int n = 0;
    do {
        reversed[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    // A precision of 0 prints nothing for the value 0.
    if (spec.precision == 0 && n == 1 && reversed[0] == '0') n = 0;
    char digits[16];
    for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
    const char* prefix = negative ? "-" : "";
    if (spec.alternate && base == 16) prefix = upper ? "0X" : "0x";
    PutField(out, spec, prefix, digits, n);
}

}  // namespace

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer) return 0;
    Output out(buffer);
    if (!format) return out.Finish();
    va_list args;
    va_start(args, format);
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            out.Put(*f);
            continue;
        }
        const char* start = f++;
        Spec spec;
        for (;; ++f) {
            if (*f == '-') spec.left = true;
            else if (*f == '0') spec.zero = true;
            else if (*f == '#') spec.alternate = true;
            else break;
        }
        while (*f >= '0' && *f <= '9' && spec.width < MaxOutput) spec.width = spec.width * 10 + (*f++ - '0');
        while (*f >= '0' && *f <= '9') ++f;
        if (*f == '.') {
            spec.precision = 0;
            ++f;
            while (*f >= '0' && *f <= '9' && spec.precision < MaxOutput)
                spec.precision = spec.precision * 10 + (*f++ - '0');
            while (*f >= '0' && *f <= '9') ++f;
        }
        if (*f == 'l' || *f == 'L') {
            spec.isLong = true;
            ++f;
        } else if (*f == 'h') {
            ++f;
        }
        switch (*f) {
        case 'd':
        case 'i': {
            int32_t v = spec.isLong ? int32_t(va_arg(args, int)) : int32_t(int16_t(va_arg(args, int)));
            uint32_t magnitude = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
            PutNumber(out, spec, magnitude, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned raw = va_arg(args, unsigned);
            uint32_t v = spec.isLong ? uint32_t(raw) : uint32_t(uint16_t(raw));
            PutNumber(out, spec, v, false, *f == 'u' ? 10 : 16, *f == 'X');
            break;
        }
        case 'c': {
            char c = char(va_arg(args, int));
            PutField(out, spec, "", &c, 1);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "(null)";
            int n = 0;
            while (s[n] && (spec.precision < 0 || n < spec.precision)) ++n;
            Spec text = spec;
            text.precision = -1;
            text.zero = false;
            PutField(out, text, "", s, n);
            break;
        }
        case '%':
            out.Put('%');
            break;
        case 0:
            // A lone '%' at the end is copied as it stands.
            for (const char* p = start; *p; ++p) out.Put(*p);
            --f;
            break;
        default:
            // An unknown conversion is copied as the character itself.
            out.Put(*f);
            break;
        }
    }
    va_end(args);
    return out.Finish();
}
