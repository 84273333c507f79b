// The headless driver made and opened directly, for tests and benchmarks.
#pragma once

#include <memory>
#include <string>

#include "driver.h"
#include "settings.h"

namespace host {

std::unique_ptr<Driver> CreateHeadlessDriver();
// Opens a headless driver with a script given as text (virtual time).
[[nodiscard]] bool OpenHeadlessWithScript(Driver& driver, const Settings& settings, const std::string& script,
                            std::string& error);

}  // namespace host
