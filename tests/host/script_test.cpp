// The headless host on its own: settings, the script parser, the events its
// commands make, and virtual time.
#include <gtest/gtest.h>

#include <map>

#include "platform/host/clock.h"
#include "platform/host/drivers.h"
#include "platform/host/harness.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/script.h"

namespace {

// Each group of tests feeds one stage of the host. Settings are read through a lookup function
// over g_env instead of the process environment. Script text is parsed into commands, and
// ExpandInput turns an input command into events. The driver tests pull events with WaitEvent and
// PollEvent, which run the script as they go. A run ends by a thrown RunEnd, whose status
// EndStatus hands back.
TEST(HostSettings, ScreenSizesAndClockTimes) {
    struct Size {
        const char* text;
        bool ok;
        int w, h;
    } sizes[] = {{"640x480", true, 640, 480}, {"1x1", true, 1, 1},     {"16384x16384", true, 16384, 16384},
                 {"16385x10", false, 0, 0},   {"0x480", false, 0, 0},   {"640X480", true, 640, 480},
                 {"640x480x", false, 0, 0},   {" 640x480", false, 0, 0}, {"99999999999999999999x1", false, 0, 0},
                 {"", false, 0, 0}};
    for (const Size& s : sizes) {
        int w = 0, h = 0;
        EXPECT_EQ(host::ParseScreenSize(s.text, &w, &h), s.ok) << s.text;
        if (s.ok) {
            // Both sizes packed into one number: 640x480 gives 64000480. The accepted heights stay
            // below 100000, so two different sizes cannot give the same number.
            EXPECT_EQ(w * 100000 + h, s.w * 100000 + s.h) << s.text;
        }
    }
    int seconds = 0;
    EXPECT_TRUE(host::ParseClock("23:59:59", &seconds));
    EXPECT_EQ(seconds, 86399);
    // Every field needs two digits and its own range. The result pointer is null here, so a
    // refusal must not write through it.
    for (const char* bad : {"24:00:00", "12:00", "12:00:60", "1:00:00", "12:00:00 ", "aa:bb:cc"})
        EXPECT_FALSE(host::ParseClock(bad, nullptr)) << bad;
}

// At namespace scope, so that the lookup lambdas reach it without a capture. The pointers they
// return point into this map and last only until it is next assigned.
std::map<std::string, std::string> g_env;

TEST(HostSettings, ReadFromTheEnvironment) {
    auto lookup = [](const char* name) -> const char* {
        auto it = g_env.find(name);
        return it == g_env.end() ? nullptr : it->second.c_str();
    };
    // One Settings serves all three reads. The last read expects the driver and screen of the
    // first to be gone, so ReadSettings must reset fields whose variables are unset.
    host::Settings s;
    std::string error;
    g_env = {{"UHR_HOST", "headless"}, {"UHR_SCREEN", "800x600"}, {"UHR_CLOCK", "10:08:30"}};
    ASSERT_TRUE(host::ReadSettings(s, error, lookup)) << error;
    EXPECT_EQ(s.driver, "headless");
    EXPECT_TRUE(s.screenGiven);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.clockSeconds, 10 * 3600 + 8 * 60 + 30);
    // A script together with a named driver other than headless is refused, and the message starts
    // with the variable at fault.
    g_env = {{"UHR_HOST", "sdl"}, {"UHR_SCRIPT", "/etc/hostname"}};
    EXPECT_FALSE(host::ReadSettings(s, error, lookup));
    EXPECT_EQ(error.rfind("UHR_SCRIPT:", 0), 0u);
    g_env = {};
    ASSERT_TRUE(host::ReadSettings(s, error, lookup));
    EXPECT_EQ(s.driver, "");
    EXPECT_FALSE(s.screenGiven);
}

