// The fault switch: a count of attempts and an armed number, by kind; and
// the probe's figures.
#include "faults.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "codepage.h"

namespace kernel::faults {

namespace {

// Counts attempts by kind and picks out the one that must fail, while a separate probe gathers
// queue figures. ArmFromSetting clears the counts, has Parse read the setting and passes each pair
// to FailNth; ShouldFail then counts every attempt of a real kind and compares it with the armed
// number. NoteDepth and NoteRefused feed the probe, and ProbeLine reports both sets of figures as
// JSON. The state lives in two function-local statics, built on first use.
struct Switch {
    int attempts = 0;
    int failAt = 0;  // 0: unarmed
};

constexpr size_t kKinds = static_cast<size_t>(Kind::Count);

std::array<Switch, kKinds>& Switches() {
    static std::array<Switch, kKinds> switches{};
    return switches;
}

// Indexed by Kind, so the order must follow the enum. A new kind needs its name here, because
// Parse and ProbeLine read every entry from 1 on as a string.
constexpr const char* kNames[kKinds] = {
    nullptr, "dc", "bitmap", "brush", "pen", "region",
    "settimer", "dialogbox", "makeprocinstance", "registerwindowmessage", "winhelp", "profilewrite",
};

struct Probe {
    bool on = false;
    std::array<size_t, static_cast<size_t>(Queue::Count)> taken{};
    std::array<size_t, static_cast<size_t>(Queue::Count)> highWater{};
    std::array<size_t, static_cast<size_t>(Queue::Count)> refused{};
};

Probe& TheProbe() {
    static Probe probe;
    return probe;
}

constexpr long kMaxN = 1000000000;

// The setting as pairs, or false with the reason.
bool Parse(const char* text, std::vector<std::pair<Kind, int>>& armed, std::string& error) {
    armed.clear();
    // A null setting becomes the empty text, which has no colon and so is refused below, unlike
    // "none".
    std::string s = text ? text : "";
    if (EqualsIgnoreCase(s, "none")) return true;
    size_t start = 0;
    for (;;) {
        // A trailing comma leaves an empty last item, so "dc:1," is refused.
        size_t end = s.find(',', start);
        std::string item = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = item.find(':');
        if (colon == std::string::npos) {
            error = "\"" + item + "\" is not KIND:N";
            return false;
        }
        std::string name = item.substr(0, colon), number = item.substr(colon + 1);
        Kind kind = Kind::None;
        for (size_t k = 1; k < kKinds; ++k)
            if (EqualsIgnoreCase(name, kNames[k])) kind = static_cast<Kind>(k);
        if (kind == Kind::None) {
            error = "unknown kind \"" + name + "\"";
            return false;
        }
        long n = 0;
        // Ten characters are enough for kMaxN. The length is tested before any digit is added up,
        // and the sum stops at the first character that is no digit.
        bool digits = !number.empty() && number.size() <= 10;
        for (char c : number) {
            digits = digits && c >= '0' && c <= '9';
            if (digits) n = n * 10 + (c - '0');
        }
        if (!digits || n < 1 || n > kMaxN) {
            error = "\"" + number + "\" is not a count from 1 to 1000000000";
            return false;
        }
        // Pairs stay in text order, repeats included. After a later item fails, the earlier pairs
        // are still in the list, so callers use it only on success.
        armed.emplace_back(kind, int(n));
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

long VmRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    // Reached when the status file or its VmRSS line is not there.
    return -1;
}

}  // namespace

void FailNth(Kind kind, int n) {
    Switch& s = Switches()[static_cast<size_t>(kind)];
    // Stored as an absolute attempt number: after 5 attempts, n = 2 arms number 7.
    s.failAt = n > 0 ? s.attempts + n : 0;
}

void Reset() { Switches() = {}; }

bool ShouldFail(Kind kind) {
    if (kind == Kind::None || kind == Kind::Count) return false;
    Switch& s = Switches()[static_cast<size_t>(kind)];
    // Counts unarmed kinds too, which is what lets a clean run measure Attempts. Equality makes
    // the failure happen once: with 7 armed, attempt 8 succeeds.
    ++s.attempts;
    return s.failAt != 0 && s.attempts == s.failAt;
}

int Attempts(Kind kind) {
    return kind < Kind::Count ? Switches()[static_cast<size_t>(kind)].attempts : 0;
}

const char* KindName(Kind kind) { return kind < Kind::Count ? kNames[static_cast<size_t>(kind)] : nullptr; }

bool CheckSetting(const char* text, std::string& error) {
    // The pairs are parsed only to be dropped, so the switch stays as it was.
    std::vector<std::pair<Kind, int>> armed;
    if (Parse(text, armed, error)) return true;
    error = "UHR_FAULT: " + error + " (expected none or KIND:N[,KIND:N...])";
    return false;
}

void ArmFromSetting(const char* text) {
    std::vector<std::pair<Kind, int>> armed;
    std::string error;
    // Resetting before arming makes each N count from here. FailNth then replaces any earlier
    // number, so "dc:2,dc:5" leaves 5 armed.
    Reset();
    if (Parse(text, armed, error))
        for (auto [kind, n] : armed) FailNth(kind, n);
    TheProbe() = Probe{};
    // The probe goes on whatever the text held, "none" included.
    TheProbe().on = true;
}

bool Probing() { return TheProbe().on; }

void NoteDepth(Queue queue, size_t depth) {
    // Taken is a running total, while the high-water mark keeps only the greatest depth seen.
    ++TheProbe().taken[static_cast<size_t>(queue)];
    size_t& high = TheProbe().highWater[static_cast<size_t>(queue)];
    if (depth > high) high = depth;
}

void NoteRefused(Queue queue) { ++TheProbe().refused[static_cast<size_t>(queue)]; }

std::string ProbeLine(bool atExit) {
    const Probe& p = TheProbe();
    std::string s = std::string("{\"probe\":{\"exit\":") + (atExit ? "true" : "false") + ",\"attempts\":{";
    for (size_t k = 1; k < kKinds; ++k) {
        if (k > 1) s += ',';
        s += "\"" + std::string(kNames[k]) + "\":" + std::to_string(Switches()[k].attempts);
    }
    auto pair = [](const auto& a) {
        // Positions 0 and 1 are Queue::Posted and Queue::Input; another queue would have to be
        // added here by hand.
        return "{\"posted\":" + std::to_string(a[0]) + ",\"input\":" + std::to_string(a[1]) + "}";
    };
    s += "},\"taken\":" + pair(p.taken) + ",\"highWater\":" + pair(p.highWater) + ",\"refused\":" + pair(p.refused);
    s += ",\"vmRssKb\":" + std::to_string(VmRssKb()) + "}}";
    return s;
}

}  // namespace kernel::faults
