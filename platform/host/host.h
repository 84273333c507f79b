// The host: the real screen, input and clock below the platform layer.
//
// Drivers implement it, each in a folder of its own, and the start-up picks
// one by name from the table of bootstraps (Drivers()), as SDL picks its
// video drivers: sdl/ (a real window on the user's display) and headless/
// (no display; virtual time and the script when it runs one).  Shared by
// all drivers: the clock (clock.cpp), the host settings (settings.cpp), the
// key table (keys.cpp), UTF-8 decoding (utf8.cpp), signals (signals.cpp) and
// snapshots (png.cpp).  Nothing above the platform layer sees this interface.
//
// The host is the bottom of the stack and knows nothing above it: events
// carry Unicode characters (USER turns them into the Windows character set),
// the test commands reach the platform only through the Harness it
// registers, and a driver ends the run by throwing RunEnd to the start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The tick count in milliseconds: since the system started on the sdl host,
// as the platform's; since the program started on the headless host (virtual,
// from 0, with a script).  It wraps around after 49.7 days.
uint32_t Ticks();

// The local time of day now.
struct TimeOfDay {
    int hour;
    int minute;
    int second;
};
TimeOfDay Now();

// --- The clock behind Ticks() and Now() (clock.cpp, headless/virtual_time.cpp) ---

// Parses "HH:MM:SS" (two digits each, 00:00:00 to 23:59:59).
bool ParseClock(const char* text, int* secondsAfterMidnight);
// The time of day at tick 0 (overrides UHR_CLOCK read from the environment).
void SetStartTime(int secondsAfterMidnight);
// Switches to virtual time: ticks restart at 0 and move only when advanced.
void UseVirtualTime();
bool VirtualTime();
uint32_t VirtualTicks();
void AdvanceVirtualTicks(uint32_t ms);
void SetVirtualTicks(uint32_t ticks);
// Tick 0 of real time becomes now (the start of the program proper).
void RestartRealClock();
// From now on real ticks count from the system's start, as the platform's
// do (the sdl driver; headless runs keep counting from the program's start).
void CountTicksFromSystemStart();
// The time of day at tick 0 becomes fixed (UHR_CLOCK, else the local time now).
void PinStartTime();

// --- Large pixel memory (memory.cpp) ---

// Zeroed memory for a framebuffer or a large bitmap, laid on a huge page's
// boundary and (with HUGEPAGES) marked for huge pages; 0 when there is none.
// The size a mapping of BYTES really has (what a pool may hand out again),
// and its release.
size_t LargeMemorySize(size_t bytes);
void* MapLargeMemory(size_t bytes, bool hugePages = true);
// Gives the pages back while the mapping stays; it reads as zero again.
void ForgetLargeMemory(void* data, size_t bytes);
void UnmapLargeMemory(void* data, size_t bytes);

// --- Host settings (settings.cpp) ---

struct Settings {
    std::string driver;          // a driver's name (UHR_HOST); empty: choose
    bool screenGiven = false;    // UHR_SCREEN set
    int width = 0;
    int height = 0;
    bool clockGiven = false;     // UHR_CLOCK set
    int clockSeconds = 0;
    std::string scriptPath;      // UHR_SCRIPT, empty for none
    std::string display;         // the display asked for (DISPLAY, else WAYLAND_DISPLAY); empty: none
    std::string displayVariable; // the variable that names it
    std::string waylandDisplay;  // WAYLAND_DISPLAY, whatever DISPLAY says; empty: not set
    std::string title;           // the sdl window's title (set by the start-up)
    // Display-program mode (set by the start-up from -root / -window-id):
    // draw into another program's window, take no input, grab nothing.
    bool displayProgram = false;
    uint32_t displayWindow = 0;  // the X window; 0: the root window
    // A password-protected saver (set by the start-up): the sdl host holds
    // the keyboard and the pointer and keeps its window above all others.
    bool holdInput = false;
    // Configure mode on a display (set by the start-up): each top-level
    // window of the platform is a window of the person's desktop.
    bool nativeWindows = false;
    int scale = 0;               // UHR_SCALE, 1 to 8; 0: the driver chooses
};

// --- Signals (signals.cpp) ---

// From now on SIGTERM, SIGINT and SIGHUP only ask the program to end: the
// drivers then deliver an EndRequest, promptly even while they wait.
void WatchEndSignals();
// Whether such a signal came.
bool EndRequested();
// A descriptor that becomes readable when one came (-1 before watching).
int EndSignalFd();
struct Event;
// The EndRequest event, once, after such a signal came; false before and after.
bool TakeEndRequest(Event& event);

// Reads UHR_HOST, UHR_SCREEN, UHR_CLOCK, UHR_SCRIPT and the display asked
// for (DISPLAY, WAYLAND_DISPLAY) through `lookup`
// (getenv when null).  On a bad value returns false with one line in `error`
// that names the variable and says what is wrong.
using EnvLookup = const char* (*)(const char* name);
bool ReadSettings(Settings& settings, std::string& error, EnvLookup lookup = nullptr);

