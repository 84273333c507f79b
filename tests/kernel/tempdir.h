// A fresh Windows directory for each test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Points UHR_WINDIR at a new directory under /tmp for the length of one test. The helpers take
// names relative to it and pass bytes through unchanged. A derived fixture that overrides SetUp or
// TearDown must call these too.
class TempWindowsDir : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/uhr-test-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("UHR_WINDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        // Removal needs the owner's rights, which a test may have taken away.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
        unsetenv("UHR_WINDIR");
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    void WriteRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string ReadRaw(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names of the files in the directory (to see no temporary file is left).
    int FileCount() const {
        int n = 0;
        // Subdirectories count as entries but are not descended into.
        for (auto& e : std::filesystem::directory_iterator(dir_)) {
            (void)e;
            ++n;
        }
        return n;
    }

    std::string dir_;
};
