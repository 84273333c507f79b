// Snapshots: the screen as a PNG file (png.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Writes the pixels as an 8-bit RGB PNG.  False with `error` on failure.
[[nodiscard]] bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
              std::string& error);

}  // namespace host
