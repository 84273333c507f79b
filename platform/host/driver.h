// The host: the real screen, input and clock below the platform layer.
//
// Drivers implement this interface, each in a folder of its own, and the
// start-up picks one by name from the table of bootstraps (drivers.h), as
// SDL picks its video drivers: sdl/ (a real window on the user's X display),
// wayland/ (natively on a Wayland compositor) and headless/ (no display;
// virtual time and the script when it runs one).
// Shared by all drivers, each in a header of its own: the clock (clock.h),
// large pixel memory (memory.h), the host settings (settings.h), signals
// (signals.h), events (events.h), rectangles (rect.h), the accelerator
// (accelerator.h), the harness (harness.h), the key table (keys.h), UTF-8
// decoding (utf8.h) and snapshots (snapshot.h).  Nothing above the platform
// layer sees the host.
//
// The host is the bottom of the stack and knows nothing above it: events
// carry Unicode characters (USER turns them into the Windows character set),
// the test commands reach the platform only through the Harness it
// registers, and a driver ends the run by throwing RunEnd to the start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "accelerator.h"
#include "events.h"
#include "rect.h"
#include "settings.h"

namespace host {

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* Name() const = 0;

    // Opens the screen.  False with a message in `error` when it cannot.
    [[nodiscard]] virtual bool Open(const Settings& settings, std::string& error) = 0;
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
    [[nodiscard]] virtual bool WaitEvent(std::optional<uint32_t> deadline, Event& event) = 0;
    // The next event if one is there already; never waits.
    [[nodiscard]] virtual bool PollEvent(Event& event) = 0;

    // The real pointer: moved (the sdl host warps it), shown or hidden.
    virtual void WarpPointer(int x, int y) = 0;
    virtual void ShowPointer(bool visible) = 0;
    // Where the pointer is when the program starts.
    virtual void InitialPointer(int& x, int& y) { x = Width() / 2; y = Height() / 2; }
    // Whether the driver knows where the pointer is when the program starts:
    // false while no pointer has shown on the display yet (a Wayland seat
    // whose pointer never came over a surface of ours).  InitialPointer's
    // place is then a guess, and the first place the driver reports is where
    // the pointer appears, not a movement.
    virtual bool PointerKnown() { return true; }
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
        bool topmost = false;  // of the topmost band (WS_EX_TOPMOST): above other programs' windows too
        bool operator==(const TopLevel& o) const {
            return id == o.id && active == o.active && menu == o.menu && owner == o.owner && topmost == o.topmost &&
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

// What the platform does when the driver's framebuffer moved: it draws at
// the new place from then on and forgets what it knew of the old one.
void SetScreenMovedHandler(void (*handler)());
// Called by a driver, outside any drawing (from Present, WaitEvent,
// PollEvent), once the new place holds the pixels of the old.
void ScreenMoved();

// The driver in use (null before start-up chose one).
Driver* Current();
void SetCurrent(Driver* driver);

}  // namespace host
