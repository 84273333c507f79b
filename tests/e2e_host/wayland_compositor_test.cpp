// The wayland host on a compositor that lacks what it draws with: a
// compositor of the test's own that offers only some of the globals (no
// shared memory, no xdg-shell, no output) is one line on stderr and status
// 2, never a run that shows nothing.
#include <gtest/gtest.h>
#include <wayland-server.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e.h"

extern "C" {
extern const struct wl_interface xdg_wm_base_interface;
}

namespace {

// Binding gives the client an object that does nothing with what it is
// asked (the program gives up before it draws anything).
int Ignore(const void*, void*, uint32_t, const wl_message*, wl_argument*) { return 0; }

void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* kind = static_cast<const wl_interface*>(data);
    wl_resource* r = wl_resource_create(client, kind, int(version), id);
    if (!r) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_dispatcher(r, Ignore, nullptr, nullptr, nullptr);
}

class Compositor {
public:
    Compositor(const std::string& runtimeDir, const std::vector<std::pair<const wl_interface*, int>>& globals) {
        display_ = wl_display_create();
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        name_ = wl_display_add_socket_auto(display_);
        for (const auto& [kind, version] : globals)
            wl_global_create(display_, kind, version, const_cast<wl_interface*>(kind), Bind);
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, 50);
                wl_display_flush_clients(display_);
            }
        });
    }
    ~Compositor() {
        stop_ = true;
        thread_.join();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    std::string Name() const { return name_ ? name_ : ""; }

private:
    wl_display* display_ = nullptr;
    const char* name_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(WaylandHost, ACompositorWithoutWhatTheHostDrawsWithIsOneLineAndStatus2) {
    struct Case {
        std::vector<std::pair<const wl_interface*, int>> globals;
        const char* said;
    } cases[] = {
        {{{&wl_compositor_interface, 4}, {&xdg_wm_base_interface, 2}, {&wl_output_interface, 3}}, "offers no wl_shm"},
        {{{&wl_compositor_interface, 4}, {&wl_shm_interface, 1}, {&wl_output_interface, 3}}, "offers no xdg_wm_base"},
        {{{&wl_compositor_interface, 3}, {&wl_shm_interface, 1}, {&xdg_wm_base_interface, 2}}, "offers no wl_compositor"},
        {{{&wl_compositor_interface, 4}, {&wl_shm_interface, 1}, {&xdg_wm_base_interface, 2}}, "has no output"},
    };
    e2e::TempDir runtime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Compositor compositor(runtime.path, c.globals);
        ASSERT_FALSE(compositor.Name().empty());
        for (const char* mode : {"/s", "/c"}) {
            e2e::Options o;
            o.args = {mode};
            o.useScript = false;
            o.screen = "";
            o.timeoutSeconds = 60;
            o.env = {{"UHR_HOST", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", compositor.Name()},
                     {"XDG_RUNTIME_DIR", runtime.path}};
            e2e::Result r = e2e::Run(o);
            EXPECT_EQ(r.status, 2) << mode << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
    }
}

}  // namespace
