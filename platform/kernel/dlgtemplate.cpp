// Dialog templates, in the DIALOG form and in the DIALOGEX form (which
// starts with version 1 and the signature 0xFFFF).
#include "bytereader.h"
#include "resfile.h"

namespace kernel::res {

namespace {

constexpr DWORD SetFontStyle = 0x40;   // DS_SETFONT
constexpr DWORD ShellFontStyle = 0x48; // DS_SHELLFONT, which includes it

// The predefined control classes, which templates give as atoms.
struct ClassAtom {
    uint16_t atom;
    const char* name;
};
constexpr ClassAtom ClassAtoms[] = {
    {0x80, "BUTTON"}, {0x81, "EDIT"},      {0x82, "STATIC"},
    {0x83, "LISTBOX"}, {0x84, "SCROLLBAR"}, {0x85, "COMBOBOX"},
};

std::string ClassName(const ByteReader::NameOrOrdinal& n) {
    if (!n.isOrdinal) return n.name;
    for (const ClassAtom& c : ClassAtoms)
        if (c.atom == n.ordinal) return c.name;
    return "#" + std::to_string(n.ordinal);
}

std::string MenuName(const ByteReader::NameOrOrdinal& n) {
    return n.isOrdinal ? "#" + std::to_string(n.ordinal) : n.name;
}

}  // namespace

bool DecodeDialog(std::span<const uint8_t> data, DialogTemplate& dialog) {
    ByteReader r(data);
    dialog = DialogTemplate{};
    bool extended = data.size() >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    if (extended) {
        r.Skip(4);
        r.U32();  // help id
        dialog.exStyle = r.U32();
        dialog.style = r.U32();
    } else {
        dialog.style = r.U32();
        dialog.exStyle = r.U32();
    }
    uint16_t count = r.U16();
    dialog.x = r.S16();
    dialog.y = r.S16();
    dialog.cx = r.S16();
    dialog.cy = r.S16();
    auto menu = r.NameOrOrd();
    if (menu.isOrdinal || !menu.name.empty()) dialog.menu = MenuName(menu);
    auto cls = r.NameOrOrd();
    if (cls.isOrdinal || !cls.name.empty()) dialog.className = ClassName(cls);
    dialog.caption = r.Utf16String();
    if ((dialog.style & SetFontStyle) || (extended && (dialog.style & ShellFontStyle) == ShellFontStyle)) {
        dialog.pointSize = r.U16();
        if (extended) {
            r.U16();  // weight
            r.U8();   // italic
            r.U8();   // character set
        }
        dialog.faceName = r.Utf16String();
    }
    if (!r.ok()) return false;

    dialog.items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        r.AlignTo4();
        DialogItemTemplate item;
        if (extended) {
            r.U32();  // help id
            item.exStyle = r.U32();
            item.style = r.U32();
        } else {
            item.style = r.U32();
            item.exStyle = r.U32();
        }
        item.x = r.S16();
        item.y = r.S16();
        item.cx = r.S16();
        item.cy = r.S16();
        item.id = extended ? r.S32() : r.S16();
        item.className = ClassName(r.NameOrOrd());
        auto text = r.NameOrOrd();
        if (text.isOrdinal) item.textOrdinal = text.ordinal;
        else item.text = text.name;
        // Creation data: the extended form counts the bytes after the count,
        // the plain form counts the count word too.
        uint16_t extra = r.U16();
        r.Skip(extended ? extra : (extra >= 2 ? extra - 2u : 0u));
        if (!r.ok()) return false;
        dialog.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace kernel::res
