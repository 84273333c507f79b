// Writing profile files: one line changes, every other byte stays, and a
// write that cannot complete leaves the old file.
#include <win16.h>

#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/profile_file.h"
#include "tempdir.h"

namespace {

using ProfileWrite = TempWindowsDir;

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;     // nullptr deletes the section
    const char* value;   // nullptr deletes the key
    std::string after;
};

const WriteCase WriteCases[] = {
    {"new file gets CR LF", "", "S", "k", "1", "[S]\r\nk=1\r\n"},
    {"value replaced in its line", "[S]\r\nk=0\r\nj=2\r\n", "S", "k", "1", "[S]\r\nk=1\r\nj=2\r\n"},
    {"spelling and blanks of the line kept", "[s]\r\n  KEY = old value  \r\n", "S", "key", "new",
     "[s]\r\n  KEY = new  \r\n"},
    {"empty old value", "[S]\r\nk=\r\n", "S", "k", "1", "[S]\r\nk=1\r\n"},
    {"empty new value", "[S]\r\nk=abc\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
    {"key added after the last line of its section", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "k", "v",
     "[S]\r\na=1\r\nk=v\r\n\r\n[T]\r\nb=2\r\n"},
    {"key added to an empty section", "[S]\r\n[T]\r\n", "s", "k", "v", "[S]\r\nk=v\r\n[T]\r\n"},
    {"LF file stays LF", "[S]\na=1\n", "S", "k", "v", "[S]\na=1\nk=v\n"},
    {"no final line end: one is added", "[S]\r\na=1", "S", "k", "v", "[S]\r\na=1\r\nk=v\r\n"},
    {"section appended after a blank line", "[T]\r\nb=2\r\n", "S", "k", "v", "[T]\r\nb=2\r\n\r\n[S]\r\nk=v\r\n"},
    {"section appended to a file ending in a blank line", "[T]\r\n\r\n", "S", "k", "v",
     "[T]\r\n\r\n[S]\r\nk=v\r\n"},
    {"section appended to a file without a line end", "x=1", "S", "k", "v", "x=1\r\n\r\n[S]\r\nk=v\r\n"},
    {"first of two equal sections is written", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", "3",
     "[S]\r\na=1\r\nk=3\r\n[S]\r\nk=2\r\n"},
    {"key deleted", "[S]\r\na=1\r\nk=2\r\nb=3\r\n", "S", "K", nullptr, "[S]\r\na=1\r\nb=3\r\n"},
    {"deleting a missing key changes nothing", "[S]\r\na=1\r\n", "S", "k", nullptr, "[S]\r\na=1\r\n"},
    {"section deleted", "; top\r\n[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "s", nullptr, nullptr,
     "; top\r\n[T]\r\nb=2\r\n"},
    // Damaged and unusual line ends stay; new lines get a sound one.
    {"value replaced before CR CR LF", "[S]\r\r\nk=0\r\r\n", "S", "k", "1", "[S]\r\r\nk=1\r\r\n"},
    {"key added after CR CR LF gets CR LF", "[S]\r\r\na=1\r\r\n", "S", "k", "v", "[S]\r\r\na=1\r\r\nk=v\r\n"},
    {"CR-only file stays CR-only", "[S]\ra=1\r", "S", "k", "v", "[S]\ra=1\rk=v\r"},
    {"section appended to a CR-only file", "[T]\rb=2\r", "S", "k", "v", "[T]\rb=2\r[S]\rk=v\r"},
    {"value before a lone CR at the end", "[S]\nk=0\r", "S", "k", "1", "[S]\nk=1\r"},
    {"key added after a lone CR at the end", "[S]\na=1\r", "S", "k", "v", "[S]\na=1\rk=v\n"},
    {"key added before a blank LF line keeps the two apart", "[S]\ra=1\n\n[T]\r", "S", "k", "v",
     "[S]\ra=1\nk=v\r\n\n[T]\r"},
    {"CR-only key added before a blank CR line", "[S]\ra=1\n\r[T]\r", "S", "k", "v", "[S]\ra=1\nk=v\r\n\r[T]\r"},
    {"section appended after a lone CR at the end", "[T]\nb=2\r", "S", "k", "v", "[T]\nb=2\r[S]\nk=v\n"},
    {"CR-damaged key deleted with its line end", "[S]\r\r\nk=1\r\r\nb=2\r\r\n", "S", "k", nullptr,
     "[S]\r\r\nb=2\r\r\n"},
    // A byte-order mark stays where it is, and its section is found.
    {"value replaced behind a byte-order mark", "\xEF\xBB\xBF[S]\r\nk=0\r\n", "S", "k", "1",
     "\xEF\xBB\xBF[S]\r\nk=1\r\n"},
    {"key added behind a byte-order mark", "\xEF\xBB\xBF[S]\r\n", "S", "k", "1", "\xEF\xBB\xBF[S]\r\nk=1\r\n"},
    {"a file of only the mark", "\xEF\xBB\xBF", "S", "k", "1", "\xEF\xBB\xBF[S]\r\nk=1\r\n"},
    {"first section deleted, the mark kept", "\xEF\xBB\xBF[S]\r\nk=0\r\n[T]\r\n", "S", nullptr, nullptr,
     "\xEF\xBB\xBF[T]\r\n"},
    // A quoted old value is replaced whole.
    {"quoted old value", "[S]\r\nk=\"old\"\r\n", "S", "k", "1", "[S]\r\nk=1\r\n"},
};

TEST_F(ProfileWrite, ChangesOneLine) {
    for (const WriteCase& c : WriteCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("w.ini"));
        if (!c.before.empty()) WriteRaw("w.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "w.ini"));
        EXPECT_EQ(ReadRaw("w.ini"), c.after);
        EXPECT_EQ(FileCount(), 1) << "a temporary file was left behind";
    }
}

// A CONTROL.INI as the rest of the system keeps it: everything but our line
// must come back byte for byte.
TEST_F(ProfileWrite, SharedFileSurvivesByteForByte) {
    const std::string head =
        "; CONTROL.INI of the system\r\n"
        "[current]\r\ncolor schemes=Windows-Standard\r\n\r\n"
        "[ScreenSaver]\r\nPassword=\xA7QX\r\n\r\n"
        "[ScreenSaver.Demonstration]\r\n"
        "Gef\xFClltes Ziffernblatt=0\r\n";
    const std::string tail =
        "Sekundenzeiger=1\r\n"
        "   ; a comment of another program\r\n"
        "junk line without equals \x01\x02\xFF\r\n"
        "\r\n[Patterns]\r\n(None)=(None)\r\nBoxes=127 65 65 65 65 65 127 0\r\n"
        "[broken\r\n]]]=x\r\n" +
        std::string("nul\0byte=1\r\n", 12) + "last line without end";
    WriteRaw("control.ini", head + "PWProtected=0\r\n" + tail);
    EXPECT_TRUE(WritePrivateProfileString("ScreenSaver.Demonstration", "PWProtected", "1", "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), head + "PWProtected=1\r\n" + tail);
}

TEST_F(ProfileWrite, MegabyteLineAndJunkKept) {
    std::string big = "[S]\r\nbig=" + std::string(1 << 20, 'q') + "\r\n";
    std::string junk;
    for (int i = 0; i < 2048; ++i) {
        char c = char((i * 71 + 3) & 0xFF);
        junk += c == '\n' || c == '\r' ? '\0' : c;
    }
    junk += "\r\n";
    WriteRaw("w.ini", junk + big);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "w.ini"));
    // Compared without printing: a failure would print a megabyte.
    EXPECT_TRUE(ReadRaw("w.ini") == junk + big + "k=1\r\n");
}

// What a write makes is the user's alone, whatever the umask: the file
// holds the password's scramble.  A file that is there keeps its mode.
TEST_F(ProfileWrite, CreatesTheDirectoryAndTheFileForTheUserAlone) {
    auto mode = [](const std::string& p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    std::string nested = dir_ + "/a/b";
    setenv("UHR_WINDIR", nested.c_str(), 1);
    mode_t old = umask(0);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "control.ini"));
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "other.ini"));
    umask(old);
    EXPECT_TRUE(std::filesystem::exists(nested + "/control.ini"));
    EXPECT_EQ(mode(dir_ + "/a"), 0700);
    EXPECT_EQ(mode(nested), 0700);
    EXPECT_EQ(mode(nested + "/control.ini"), 0600);
    EXPECT_EQ(mode(nested + "/other.ini"), 0600);
    ASSERT_EQ(chmod((nested + "/control.ini").c_str(), 0644), 0);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", "control.ini"));
    EXPECT_EQ(mode(nested + "/control.ini"), 0644);
}

