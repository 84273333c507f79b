// Fonts: Windows bitmap fonts (.fon) read with FreeType, matched by face
// name and size; DejaVu Sans, rendered without smoothing, when a .fon file
// is missing.  Glyphs are kept as byte masks, one face at a time.
#include "font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "kernel/codepage.h"

namespace gdi {

namespace {

// Turns a logical font into a loaded face with glyphs for 256 character codes, and answers the
// calls about a font's name, metrics and widths. CreateFont fills a LOGFONT for
// CreateFontIndirect, which has MatchFace choose a file and size and keeps the resulting face
// pointer in the font object. Faces and the size lists of files sit in one shared cache that is
// not emptied, so those plain pointers stay valid. The font directory is read at each match, so a
// change affects later matches and leaves existing fonts with their faces.
std::string& FontDirectory() {
    static std::string* dir = new std::string("/usr/share/wine/fonts");
    return *dir;
}

const char* const kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Initialised once, on first use. A failure leaves null for good; the loaders test for it, and
// MatchFace then ends at EmptyFace.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// The caller must have selected a size on the face. If FreeType cannot load the glyph, it keeps
// its defaults: no mask and no advance.
void LoadGlyph(FT_Face face, FT_UInt index, int ascent, Glyph& glyph) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) {
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // FreeType gives the advance in 64ths of a pixel, so 448 becomes 7.
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.width = static_cast<int>(bm.width);
    glyph.height = static_cast<int>(bm.rows);
    glyph.left = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, glyph.top downwards from the cell's top: with
    // an ascent of 11, a bitmap_top of 9 gives row 2.
    glyph.top = ascent - slot->bitmap_top;
    glyph.mask.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        // Rows are pitch bytes apart, which can be more than the pixels need, so the width cannot
        // serve as the step.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            // One-bit rows are packed with the leftmost pixel in the high bit: x = 10 is bit 5 of
            // byte 1. Other modes have a byte a pixel and are cut at 128.
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1)
                                                          : row[x] >= 128;
            glyph.mask[static_cast<size_t>(y) * glyph.width + x] = on ? 1 : 0;
        }
    }
}

// A face of a .fon file: its character map is the code page itself.
std::unique_ptr<FontFace> LoadFon(const std::string& path, int index) {
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, path.c_str(), index, &face) != 0) return nullptr;
    auto out = std::make_unique<FontFace>();
    // The tests run in order and stop at the first failure. SizesOf records the first fixed size
    // of each face, the same one that is selected here.
    bool ok = face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0 && face->num_charmaps > 0 &&
              FT_Set_Charmap(face, face->charmaps[0]) == 0;
    FT_WinFNT_HeaderRec header;
    if (ok && FT_Get_WinFNT_Header(face, &header) == 0) {
        out->name = face->family_name ? face->family_name : "";
        out->height = header.pixel_height;
        out->ascent = header.ascent;
        out->descent = header.pixel_height - header.ascent;
        out->internalLeading = header.internal_leading;
        out->externalLeading = header.external_leading;
        out->aveCharWidth = header.avg_width;
        out->maxCharWidth = header.max_width;
        out->weight = header.weight;
        out->pitchAndFamily = header.pitch_and_family;
        // The header stores the default character relative to the first one: a first character of
        // 0x20 and a stored 0x60 mean code 0x80.
        out->defaultChar = static_cast<BYTE>(header.first_char + header.default_char);
        FT_UInt fallback = FT_Get_Char_Index(face, out->defaultChar);
        for (int c = 0; c < 256; ++c) {
            FT_UInt gi = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
            // Index 0 means that the font has no glyph for the code, so the default character's
            // glyph takes its place.
            LoadGlyph(face, gi ? gi : fallback, out->ascent, out->glyphs[c]);
        }
    } else {
        out.reset();
    }
    // The name and masks have been copied by now, so the result does not depend on the FreeType
    // face.
    FT_Done_Face(face);
    return out;
}

