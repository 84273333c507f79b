// Runs of the whole program for the reliability checks: scripts with named
// marks, the probe that UHR_FAULT turns on, and what the program left
// behind when it ended.
//
// A script line "mark NAME" becomes `stats`, so the probe line that follows
// it tells how many attempts of each kind were made up to there; every
// `tree` is followed by an unnamed mark, so that two trees never read as one.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace whole {

struct Probe {
    bool exit = false;
    std::map<std::string, int> attempts;
    long postedTaken = 0, inputTaken = 0, postedHigh = 0, inputHigh = 0, postedRefused = 0, inputRefused = 0;
    long vmRssKb = -1;
};

struct Script {
    std::string text;
    std::vector<std::string> marks;  // one name a `stats`, in order ("" for the ones after a tree)

    explicit Script(const std::string& source) {
        std::istringstream in(source);
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, 5, "mark ") == 0) {
                text += "stats\n";
                marks.push_back(line.substr(5));
            } else if (line == "tree") {
                text += "tree\nstats\n";
                marks.emplace_back();
            } else {
                text += line + "\n";
            }
        }
    }

    int Index(const std::string& name) const {
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i] == name) return int(i);
        return -1;
    }
};

inline bool ParseProbe(const std::string& line, Probe& p) {
    e2e::Json j;
    if (!e2e::ParseJsonLine(line, j) || j.kind != e2e::Json::Object) return false;
    const e2e::Json* probe = j.Get("probe");
    if (!probe) return false;
    p = Probe{};
    if (const e2e::Json* v = probe->Get("exit")) p.exit = v->b;
    if (const e2e::Json* a = probe->Get("attempts"))
        for (const auto& [k, v] : a->fields) p.attempts[k] = int(v.n);
    auto pair = [&](const char* name, long& posted, long& input) {
        if (const e2e::Json* v = probe->Get(name)) {
            if (const e2e::Json* x = v->Get("posted")) posted = long(x->n);
            if (const e2e::Json* x = v->Get("input")) input = long(x->n);
        }
    };
    pair("taken", p.postedTaken, p.inputTaken);
    pair("highWater", p.postedHigh, p.inputHigh);
    pair("refused", p.postedRefused, p.inputRefused);
    if (const e2e::Json* v = probe->Get("vmRssKb")) p.vmRssKb = long(v->n);
    return true;
}

struct Outcome {
    e2e::Result result;
    std::vector<Probe> probes;  // one a `stats`, then the one at the end when the program ended

    // The probe at a named mark; null when the run did not get there.
    const Probe* At(const Script& script, const std::string& mark) const {
        int i = script.Index(mark);
        return i >= 0 && size_t(i) < probes.size() && !probes[size_t(i)].exit ? &probes[size_t(i)] : nullptr;
    }
    const Probe* Exit() const { return !probes.empty() && probes.back().exit ? &probes.back() : nullptr; }
    // The live counts once SaverEntry had returned (printed right before the last probe).
    const e2e::Stats* ExitStats() const {
        return Exit() && result.stats.size() == probes.size() ? &result.stats.back() : nullptr;
    }
    // Live counts at a named mark.
    const e2e::Stats* StatsAt(const Script& script, const std::string& mark) const {
        int i = script.Index(mark);
        return At(script, mark) && size_t(i) < result.stats.size() ? &result.stats[size_t(i)] : nullptr;
    }
};

// Runs the program with UHR_FAULT set to `fault` ("none" arms nothing, but
// turns the probe on).
inline Outcome RunWhole(e2e::Options o, const Script& script, const std::string& fault = "none") {
    o.script = script.text;
    o.env.emplace_back("UHR_FAULT", fault);
    Outcome run;
    run.result = e2e::Run(o);
    std::istringstream in(run.result.out);
    std::string line;
    while (std::getline(in, line)) {
        Probe p;
        if (ParseProbe(line, p)) run.probes.push_back(p);
    }
    return run;
}

inline bool AllZero(const e2e::Stats& s) {
    return s.bitmap == 0 && s.brush == 0 && s.pen == 0 && s.region == 0 && s.font == 0 && s.dc == 0 &&
           s.window == 0 && s.timer == 0 && s.hook == 0;
}

// The program ended by itself and left nothing behind.
inline void ExpectCleanEnd(const Outcome& run, int status) {
    EXPECT_EQ(run.result.status, status) << run.result.err;
    const e2e::Stats* end = run.ExitStats();
    ASSERT_TRUE(end) << "no stats at the end: the program did not end by itself\n" << run.result.err;
    EXPECT_TRUE(AllZero(*end)) << "left behind: " << end->line;
    EXPECT_EQ(run.result.err, "");
}

}  // namespace whole
