// Profile files on disk: the Windows directory, reading, atomic replacement.
#include "profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "faults.h"

namespace kernel {

namespace {

// mkdir -p; true when the directory exists afterwards.  What it makes is
// the user's alone: the Windows directory holds the password's scramble.
bool MakeDirectories(const std::string& path) {
    if (path.empty()) return true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return false;
    if (mkdir(path.c_str(), 0700) == 0) return true;
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

bool EqualsAsciiIgnoreCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return *a == *b;
}

// The name as it exists in the directory, matched without regard to case;
// the name itself when there is no such file (a new file keeps it).
std::string ExistingName(const std::string& directory, const std::string& name) {
    std::string exact = directory + "/" + name;
    if (access(exact.c_str(), F_OK) == 0) return name;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return name;
    std::string found = name;
    while (struct dirent* entry = readdir(dir)) {
        if (EqualsAsciiIgnoreCase(entry->d_name, name.c_str())) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

}  // namespace

std::string WindowsDirectory() {
    std::string dir;
    if (const char* w = std::getenv("UHR_WINDIR"); w && *w) {
        dir = w;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        dir = std::string(x) + "/uhr";
    } else {
        dir = HomeDirectory() + "/.config/uhr";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    MakeDirectories(dir);
    return dir;
}

bool CheckWindowsDirectory(std::string& error) {
    const char* w = std::getenv("UHR_WINDIR");
    if (!w || !*w) return true;
    std::string dir = w;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (MakeDirectories(dir)) return true;
    error = "UHR_WINDIR: \"" + std::string(w) + "\" is not a directory and cannot be made one";
    return false;
}

std::string ProfilePath(const char* file) {
    std::string name = file ? file : "";
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.find('/') != std::string::npos) return name;
    std::string dir = WindowsDirectory();
    return dir + "/" + ExistingName(dir, name);
}

namespace {

// One line on stderr the first time a file is too large to read, not at
// every read of it.
void ReportTooLarge(const std::string& path) {
    static std::set<std::string> reported;
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "uhr: %s is larger than %zu MiB and is not read\n", path.c_str(),
                 MaxProfileFileSize >> 20);
}

// Reads the file; with `keep`, the open file is left there for the caller
// to close (-1 when the answer is not Ok).
ReadResult ReadOpen(const std::string& path, std::string& text, int* keep) {
    if (keep) *keep = -1;
    text.clear();
    // Never open what is not an ordinary file: a FIFO would wait for a
    // writer, a device may do something on open.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    if (!S_ISREG(st.st_mode)) return ReadResult::Failed;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadResult::Failed;
    }
    if (size_t(st.st_size) > MaxProfileFileSize) {
        close(fd);
        ReportTooLarge(path);
        return ReadResult::Failed;
    }
    text.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            text.clear();
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
        if (text.size() > MaxProfileFileSize) {  // it grew while we read it
            close(fd);
            text.clear();
            ReportTooLarge(path);
            return ReadResult::Failed;
        }
    }
    if (keep) *keep = fd;
    else close(fd);
    return ReadResult::Ok;
}

}  // namespace

ReadResult ReadProfileFile(const std::string& path, std::string& text) { return ReadOpen(path, text, nullptr); }

namespace {

void (*ReplaceHook)(const std::string&, bool) = nullptr;

// Through symbolic links to the file they name (which may not exist yet).
std::string FollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string link(size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        ssize_t n = readlink(p.c_str(), link.data(), link.size());
        if (n <= 0) return p;
        link.resize(size_t(n));
        if (link[0] == '/') {
            p = link;
        } else {
            size_t slash = p.find_last_of('/');
            p = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + link;
        }
    }
    return p;
}

