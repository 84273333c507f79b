// Values that stand in for what a profile file holds, for one run only: the
// start-up's display-program switches ("-filled-dial" and the like) set them,
// so that the program reads the options the daemon asked for while the file
// itself stays as it is.  Nothing is ever written through them.
#pragma once

#include <string>

namespace kernel {

// The value `key` of `section` in `file` reads as `value` from now on.
// Sections and keys match without regard to case; the file is matched by the
// path it names (a name alone names one in the Windows directory).
void SetProfileOverride(const char* file, const char* section, const char* key, const char* value);

// The value standing in for that key, or null when none does.
const std::string* FindProfileOverride(const char* file, const char* section, const char* key);

}  // namespace kernel
