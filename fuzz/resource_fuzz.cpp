// The compiled-resource loader over arbitrary bytes: the .res container and
// every decoder of its entries (string blocks, dialog templates in both
// forms, bitmaps, group icons, icon images).
//
// Nothing may be read outside the data: each entry's bytes are copied into a
// buffer of exactly their size before they are decoded, so ASan sees a read
// past an entry as well as one past the file.  What the decoders answer must
// hold together (an entry lies inside the file, an image has width x height
// pixels).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "resfile.h"

namespace {

using namespace kernel;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "resource fuzz: %s\n", what);
        std::abort();
    }
}

void DecodeAll(std::span<const uint8_t> data) {
    std::string text;
    for (unsigned i = 0; i <= 16; ++i) res::DecodeStringBlock(data, i, text);

    DialogTemplate dialog;
    res::DecodeDialog(data, dialog);

    for (int scale : {1, 2}) {
        DibImage image;
        size_t end = 0;
        if (res::DecodeDib(data, image, &end, scale)) {
            Check(image.width > 0 && image.height > 0, "an image without size");
            Check(image.pixels.size() == size_t(image.width) * size_t(image.height), "pixels do not fill the image");
            Check(end <= data.size(), "an image ends past its data");
        }
    }

    uint16_t id = 0;
    res::ChooseGroupIcon(data, id);

    IconImage icon;
    if (res::DecodeIconImage(data, icon)) {
        size_t n = size_t(icon.width) * size_t(icon.height);
        Check(icon.pixels.size() == n && icon.transparent.size() == n, "an icon's mask does not match its pixels");
    }
}

// The bytes in a heap block of their own, so that ASan guards both ends.
void DecodeCopy(std::span<const uint8_t> data) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[data.size() ? data.size() : 1]);
    std::copy(data.begin(), data.end(), copy.get());
    DecodeAll(std::span<const uint8_t>(copy.get(), data.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::vector<res::Entry> entries = res::ParseResFile(bytes);
    for (const res::Entry& e : entries) {
        Check(e.data.empty() || (e.data.data() >= data && e.data.data() + e.data.size() <= data + size),
              "an entry lies outside the file");
        DecodeCopy(e.data);
    }
    // The loader looks entries up by number, by "#number" and by name.
    for (LPCSTR name : {MAKEINTRESOURCE(1), MAKEINTRESOURCE(2003), "#100", "PATT", "schriftzug", "#", "#99999"})
        for (uint16_t type : {2, 3, 5, 6, 14}) res::FindEntry(entries, type, name);
    // The decoders on the raw bytes too: the fuzzer reaches them sooner.
    DecodeCopy(bytes);
    return 0;
}
