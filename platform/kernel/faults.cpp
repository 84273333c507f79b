// The fault switch: a count of attempts and an armed number, by kind.
#include "faults.h"

#include <array>
#include <cstddef>

namespace kernel::faults {

namespace {

struct Switch {
    int attempts = 0;
    int failAt = 0;  // 0: unarmed
};

std::array<Switch, static_cast<size_t>(Kind::Count)>& Switches() {
    static std::array<Switch, static_cast<size_t>(Kind::Count)> switches{};
    return switches;
}

}  // namespace

void FailNth(Kind kind, int n) {
    Switch& s = Switches()[static_cast<size_t>(kind)];
    s.failAt = n > 0 ? s.attempts + n : 0;
}

void Reset() { Switches() = {}; }

bool ShouldFail(Kind kind) {
    if (kind == Kind::None || kind == Kind::Count) return false;
    Switch& s = Switches()[static_cast<size_t>(kind)];
    ++s.attempts;
    return s.failAt != 0 && s.attempts == s.failAt;
}

int Attempts(Kind kind) {
    return kind < Kind::Count ? Switches()[static_cast<size_t>(kind)].attempts : 0;
}

}  // namespace kernel::faults