// A link into directories that are not there is refused: no file, no
// directory made where it points, the link as it was.
TEST_F(ProfileWrite, ALinkIntoMissingDirectoriesIsRefused) {
    std::filesystem::create_symlink(dir_ + "/x/a/b/c/x.ini", Path("control.ini"));
    std::filesystem::create_symlink("y/z.ini", Path("relative.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "control.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "relative.ini"));
    EXPECT_FALSE(std::filesystem::exists(Path("x")));
    EXPECT_FALSE(std::filesystem::exists(Path("y")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("control.ini")));
    char value[8];
    EXPECT_EQ(GetPrivateProfileString("S", "k", "-", value, sizeof value, "control.ini"), 1);
}

// Every value is written so that it reads back exactly: one that reading
// would change (quotes at both ends, blanks at an end) gets a pair of quotes
// of its own; everything else goes in as it is.
TEST_F(ProfileWrite, ValuesReadBackExactly) {
    struct { const char* value; const char* line; } cases[] = {
        {"'AB'", "k=\"'AB'\""},   {"\"x\"", "k=\"\"x\"\""}, {" lead", "k=\" lead\""},  {"trail\t", "k=\"trail\t\""},
        {" ", "k=\" \""},        {"\"\"", "k=\"\"\"\""},    {"\"", "k=\""},           {"'a\"", "k='a\""},
        {"a b", "k=a b"},         {"\"a", "k=\"a"},       {"", "k="},               {"1", "k=1"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::filesystem::remove(Path("w.ini"));
        ASSERT_TRUE(WritePrivateProfileString("S", "k", c.value, "w.ini"));
        EXPECT_EQ(ReadRaw("w.ini"), std::string("[S]\r\n") + c.line + "\r\n");
        char buffer[32];
        EXPECT_EQ(GetPrivateProfileString("S", "k", "(default)", buffer, sizeof buffer, "w.ini"),
                  int(std::strlen(c.value)));
        EXPECT_STREQ(buffer, c.value);
        // Written over an existing value, the same.
        ASSERT_TRUE(WritePrivateProfileString("S", "k", "other", "w.ini"));
        ASSERT_TRUE(WritePrivateProfileString("S", "k", c.value, "w.ini"));
        GetPrivateProfileString("S", "k", "(default)", buffer, sizeof buffer, "w.ini");
        EXPECT_STREQ(buffer, c.value);
    }
}

TEST_F(ProfileWrite, ValueWrittenByHandReadsBack) {
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "5", "w.ini"));
    EXPECT_EQ(GetPrivateProfileInt("s", "K", 0, "w.ini"), 5u);
}