// A bold face made from a normal one, as the platform makes it for a bitmap
// font: every glyph drawn again one pixel to the right, one pixel wider.
std::unique_ptr<FontFace> Emboldened(const FontFace& normal) {
    // Works on a copy, because the normal face stays in the cache and may be in use by other
    // fonts.
    auto out = std::make_unique<FontFace>(normal);
    out->weight = FW_BOLD;
    out->aveCharWidth += 1;
    out->maxCharWidth += 1;
    for (Glyph& g : out->glyphs) {
        // The old mask must be kept aside, since g.mask is overwritten while it is still being
        // read.
        const Glyph thin = g;
        g.advance = thin.advance + 1;
        // A glyph without pixels, such as a space, only gets the wider advance.
        if (thin.width == 0) continue;
        g.width = thin.width + 1;
        g.mask.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // Columns outside the old mask read as 0, which covers x - 1 at the left edge and
                // x at the added right column.
                auto at = [&](int c) { return c >= 0 && c < thin.width ? thin.mask[static_cast<size_t>(y) * thin.width + c] : 0; };
                // A row 1 0 0 becomes 1 1 0 0.
                g.mask[static_cast<size_t>(y) * g.width + x] = at(x) | at(x - 1);
            }
    }
    return out;
}

// The outline fallback at a pixel height, rendered in one bit a pixel.
std::unique_ptr<FontFace> LoadOutline(const char* path, int cellHeight, int weight) {
    // The em size is scaled from the design units: for a cell of 13, an em of 2048 units and
    // ascender minus descender of 2384, 13 * 2048 / 2384 gives 11 pixels.
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, path, 0, &face) != 0) return nullptr;
    auto out = std::make_unique<FontFace>();
    // Em size so that the cell (ascender + descender) comes out at the height.
    int ppem = std::max(1, cellHeight * face->units_per_EM / std::max<int>(1, face->ascender - face->descender));
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    out->name = face->family_name ? face->family_name : "";
    out->ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    // FreeType's descender is negative below the baseline, so the sign is turned: -192 is -3
    // pixels and is stored as 3.
    out->descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    // Taken from the scaled metrics, so it can differ slightly from the requested cell height.
    out->height = out->ascent + out->descent;
    out->internalLeading = std::max(0, out->height - ppem);
    out->weight = weight;
    out->pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    int widest = 0;
    for (int c = 0; c < 256; ++c) {
        // The Unicode character map is selected, so the code page 1252 byte must be translated
        // first: 0x80 is the euro sign, U+20AC.
        FT_UInt gi = FT_Get_Char_Index(face, kernel::Utf16FromCp1252(static_cast<unsigned char>(c)));
        LoadGlyph(face, gi, out->ascent, out->glyphs[c]);
        widest = std::max(widest, out->glyphs[c].advance);
    }
    // The width of "x" stands in for the average. It is kept at 1 or more because DrawText
    // multiplies it to get its tab stops.
    out->aveCharWidth = std::max(1, out->glyphs[static_cast<unsigned char>('x')].advance);
    out->maxCharWidth = widest;
    FT_Done_Face(face);
    return out;
}

// A face with no glyph images at all, so that text calls still measure.
std::unique_ptr<FontFace> EmptyFace() {
    // The metrics are FontFace's defaults. Each glyph advances 5 pixels and has an empty mask, so
    // ten characters measure 50 and draw nothing.
    auto out = std::make_unique<FontFace>();
    out->name = "MS Sans Serif";
    for (Glyph& g : out->glyphs) g.advance = out->aveCharWidth;
    return out;
}

// One face of a .fon file. The index is the face's number within the file, as LoadFon needs it,
// and not its position in the list.
struct Size {
    int index;
    int height;  // cell
    int ppem;    // character height
};

// Entries are added and not removed. Each face has its own allocation, so its address stays fixed
// while the maps grow.
struct FaceCache {
    std::map<std::string, std::vector<Size>> sizes;             // by file
    // Keys are the path, "#" and the index for a bitmap face, the same with "b" added for its bold
    // copy, and the path with "@cell/weight" for the outline fallback.
    std::map<std::string, std::unique_ptr<FontFace>> faces;     // by file and index or size
};

// Allocated once and not freed, so the face pointers also hold while other static objects are
// destroyed at exit.
FaceCache& Cache() {
    static FaceCache* cache = new FaceCache;
    return *cache;
}

