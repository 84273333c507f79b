// control.ini where the disk will not take a write: a read-only directory, a
// read-only file, a full disk.  The write answers FALSE, the old file stays
// byte for byte, no temporary file is left, and reads go on working.
#include <win16.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "sandbox.h"

namespace {

const std::string Shared =
    "; written by the control panel\r\n[windows]\r\nload=clock.exe\r\n\r\n"
    "[ScreenSaver.Demonstration]\r\nSekundenzeiger=0\r\nPWProtected=1\r\n";

void ExpectReadsStillWork() {
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("windows", "load", "", buffer, sizeof buffer, "control.ini"), 9);
    EXPECT_STREQ(buffer, "clock.exe");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Demonstration", "PWProtected", 0, "control.ini"), 1u);
}

using ReadOnly = Sandbox;

TEST_F(ReadOnly, DirectoryOnAReadOnlyFileSystem) {
    SKIP_WITHOUT_MOUNTS(MountTmpfs(1 << 20));
    WriteRaw("control.ini", Shared);
    ASSERT_TRUE(RemountReadOnly()) << std::strerror(errno);
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", "1", "control.ini"));
    EXPECT_FALSE(WritePrivateProfileString("New", "k", "1", "control.ini"));
    EXPECT_FALSE(WritePrivateProfileString("windows", nullptr, nullptr, "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), Shared);
    EXPECT_EQ(FileCount(), 1);
    ExpectReadsStillWork();
    RecordProperty("refusedWrites", 3);
}

TEST_F(ReadOnly, FileOnAReadOnlyBindMount) {
    WriteRaw("control.ini", Shared);
    SKIP_WITHOUT_MOUNTS(BindFileReadOnly("control.ini"));
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", "1", "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), Shared);
    EXPECT_EQ(FileCount(), 1) << "the temporary file was left behind";
    ExpectReadsStillWork();
    RecordProperty("refusedWrites", 1);
}

// A file without write permission is read-only, as the read-only attribute
// made it on the platform: it is not replaced, even for root, who could.
TEST_F(ReadOnly, FileWithoutWritePermission) {
    WriteRaw("control.ini", Shared);
    chmod(Path("control.ini").c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", "1", "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), Shared);
    EXPECT_EQ(FileCount(), 1);
    ExpectReadsStillWork();
    RecordProperty("refusedWrites", 1);
    chmod(Path("control.ini").c_str(), 0644);
    EXPECT_TRUE(WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", "1", "control.ini"));
}

using FullDisk = Sandbox;

// Fills the file system with a filler file until it will take no more.
void Fill(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

TEST_F(FullDisk, OldFileIntactAndWriteRefused) {
    SKIP_WITHOUT_MOUNTS(MountTmpfs(64 * 1024));
    // Big enough that its copy needs blocks of its own.
    const std::string before = Shared + "[Filler]\r\n" + std::string(20000, ';') + "\r\n";
    WriteRaw("control.ini", before);
    Fill(Path("filler"));

    const char* writes[][3] = {
        {"ScreenSaver.Demonstration", "Sekundenzeiger", "1"},   // a value replaced
        {"ScreenSaver.Demonstration", "Gef\xfcllte Ziffernblatt", "1"},  // a key added
        {"ScreenSaver", "Password", "Q!x"},                      // a section added
    };
    for (auto& w : writes) {
        EXPECT_FALSE(WritePrivateProfileString(w[0], w[1], w[2], "control.ini")) << w[1];
        EXPECT_EQ(ReadRaw("control.ini"), before) << w[1];
        EXPECT_EQ(FileCount(), 2) << "a temporary file was left behind";
    }
    EXPECT_FALSE(WritePrivateProfileString("windows", "load", nullptr, "control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), before);
    ExpectReadsStillWork();

    // With room again the same write goes through.
    std::filesystem::remove(Path("filler"));
    EXPECT_TRUE(WritePrivateProfileString("ScreenSaver.Demonstration", "Sekundenzeiger", "1", "control.ini"));
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Demonstration", "Sekundenzeiger", 0, "control.ini"), 1u);
    RecordProperty("refusedWrites", 4);
}

}  // namespace
