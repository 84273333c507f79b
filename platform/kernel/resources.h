// The program's compiled resources, as the rest of the platform reads them.
//
// The resource script is compiled at build time by the standard resource
// compiler into the standard compiled-resource format and embedded into the
// executable.  These calls find and decode its entries; every text comes
// back in the Windows character set (code page 1252).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16.h"

namespace kernel {

// The program's own instance (and module) handle.
HINSTANCE ProgramInstance();

// A device-independent bitmap decoded to 0x00RRGGBB pixels, top row first.
struct DibImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;             // as stored: 1, 4, 8 or 24
    std::vector<uint32_t> palette;    // 0x00RRGGBB, empty for 24 bits
    std::vector<uint32_t> pixels;     // width * height
};

// An icon image: colour pixels and the transparency mask (1 = transparent).
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;     // 0x00RRGGBB, width * height
    std::vector<uint8_t> transparent; // width * height, 1 where the AND mask is set
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int id = 0;                        // signed: -1 for "no id"
    std::string className;             // "BUTTON", "EDIT", "STATIC", "LISTBOX",
                                       // "SCROLLBAR", "COMBOBOX" for the predefined classes
    std::string text;                  // empty when textOrdinal is used
    int textOrdinal = -1;              // a resource number given as the text, else -1
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string menu;
    std::string className;             // empty: the dialog class
    std::string caption;
    int pointSize = 0;                 // when style has DS_SETFONT
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// `name` is a resource name or MAKEINTRESOURCE(id); names match without
// regard to case.  Each returns false when the entry is missing or malformed.
bool FindString(HINSTANCE instance, UINT id, std::string& text);
bool FindDialog(HINSTANCE instance, LPCSTR name, DialogTemplate& dialog);
bool FindBitmap(HINSTANCE instance, LPCSTR name, DibImage& image);
// The same image decoded once and kept; null when missing or malformed.
const DibImage* FindBitmap(HINSTANCE instance, LPCSTR name);
bool FindIcon(HINSTANCE instance, LPCSTR name, IconImage& image);  // the 32 x 32 image of a group

// The module description from the module definition, e.g. "SCRNSAVE :Quorbel Uhr".
const char* ModuleDescription();

// The module name from the module definition, "UHR".
const char* ModuleName();

}  // namespace kernel
