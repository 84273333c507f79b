// A long run of saver mode with a prompt opened and cancelled every minute:
// the live counts at the end are those after the first minute, and the
// resident memory does not grow.
//
// The suite runs ten virtual minutes; UHR_SOAK_MINUTES asks for more
// (scripts/reliability runs 1440, a whole day: 1 728 000 animation steps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_password/dialogs.h"
#include "whole_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define UHR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UHR_UNDER_ASAN 1
#endif
#endif

namespace {

int Minutes() {
    const char* v = std::getenv("UHR_SOAK_MINUTES");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 10;
}

// Resident memory may settle during the first minutes (the allocator's
// pools, the first prompt's font); after that it must stay within this.
constexpr long kRssSlackKb = 1024;

TEST(Soak, APromptEveryMinuteLeavesNothingBehind) {
    const int minutes = Minutes();
    // Memory is sampled this often (and after minutes 1 and 2).
    const int every = minutes >= 120 ? 60 : 1;
    std::string s;
    for (int m = 1; m <= minutes; ++m) {
        s += "wait 58000\nkey a\nwait 1000\nkey escape\nwait 1000\n";
        if (m == 1) s += "mark first\n";
        else if (m == 2 || m % every == 0) s += "mark m" + std::to_string(m) + "\n";
    }
    // The last sample before the pictures, whose encoder has memory of its own.
    s += "mark last\ntree\nsnapshot a.png\nwait 1000\nsnapshot b.png\n";
    s += "key a\nwait 500\ntype secret\nkey enter\nwait 500\n";
    whole::Script script(s);

    e2e::Options o;
    o.args = {"/s"};
    o.controlIni = dialogs::ProtectedWithPassword("secret");
    o.timeoutSeconds = 200 + minutes * 6;  // a busy machine under the sanitizers takes 7 s a minute
    whole::Outcome run = whole::RunWhole(o, script);
    whole::ExpectCleanEnd(run, 0);

    const e2e::Stats* first = run.StatsAt(script, "first");
    const e2e::Stats* last = run.StatsAt(script, "last");
    ASSERT_TRUE(first && last);
    EXPECT_EQ(last->line, first->line);

    // The saver was still alone and moving at the end: every prompt went.
    ASSERT_EQ(run.result.trees.size(), 1u);
    EXPECT_TRUE(dialogs::Dialogs(run.result.trees[0]).empty());
    e2e::Image a = run.result.Image("a.png"), b = run.result.Image("b.png");
    ASSERT_TRUE(a.Valid() && b.Valid());
    EXPECT_NE(a.pixels, b.pixels);

    // Memory from the second minute on.
    std::vector<long> rss;
    for (size_t i = 0; i < script.marks.size(); ++i)
        if (script.marks[i] != "first" && !script.marks[i].empty() && i < run.probes.size())
            rss.push_back(run.probes[i].vmRssKb);
    ASSERT_GE(rss.size(), 2u);
    long highest = rss[0];
    for (long kb : rss) highest = std::max(highest, kb);
    RecordProperty("virtualMinutes", minutes);
    RecordProperty("animationSteps", minutes * 60 * 20);
    RecordProperty("prompts", minutes + 1);
    RecordProperty("rssSamples", int(rss.size()));
    RecordProperty("rssFirstKb", int(rss.front()));
    RecordProperty("rssLastKb", int(rss.back()));
    RecordProperty("rssGrowthKb", int(highest - rss.front()));
    RecordProperty("stats", last->line);
    std::string series;
    for (long kb : rss) series += (series.empty() ? "" : " ") + std::to_string(kb);
    RecordProperty("rssKb", series);
#ifndef UHR_UNDER_ASAN
    EXPECT_LE(highest - rss.front(), kRssSlackKb) << "resident memory grew from " << rss.front() << " KB to "
                                                 << highest << " KB";
#else
    // AddressSanitizer keeps freed memory in quarantine, so the figure says
    // nothing there; its leak check at the end does the work instead.
#endif
}

}  // namespace
