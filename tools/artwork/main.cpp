// uhr-artwork - writes patt.bmp, schriftzug.bmp and uhr.ico into a folder.
//
//   uhr-artwork RESOURCE-FOLDER [SCRIPT-FONT]
//
// Every run writes the same bytes: the speckle comes from a fixed seed and
// the lettering from the font file of a fixed Debian package.
#include "artwork.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

const char* const FontCandidates[] = {
    "/usr/share/fonts/opentype/dancingscript/DancingScript-Bold.otf",
    "/usr/share/fonts/truetype/dancingscript/DancingScript-Bold.ttf",
};

std::string FindFont()
{
    for (const char* path : FontCandidates)
        if (std::filesystem::exists(path))
            return path;
    throw std::runtime_error("no Dancing Script font: install the package fonts-dancingscript");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s RESOURCE-FOLDER [SCRIPT-FONT]\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const std::string font = argc == 3 ? argv[2] : FindFont();
        artwork::WriteBmp((folder / "patt.bmp").string(), artwork::MakePattern(), 8);
        artwork::WriteBmp((folder / "schriftzug.bmp").string(), artwork::MakeLettering(font), 4);
        artwork::WriteIco((folder / "uhr.ico").string(), artwork::MakeIcon());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uhr-artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
