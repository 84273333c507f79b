// What the process start-up (platform/main.cpp) needs of USER: putting the
// window manager on the host's screen and taking it down again.  The
// start-up sees nothing else of USER.
#pragma once

#include <string>

namespace host {
class Driver;
}

namespace user {

// Puts the core on a host's screen: the desktop window (painted at once), the
// system's window classes (registered the first time).  EndSession destroys
// every window and forgets all timers, hooks and queued messages (tests start
// afresh with it).
void StartSession(host::Driver* driver);
void EndSession();

// The live objects by kind, as the harness's `stats` prints them.
std::string StatsLine();

}  // namespace user