// Parses "WIDTHxHEIGHT", each side 1 to kMaxScreenSide.
inline constexpr int kMaxScreenSide = 16384;
bool ParseScreenSize(const char* text, int* width, int* height);

// --- Events, from the driver to the platform ---

enum class EventKind {
    KeyDown,       // vk, scan, extended, ch
    KeyUp,         // vk, scan, extended
    MouseMove,     // x, y
    ButtonDown,    // button
    ButtonUp,      // button
    AppActivated,  // the desktop gave our window the focus
    AppDeactivated,
    CloseRequest,  // the window manager asks us to close
    EndRequest,    // a signal (SIGTERM, SIGINT, SIGHUP) asks the program to end
};

enum class Button { Left, Right, Middle };

struct Event {
    EventKind kind = EventKind::KeyDown;
    int vk = 0;             // virtual key
    int scan = 0;           // the PC scan code of the key
    bool extended = false;  // an extended key (arrows, Home, End, Delete...)
    char32_t ch = 0;        // the character the key types (Unicode), 0: from the key
    int x = 0, y = 0;       // screen pixels
    Button button = Button::Left;
    uint32_t window = 0;    // CloseRequest: the top-level window it is for; 0: the active one
};

// A rectangle of the framebuffer: left and top inside, right and bottom outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// --- The accelerator: the display composing the screen itself ---

// What a display with a blitter offers: pictures kept on the display side,
// and a square of the screen composed there from them, the platform's
// memory not touched.  A driver offers it only while its framebuffer is
// what the display shows pixel for pixel (Driver::ScreenAccelerator).  Pixels are
// 0x00RRGGBB, pitch in pixels.  A call that fails leaves the accelerator of
// no more use: the platform writes the pixels itself from then on.
class Accelerator {
public:
    virtual ~Accelerator() = default;
    // The sprite: its pixels of the key colour (compared without the top
    // byte) are not its own but the background's.  Replaces the last one.
    // `previous`: the pixels of the last sprite given (of this size, pitch
    // and key, given with success), as they were then, so that only what
    // differs from it need be sent; null when not known.
    virtual bool SetSprite(const uint32_t* pixels, int width, int height, int pitch, uint32_t key,
                           const uint32_t* previous) = 0;
    // The background.  Replaces the last one.
    virtual bool SetBackground(const uint32_t* pixels, int width, int height, int pitch) = 0;
    // The screen's rectangle `at` composed: at screen pixel p the sprite's
    // pixel p - (ox, oy) where that lies inside the sprite and is not the key,
    // else the background's pixel p + (bx, by) (which lies inside it).
    struct Showing {
        Rect at;
        int ox = 0, oy = 0;
        int bx = 0, by = 0;
    };
    // `previous`: the last showing, when the screen still shows it (nothing
    // else drawn over it since), so that only what changes need be drawn;
    // null when the square's pixels are not known.
    virtual bool Show(const Showing& showing, const Showing* previous) = 0;
};

// What the platform does before the driver reads its framebuffer's pixels
// (presents them, carries them over into another place): it writes there
// what the accelerator showed in their stead.
void SetScreenReadHandler(void (*handler)());
// Called by a driver before such a read, outside any drawing.
void ReadingScreen();

// --- The driver interface ---

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* Name() const = 0;

    // Opens the screen.  False with a message in `error` when it cannot.
    virtual bool Open(const Settings& settings, std::string& error) = 0;
    virtual void Close() = 0;

    // The framebuffer: 32 bits a pixel, 0x00RRGGBB, pitch in pixels.  Its
    // place may change while the screen is open (the sdl driver's window
    // surface, replaced by the window system): the driver then calls
    // ScreenMoved() once Pixels() and Pitch() give the new place, which
    // holds the same pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual uint32_t* Pixels() = 0;
    virtual int Pitch() const = 0;

    // Shows what changed in these rectangles.
    virtual void Present(const std::vector<Rect>& changed) = 0;

    // Waits for the next event until the tick count reaches `deadline` (none:
    // no limit).  False when the deadline came first.  A driver that decides
    // the run is over (the headless script ended) throws RunEnd.
    virtual bool WaitEvent(std::optional<uint32_t> deadline, Event& event) = 0;
    // The next event if one is there already; never waits.
    virtual bool PollEvent(Event& event) = 0;

    // The real pointer: moved (the sdl host warps it), shown or hidden.
    virtual void WarpPointer(int x, int y) = 0;
    virtual void ShowPointer(bool visible) = 0;
    // Where the pointer is when the program starts.
    virtual void InitialPointer(int& x, int& y) { x = Width() / 2; y = Height() / 2; }
    // The platform's visible top-level windows, top first, each with its
    // handle, its window rectangle in screen pixels and whether it is the
    // active one, whenever that list
    // changes.  A driver that shows each as a window of its own follows it;
    // the others show the whole screen and need not listen.
    struct TopLevel {
        uint32_t id;
        Rect rect;
        bool active;  // the platform's active window (the keyboard's)
        bool menu;    // a popup menu: it never takes the keyboard
        uint32_t owner = 0;  // the top-level window that owns it (a dialog's, a menu's); 0: none
        bool operator==(const TopLevel& o) const {
            return id == o.id && active == o.active && menu == o.menu && owner == o.owner &&
                   rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
                   rect.bottom == o.rect.bottom;
        }
    };
    virtual void ArrangeTopLevels(const std::vector<TopLevel>& topFirst) { (void)topFirst; }
    // The window system moves this top-level window itself, following the
    // pointer (a caption drag, the system menu's move), as a window manager
    // does: true when it took that on, and the platform then tracks nothing
    // and keeps the window where it is on its screen.  False: the platform
    // moves it.
    virtual bool MoveTopLevel(uint32_t window) {
        (void)window;
        return false;
    }
    // The monitors, primary first, in screen pixels (they may overlap, and
    // may leave parts of the screen uncovered).
    virtual std::vector<Rect> Monitors() { return {Rect{0, 0, Width(), Height()}}; }
    // Whether the program should be started again once it has ended: the
    // window it draws into changed size (display-program mode).
    virtual bool WantsRestart() const { return false; }
    // The accelerator, while the framebuffer is what the display shows pixel
    // for pixel and the display can compose (null: the platform writes every
    // pixel).  The platform asks again whenever the framebuffer moved.
    virtual Accelerator* ScreenAccelerator() { return nullptr; }
};

