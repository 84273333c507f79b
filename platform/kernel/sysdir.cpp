// The system directory: where the installed program keeps the files it ships
// (the help file), found from the program's own place, so that an installed
// tree can be moved as a whole.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include <win16.h>

#ifndef UHR_SYSTEM_DIR_FROM_BIN
#define UHR_SYSTEM_DIR_FROM_BIN "../share/uhr"
#endif

namespace {

std::string SystemDirectory() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return UHR_SYSTEM_DIR_FROM_BIN;
    std::string path(exe, size_t(n));
    size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash);
    return path + "/" UHR_SYSTEM_DIR_FROM_BIN;
}

}  // namespace

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    static const std::string dir = SystemDirectory();
    // As GetWindowsDirectory: the length needed (with its zero) when the
    // buffer is too small, else the length copied.
    if (!buffer || size == 0 || dir.size() + 1 > size) return UINT(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return UINT(dir.size());
}