// Names and values that would not read back as themselves, or would plant
// lines in a shared file, are refused and change nothing.
TEST_F(ProfileWrite, RefusesWhatCannotReadBack) {
    const std::string before = "[S]\r\nk=1\r\n";
    struct { const char* section; const char* key; const char* value; } cases[] = {
        {"S", "k", "1\r\n[Evil]\r\nx=1"}, {"S", "k", "a\nb"}, {"S", "a=b", "1"}, {"S", "[T]", "1"},
        {"S]x", "k", "1"},                {"S\n", "k", "1"},  {"S", "k\r", "1"}, {nullptr, "k", "1"},
    };
    for (auto& c : cases) {
        WriteRaw("w.ini", before);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "w.ini")) << (c.key ? c.key : "");
        EXPECT_EQ(ReadRaw("w.ini"), before);
    }
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "w.ini"));  // flushes: nothing to do
}

class FailingWrite : public TempWindowsDir {};

TEST_F(FailingWrite, ParentIsARegularFile) {
    WriteRaw("plainfile", "not a directory");
    std::string path = Path("plainfile/sub/control.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", path.c_str()));
    EXPECT_EQ(ReadRaw("plainfile"), "not a directory");
}

TEST_F(FailingWrite, UnreadableFileIsNotReplaced) {
    // A directory in the file's place cannot be read; it must not be
    // replaced by a file that holds only our key.
    std::filesystem::create_directory(Path("control.ini"));
    WriteRaw("control.ini/keep", "x");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini/keep"), "x");
}

