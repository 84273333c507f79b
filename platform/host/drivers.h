// The table of drivers the start-up picks one from by name (drivers.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "settings.h"

namespace host {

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

// The drivers' bootstraps (wayland/display.cpp, sdl/driver.cpp, headless/driver.cpp).
extern const DriverBootstrap kWaylandBootstrap;
extern const DriverBootstrap kSdlBootstrap;
extern const DriverBootstrap kHeadlessBootstrap;

}  // namespace host
