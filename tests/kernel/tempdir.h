// A fresh Windows directory for each test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempWindowsDir : public ::testing::Test {
protected:
    // The temporary directory is named after `prefix`; the Windows directory
    // is that directory, or `sub` inside it.
    explicit TempWindowsDir(const char* prefix = "uhr-test", const char* sub = nullptr) : prefix_(prefix), sub_(sub) {}

    void SetUp() override {
        std::string pattern = "/tmp/" + prefix_ + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = sub_ ? root_ + "/" + sub_ : root_;
        if (sub_) std::filesystem::create_directory(dir_);
        setenv("UHR_WINDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
        unsetenv("UHR_WINDIR");
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    void WriteRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string ReadRaw(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names of the files in the directory (to see no temporary file is left;
    // a file system's lost+found is none of them).
    int FileCount() const {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir_)) n += e.path().filename() != "lost+found";
        return n;
    }

    std::string root_;  // removed afterwards
    std::string dir_;   // the Windows directory

private:
    std::string prefix_;
    const char* sub_;
};