TEST(HostSettings, TheDriverIsTheNamedOneElseHeadlessForAScriptElseTheDisplayAskedFor) {
    auto lookup = [](const char* name) -> const char* {
        auto it = g_env.find(name);
        return it == g_env.end() ? nullptr : it->second.c_str();
    };
    struct Case {
        std::map<std::string, std::string> env;
        const char* driver;
        // Not always the chosen driver's: with both displays set and no host named, wayland is
        // chosen while this is still DISPLAY.
        const char* variable;  // the display's, when one is asked for
    } cases[] = {
        {{}, nullptr, ""},
        {{{"DISPLAY", ":7"}}, "sdl", "DISPLAY"},
        {{{"WAYLAND_DISPLAY", "wayland-1"}}, "wayland", "WAYLAND_DISPLAY"},
        // A Wayland session's XWayland names an X display too: Wayland wins.
        {{{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-1"}}, "wayland", "DISPLAY"},
        {{{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"UHR_HOST", "sdl"}}, "sdl", "DISPLAY"},
        {{{"DISPLAY", ""}}, nullptr, ""},  // no display and no host named: none
        {{{"DISPLAY", ":7"}, {"UHR_SCRIPT", "/etc/hostname"}}, "headless", "DISPLAY"},
        {{{"DISPLAY", ":7"}, {"UHR_HOST", "headless"}}, "headless", "DISPLAY"},
        {{{"UHR_HOST", "sdl"}}, "sdl", ""},
    };
    for (const Case& c : cases) {
        g_env = c.env;
        host::Settings s;
        std::string error;
        ASSERT_TRUE(host::ReadSettings(s, error, lookup)) << error;
        const host::DriverBootstrap* d = host::ChooseDriver(s);
        // EXPECT_STREQ takes two null pointers as equal, so a null name in the table means that no
        // driver may be chosen.
        EXPECT_STREQ(d ? d->name : nullptr, c.driver) << testing::PrintToString(c.env);
        EXPECT_EQ(s.displayVariable, c.variable);
    }
    g_env = {};
}

TEST(HostScript, ParsesEveryCommand) {
    std::vector<host::ScriptCommand> c;
    std::string error;
    ASSERT_TRUE(host::ParseScript("# a comment\n\n  wait 50\r\nmove 3 -4\npress right\nrelease right\n"
                                  "click middle\nclick-id 119\nkey shift+tab\nkeydown alt+F4\nkeyup alt+F4\n"
                                  "type Gr\xC3\xBC\xC3\x9F Gott\nsnapshot out dir/a b.png\ntree\nstats\nend\n",
                                  c, error))
        << error;
    ASSERT_EQ(c.size(), 14u);
    using Op = host::ScriptCommand::Op;
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_EQ(c[0].number, 50);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].y, -4);
    EXPECT_EQ(c[2].button, host::Button::Right);
    EXPECT_EQ(c[5].number, 119);
    ASSERT_EQ(c[6].keys.size(), 2u);
    // Keys stay in the order written, modifier first; ExpandInput's press order rests on that.
    EXPECT_STREQ(c[6].keys[0]->name, "shift");
    EXPECT_EQ(c[6].keys[1]->vk, 0x09);
    EXPECT_EQ(c[9].text, "Gr\xC3\xBC\xC3\x9F Gott");
    EXPECT_EQ(c[10].text, "out dir/a b.png");
    EXPECT_EQ(c[13].op, Op::End);
}

TEST(HostScript, InputCommandsMakeWhatAPersonsHandsWould) {
    std::vector<host::ScriptCommand> c;
    std::string error;
    ASSERT_TRUE(host::ParseScript("key alt+F4\ntype aB\xC3\xBC\nclick left\n", c, error));
    // Writes events as text: d or u for a key going down or up, b for anything else, then the key
    // code, and after a quote the character if there is one.
    auto kinds = [](const std::vector<host::Event>& events) {
        std::string s;
        for (const host::Event& e : events) {
            s += e.kind == host::EventKind::KeyDown ? "d" : e.kind == host::EventKind::KeyUp ? "u" : "b";
            s += std::to_string(e.vk);
            if (e.ch) s += "'" + std::to_string(e.ch);
            s += " ";
        }
        return s;
    };
    // Alt (18) goes down before F4 (115) and comes up after it, as a held modifier must.
    EXPECT_EQ(kinds(host::ExpandInput(c[0])), "d18 d115 u115 u18 ");
    // Capitals with Shift; a letter no key of the layout has, by its code alone.
    EXPECT_EQ(kinds(host::ExpandInput(c[1])), "d65'97 u65 d16 d66'66 u66 u16 d0'252 u0 ");
    std::vector<host::Event> click = host::ExpandInput(c[2]);
    ASSERT_EQ(click.size(), 2u);
    EXPECT_EQ(click[0].kind, host::EventKind::ButtonDown);
    EXPECT_EQ(click[1].kind, host::EventKind::ButtonUp);
}

// What the driver's test commands would ask of the platform.
struct FakeHarness final : host::Harness {
    std::vector<std::string> Tree() override { return {"{\"hwnd\":1}", "{\"hwnd\":2}"}; }
    std::vector<std::string> Stats() override { return {"{\"window\":2}"}; }
    bool ControlCentre(int id, int& x, int& y) override {
        // 7 is the one control there is; for another id the coordinates stay untouched.
        if (id != 7) return false;
        x = 30;
        y = 40;
        return true;
    }
};

struct HarnessScope {
    FakeHarness harness;
    HarnessScope() { host::SetHarness(&harness); }
    // Runs before the harness member is destroyed, also when an ASSERT leaves the test early, so
    // the host keeps no pointer to a dead object.
    ~HarnessScope() { host::SetHarness(nullptr); }
};

// The status the run ends with at the next wait, or -1 when it goes on.
int EndStatus(host::Driver& driver, host::Event& e) {
    try {
        // No deadline is given. Whether an event came is dropped, since either way the run goes
        // on.
        static_cast<void>(driver.WaitEvent(std::nullopt, e));
    } catch (const host::RunEnd& end) {
        return end.status;
    }
    return -1;
}

TEST(HostHeadless, VirtualTimeStopsAtEveryDeadlineOfAWait) {
    auto driver = host::CreateHeadlessDriver();
    host::Settings s;
    std::string error;
    ASSERT_TRUE(host::OpenHeadlessWithScript(*driver, s, "wait 100\nmove 5 6\n", error)) << error;
    EXPECT_TRUE(host::VirtualTime());
    EXPECT_EQ(driver->Width(), 640);
    host::Event e;
    EXPECT_FALSE(driver->WaitEvent(30u, e));  // a timer due within the wait
    EXPECT_EQ(host::Ticks(), 30u);
    // The argument is a tick to stop at, not a length: from tick 30 this ends at 60, not at 90.
    EXPECT_FALSE(driver->WaitEvent(60u, e));
    EXPECT_EQ(host::Ticks(), 60u);
    ASSERT_TRUE(driver->WaitEvent(500u, e));  // the wait ends first; then the next command
    EXPECT_EQ(host::Ticks(), 100u);
    EXPECT_EQ(e.kind, host::EventKind::MouseMove);
    EXPECT_EQ(EndStatus(*driver, e), 3);      // the script is over while the program runs
}

TEST(HostHeadless, TestCommandsGoThroughTheHarnessAndABadOneEndsTheRun) {
    // Declared before the driver, so it is destroyed after it and the harness is there for the
    // driver's whole life.
    HarnessScope scope;
    auto driver = host::CreateHeadlessDriver();
    host::Settings s;
    std::string error;
    ASSERT_TRUE(host::OpenHeadlessWithScript(*driver, s, "tree\nstats\nclick-id 7\nclick-id 8\n", error)) << error;
    host::Event e;
    testing::internal::CaptureStdout();
    // Tree and stats print but make no event, so this single wait runs through both and returns
    // with the first event of click-id 7.
    ASSERT_TRUE(driver->WaitEvent(std::nullopt, e));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"hwnd\":1}\n{\"hwnd\":2}\n{\"window\":2}\n");
    EXPECT_EQ(e.kind, host::EventKind::MouseMove);
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.y, 40);
    // One click-id makes three events: a move to the control's centre, then the button down and
    // up, which are polled without another wait.
    ASSERT_TRUE(driver->PollEvent(e));
    EXPECT_EQ(e.kind, host::EventKind::ButtonDown);
    ASSERT_TRUE(driver->PollEvent(e));
    EXPECT_EQ(e.kind, host::EventKind::ButtonUp);
    testing::internal::CaptureStderr();
    // ControlCentre refuses id 8, which ends the run with status 2, unlike the 3 of a script that
    // runs out.
    EXPECT_EQ(EndStatus(*driver, e), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "script line 4: no control with id 8 in the active window\n");
}

}  // namespace
