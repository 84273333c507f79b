// The table of drivers, and the one in use.
#include "drivers.h"
#include "harness.h"

namespace host {
namespace {
// These three are plain pointers that nothing here deletes, so whoever sets one keeps the object
// alive for as long as it stays set.
Driver* g_current = nullptr;
Harness* g_harness = nullptr;
void (*g_screenMoved)() = nullptr;
}

const std::vector<const DriverBootstrap*>& Drivers() {
    // Built on the first call. The order decides ties in ChooseDriver: the first entry whose
    // available() agrees wins.
    static const std::vector<const DriverBootstrap*> drivers = {&kWaylandBootstrap, &kSdlBootstrap, &kHeadlessBootstrap};
    return drivers;
}

const DriverBootstrap* FindDriver(const std::string& name) {
    for (const DriverBootstrap* d : Drivers())
        if (name == d->name) return d;
    return nullptr;
}

std::string DriverNames() {
    std::string names;
    const auto& drivers = Drivers();
    for (size_t i = 0; i < drivers.size(); ++i) {
        // The separator goes before each name but the first: for a, b and c, i = 1 adds ", " and i
        // = 2 adds " or ", giving "a, b or c".
        if (i > 0) names += i + 1 == drivers.size() ? " or " : ", ";
        names += drivers[i]->name;
    }
    return names;
}

const DriverBootstrap* ChooseDriver(const Settings& settings) {
    // A name not in the table ends here with null; neither the script nor the table order is then
    // considered.
    if (!settings.driver.empty()) return FindDriver(settings.driver);
    if (!settings.scriptPath.empty()) return &kHeadlessBootstrap;
    for (const DriverBootstrap* d : Drivers())
        if (d->available(settings)) return d;
    return nullptr;
}

std::unique_ptr<Driver> CreateDriver(const std::string& name) {
    const DriverBootstrap* d = FindDriver(name);
    return d ? d->create() : nullptr;
}

Driver* Current() { return g_current; }
void SetCurrent(Driver* driver) { g_current = driver; }

Harness* CurrentHarness() { return g_harness; }
void SetHarness(Harness* harness) { g_harness = harness; }

void SetScreenMovedHandler(void (*handler)()) { g_screenMoved = handler; }
void ScreenMoved() {
    if (g_screenMoved) g_screenMoved();
}

}  // namespace host