// A disk that fills up during the write: the file-size limit makes the
// write of the temporary file fail even for root.
TEST_F(FailingWrite, FullDiskLeavesOldFile) {
    const std::string before = "[S]\r\nk=0\r\n" + std::string(200, ';') + "\r\n";
    WriteRaw("control.ini", before);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 64;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BOOL ok = WritePrivateProfileString("S", "k", "1", "control.ini");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadRaw("control.ini"), before);
    EXPECT_EQ(FileCount(), 1) << "the temporary file was left behind";
}

TEST_F(ProfileWrite, KeepsPermissionsOwnerAndWritesThroughLinks) {
    WriteRaw("real.ini", "[S]\r\nk=0\r\n");
    std::filesystem::permissions(Path("real.ini"), std::filesystem::perms(0640));
    std::filesystem::create_symlink(Path("real.ini"), Path("link.ini"));
    // A relative link, through a second link, to a file not there yet.
    std::filesystem::create_directory(Path("sub"));
    std::filesystem::create_symlink("sub/later.ini", Path("dangling.ini"));
    std::filesystem::create_symlink("dangling.ini", Path("twice.ini"));
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(Path("real.ini").c_str(), 1234, 5678), 0);
    }

    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "link.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.ini")));
    EXPECT_EQ(ReadRaw("real.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(std::filesystem::status(Path("real.ini")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    struct stat st;
    ASSERT_EQ(stat(Path("real.ini").c_str(), &st), 0);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }

    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", "twice.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("twice.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling.ini")));
    EXPECT_EQ(ReadRaw("sub/later.ini"), "[S]\r\nk=2\r\n");
}

// A write killed half way leaves its temporary file (with a copy of the
// password's scramble, perhaps); the next write removes it, and only ours.
TEST_F(ProfileWrite, RemovesOurOwnLeftovers) {
    WriteRaw("control.ini", "[S]\r\nk=0\r\n");
    WriteRaw(".control.ini.uhr-a1B2c3", "[ScreenSaver]\r\nPassword=XYZ\r\n");
    WriteRaw(".control.ini.other", "someone else's");
    WriteRaw(".other.ini.uhr-a1B2c3", "a file of another name");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "control.ini"));
    EXPECT_FALSE(std::filesystem::exists(Path(".control.ini.uhr-a1B2c3")));
    EXPECT_EQ(ReadRaw(".control.ini.other"), "someone else's");
    EXPECT_TRUE(std::filesystem::exists(Path(".other.ini.uhr-a1B2c3")));
    EXPECT_EQ(FileCount(), 3);
}

// Another program changes the file while we write ours (before the last
// look at it before the rename, or after it): its change is kept and ours is
// made on top of it.
int OtherChanges;  // how many more times the other program changes the file
bool OtherAfterTheLook;
void (*OtherChange)(const std::string& path);

void OtherProgram(const std::string& path, bool looked) {
    if (OtherChanges <= 0 || looked != OtherAfterTheLook) return;
    --OtherChanges;
    OtherChange(path);
}

void Append(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "[Other]\r\nx=" << OtherChanges << "\r\n";
}

void Rewrite(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Theirs]\r\nn=" << OtherChanges << "\r\n[S]\r\nk=0\r\n";
}

void Replace(const std::string& path) {
    std::ofstream out(path + ".new", std::ios::binary);
    out << "[Theirs]\r\ny=1\r\n[S]\r\nk=9\r\n";
    out.close();
    std::filesystem::rename(path + ".new", path);
}

void MakeFifo(const std::string& path) {
    std::filesystem::remove(path);
    mkfifo(path.c_str(), 0666);
}

void Remove(const std::string& path) { std::filesystem::remove(path); }

