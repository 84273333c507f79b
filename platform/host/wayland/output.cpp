// The compositor's outputs and their place in its layout: xdg_output's
// logical position and size where the compositor offers it (what the person
// arranged, in the pixels surfaces are measured in), else wl_output's
// position with its mode divided by its scale.  An output that comes while
// the saver runs is covered once it is described; one that goes loses its
// surface (display.cpp).
#include <wayland-client.h>

#include "wayland_driver.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace host::wayland {
namespace {

Output& Of(void* data) { return *static_cast<Output*>(data); }

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t) {
    Output& o = Of(data);
    if (!o.logicalKnown) {
        o.x = x;
        o.y = y;
    }
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    Output& o = Of(data);
    o.modeWidth = width;
    o.modeHeight = height;
}
void OnDone(void* data, wl_output*) {
    Output& o = Of(data);
    if (!o.logicalKnown) {
        int s = o.scale > 0 ? o.scale : 1;
        o.width = o.modeWidth / s;
        o.height = o.modeHeight / s;
    }
    // Without xdg_output this is the whole description; with it, its own
    // done (or, from version 3 on, this one) completes it.
    if (!o.xdgOutput || o.logicalKnown) {
        o.done = o.width > 0 && o.height > 0;
        o.driver->OutputChanged(o);
    }
}
void OnScale(void* data, wl_output*, int32_t factor) { Of(data).scale = factor > 0 ? factor : 1; }
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutput = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    Output& o = Of(data);
    o.x = x;
    o.y = y;
    o.logicalKnown = true;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    Output& o = Of(data);
    o.width = width;
    o.height = height;
    o.logicalKnown = true;
}
void OnXdgDone(void* data, zxdg_output_v1*) {
    Output& o = Of(data);
    o.done = o.width > 0 && o.height > 0;
    o.driver->OutputChanged(o);
}
void OnXdgName(void*, zxdg_output_v1*, const char*) {}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutput = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                            OnXdgDescription};

}  // namespace

void WaylandDriver::BindOutput(uint32_t name, uint32_t version) {
    auto o = std::make_unique<Output>();
    o->driver = this;
    o->name = name;
    o->output = static_cast<wl_output*>(wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, 4u)));
    wl_output_add_listener(o->output, &kOutput, o.get());
    DescribeOutput(*o);
    outputs_.push_back(std::move(o));
}

void WaylandDriver::DescribeOutput(Output& o) {
    if (!outputManager_ || o.xdgOutput) return;
    o.xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputManager_, o.output);
    zxdg_output_v1_add_listener(o.xdgOutput, &kXdgOutput, &o);
}

void WaylandDriver::OutputChanged(Output& o) {
    if (!opened_ || !o.done) return;
    if (saver_) CoverOutput(o);
}

}  // namespace host::wayland
