// The .res container: a list of entries, each a header (data size, header
// size, type, name, and some numbers) and its data, each DWORD-aligned.
#include "resfile.h"

#include <cstdlib>

#include "bytereader.h"
#include "codepage.h"

namespace kernel::res {

namespace {

// Walks the container from front to back and turns each header into an Entry whose type and name
// are either a number or text. FindEntry then searches that list, and the decoders below read the
// data of an entry found there. An entry's data is a view into the bytes given to ParseResFile,
// not a copy, so those bytes must outlive the entries.
Name ToName(const ByteReader::NameOrOrdinal& n) {
    Name out;
    out.isOrdinal = n.isOrdinal;
    out.ordinal = n.ordinal;
    out.text = n.name;
    return out;
}

// "#123" names resource 123, as the platform reads it.
bool ParseNumberName(const char* text, uint16_t& value) {
    if (text[0] != '#' || text[1] == 0) return false;
    unsigned v = 0;
    for (const char* p = text + 1; *p; ++p) {
        // Testing v before the multiplication keeps it at most 655359, so a long run of digits
        // cannot wrap round to a valid number; "#70000" passes the loop and is refused after it.
        if (*p < '0' || *p > '9' || v > 0xFFFF) return false;
        v = v * 10 + unsigned(*p - '0');
    }
    if (v > 0xFFFF) return false;
    value = uint16_t(v);
    return true;
}

bool NameMatches(const Name& name, LPCSTR wanted) {
    if (IS_INTRESOURCE(wanted)) return name.isOrdinal && name.ordinal == uint16_t(uintptr_t(wanted));
    uint16_t number;
    if (ParseNumberName(wanted, number)) return name.isOrdinal && name.ordinal == number;
    return !name.isOrdinal && EqualsIgnoreCase(name.text, wanted);
}

}  // namespace

std::vector<Entry> ParseResFile(std::span<const uint8_t> bytes) {
    std::vector<Entry> entries;
    size_t pos = 0;
    // pos is clamped to the size below, so this subtraction cannot wrap; fewer than 8 bytes cannot
    // hold the two sizes.
    while (bytes.size() - pos >= 8) {
        ByteReader r(bytes, pos);
        uint32_t dataSize = r.U32();
        uint32_t headerSize = r.U32();
        if (headerSize < 16 || headerSize > bytes.size() - pos) break;
        auto header = bytes.subspan(pos, headerSize);
        ByteReader h(header, 8);
        Entry e;
        e.type = ToName(h.NameOrOrd());
        e.name = ToName(h.NameOrOrd());
        h.AlignTo4();
        h.U32();  // data version
        h.U16();  // memory flags
        e.language = h.U16();
        if (!h.ok()) break;
        size_t dataStart = pos + headerSize;
        if (dataSize > bytes.size() - dataStart) break;
        e.data = bytes.subspan(dataStart, dataSize);
        // The file starts with an empty entry that only marks the format.
        if (!(e.type.isOrdinal && e.type.ordinal == 0 && dataSize == 0)) entries.push_back(e);
        size_t next = dataStart + dataSize;
        // Data of 5 bytes after a 32-byte header at 0 ends at 37, and the next entry starts at 40.
        next = (next + 3) & ~size_t(3);
        if (next <= pos) break;
        pos = next > bytes.size() ? bytes.size() : next;
    }
    return entries;
}

const Entry* FindEntry(const std::vector<Entry>& entries, uint16_t type, LPCSTR name) {
    if (!name) return nullptr;
    for (const Entry& e : entries)
        if (e.type.isOrdinal && e.type.ordinal == type && NameMatches(e.name, name)) return &e;
    return nullptr;
}

bool DecodeStringBlock(std::span<const uint8_t> data, unsigned index, std::string& text) {
    if (index > 15) return false;
    ByteReader r(data);
    // Each string is a 16-bit length followed by that many 16-bit units, with no table of offsets,
    // so the earlier ones are walked over.
    for (unsigned i = 0; i < index; ++i) r.Skip(size_t(r.U16()) * 2);
    uint16_t length = r.U16();
    if (!r.ok()) return false;
    text.clear();
    for (uint16_t i = 0; i < length; ++i) {
        uint16_t unit = r.U16();
        if (!r.ok()) return false;
        text += char(Cp1252FromUtf16(unit));
    }
    // An empty slot of a block is a string that does not exist.
    return length > 0;
}

bool ChooseGroupIcon(std::span<const uint8_t> data, uint16_t& iconId) {
    ByteReader r(data);
    r.U16();                 // reserved
    uint16_t kind = r.U16();  // 1 for icons
    uint16_t count = r.U16();
    if (!r.ok() || kind != 1 || count == 0) return false;
    int best = -1, bestBits = -1;
    uint16_t firstId = 0;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t width = r.U8();
        uint8_t height = r.U8();
        uint8_t colours = r.U8();
        r.U8();
        r.U16();  // planes
        uint16_t bits = r.U16();
        r.U32();  // bytes
        uint16_t id = r.U16();
        if (!r.ok()) return false;
        if (i == 0) firstId = id;
        // Without a bit count the depth comes from the number of colours: 16 gives 4 bits, and 0
        // counts as 8 bits.
        int depth = bits ? bits : (colours == 0 ? 8 : colours <= 2 ? 1 : colours <= 16 ? 4 : 8);
        // Only a greater depth replaces the choice, so the first of equally deep images is kept.
        if (width == 32 && height == 32 && depth > bestBits) {
            best = id;
            bestBits = depth;
        }
    }
    iconId = best >= 0 ? uint16_t(best) : firstId;
    return true;
}

}  // namespace kernel::res