TEST_F(ProfileWrite, AnotherWritersChangeIsKept) {
    struct {
        const char* name;
        void (*change)(const std::string&);
        int times;
        bool afterTheLook;
        BOOL ok;
        const char* after;  // nullptr: not a plain file
    } cases[] = {
        {"appended to", Append, 1, false, TRUE, "[S]\r\nk=1\r\n[Other]\r\nx=0\r\n"},
        {"rewritten in place twice", Rewrite, 2, false, TRUE, "[Theirs]\r\nn=0\r\n[S]\r\nk=1\r\n"},
        {"appended to after the last look", Append, 1, true, TRUE, "[S]\r\nk=1\r\n[Other]\r\nx=0\r\n"},
        {"replaced by rename", Replace, 1, false, TRUE, "[Theirs]\r\ny=1\r\n[S]\r\nk=1\r\n"},
        {"removed", Remove, 1, false, TRUE, "[S]\r\nk=1\r\n"},
        {"made a FIFO: refused", MakeFifo, 1, false, FALSE, nullptr},
        {"rewritten at every look: refused, theirs kept", Rewrite, 1000, false, FALSE, ""},
    };
    kernel::SetProfileReplaceHookForTest(OtherProgram);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("control.ini"));
        WriteRaw("control.ini", "[S]\r\nk=0\r\n");
        OtherChange = c.change;
        OtherChanges = c.times;
        OtherAfterTheLook = c.afterTheLook;
        EXPECT_EQ(WritePrivateProfileString("S", "k", "1", "control.ini"), c.ok);
        if (c.after && *c.after) {
            EXPECT_EQ(ReadRaw("control.ini"), c.after);
        } else if (c.after) {
            std::string file = ReadRaw("control.ini");
            EXPECT_EQ(file.rfind("[Theirs]\r\nn=899\r\n[S]\r\nk=0\r\n", 0), 0u) << "ours was written over theirs";
        }
        EXPECT_EQ(FileCount(), 1) << "a temporary file was left behind";
    }
    kernel::SetProfileReplaceHookForTest(nullptr);
    std::filesystem::remove(Path("control.ini"));
}

// While we wait for the last writer of the replaced file, another program
// that opens it for writing (through a second name of the file: a hard
// link) breaks our lease, and the kernel signals that: the signal must not
// end us.  Our writes run in a child, beside a program that opens and closes
// the file all the time.
TEST_F(ProfileWrite, AnotherProgramOpeningTheFileDoesNotEndUs) {
    WriteRaw("control.ini", "[S]\r\nk=9\r\n");  // every write below changes the file
    const std::string path = Path("other.ini");
    ASSERT_EQ(link(Path("control.ini").c_str(), path.c_str()), 0);
    pid_t opener = fork();
    if (opener == 0) {
        for (;;) {
            int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            if (fd >= 0) close(fd);
            usleep(20);
        }
    }
    ASSERT_GT(opener, 0);
    pid_t writer = fork();
    if (writer == 0) {
        // Each write replaces control.ini, so the link is made again for the next.
        for (int i = 0; i < 60; ++i) {
            if (!WritePrivateProfileString("S", "k", i % 2 ? "1" : "0", "control.ini")) _exit(1);
            std::string fresh = path + ".new";
            if (link(Path("control.ini").c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), path.c_str()) != 0)
                _exit(2);
        }
        _exit(0);
    }
    ASSERT_GT(writer, 0);
    int status = 0;
    waitpid(writer, &status, 0);
    kill(opener, SIGKILL);
    waitpid(opener, nullptr, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

struct DirCase {
    const char* windir;
    const char* xdg;
    const char* home;
    const char* expected;  // relative to the test's directory
};

TEST_F(ProfileWrite, WindowsDirectoryFromTheEnvironment) {
    const DirCase cases[] = {
        {"/w", "/x", "/h", "/w"},
        {nullptr, "/x", "/h", "/x/uhr"},
        {nullptr, nullptr, "/h", "/h/.config/uhr"},
        {"", "", "/h", "/h/.config/uhr"},
    };
    const char* oldHome = getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    for (const DirCase& c : cases) {
        auto set = [this](const char* name, const char* value) {
            if (value && *value) setenv(name, (dir_ + value).c_str(), 1);
            else if (value) setenv(name, "", 1);
            else unsetenv(name);
        };
        set("UHR_WINDIR", c.windir);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        char buffer[512];
        UINT n = GetWindowsDirectory(buffer, sizeof buffer);
        std::string expected = dir_ + c.expected;
        EXPECT_EQ(std::string(buffer), expected);
        EXPECT_EQ(n, expected.size());
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << "not created: " << expected;
    }
    unsetenv("XDG_CONFIG_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    setenv("UHR_WINDIR", dir_.c_str(), 1);
    char tiny[4];
    EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), dir_.size() + 1);
}

}  // namespace