// A file that cannot be opened is remembered as an empty list, so one that appears later under the
// same path goes unnoticed.
const std::vector<Size>& SizesOf(const std::string& path) {
    FaceCache& cache = Cache();
    auto it = cache.sizes.find(path);
    if (it != cache.sizes.end()) return it->second;
    std::vector<Size> sizes;
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (lib && FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
        long count = face->num_faces;
        FT_Done_Face(face);
        for (long i = 0; i < count; ++i) {
            // Faces that fail to open are skipped, which is why each entry carries its own index.
            if (FT_New_Face(lib, path.c_str(), i, &face) != 0) continue;
            if (face->num_fixed_sizes > 0) {
                sizes.push_back(Size{static_cast<int>(i), face->available_sizes[0].height,
                                     static_cast<int>(face->available_sizes[0].y_ppem >> 6)});
            }
            FT_Done_Face(face);
        }
    }
    // References into a std::map survive later insertions, so the caller may keep this one.
    return cache.sizes.emplace(path, std::move(sizes)).first->second;
}

// Stops at the null or after n characters, so a name that fills its array without a null is not
// overrun. The cast keeps bytes above 0x7F from reaching tolower as negative values.
std::string Lower(const char* s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && s[i]; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return out;
}

// The .fon file for a face name, and the weight its faces have.
const char* FileFor(const LOGFONT& font) {
    std::string name = Lower(font.lfFaceName, LF_FACESIZE);
    struct Entry {
        const char* name;
        const char* file;
    };
    // Compared with the lowered name in full, so the entries here must be written in lower case.
    static const Entry table[] = {
        {"ms sans serif", "sserife.fon"}, {"helv", "sserife.fon"},   {"helvetica", "sserife.fon"},
        {"arial", "sserife.fon"},         {"system", "vgasys.fon"},  {"courier", "coure.fon"},
        {"courier new", "coure.fon"},     {"terminal", "vgafix.fon"}, {"fixedsys", "vgafix.fon"},
        {"small fonts", "smalle.fon"},
    };
    for (const Entry& e : table) {
        if (name == e.name) return e.file;
    }
    // For names not in the table, the low two bits hold the pitch and the high four the family;
    // either one can choose the fixed-pitch file.
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN) {
        return "coure.fon";
    }
    return "sserife.fon";
}

}  // namespace

void SetFontDirectory(const char* directory) { FontDirectory() = directory ? directory : ""; }

// Tries the bitmap file first, then its bold copy if the weight asks for it, then the outline
// font, and finally a face without images. Each result is cached under its own key, so equal
// requests share one face.
const FontFace* MatchFace(const LOGFONT& font) {
    FaceCache& cache = Cache();
    std::string path = FontDirectory() + "/" + FileFor(font);
    const std::vector<Size>& sizes = SizesOf(path);
    int want = font.lfHeight;
    if (!sizes.empty()) {
        // The largest size that does not exceed the request, else the smallest:
        // negative heights ask for the character height, positive for the cell.
        const Size* pick = nullptr;
        int limit = want < 0 ? -want : want;
        auto measure = [want](const Size& s) { return want < 0 ? s.ppem : s.height; };
        for (const Size& s : sizes) {
            // With character heights of 11 and 13, a request of -12 picks 11. A request of 0 picks
            // nothing here and so gets the smallest size.
            if (want != 0 && measure(s) <= limit && (!pick || measure(s) > measure(*pick))) pick = &s;
        }
        if (!pick) {
            pick = &*std::min_element(sizes.begin(), sizes.end(),
                                      [](const Size& a, const Size& b) { return a.height < b.height; });
        }
        std::string key = path + "#" + std::to_string(pick->index);
        const FontFace* face = nullptr;
        auto it = cache.faces.find(key);
        if (it != cache.faces.end()) face = it->second.get();
        else if (auto loaded = LoadFon(path, pick->index)) face = cache.faces.emplace(key, std::move(loaded)).first->second.get();
        // A bold font asked of a face that has none is made bold.
        if (face && font.lfWeight >= FW_SEMIBOLD && face->weight < FW_SEMIBOLD) {
            // The bold copy has a key of its own, so it is made once and the normal face stays
            // available. A face that is already semibold or heavier is used as it is.
            auto bold = cache.faces.find(key + "b");
            if (bold != cache.faces.end()) return bold->second.get();
            return cache.faces.emplace(key + "b", Emboldened(*face)).first->second.get();
        }
        // If the chosen face could not be loaded, control falls through to the outline fallback.
        if (face) return face;
    }
    // No bitmap font: the outline fallback at the asked-for size.
    int cell = want < 0 ? -want * 13 / 11 : (want > 0 ? want : 13);
    int weight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    // The key uses the cell height: requests of -11 and 13 both come to 13 and share a face when
    // their weights match.
    std::string key = std::string(kFallbackFont) + "@" + std::to_string(cell) + "/" + std::to_string(weight);
    auto it = cache.faces.find(key);
    if (it != cache.faces.end()) return it->second.get();
    std::unique_ptr<FontFace> face = LoadOutline(kFallbackFont, cell, weight);
    // The empty face is cached under the same key, so a failed load is not tried again for that
    // size and weight.
    if (!face) face = EmptyFace();
    return cache.faces.emplace(key, std::move(face)).first->second.get();
}

