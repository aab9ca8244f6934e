# The Linux platform: real services behind the ports.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0 gio-unix-2.0)
pkg_check_modules(LINUX_DEPS REQUIRED IMPORTED_TARGET
  gtk+-3.0 webkit2gtk-4.1 libsoup-3.0 libpulse libpulse-mainloop-glib
  ayatana-appindicator3-0.1 libsecret-1 libsodium libcurl x11)
find_library(DDCUTIL_LIBRARY ddcutil)

torvel_sources(linux_sources host/platform/linux)
add_library(torvel_linux STATIC ${linux_sources})
target_link_libraries(torvel_linux PUBLIC torvel_core PkgConfig::GLIB PkgConfig::LINUX_DEPS)
if(DDCUTIL_LIBRARY)
  target_link_libraries(torvel_linux PUBLIC ${DDCUTIL_LIBRARY})
endif()

# Tests of the Linux ports run against real services started by
# tests/services/run.sh; they are skipped when those services are absent.
torvel_tests(linux_tests host/platform/linux torvel_linux torvel_sim ${TORVEL_FEATURE_LIBS})
