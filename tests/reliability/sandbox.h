// A Windows directory of its own for each test, optionally on a small
// memory file system that the test mounts itself (to fill it up, or to make
// it read-only).  Mounts are made in a mount namespace of the test process
// alone, so that nothing is left mounted when a test dies.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel/tempdir.h"

class Sandbox : public TempWindowsDir {
protected:
    Sandbox() : TempWindowsDir("uhr-reliability", "windows") {}

    void TearDown() override {
        if (!fileMount_.empty()) umount2(fileMount_.c_str(), MNT_DETACH);
        for (; mounts_ > 0; --mounts_) umount2(dir_.c_str(), MNT_DETACH);
        TempWindowsDir::TearDown();
    }

    // A private mount namespace for this process, once.  False when the
    // sandbox we run in does not allow mounting (then the test is skipped).
    static bool PrivateMounts() {
        static const bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return ok;
    }

    // Puts a memory file system of `bytes` over the Windows directory.
    bool MountTmpfs(size_t bytes) {
        if (!PrivateMounts()) return false;
        std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
        ++mounts_;
        return true;
    }

    // The Windows directory (a mount point) becomes read-only.
    bool RemountReadOnly() {
        return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 ||
               mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    // One file of the directory is made read-only by a read-only bind mount
    // of itself over itself.
    bool BindFileReadOnly(const std::string& name) {
        if (!PrivateMounts()) return false;
        std::string path = Path(name);
        if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        fileMount_ = path;
        return mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    int mounts_ = 0;
    std::string fileMount_;
};

#define SKIP_WITHOUT_MOUNTS(call) \
    if (!(call)) GTEST_SKIP() << "this sandbox does not let the test mount a file system: " << std::strerror(errno)
