// Where profile files live and how they are read and replaced.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kernel {

// The Windows directory: UHR_WINDIR, else $XDG_CONFIG_HOME/uhr, else
// $HOME/.config/uhr; created when missing (0700).  No trailing slash.
std::string WindowsDirectory();

// Whether UHR_WINDIR, when it is set, names a directory or one that could be
// made; otherwise `error` is the one line that says so.
bool CheckWindowsDirectory(std::string& error);

// The path of a profile file.  A name without a directory names a file in
// the Windows directory, found there without regard to case (as the
// platform's file names are); backslashes separate directories as slashes do.
std::string ProfilePath(const char* file);

// The largest profile file that is read.  Anything larger (a 3 GB file left
// by accident) is treated as a file that cannot be read, with one line on
// stderr, rather than held in memory whole.
constexpr size_t MaxProfileFileSize = size_t(16) << 20;

enum class ReadResult { Ok, Missing, Failed };
// Reads the whole file; a missing file reads as empty with Missing.  Only
// ordinary files are read: a FIFO, a device or a directory (opened without
// blocking) is Failed, as is a file larger than MaxProfileFileSize.
ReadResult ReadProfileFile(const std::string& path, std::string& text);

// What an edit of a profile file does with the text it was given.
enum class EditAnswer { Refuse, Keep, Write };
using ProfileEditor = std::function<EditAnswer(ReadResult read, const std::string& text, std::string& updated)>;

// Reads the file, asks `edit` for its new text and replaces the file with it
// atomically: a temporary file in the same directory, written in full,
// flushed to disk and renamed over the old one.  Through a symbolic link the
// file it names is replaced (or made, in a directory that exists: a link
// into missing directories is refused); the new file
// keeps the old one's mode, and its owner and group where we may set them; a
// file made anew is 0600.  Our own processes take turns under
// an advisory lock on the directory; other programs may change the file at
// any time, so just before the rename the file is read again, and when it
// changed, `edit` is asked again on what it holds now; what another program
// appends between that look and the rename is added to the end of the new
// file, as its append would have been.  The directories are
// created when missing (0700).  True when the edit was refused by nobody and the
// file holds its result; on any failure the old file is untouched and no
// temporary file is left (one left by a process that was killed mid-write is
// removed by the next write).
bool EditProfileFile(const std::string& path, const ProfileEditor& edit);

// Test seam: called with the path just before the last look at the file
// before the rename (looked false), and after that look, right before the
// rename (looked true).  Null (the default) does nothing.
void SetProfileReplaceHookForTest(void (*hook)(const std::string& path, bool looked));

}  // namespace kernel
