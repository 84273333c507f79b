// A window procedure that writes down every message it gets, for tests of
// the order of messages; a test may answer some itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_host.h"
#include "win16.h"

namespace test {

struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Record>& Log() {
    static std::vector<Record> log;
    return log;
}

using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
inline Answer& Answers() {
    static Answer answer;
    return answer;
}

inline LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back(Record{h, m, w, l});
    if (Answers())
        if (std::optional<LRESULT> r = Answers()(h, m, w, l)) return *r;
    return DefWindowProc(h, m, w, l);
}

// A class of that name with the recording procedure (registered once a process).
inline const char* RecordingClass(const char* name, UINT style = 0, HBRUSH brush = 0) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = brush;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    return name;
}

// The messages a window got, in order, leaving out those in `except`.
inline std::vector<UINT> MessagesOf(HWND h, std::vector<UINT> except = {}) {
    std::vector<UINT> out;
    for (const Record& r : Log()) {
        if (r.window != h) continue;
        bool skip = false;
        for (UINT e : except) skip = skip || e == r.message;
        if (!skip) out.push_back(r.message);
    }
    return out;
}

// A fresh host with an empty log, and no answers left over.
struct Fixture : ::testing::Test {
    FakeHost host{640, 480};
    Fixture() {
        Log().clear();
        Answers() = nullptr;
    }
    ~Fixture() override { Answers() = nullptr; }
};

}  // namespace test
