// control.ini as other programs may leave it: how long one read and one
// write of our option take in a file of 10 MB, and in one of binary junk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <win16.h>

namespace {

constexpr const char* Section = "ScreenSaver.Demonstration";
constexpr const char* Key = "Sekundenzeiger";

// Each section is named after the text's length so far, which keeps the names unique: the opening
// comment is 28 bytes, so App28 comes first, then App143. The result may overshoot size by part of
// a section.
std::string OtherSections(size_t size) {
    std::string text = "; other programs' settings\r\n";
    while (text.size() < size)
        text += "[App" + std::to_string(text.size()) + "]\r\nkey=" + std::string(100, 'v') + "\r\n";
    return text;
}

// The fixed seed gives the same bytes on every run. The closing line break puts our section header
// on a line of its own.
std::string Junk(size_t size) {
    std::mt19937 random(1);
    std::string junk = "[Junk]\r\n";
    for (size_t i = 0; i < size; ++i) junk += char(random() & 0xFF);
    return junk + "\r\n";
}

// A Windows directory of its own holding `text` with our section at its end.
class SharedFile {
public:
    // Sets a process-wide variable, so only one SharedFile should live at a time, and it must
    // exist before the profile calls.
    explicit SharedFile(const std::string& text) {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/uhr-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("UHR_WINDIR", dir_.c_str(), 1);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the first profile call.
        std::ofstream(dir_ + "/control.ini", std::ios::binary)
            << text << "[" << Section << "]\r\n" << Key << "=0\r\n";
    }
    ~SharedFile() {
        std::filesystem::remove_all(dir_);
        unsetenv("UHR_WINDIR");
    }

private:
    std::string dir_;
};

void Read(benchmark::State& state, const std::string& text) {
    SharedFile file(text);
    for (auto _ : state) benchmark::DoNotOptimize(GetPrivateProfileInt(Section, Key, 0, "control.ini"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Write(benchmark::State& state, const std::string& text) {
    SharedFile file(text);
    // The file starts with 0 and the writes go 1, 0, 1 and so on, so each one changes the stored
    // value while the file keeps its length.
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePrivateProfileString(Section, Key, ++i % 2 ? "1" : "0", "control.ini"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The text is built before the timed loop starts, so generating it is not measured.
void BM_ReadOptionIn10MB(benchmark::State& state) { Read(state, OtherSections(10 << 20)); }
void BM_WriteOptionIn10MB(benchmark::State& state) { Write(state, OtherSections(10 << 20)); }
void BM_ReadOptionInJunk(benchmark::State& state) { Read(state, Junk(1 << 20)); }
void BM_WriteOptionInJunk(benchmark::State& state) { Write(state, Junk(1 << 20)); }

BENCHMARK(BM_ReadOptionIn10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOptionIn10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOptionInJunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOptionInJunk)->Unit(benchmark::kMillisecond);

}  // namespace