// The advisory lock our processes take turns under: on the directory
// itself, so that no lock file joins the other programs' files.  A directory
// we cannot open goes unlocked.
class DirectoryLock {
public:
    ~DirectoryLock() {
        if (fd_ >= 0) close(fd_);  // closing drops the lock
    }
    bool Take(const std::string& dir) {
        if (fd_ >= 0) return true;
        fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return false;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            close(fd_);
            fd_ = -1;
            return false;
        }
        return true;
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Our temporary files: ".NAME.uhr-" and six characters of mkstemp.
std::string TempPrefix(const std::string& base) { return "." + base + ".uhr-"; }

// Removes the temporary files that a process of ours left when it was
// killed mid-write (they may hold a copy of the password's scramble).  Only
// under the lock, when no process of ours can be writing one.
void RemoveLeftovers(const std::string& dir, const std::string& base) {
    std::string prefix = TempPrefix(base);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (struct dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            unlinkat(dirfd(d), name.c_str(), 0);
    }
    closedir(d);
}

// Writes the whole text into the open temporary file, from its start, with
// the mode and owner the file it replaces has (`existing` null: a new file).
bool FillTemporary(int fd, const std::string& text, const struct stat* existing) {
    if (lseek(fd, 0, SEEK_SET) != 0 || ftruncate(fd, 0) != 0) return false;
    if (!WriteAll(fd, text)) return false;
    mode_t mode;
    if (existing) {
        // The owner first: a change of owner clears set-id bits.
        if ((existing->st_uid != geteuid() || existing->st_gid != getegid()) &&
            fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            if (geteuid() == 0) return false;
            // Not root: keep at least the group, when we are in it.
            (void)!fchown(fd, uid_t(-1), existing->st_gid);
        }
        mode = existing->st_mode & 07777;
    } else {
        // A new file is the user's alone, as the directory it is made in:
        // control.ini holds the password's scramble.
        mode = 0600;
    }
    return fchmod(fd, mode) == 0 && fsync(fd) == 0;
}

// Waits, a little, until no process has the replaced file open for
// writing: one that opened it before the rename may still append to it.  A
// read lease is granted only when there is no such writer.  Without leases
// (not every file system has them) there is no waiting.
void AwaitLastWriter(int old) {
    // Anyone who opens the file for writing while we hold the lease breaks
    // it, and the kernel tells the holder with a signal, SIGIO by default,
    // which would end the program: ask for SIGURG, which is ignored unless
    // someone handles it.
    if (fcntl(old, F_SETSIG, SIGURG) != 0) return;
    for (int tries = 0; tries < 100; ++tries) {
        if (fcntl(old, F_SETLEASE, F_RDLCK) == 0) {
            fcntl(old, F_SETLEASE, F_UNLCK);
            return;
        }
        if (errno != EAGAIN && errno != EBUSY) return;
        usleep(1000);
    }
}

// A program that appended to the old file between our last look and the
// rename wrote into the file we replaced: its lines go on the end of ours,
// where an append to our file would have put them.
void KeepLateAppends(int old, size_t looked, const std::string& target) {
    AwaitLastWriter(old);
    struct stat st;
    if (fstat(old, &st) != 0 || size_t(st.st_size) <= looked) return;
    std::string tail;
    char buffer[65536];
    off_t at = off_t(looked);
    for (;;) {
        ssize_t n = pread(old, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || tail.size() > MaxProfileFileSize) break;
        tail.append(buffer, size_t(n));
        at += n;
    }
    if (tail.empty()) return;
    int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    WriteAll(fd, tail);
    close(fd);
}

// How many times a change by another program is taken in before we give up
// rather than overwrite it.
constexpr int MostRetries = 100;

}  // namespace

void SetProfileReplaceHookForTest(void (*hook)(const std::string& path, bool looked)) { ReplaceHook = hook; }

bool EditProfileFile(const std::string& path, const ProfileEditor& edit) {
    std::string target = FollowLinks(path);
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return false;
    // A link may name a file still to be made, in a directory that is
    // there; a link into directories that are not is refused, never made
    // into a chain of them wherever it points.
    struct stat st;
    if (target != path && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return false;

    DirectoryLock lock;
    lock.Take(dir);  // may not exist yet: taken below once it is made
    std::string text, updated;
    ReadResult read = ReadProfileFile(target, text);
    EditAnswer answer = edit(read, text, updated);
    if (answer != EditAnswer::Write) return answer == EditAnswer::Keep;
    if (updated.size() > MaxProfileFileSize) return false;  // it could not be read back
    if (faults::ShouldFail(faults::Kind::ProfileWrite)) return false;
    if (!MakeDirectories(dir)) return false;
    if (!lock.Held() && lock.Take(dir)) {
        read = ReadProfileFile(target, text);
        answer = edit(read, text, updated);
        if (answer != EditAnswer::Write) return answer == EditAnswer::Keep;
    }
    if (lock.Held()) RemoveLeftovers(dir, base);

    std::string temp = dir + "/" + TempPrefix(base) + "XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = false;
    for (int attempt = 0; attempt <= MostRetries; ++attempt) {
        // A read-only file stays as it is, as the read-only attribute kept
        // it on the platform.  The rename below would replace it anyway (and
        // root may write anything), so ask first: no write permission bit at
        // all, or none for us, means read-only.
        struct stat existing;
        bool exists = stat(target.c_str(), &existing) == 0;
        if (exists && ((existing.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) break;
        if (!FillTemporary(fd, updated, exists ? &existing : nullptr)) break;

        // The last look: has anyone changed the file since we read it?  What
        // was only appended is carried over after the rename, with whatever
        // is appended until then; anything else is edited afresh.
        if (ReplaceHook) ReplaceHook(target, false);
        std::string now;
        int old = -1;
        ReadResult readNow = ReadOpen(target, now, &old);
        if (readNow == read && now.compare(0, text.size(), text) == 0) {
            if (ReplaceHook) ReplaceHook(target, true);
            ok = rename(temp.c_str(), target.c_str()) == 0;
            if (ok && old >= 0) KeepLateAppends(old, text.size(), target);
            if (old >= 0) close(old);
            break;
        }
        if (old >= 0) close(old);
        read = readNow;
        text.swap(now);
        answer = edit(read, text, updated);
        if (answer != EditAnswer::Write || updated.size() > MaxProfileFileSize) {
            close(fd);
            unlink(temp.c_str());
            return answer == EditAnswer::Keep;
        }
    }
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace kernel
