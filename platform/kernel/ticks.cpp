// The tick count and the time of day, both from the host's clock (virtual
// time in the headless host with a script).
#include <cstdio>

#include "host/clock.h"
#include "win16.h"

DWORD GetTickCount(void) { return host::Ticks(); }

DWORD GetCurrentTime(void) { return host::Ticks(); }

char* _strtime(char* buffer) {
    if (!buffer) return nullptr;
    host::TimeOfDay now = host::Now();
    std::snprintf(buffer, 9, "%02u:%02u:%02u", unsigned(now.hour) % 100u, unsigned(now.minute) % 100u,
                  unsigned(now.second) % 100u);
    return buffer;
}
