// The harness: what a driver's test commands ask of the platform above.
#pragma once

#include <string>
#include <vector>

namespace host {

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
    [[nodiscard]] virtual bool ControlCentre(int id, int& x, int& y) = 0;
};
void SetHarness(Harness* harness);
Harness* CurrentHarness();

}  // namespace host