// The run ends with this exit status, whatever the program is doing: thrown
// by a driver, caught by the process start-up, which ends the process.
struct RunEnd {
    int status;
};

// --- The harness: what a driver's test commands ask of the platform ---

// The platform above implements it and registers it while a session runs;
// the headless driver's `tree`, `stats` and `click-id` go through it.
class Harness {
public:
    virtual ~Harness() = default;
    // The window tree, one JSON object a line (without the line ends).
    virtual std::vector<std::string> Tree() = 0;
    // The live counts, one JSON line (and what else the platform reports then).
    virtual std::vector<std::string> Stats() = 0;
    // The centre of the control with that id in the active window, in screen
    // pixels.  False when there is none.
    virtual bool ControlCentre(int id, int& x, int& y) = 0;
};
void SetHarness(Harness* harness);
Harness* CurrentHarness();

// What the platform does when the driver's framebuffer moved: it draws at
// the new place from then on and forgets what it knew of the old one.
void SetScreenMovedHandler(void (*handler)());
// Called by a driver, outside any drawing (from Present, WaitEvent,
// PollEvent), once the new place holds the pixels of the old.
void ScreenMoved();

// --- The table of drivers (drivers.cpp) ---

struct DriverBootstrap {
    const char* name;         // what UHR_HOST names it by
    const char* description;
    bool (*available)(const Settings&);  // whether to use it when none is named (sdl: a display is asked for)
    std::unique_ptr<Driver> (*create)();
};
// Every driver, in the order the start-up tries them when none is named.
const std::vector<const DriverBootstrap*>& Drivers();
const DriverBootstrap* FindDriver(const std::string& name);
// "sdl or headless": the names for a message.
std::string DriverNames();
// The driver the start-up uses: the one UHR_HOST names; else headless for a
// script; else the first in the table that is available: the wayland driver
// when WAYLAND_DISPLAY names a display, the sdl driver when DISPLAY does (and
// then it must open); null when none is (headless is used only when it is
// named or for a script).
const DriverBootstrap* ChooseDriver(const Settings& settings);
// Makes the driver of that name; null for an unknown name.
std::unique_ptr<Driver> CreateDriver(const std::string& name);

// The drivers' bootstraps (wayland/display.cpp, sdl/window.cpp, headless/driver.cpp).
extern const DriverBootstrap kWaylandBootstrap;
extern const DriverBootstrap kSdlBootstrap;
extern const DriverBootstrap kHeadlessBootstrap;

std::unique_ptr<Driver> CreateHeadlessDriver();
// Opens a headless driver with a script given as text (virtual time).
bool OpenHeadlessWithScript(Driver& driver, const Settings& settings, const std::string& script,
                            std::string& error);

// The driver in use (null before start-up chose one).
Driver* Current();
void SetCurrent(Driver* driver);

// --- Keys (keys.cpp): one table of key names, virtual keys and scan codes ---

struct KeyInfo {
    const char* name;   // the script's name: "a", "F1", "enter"...
    int vk;
    int scan;
    bool extended;
};
const KeyInfo* FindKeyByName(const std::string& name);  // without regard to case

// A character as the keys that type it on the US layout: the key and whether
// Shift is held.  False for a character no key types (it is then typed by
// its code alone).
bool KeyForChar(char32_t ch, const KeyInfo** key, bool* shift);

// --- Text (utf8.cpp) ---

// UTF-8 as Unicode characters; each malformed byte or sequence becomes
// U+FFFD, and a sequence cut off at the end one U+FFFD that ends the text.
std::u32string DecodeUtf8(std::string_view utf8);

// --- Snapshots (png.cpp) ---

// Writes the pixels as an 8-bit RGB PNG.  False with `error` on failure.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
              std::string& error);

}  // namespace host