LOGFONT StockFontLog(int index) {
    LOGFONT lf{};
    lf.lfCharSet = ANSI_CHARSET;
    // The structure starts zeroed and the copy stops one byte short of the array, so the name
    // always ends in a null.
    auto name = [&](const char* n) { std::strncpy(lf.lfFaceName, n, LF_FACESIZE - 1); };
    switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        name("System");
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 13;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        name("MS Sans Serif");
        break;
    case ANSI_FIXED_FONT:
        lf.lfHeight = 13;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        name("Courier");
        break;
    default:  // OEM_FIXED_FONT, SYSTEM_FIXED_FONT
        lf.lfHeight = 15;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        name("Fixedsys");
        break;
    }
    return lf;
}

// A handle that is 0, stale or of another kind gives the system font. The reference points into
// the handle table and is good only while that object exists.
const Font& FontOf(const Dc& dc) {
    const Font* font = Lookup<Font>(dc.state.font);
    if (font) return *font;
    return *Lookup<Font>(GetStockObject(SYSTEM_FONT));
}

// The spacing is added after the last character too: advances of 5 and 6 with a spacing of 1 give
// 13. Tabs are not expanded and count as ordinary glyphs.
int TextWidth(const Font& font, const unsigned char* text, int count, int charExtra) {
    int width = 0;
    for (int i = 0; i < count; ++i) width += font.face->glyphs[text[i]].advance + charExtra;
    return width;
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT* log) {
    if (!log) return 0;
    Font font;
    font.log = *log;
    // The name is cut in our own copy, so later readers find a null even if the caller's array has
    // none.
    font.log.lfFaceName[LF_FACESIZE - 1] = 0;
    // The face is settled at creation, so selecting or measuring with the font needs no further
    // search.
    font.face = MatchFace(font.log);
    return InsertObject(Kind::Font, font);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                 BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A null name leaves the field zeroed, and FileFor then goes by pitch and family.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
    Dc* d = Lookup<Dc>(dc);
    if (!d || !metrics) return FALSE;
    const Font& font = FontOf(*d);
    const FontFace& f = *font.face;
    TEXTMETRIC tm{};
    tm.tmHeight = f.height;
    tm.tmAscent = f.ascent;
    tm.tmDescent = f.descent;
    tm.tmInternalLeading = f.internalLeading;
    tm.tmExternalLeading = f.externalLeading;
    tm.tmAveCharWidth = f.aveCharWidth;
    tm.tmMaxCharWidth = f.maxCharWidth;
    // The weight, like the sizes, describes the face that was found, which may differ from the
    // request. Underline and strike-out come from the request, as a face does not record them.
    tm.tmWeight = f.weight;
    tm.tmItalic = 0;
    tm.tmUnderlined = font.log.lfUnderline ? 1 : 0;
    tm.tmStruckOut = font.log.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = f.defaultChar;
    tm.tmBreakChar = ' ';
    tm.tmPitchAndFamily = f.pitchAndFamily;
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    *metrics = tm;
    return TRUE;
}

int GetTextFace(HDC dc, int size, LPSTR faceName) {
    Dc* d = Lookup<Dc>(dc);
    if (!d || !faceName || size <= 0) return 0;
    // Reports the name of the face in use and not the one asked for: a font requested as "Helv"
    // gives the name read from its file.
    const std::string& name = FontOf(*d).face->name;
    // One byte is reserved for the null: a size of 5 and a 13-character name copy 4 characters and
    // return 4.
    int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(faceName, name.data(), static_cast<size_t>(n));
    faceName[n] = 0;
    return n;
}
