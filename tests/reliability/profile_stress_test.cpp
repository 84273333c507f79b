// control.ini shared under load.  While we write our option again and again,
// another process replaces the whole file in a loop with versions of its
// own, and a third reads it in a loop: every file the reader sees must be
// whole, one of the other program's versions, with or without our write,
// never a mix and never cut short.  And while we write our options as OK
// does, another program appends lines to the file, and a second process of
// ours writes an option of its own: at most one appended line in a thousand
// may be lost, and no write of ours.
#include <win16.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "sandbox.h"

namespace {

constexpr int Versions = 4;
// As many writes as fit in a couple of seconds (each is flushed to disk),
// at most this many.
constexpr int MostWrites = 1500;
constexpr double MostSeconds = 2.0;

// Version i of the other program's file with our option set to `value`;
// large, so that a torn or short file would be likely to show.
std::string Version(int i, char value) {
    std::string text = "[windows]\r\nversion=" + std::to_string(i) + "\r\n\r\n";
    text += "[ScreenSaver.Demonstration]\r\nSekundenzeiger=";
    text += value;
    text += "\r\n\r\n[Other]\r\n";
    for (int line = 0; line < 2000; ++line)
        text += "key" + std::to_string(line) + "=" + std::string(20, char('a' + i)) + "\r\n";
    return text;
}

std::string ReadWhole(const std::string& path, bool& opened) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY);
    opened = fd >= 0;
    if (fd < 0) return text;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(fd);
    return text;
}

volatile sig_atomic_t Stop = 0;
void OnTerm(int) { Stop = 1; }

// Runs `loop` in a child process until it is told to stop; the child's exit
// status is its verdict, the count it writes to the pipe how much it did.
struct Child {
    pid_t pid = -1;
    int pipe = -1;
};

template <class Loop>
Child Start(Loop loop) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        signal(SIGTERM, OnTerm);
        long count = 0;
        bool ok = loop(count);
        (void)!write(fds[1], &count, sizeof count);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Stops the child; its status and count.
