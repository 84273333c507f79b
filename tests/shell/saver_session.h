// The real saver window on a fake host in memory: created as saver mode
// creates it, with its own Windows directory (and control.ini), and the
// program's globals as a fresh process has them.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "clock/clock.h"
#include "gdi/display.h"
#include "kernel/resources.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "support/fake_host.h"

namespace test {

inline const char kProtectionOn[] = "[ScreenSaver.Demonstration]\r\nPWProtected=1\r\n";

// The program's globals as they are when the process starts.
inline void ResetProgramState() {
    SaverState = SAVERSTATE{};
    SaverState.clockSizeDivisor = 2;
    SaverState.firstStep = 1;
    SaverWindow = 0;
    CursorRemembered = 0;
    RememberedCursorPos = POINT{0, 0};
    CloseInProgress = 0;
    ClockSettings = CLOCKSETTINGS{};
}

class SaverSession : public ::testing::Test {
public:
    // A fresh host and Windows directory, and the globals as SaverEntry's
    // first steps leave them.
    void StartHost(int width = 640, int height = 480, const char* controlIni = nullptr) {
        char pattern[] = "/tmp/uhr-saver-XXXXXX";
        windir_ = mkdtemp(pattern);
        setenv("UHR_WINDIR", windir_.c_str(), 1);
        if (controlIni) std::ofstream(windir_ + "/control.ini", std::ios::binary) << controlIni;
        host = std::make_unique<FakeHost>(width, height, pointerKnown);
        ResetProgramState();
        SaverInstance = kernel::ProgramInstance();
        LoadString(SaverInstance, IDS_SAVERSECTIONNAME, SaverSectionName, sizeof(SaverSectionName));
        countsBefore = gdi::LiveCounts();
    }

    // Starts the saver on a screen of that size, with the pointer resting at
    // `pointer` (the platform's mouse message when the window appears finds
    // it there); false when the window could not be made.
    bool StartSaver(int width = 640, int height = 480, const char* controlIni = nullptr, POINT pointer = {0, 0}) {
        StartHost(width, height, controlIni);
        host->Move(pointer.x, pointer.y);
        host->Pump();
        if (!CreateSaverWindow(SaverInstance, 0)) return false;
        saver = SaverWindow;
        return saver != 0;
    }

    void TearDown() override {
        if (host) {
            if (IsWindow(saver)) DestroyWindow(saver);
            UnregisterClass("WindowsScreenSaverClass", SaverInstance);
            host.reset();
        }
        unsetenv("UHR_WINDIR");
        if (!windir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(windir_, ec);
        }
    }

    // The saver has gone the way a granted close goes: window destroyed and
    // the loop told to quit with 0.
    bool Closed() const { return !IsWindow(saver) && host->quit && host->quitCode == 0; }

    std::unique_ptr<FakeHost> host;
    bool pointerKnown = true;  // false: the display shows no pointer until the test moves one
    HWND saver = 0;
    gdi::Counts countsBefore;
    std::string windir_;
};

}  // namespace test
