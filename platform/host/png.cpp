// Snapshots: the framebuffer as an 8-bit RGB PNG, through libpng.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "snapshot.h"

namespace host {

// Converts one row at a time, so the extra memory for pixels is width * 3 bytes whatever the
// height. Pixels are 0x00RRGGBB and the top byte is dropped.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
              std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Either creation may have failed; the destroy call copes with a null in either place.
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot write \"" + path + "\": out of memory";
        return false;
    }
    // Built before setjmp, so a jump back finds it alive and the return frees it.
    std::vector<png_byte> row(size_t(width) * 3);
    // A libpng error in any call below jumps back here with a nonzero result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot write \"" + path + "\"";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Pitch counts pixels, not bytes, and may exceed the width.
        const uint32_t* src = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x) {
            // 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
            row[size_t(x) * 3 + 0] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    if (std::fclose(file) != 0) {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace host
