// The saver as it runs: one animation step on the headless screen, and one
// hour of saver mode through the headless host.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "gdi/display.h"
#include "host/headless/headless.h"
#include "kernel/resources.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "user/user_internal.h"

namespace {

// A Windows directory whose control.ini turns both drawing options on, so
// every face is the dearest one.  Kept for the program's life (never
// destroyed, so the exit-time clean-up can still name it).
const std::string& WindowsDirectory() {
    static const std::string& dir = *new std::string([] {
        char name[] = "/tmp/uhr-bench-XXXXXX";
        std::string path = mkdtemp(name) ? name : "/tmp";
        std::ofstream ini(path + "/control.ini", std::ios::binary);
        ini << "[ScreenSaver.Demonstration]\r\nGef\xFClltes Ziffernblatt=1\r\nSekundenzeiger=1\r\n"
               "PWProtected=0\r\n";
        std::atexit([] { std::filesystem::remove_all(WindowsDirectory()); });
        return path;
    }());
    return dir;
}

// The saver window on a headless screen of W x H, its first step (the set-up)
// done, as SaverEntry and the first animation tick leave it.
class HeadlessSaver {
public:
    HeadlessSaver(int width, int height) {
        setenv("UHR_WINDIR", WindowsDirectory().c_str(), 1);
        driver_ = host::CreateHeadlessDriver();
        host::Settings settings;
        settings.screenGiven = true;
        settings.width = width;
        settings.height = height;
        std::string error;
        ok_ = driver_->Open(settings, error);
        if (!ok_) return;
        user::StartSession(driver_.get());
        SaverInstance = kernel::ProgramInstance();
        LoadString(SaverInstance, IDS_SAVERSECTIONNAME, SaverSectionName, sizeof SaverSectionName);
        SaverState = SAVERSTATE{};
        SaverState.clockSizeDivisor = 2;
        SaverState.firstStep = 1;
        ok_ = CreateSaverWindow(SaverInstance, 0) && SaverWindow;
        if (ok_) Step();
    }
    ~HeadlessSaver() {
        if (SaverWindow) DestroyWindow(SaverWindow);
        SaverWindow = 0;
        UnregisterClass("WindowsScreenSaverClass", SaverInstance);
        user::EndSession();
        driver_->Close();
    }
    bool ok() const { return ok_; }

    // One tick's work, and what the message loop does after it: hand the
    // changed rectangles to the host.
    void Step() {
        AnimationStep(SaverWindow);
        gdi::RectList changed = gdi::TakeDirtyRects();
        std::vector<host::Rect> rects;
        for (const RECT& r : changed) {
            rects.push_back(host::Rect{r.left, r.top, r.right, r.bottom});
            presented_ += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
        }
        rects_ += static_cast<double>(rects.size());
        ++steps_;
        driver_->Present(rects);
    }

    // What the host was handed a step: rectangles, and their area as a share
    // of the sprite's square.
    void Count(benchmark::State& state) const {
        if (steps_ == 0) return;
        const double side = SaverState.clockSize + 10.0;
        state.counters["rects"] = rects_ / steps_;
        state.counters["presented"] = presented_ / steps_ / (side * side);
    }

private:
    std::unique_ptr<host::Driver> driver_;
    bool ok_ = false;
    double rects_ = 0, presented_ = 0;
    long steps_ = 0;
};

void BM_AnimationStep(benchmark::State& state) {
    HeadlessSaver saver((int)state.range(0), (int)state.range(1));
    if (!saver.ok()) {
        state.SkipWithError("no saver window");
        return;
    }
    for (auto _ : state) saver.Step();
    saver.Count(state);
}
// At 64 x 48 there are almost no pixels: what is left is the fixed cost of
// a step (the program's calls, the objects it makes and frees).
BENCHMARK(BM_AnimationStep)
    ->Args({64, 48})
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// A second of the saver's work: the face drawn anew (a second later each
// time) and the twenty steps that follow it, back to back.  The step alone
// shows the sprite on an unchanged face; the first step after a new face
// also finds what the new face changed.
void BM_AnimationSecond(benchmark::State& state) {
    HeadlessSaver saver((int)state.range(0), (int)state.range(1));
    if (!saver.ok()) {
        state.SkipWithError("no saver window");
        return;
    }
    CLOCKTIME time = {10, 10, 15};
    for (auto _ : state) {
        time.second = (SHORT)((time.second + 1) % 60);
        DrawClockFaceAt(SaverState.clockDC, &time);
        for (int step = 0; step < 20; ++step) saver.Step();
    }
    saver.Count(state);
}
BENCHMARK(BM_AnimationSecond)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// The step as the saver meets it: 50 ms after the last one, when whatever
// else ran in between has taken the caches.  Before each timed step 64 MiB
// (twice the last-level cache of the machines we measure on) are written and
// read, so the background copy, the clock and the screen rows come from
// memory.  Only the step itself is timed.
void BM_AnimationStepCold(benchmark::State& state) {
    HeadlessSaver saver((int)state.range(0), (int)state.range(1));
    if (!saver.ok()) {
        state.SkipWithError("no saver window");
        return;
    }
    std::vector<uint64_t> flood((64u << 20) / sizeof(uint64_t));
    uint64_t round = 0;
    for (auto _ : state) {
        ++round;
        for (uint64_t& word : flood) word += round;
        benchmark::DoNotOptimize(flood.data());
        benchmark::ClobberMemory();
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        saver.Step();
        clock_gettime(CLOCK_MONOTONIC, &end);
        state.SetIterationTime((end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    saver.Count(state);
}
BENCHMARK(BM_AnimationStepCold)
    ->Args({64, 48})
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One hour of virtual time of saver mode at 640 x 480: the uhr executable on
// the headless host with the script `wait 3600000` (72 000 animation steps,
// 3 600 faces).  The time reported is the CPU time the process used, user
// and system, from its own accounting; the wall time is a counter beside it.
void BM_Soak1h(benchmark::State& state) {
    const std::string script = WindowsDirectory() + "/soak.txt";
    std::ofstream(script) << "wait 3600000\n";
    for (auto _ : state) {
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t child = fork();
        if (child == 0) {
            setenv("UHR_HOST", "headless", 1);
            setenv("UHR_SCREEN", "640x480", 1);
            setenv("UHR_CLOCK", "10:10:15", 1);
            setenv("UHR_SCRIPT", script.c_str(), 1);
            setenv("UHR_WINDIR", WindowsDirectory().c_str(), 1);
            execl(UHR_EXECUTABLE, UHR_EXECUTABLE, "/s", (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child) {
            state.SkipWithError("cannot run uhr");
            return;
        }
        clock_gettime(CLOCK_MONOTONIC, &end);
        // The script ends while the saver still runs: status 3.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
            state.SkipWithError("uhr did not run the hour");
            return;
        }
        double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec * 1e-6;
        state.SetIterationTime(cpu);
        state.counters["wall_s"] = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
        state.counters["cpu_s"] = cpu;
        state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
    }
}
BENCHMARK(BM_Soak1h)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
