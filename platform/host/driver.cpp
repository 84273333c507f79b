// Choosing a driver by name, and the one in use.
#include <SDL.h>

#include "host.h"

namespace host {
namespace {
Driver* g_current = nullptr;
}

std::unique_ptr<Driver> CreateDriver(const std::string& name) {
    if (name == "headless") return CreateHeadlessDriver();
    if (name == "sdl") return CreateSdlDriver();
    return nullptr;
}

bool DisplayAvailable() {
    // Video already running is left alone and counts as a display, without counting the displays.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool any = SDL_GetNumVideoDisplays() > 0;
    // Pairs with the successful init above; the displays are counted first because SDL needs video
    // running for that.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

Driver* Current() { return g_current; }
void SetCurrent(Driver* driver) { g_current = driver; }

}  // namespace host
