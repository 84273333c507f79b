// Values of one run that stand in for a profile file's (profile_override.h).
#include "profile_override.h"

#include <vector>

#include "profile_file.h"
#include "win16.h"

namespace kernel {
namespace {

struct Override {
    // `path` holds what ProfilePath returned, so a bare name and a full path to the same file
    // compare equal.
    std::string path, section, key, value;
};

std::vector<Override>& Overrides() {
    static std::vector<Override> overrides;
    return overrides;
}

}  // namespace

void SetProfileOverride(const char* file, const char* section, const char* key, const char* value) {
    std::string path = ProfilePath(file);
    // Replacing in place keeps one entry per key, so the first match in a lookup is the only one.
    for (Override& o : Overrides()) {
        if (o.path == path && lstrcmpi(o.section.c_str(), section) == 0 && lstrcmpi(o.key.c_str(), key) == 0) {
            o.value = value;
            return;
        }
    }
    Overrides().push_back({path, section, key, value});
}

// The pointer leads into the list: adding another override may move the entries, so copy the value
// before then.
const std::string* FindProfileOverride(const char* file, const char* section, const char* key) {
    // With no overrides this skips ProfilePath, which may create the Windows directory and search
    // it.
    if (Overrides().empty() || !section || !key) return nullptr;
    std::string path = ProfilePath(file);
    for (const Override& o : Overrides())
        if (o.path == path && lstrcmpi(o.section.c_str(), section) == 0 && lstrcmpi(o.key.c_str(), key) == 0)
            return &o.value;
    return nullptr;
}

}  // namespace kernel