bool Finish(const Child& child, long& count) {
    kill(child.pid, SIGTERM);
    int status = 0;
    waitpid(child.pid, &status, 0);
    count = 0;
    (void)!read(child.pipe, &count, sizeof count);
    close(child.pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using SharedFile = Sandbox;

TEST_F(SharedFile, EveryFileSeenIsWholeWhileAnotherProgramRewritesIt) {
    std::set<std::string> whole;
    std::vector<std::string> theirs;
    for (int i = 0; i < Versions; ++i) {
        for (char value : {'0', '1'}) whole.insert(Version(i, value));
        theirs.push_back(Version(i, i % 2 ? '1' : '0'));
    }
    const std::string path = Path("control.ini");
    WriteRaw("control.ini", Version(0, '0'));

    // The other program replaces the file as a careful program does: a
    // complete new file renamed over the old one.
    Child rewriter = Start([&](long& count) {
        std::string temp = Path("other.tmp");
        for (int i = 0; !Stop; ++i, ++count) {
            int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string& text = theirs[size_t(i % Versions)];
            if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) return false;
            close(fd);
            if (rename(temp.c_str(), path.c_str()) != 0) return false;
        }
        return true;
    });
    Child observer = Start([&](long& count) {
        for (; !Stop; ++count) {
            bool opened;
            std::string seen = ReadWhole(path, opened);
            if (!opened || !whole.count(seen)) {
                // Kept for whoever looks into the failure.
                int fd = open(Path("torn.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                (void)!write(fd, seen.data(), seen.size());
                close(fd);
                return false;
            }
        }
        return true;
    });
    ASSERT_GT(rewriter.pid, 0);
    ASSERT_GT(observer.pid, 0);

    int failed = 0, writes = 0;
    auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    for (; writes < MostWrites && seconds < MostSeconds; ++writes) {
        failed += !WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", writes % 2 ? "1" : "0",
                                             "control.ini");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    long rewrites = 0, seen = 0;
    bool rewriterOk = Finish(rewriter, rewrites);
    bool observerOk = Finish(observer, seen);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(rewriterOk);
    EXPECT_TRUE(observerOk) << "a torn or short file was seen; it is in " << Path("torn.bin");
    EXPECT_GT(rewrites, 0);
    EXPECT_GT(seen, 0);
    bool opened;
    EXPECT_EQ(whole.count(ReadWhole(path, opened)), 1u) << "the last file is not whole";

    RecordProperty("ourWrites", writes);
    RecordProperty("otherRewrites", int(rewrites));
    RecordProperty("filesSeen", int(seen));
    RecordProperty("torn", observerOk ? 0 : 1);
    std::printf("%d writes in %.2f s while the other program rewrote the file %ld times; %ld files seen, all whole\n",
                writes, seconds, rewrites, seen);
}

// The appender writes a line as a program that logs into control.ini does:
// open for appending, one write, close; a line every 200 microseconds.
TEST_F(SharedFile, AnAppenderBesideOurWritesLosesAtMostOneLineInAThousand) {
    const std::string path = Path("control.ini");
    WriteRaw("control.ini", Version(0, '0') + "[Log]\r\n");
    Child appender = Start([&](long& count) {
        for (; !Stop; ++count) {
            int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            std::string line = "line" + std::to_string(count) + "=x\r\n";
            if (fd < 0 || write(fd, line.data(), line.size()) != ssize_t(line.size())) return false;
            close(fd);
            usleep(200);
        }
        return true;
    });
    // A second copy of ours, with an option of its own: the lock keeps our
    // two processes from overwriting each other.
    Child ours = Start([&](long& count) {
        for (; !Stop; ++count)
            if (!WritePrivateProfileString("ScreenSaver.Demonstration", "PWProtected", count % 2 ? "1" : "0",
                                           "control.ini"))
                return false;
        return true;
    });
    ASSERT_GT(appender.pid, 0);
    ASSERT_GT(ours.pid, 0);

    int failed = 0, writes = 0;
    auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    for (; writes < MostWrites && seconds < MostSeconds; ++writes) {
        const char* value = writes % 2 ? "1" : "0";
        failed += !WritePrivateProfileString("ScreenSaver.Demonstration", "Gef\xFClltes Ziffernblatt", value,
                                             "control.ini");
        failed += !WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", value, "control.ini");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    long appended = 0, theirs = 0;
    bool oursOk = Finish(ours, theirs);
    bool appenderOk = Finish(appender, appended);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(oursOk) << "a write of our second process failed";
    EXPECT_TRUE(appenderOk);
    ASSERT_GT(appended, 0);
    ASSERT_GT(theirs, 0);

    std::string file = ReadRaw("control.ini");
    long lost = 0, twice = 0;
    for (long i = 0; i < appended; ++i) {
        std::string line = "\r\nline" + std::to_string(i) + "=x\r\n";
        size_t at = file.find(line);
        lost += at == std::string::npos;
        twice += at != std::string::npos && file.find(line, at + 1) != std::string::npos;
    }
    EXPECT_LE(lost * 1000, appended) << lost << " of " << appended << " appended lines lost";
    EXPECT_EQ(twice, 0);
    // The last value each of our writers wrote is the one in the file.
    const char last = (writes - 1) % 2 ? '1' : '0', theirLast = (theirs - 1) % 2 ? '1' : '0';
    auto value = [&](const char* key) {
        char buffer[8];
        GetPrivateProfileString("ScreenSaver.Demonstration", key, "", buffer, sizeof buffer, "control.ini");
        return std::string(buffer);
    };
    EXPECT_EQ(value("Gef\xFClltes Ziffernblatt"), std::string(1, last));
    EXPECT_EQ(value("Sekundenzeiger"), std::string(1, last));
    EXPECT_EQ(value("PWProtected"), std::string(1, theirLast)) << "a write of our second process was lost";
    EXPECT_EQ(file.compare(0, Version(0, '0').find("Sekundenzeiger"), Version(0, '0'), 0,
                           Version(0, '0').find("Sekundenzeiger")), 0)
        << "the lines before ours changed";

    RecordProperty("ourWrites", writes * 2);
    RecordProperty("secondCopyWrites", int(theirs));
    RecordProperty("appendedLines", int(appended));
    RecordProperty("lostLines", int(lost));
    std::printf("%d writes of ours and %ld of a second copy in %.2f s while another program appended %ld lines; "
                "%ld lost\n", writes * 2, theirs, seconds, appended, lost);
}

}  // namespace
