// Icons: the system's own and the program's icon resources, loaded once and
// shared, drawn through their transparency mask.
#include <map>
#include <string>

#include "dlg_internal.h"

namespace dlg {
namespace {

struct IconKey {
    HINSTANCE instance;
    std::string name;   // "#100" for a number, else the upper-case name
    bool operator<(const IconKey& other) const {
        return instance != other.instance ? instance < other.instance : name < other.name;
    }
};

std::map<HICON, kernel::IconImage> g_icons;
std::map<IconKey, HICON> g_loaded;
HICON g_nextHandle = 0x6000;

HICON NewIconHandle() {
    // Icon handles come from a range of their own, so a stale one is seen.
    for (int tries = 0; tries < 0x1000; ++tries) {
        HICON handle = g_nextHandle;
        g_nextHandle = g_nextHandle >= 0x6FFF ? 0x6000 : g_nextHandle + 1;
        if (!g_icons.count(handle)) return handle;
    }
    return 0;
}

IconKey KeyOf(HINSTANCE instance, LPCSTR name) {
    IconKey key{instance, ""};
    if (IS_INTRESOURCE(name)) {
        key.name = "#" + std::to_string((WORD)(uintptr_t)name);
    } else {
        key.name = name;
        AnsiUpperBuff(key.name.data(), (UINT)key.name.size());
    }
    return key;
}

}  // namespace
}  // namespace dlg

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    dlg::IconKey key = dlg::KeyOf(instance, name);
    auto known = dlg::g_loaded.find(key);
    if (known != dlg::g_loaded.end()) return known->second;
    kernel::IconImage image;
    bool found = instance ? kernel::FindIcon(instance, name, image)
                          : IS_INTRESOURCE(name) && dlg::SystemIconImage((WORD)(uintptr_t)name, image);
    if (!found || image.width <= 0 || image.height <= 0) return 0;
    HICON handle = dlg::NewIconHandle();
    if (!handle) return 0;
    dlg::g_icons[handle] = std::move(image);
    dlg::g_loaded[key] = handle;
    return handle;
}

// Pixel by pixel, where the mask leaves the icon opaque; the DC clips.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    auto it = dlg::g_icons.find(icon);
    if (!dc || it == dlg::g_icons.end()) return FALSE;
    const kernel::IconImage& image = it->second;
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col) {
            size_t i = (size_t)row * image.width + col;
            if (i < image.transparent.size() && image.transparent[i]) continue;
            uint32_t p = image.pixels[i];
            SetPixel(dc, x + col, y + row, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return TRUE;
}

// Loaded icons are shared by all who load them and stay for the process, as
// on the platform; destroying one is accepted and changes nothing.
BOOL DestroyIcon(HICON icon) { return dlg::g_icons.count(icon) ? TRUE : FALSE; }
