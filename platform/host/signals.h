// The ending signals (SIGTERM, SIGINT, SIGHUP) as a request to end (signals.cpp).
#pragma once

#include "events.h"

namespace host {

// From now on SIGTERM, SIGINT and SIGHUP only ask the program to end: the
// drivers then deliver an EndRequest, promptly even while they wait.
void WatchEndSignals();
// Whether such a signal came.
bool EndRequested();
// A descriptor that becomes readable when one came (-1 before watching).
int EndSignalFd();
// The EndRequest event, once, after such a signal came; false before and after.
[[nodiscard]] bool TakeEndRequest(Event& event);

}  // namespace host
