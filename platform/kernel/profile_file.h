// Where profile files live and how they are read and replaced.
#pragma once

#include <string>

namespace kernel {

// The Windows directory: UHR_WINDIR, else $XDG_CONFIG_HOME/uhr, else
// $HOME/.config/uhr; created when missing.  No trailing slash.
std::string WindowsDirectory();

// The path of a profile file.  A name without a directory names a file in
// the Windows directory, found there without regard to case (as the
// platform's file names are); backslashes separate directories as slashes do.
std::string ProfilePath(const char* file);

enum class ReadResult { Ok, Missing, Failed };
// Reads the whole file; a missing file reads as empty with Missing.
ReadResult ReadProfileFile(const std::string& path, std::string& text);

// Replaces the file with `text` atomically: a temporary file in the same
// directory, written in full, flushed to disk and renamed over the old one.
// The directories are created when missing.  On any failure the old file is
// untouched, the temporary file is removed, and the answer is false.
bool ReplaceProfileFile(const std::string& path, const std::string& text);

}  // namespace kernel
