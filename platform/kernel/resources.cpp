// The program's own resources: the compiled resource file embedded at build
// time, indexed on first use.
#include "resources.h"

#include <cstring>
#include <deque>

#include "embedded.h"
#include "resfile.h"

namespace kernel {

namespace {

// Looks up strings, dialogs, bitmaps and icons by type and name in one list parsed from the
// embedded file, and hands the entry's data to the matching decoder in res. The lookups go through
// Find, which has the list parsed on the first call with the program's own instance. Bitmaps are
// also kept decoded, while the other kinds are decoded again at each call.
constexpr uint16_t TypeBitmap = 2, TypeIcon = 3, TypeDialog = 5, TypeString = 6, TypeGroupIcon = 14;

const std::vector<res::Entry>& Entries() {
    static const std::vector<res::Entry> entries =
        res::ParseResFile(std::span<const uint8_t>(embedded::ResourceData, embedded::ResourceSize));
    return entries;
}

const res::Entry* Find(HINSTANCE instance, uint16_t type, LPCSTR name) {
    if (instance != ProgramInstance()) return nullptr;
    return res::FindEntry(Entries(), type, name);
}

}  // namespace

bool FindString(HINSTANCE instance, UINT id, std::string& text) {
    // Strings come in blocks of 16: block (id / 16) + 1 holds id at id % 16.
    const res::Entry* e = Find(instance, TypeString, MAKEINTRESOURCE((id >> 4) + 1));
    // For example, id 37 is in block 3 at index 5.
    return e && res::DecodeStringBlock(e->data, id & 15, text);
}

bool FindDialog(HINSTANCE instance, LPCSTR name, DialogTemplate& dialog) {
    const res::Entry* e = Find(instance, TypeDialog, name);
    return e && res::DecodeDialog(e->data, dialog);
}

const DibImage* FindBitmap(HINSTANCE instance, LPCSTR name) {
    // The embedded entries never change: each is decoded once (the face
    // loads its pattern and lettering every second).
    struct Decoded {
        const res::Entry* entry;
        bool ok;
        DibImage image;
    };
    // Callers receive pointers into this deque: push_back leaves its existing elements in place,
    // where a vector could move them. It is never freed, so the pointers last as long as the
    // process.
    static std::deque<Decoded>* decoded = new std::deque<Decoded>;  // stable addresses
    const res::Entry* e = Find(instance, TypeBitmap, name);
    if (!e) return nullptr;
    for (const Decoded& d : *decoded) {
        // A failed decode is remembered too, so a malformed bitmap is not tried again.
        if (d.entry == e) return d.ok ? &d.image : nullptr;
    }
    Decoded d{e, false, {}};
    d.ok = res::DecodeDib(e->data, d.image);
    decoded->push_back(std::move(d));
    return decoded->back().ok ? &decoded->back().image : nullptr;
}

bool FindBitmap(HINSTANCE instance, LPCSTR name, DibImage& image) {
    const DibImage* found = FindBitmap(instance, name);
    if (found) image = *found;
    return found != nullptr;
}

bool FindIcon(HINSTANCE instance, LPCSTR name, IconImage& image) {
    const res::Entry* group = Find(instance, TypeGroupIcon, name);
    uint16_t id;
    if (!group || !res::ChooseGroupIcon(group->data, id)) return false;
    // The group only lists ids; the picture is a separate icon entry.
    const res::Entry* icon = Find(instance, TypeIcon, MAKEINTRESOURCE(id));
    return icon && res::DecodeIconImage(icon->data, image);
}

}  // namespace kernel

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string text;
    if (!kernel::FindString(instance, id, text)) {
        buffer[0] = 0;
        return 0;
    }
    // One byte is kept for the zero: with size 4, a text of 10 characters is cut to 3.
    size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}
