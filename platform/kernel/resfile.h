// The compiled-resource format (.res) and the decoders of its entries.
//
// Everything here takes untrusted bytes: every decoder checks every offset and
// length against its range and answers false for what it cannot read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources.h"

namespace kernel::res {

struct Name {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string text;   // cp1252
};

struct Entry {
    Name type;
    Name name;
    uint16_t language = 0;
    std::span<const uint8_t> data;
};

// The entries of a .res file, in file order.  A malformed entry ends the list
// (the entries before it are kept).
std::vector<Entry> ParseResFile(std::span<const uint8_t> bytes);

// The first entry of that type and name.  `name` is an integer resource,
// "#123", or a name matched without regard to case.
const Entry* FindEntry(const std::vector<Entry>& entries, uint16_t type, LPCSTR name);

// String `index` (0 to 15) of a string-table block.
bool DecodeStringBlock(std::span<const uint8_t> data, unsigned index, std::string& text);

// A dialog template in either form (DIALOG or DIALOGEX).
bool DecodeDialog(std::span<const uint8_t> data, DialogTemplate& dialog);

// A device-independent bitmap as a bitmap resource holds it: the info header,
// the colour table, the pixels.  `heightScale` 2 reads an icon's XOR image,
// whose header counts the AND mask's rows too.
bool DecodeDib(std::span<const uint8_t> data, DibImage& image, size_t* pixelsEnd = nullptr,
               int heightScale = 1);

// The icon id a group-icon resource lists for its 32 x 32 image (the one with
// the most colours when there are several; the first image when none is
// 32 x 32).
bool ChooseGroupIcon(std::span<const uint8_t> data, uint16_t& iconId);

// An icon image: the XOR bitmap and the AND mask after it.
bool DecodeIconImage(std::span<const uint8_t> data, IconImage& image);

}  // namespace kernel::res
