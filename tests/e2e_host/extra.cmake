# The wayland host's bad compositors are small compositors of the test's own.
pkg_check_modules(WAYLAND_SERVER REQUIRED IMPORTED_TARGET wayland-server)
target_link_libraries(${_target} PRIVATE PkgConfig::WAYLAND_SERVER)
