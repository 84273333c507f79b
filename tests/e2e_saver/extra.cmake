# The pointer check of the real-display test asks the X server for its cursor.
pkg_check_modules(UHR_XFIXES QUIET IMPORTED_TARGET xfixes x11)
if(UHR_XFIXES_FOUND)
  target_link_libraries(${_target} PRIVATE PkgConfig::UHR_XFIXES)
  target_compile_definitions(${_target} PRIVATE UHR_HAVE_XFIXES=1)
endif()
# The display-program test makes a window of its own for the saver to draw into.
target_link_libraries(${_target} PRIVATE PkgConfig::X11)
# The desktop tests split the screen into monitors with a helper of ours.
add_dependencies(${_target} x_monitors)
