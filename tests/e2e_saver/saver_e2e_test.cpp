// Saver mode as a person sees it: the gradient and the gliding clock, the
// face at S = 240 on the snapshot's pixels, the input that ends it, the
// single instance, and nothing that leaks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "kernel/resources.h"
#include "saver_view.h"

namespace {

using saver::Box;

// Runs the saver once under a script, by default at twelve o'clock on 640x480 with no control.ini.
// Most scripts close with a key, which ends the saver with status 0; where a script leaves it
// running to the end, the tests expect status 3 instead.
e2e::Result RunSaver(const std::string& script, const std::string& screen = "640x480",
                     const std::string& clock = "12:00:00",
                     std::optional<std::string> controlIni = std::nullopt) {
    e2e::Options o;
    o.args = {"/s"};
    o.screen = screen;
    o.clock = clock;
    o.script = script;
    o.controlIni = controlIni;
    return e2e::Run(o);
}

TEST(SaverScreen, GradientAndClockAt640x480) {
    e2e::Result r = RunSaver("wait 500\nsnapshot a.png\ntree\nkey a\n");
    ASSERT_EQ(0, r.status) << r.err;
    e2e::Image image = r.Image("a.png");
    ASSERT_EQ(640, image.width);
    ASSERT_EQ(480, image.height);
    // Every pixel outside the clock's square is the blue of its band (y / 2).
    Box clock = saver::ForegroundBox(image);
    EXPECT_EQ(240, clock.Width());
    EXPECT_EQ(240, clock.Height());
    ASSERT_EQ(1u, r.trees.size());
    const e2e::TreeRecord& w = r.trees[0].at(0);
    EXPECT_EQ("WindowsScreenSaverClass", w.cls);
    EXPECT_EQ(0x90000000u, w.style);
    EXPECT_TRUE(w.active && w.focus && w.visible);
    EXPECT_EQ(0, w.rect[0]);
    EXPECT_EQ(640, w.rect[2]);
    EXPECT_EQ(480, w.rect[3]);
}

// Follows the clock through 200 snapshots taken 50 ms apart. The square is 240 wide and high, so
// its left edge can run from 0 to 640 - 240 = 400 and its top from 0 to 480 - 240 = 240; these are
// the limits used below.
TEST(SaverScreen, TenSecondsOfGlidingAndBouncing) {
    std::string script;
    for (int i = 0; i < 200; i++) script += "wait 50\nsnapshot s" + std::to_string(i) + ".png\n";
    script += "key a\n";
    e2e::Result r = RunSaver(script);
    ASSERT_EQ(0, r.status) << r.err;
    // A last position of -1 marks the first frame, which has nothing to be compared with. Sideways
    // turns are counted but not demanded: 199 gaps of at most 2 pixels make 398, less than the
    // range of 400.
    int lastX = -1, lastY = -1, dirX = 0, dirY = 0, bouncesX = 0, bouncesY = 0;
    for (int i = 0; i < 200; i++) {
        Box b = saver::ForegroundBox(r.Image("s" + std::to_string(i) + ".png"));
        ASSERT_EQ(240, b.Width()) << "frame " << i;
        ASSERT_EQ(240, b.Height()) << "frame " << i;
        // The clock's own square never leaves the screen.
        ASSERT_GE(b.left, 0);
        ASSERT_LE(b.right, 640);
        ASSERT_GE(b.top, 0);
        ASSERT_LE(b.bottom, 480);
        if (lastX >= 0) {
            int dx = b.left - lastX, dy = b.top - lastY;
            ASSERT_LE(std::abs(dx), 2) << "frame " << i;
            ASSERT_LE(std::abs(dy), 2) << "frame " << i;
            // A turn happens only against an edge, which the square touches.
            if (dx != 0 && dirX != 0 && (dx > 0) != (dirX > 0)) {
                // The edge is looked for in the previous frame, because the frame that reveals a
                // turn has already left it: after 398, 400, 398 the step is -2 and lastX is 400.
                EXPECT_TRUE(lastX == 0 || lastX == 400) << "turned at x " << lastX;
                bouncesX++;
            }
            if (dy != 0 && dirY != 0 && (dy > 0) != (dirY > 0)) {
                EXPECT_TRUE(lastY == 0 || lastY == 240) << "turned at y " << lastY;
                bouncesY++;
            }
            if (dx == 0) {
                EXPECT_TRUE(b.left == 0 || b.left == 400) << "stood still at x " << b.left;
            }
            if (dy == 0) {
                EXPECT_TRUE(b.top == 0 || b.top == 240) << "stood still at y " << b.top;
            }
            // A frame without movement keeps the old direction, so a rest at the edge does not
            // hide a turn: 398, 400, 400, 398 still compares -2 with the earlier 2.
            if (dx != 0) dirX = dx;
            if (dy != 0) dirY = dy;
        }
        lastX = b.left;
        lastY = b.top;
    }
    // 200 steps of 2 pixels cover the 240 of the vertical range at least once.
    EXPECT_GE(bouncesY, 1);
    (void)bouncesX;
}

TEST(SaverScreen, OtherHeightsPaintAsTheTableSays) {
    const struct { const char* screen; int width, height; } cases[] = {
        {"640x350", 640, 350}, {"800x600", 800, 600}, {"1024x768", 1024, 768},
        {"1280x1024", 1280, 1024}, {"320x199", 320, 199}, {"320x200", 320, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        e2e::Result r = RunSaver("wait 500\nsnapshot a.png\nkey a\n", c.screen);
        ASSERT_EQ(0, r.status) << r.err;
        e2e::Image image = r.Image("a.png");
        ASSERT_EQ(c.width, image.width);
        ASSERT_EQ(c.height, image.height);
        int size = std::min(c.width, c.height) / 2;
        Box clock = saver::ForegroundBox(image);
        // A band is height / 200 rows high and there are 256 of them. At 600 that makes 3 * 256 =
        // 768 rows, enough; at 350 it makes 256, so rows stay unpainted and the width is not
        // checked. Below 200 the band height is 0.
        if (c.height >= 200 && 256 * (c.height / 200) >= c.height) {  // every row painted
            EXPECT_EQ(size, clock.Width());
        }
        // Rows the gradient leaves keep one colour (what the screen showed),
        // outside the sprite square.
        int bottomBlue = -1;
        for (int y = 0; y < c.height; y++)
            if (saver::BandBlue(y, c.height) >= 0) bottomBlue = saver::BandBlue(y, c.height);
        // Pairs of screen height and the blue of the lowest painted band, -1 for none. At 1024 a
        // band has 5 rows, so the last row, 1023, lies in band 204.
        const int expected[][2] = {{350, 255}, {600, 199}, {768, 255}, {1024, 204}, {199, -1}, {200, 199}};
        for (const auto& e : expected)
            if (e[0] == c.height) {
                EXPECT_EQ(e[1], bottomBlue);
            }
        // Rows the gradient leaves keep what the screen showed, one colour;
        // only the clock may differ there, within its square.
        std::map<uint32_t, int> colours;
        for (int y = 0; y < c.height; y++)
            if (saver::BandBlue(y, c.height) < 0)
                for (int x = 0; x < c.width; x++) colours[image.At(x, y)]++;
        if (colours.empty()) continue;
        uint32_t desktop = 0;
        int most = 0;
        // The most frequent colour is taken as what the screen showed before. That holds because
        // the clock covers at most a square of half the smaller side, 99 by 99 on the 320x199
        // screen, and so stays in the minority.
        for (const auto& [colour, n] : colours)
            if (n > most) desktop = colour, most = n;
        // A band's colour has nothing but blue, the low byte, so any red or green bit tells the
        // two apart.
        EXPECT_GT(desktop & 0xFFFF00u, 0u) << "the unpainted rows are no band of blue";
        Box other;
        for (int y = 0; y < c.height; y++)
            if (saver::BandBlue(y, c.height) < 0)
                for (int x = 0; x < c.width; x++)
                    if (image.At(x, y) != desktop) {
                        other.left = std::min(other.left, x);
                        other.right = std::max(other.right, x + 1);
                        other.top = std::min(other.top, y);
                        other.bottom = std::max(other.bottom, y + 1);
                    }
        if (!other.Empty()) {
            EXPECT_LE(other.Width(), size);
            EXPECT_LE(other.Height(), size);
        }
    }
}

// ---- The face at S = 240, read on the snapshot --------------------------------

constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kDark = 0x808080, kLight = 0xC0C0C0,
                   kBlack = 0x000000;

// Reads pixels relative to the clock's own corner, so the expected coordinates hold wherever the
// clock has glided to. Background adds the corner back, because the blue depends on the row of the
// screen.
struct Face {
    e2e::Image image;
    Box box;
    uint32_t At(int x, int y) const { return image.At(box.left + x, box.top + y); }
    bool Background(int x, int y) const {
        return At(x, y) == uint32_t(saver::BandBlue(box.top + y, image.height));
    }
};

// Returns a value, and gtest's ASSERT macros work only in functions returning void. A wrong width
// is therefore only reported here, and tests that depend on it assert it again before they read
// pixels.
Face SnapFace(const char* clock, bool options) {
    e2e::Result r = RunSaver("wait 500\nsnapshot f.png\nkey a\n", "640x480", clock,
                             options ? std::optional<std::string>(saver::kBothOptions) : std::nullopt);
    EXPECT_EQ(0, r.status) << r.err;
    Face f;
    f.image = r.Image("f.png");
    f.box = saver::ForegroundBox(f.image);
    EXPECT_EQ(240, f.box.Width());
    return f;
}

TEST(SaverFace, MarksBandLetteringAndHandsAt101015) {
    Face f = SnapFace("10:10:15", true);
    ASSERT_EQ(240, f.box.Width());
    // Coordinates within the 240 square, whose centre is (120, 120). The hour hand moves on with
    // the minutes: at 10:10 it stands at 300 + 5 = 305 degrees, which puts its tip near (62, 79),
    // while the minute hand points to 60 degrees.
    struct { int x, y; uint32_t colour; const char* what; } cases[] = {
        {120, 234, kRed, "bottom notch"}, {120, 228, kWhite, "bottom notch top"},
        {126, 234, kDark, "bottom notch right"}, {234, 120, kRed, "right notch"},
        {120, 6, kRed, "top notch"}, {120, 0, kWhite, "top notch top"}, {126, 6, kDark, "top notch right"},
        {6, 120, kRed, "left notch"}, {12, 120, kDark, "left notch right"},
        {176, 218, kRed, "dot 5"}, {218, 177, kRed, "dot 4"}, {218, 64, kRed, "dot 2"},
        {177, 22, kRed, "dot 1"}, {64, 22, kRed, "dot 11"}, {22, 63, kRed, "dot 10"},
        {22, 176, kRed, "dot 8"}, {63, 218, kRed, "dot 7"},
        {42, 95, kWhite, "band left"}, {100, 85, kWhite, "band top"}, {198, 95, kDark, "band right"},
        {100, 108, kDark, "band bottom"}, {43, 86, kLight, "band fill"}, {197, 107, kLight, "band fill"},
        {120, 120, kBlack, "centre"}, {174, 96, kBlack, "minute side"}, {203, 73, kBlack, "minute tip"},
        {168, 85, kBlack, "minute side"}, {86, 87, kBlack, "hour side"}, {62, 79, kBlack, "hour tip"},
        {77, 99, kBlack, "hour side"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, f.At(c.x, c.y)) << c.what << " at (" << c.x << ", " << c.y << ")";
    // Outside the disc the face is key green: the background shows.
    EXPECT_TRUE(f.Background(2, 2));
    EXPECT_TRUE(f.Background(237, 237));
    // This point is about 117 pixels from the centre, in the ring between dots 10 and 11, so the
    // ring too lets the background through where the white arc has not come.
    EXPECT_TRUE(f.Background(37, 37));
}

TEST(SaverFace, LetteringAndDialPatternAreTheArtwork) {
    kernel::DibImage lettering, pattern;
    ASSERT_TRUE(kernel::FindBitmap(kernel::ProgramInstance(), "SCHRIFTZUG", lettering));
    ASSERT_TRUE(kernel::FindBitmap(kernel::ProgramInstance(), "PATT", pattern));
    Face f = SnapFace("06:30:00", true);   // hands down, clear of the band
    ASSERT_EQ(240, f.box.Width());
    int wrong = 0;
    for (int y = 0; y < 18; y++)
        for (int x = 0; x < 138; x++) wrong += f.At(51 + x, 88 + y) != lettering.pixels[size_t(y) * 138 + x];
    EXPECT_EQ(0, wrong) << "the lettering's corner is (51, 88)";
    wrong = 0;
    // The tile is 37 by 37 and starts at the clock's corner, not at the screen's: pixel (40, 130)
    // is column 3 of row 19, index 19 * 37 + 3 = 706. The area read lies left of both hands at
    // half past six.
    for (int y = 130; y < 190; y++)
        for (int x = 40; x < 100; x++)
            wrong += f.At(x, y) != pattern.pixels[size_t(y % 37) * 37 + size_t(x % 37)];
    EXPECT_EQ(0, wrong) << "the dial pattern tiles from the clock's corner";
}

// White on the ring, by quadrant (0 upper right, then clockwise), outside
// the notches.
std::array<int, 4> RingWhite(const Face& f) {
    std::array<int, 4> count{};
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 240; x++) {
            double r = std::hypot(x + 0.5 - 120, y + 0.5 - 120);
            // Distances are measured from pixel centres, hence the 0.5. The strips around both
            // axes are left out because the notches at 12, 3, 6 and 9 have white edges of their
            // own.
            if (r < 108 || r > 120 || std::abs(x - 120) < 14 || std::abs(y - 120) < 14) continue;
            if (f.At(x, y) != kWhite) continue;
            // For example (200, 60) counts for quadrant 0, (200, 180) for 1, (40, 180) for 2 and
            // (40, 60) for 3.
            count[x >= 120 ? (y < 120 ? 0 : 1) : (y >= 120 ? 2 : 3)]++;
        }
    return count;
}

TEST(SaverFace, SecondHandArcAndOtherTimes) {
    Face f = SnapFace("10:10:15", true);
    std::array<int, 4> white = RingWhite(f);
    EXPECT_GT(white[0], 100) << "white from 12 to 3";
    EXPECT_EQ(0, white[1] + white[2] + white[3]);

    Face three = SnapFace("03:00:00", true);
    white = RingWhite(three);
    EXPECT_EQ(0, white[0] + white[1] + white[2] + white[3]) << "no white arc at second 0";
    EXPECT_EQ(kBlack, three.At(120, 24)) << "minute tip";
    EXPECT_EQ(kBlack, three.At(192, 120)) << "hour tip";

    // The hour tip is 72 pixels from the centre, so at 30 degrees it lies at 120 + 36 = 156 across
    // and 120 - 62 = 58 down.
    EXPECT_EQ(kBlack, SnapFace("01:00:00", false).At(156, 58)) << "hour tip at 1:00";
    Face thirteen = SnapFace("13:00:00", false);
    EXPECT_EQ(kBlack, thirteen.At(155, 58)) << "hour tip at 13:00";
    EXPECT_TRUE(thirteen.Background(60, 150)) << "without the pattern the dial is transparent";
}

// ---- Input --------------------------------------------------------------------

TEST(SaverInput, TheFirstMovementBeyondThreePixelsEnds) {
    // The headless pointer rests in the middle of the screen when the saver
    // appears over it; the mouse message of that moment remembers it, so the
    // very first real movement counts: 3 pixels stay, 4 end with status 0.
    const struct {
        // The pointer starts at (320, 240), and the distance is the sum of both axes: (318, 239)
        // is 2 + 1 = 3 and stays, (318, 238) is 2 + 2 = 4 and ends the saver, though neither axis
        // alone moved more than 2.
        const char* move;
        int status;
    } cases[] = {{"move 323 240", 3}, {"move 318 239", 3}, {"move 320 243", 3}, {"move 324 240", 0},
                 {"move 318 238", 0}, {"move 5 470", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        e2e::Result r = RunSaver(std::string("wait 100\n") + c.move + "\nwait 100\ntree\n");
        EXPECT_EQ(c.status, r.status) << r.err;
        EXPECT_EQ(c.status == 0, r.trees.empty());
    }
    // Movements add up from that origin, not from the last step.
    EXPECT_EQ(0, RunSaver("wait 100\nmove 322 240\nwait 100\nmove 322 242\nwait 100\ntree\n").status);
}

TEST(SaverInput, KeysAndButtonsEndWithStatus0) {
    const char* inputs[] = {"key a", "key space", "key alt+F4", "click left", "click right", "click middle",
                            "keydown shift"};
    for (const char* input : inputs) {
        e2e::Result r = RunSaver(std::string("wait 100\n") + input + "\nwait 100\ntree\n");
        EXPECT_EQ(0, r.status) << input;
        EXPECT_TRUE(r.trees.empty()) << input;
    }
}

TEST(SaverInput, ReleasesAloneDoNotEnd) {
    e2e::Result r = RunSaver("wait 100\nrelease left\nkeyup a\nwait 100\ntree\n");
    EXPECT_EQ(3, r.status);
}

// ---- One saver at a time, and nothing leaks -------------------------------------

TEST(SaverInstance, SecondSaverEndsAtOnceWithoutAWindow) {
    e2e::Options first;
    first.args = {"/s"};
    first.useScript = false;   // real time: it runs until it is stopped
    // Start the first copy by hand, sharing its Windows directory.
    e2e::TempDir dir;
    std::string windir = dir.path + "/windows";
    mkdir(windir.c_str(), 0777);
    // The first copy has to keep running while others start, so it is forked here instead of going
    // through e2e::Run, which returns an exit status. Up to the kill the checks are EXPECTs, since
    // an ASSERT would return early and leave this process behind.
    pid_t pid = fork();
    if (pid == 0) {
        setenv("UHR_HOST", "headless", 1);
        setenv("UHR_WINDIR", windir.c_str(), 1);
        setenv("UHR_SCREEN", "320x240", 1);
        unsetenv("UHR_SCRIPT");
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(e2e::UhrPath().c_str(), e2e::UhrPath().c_str(), "/s", (char*)nullptr);
        _exit(127);
    }
    // Wait until it holds the Windows directory.
    for (int i = 0; i < 500 && access((windir + "/uhr.lck").c_str(), F_OK) != 0; i++) usleep(10000);
    usleep(200000);

    e2e::Options second;
    second.args = {"/s"};
    second.windir = windir;
    second.script = "wait 100\ntree\n";
    e2e::Result r = e2e::Run(second);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(r.trees.empty()) << "no window, no message loop";

    // A second copy in configure mode runs as usual.
    e2e::Options configure;
    configure.args = {"/c"};
    configure.windir = windir;
    configure.script = "wait 100\ntree\nkey escape\n";
    r = e2e::Run(configure);
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_FALSE(r.trees.empty());

    int status = 0;
    // With WNOHANG a result of 0 means the child has not ended. Without this check the second
    // copy's early end could not be put down to a running first one.
    EXPECT_EQ(0, waitpid(pid, &status, WNOHANG)) << "the first saver still runs";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// At 50 ms a step, the wait of 500000 ms makes 10000 steps. The first count is taken after 60 ms,
// when one step has been drawn, so objects made once at the start are in both counts and only
// something left behind by each step would make them differ.
TEST(SaverObjects, TenThousandStepsLeaveTheCountsAsTheFirst) {
    e2e::Result r = RunSaver("wait 60\nstats\nwait 500000\nstats\nkey a\n", "640x480", "12:00:00",
                             std::string(saver::kBothOptions));
    ASSERT_EQ(0, r.status) << r.err;
    ASSERT_EQ(2u, r.stats.size());
    const e2e::Stats& a = r.stats[0];
    const e2e::Stats& b = r.stats[1];
    EXPECT_EQ(a.bitmap, b.bitmap);
    EXPECT_EQ(a.brush, b.brush);
    EXPECT_EQ(a.pen, b.pen);
    EXPECT_EQ(a.region, b.region);
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(a.dc, b.dc);
    EXPECT_EQ(2, b.timer);
    EXPECT_EQ(1, b.window);
    // The saver's own objects: three bitmaps, three memory contexts.
    EXPECT_EQ(3, a.bitmap) << a.line;
    EXPECT_EQ(0, a.brush + a.pen + a.region) << a.line;
}

}  // namespace
