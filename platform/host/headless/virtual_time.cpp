// Virtual time: the tick count of the headless driver running a script.  It
// starts at 0 and moves only when the driver (or a test's host) advances it.
#include "clock.h"

namespace host {
namespace {

struct VirtualClock {
    bool on = false;
    uint32_t ticks = 0;
};

VirtualClock& State() {
    static VirtualClock clock;
    return clock;
}

}  // namespace

void UseVirtualTime() {
    // Virtual time must not drift with the machine's clock: pin the time of
    // day now and let it run only with the virtual ticks.
    PinStartTime();
    State().on = true;
    State().ticks = 0;
}

bool VirtualTime() { return State().on; }
uint32_t VirtualTicks() { return State().ticks; }

void AdvanceVirtualTicks(uint32_t ms) { State().ticks += ms; }

void SetVirtualTicks(uint32_t ticks) { State().ticks = ticks; }

}  // namespace host
