# The Linux platform: real services behind the ports.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0 gio-unix-2.0)
pkg_check_modules(LINUX_DEPS REQUIRED IMPORTED_TARGET
  gtk+-3.0 webkit2gtk-4.1 libsoup-3.0 libpulse libpulse-mainloop-glib
  ayatana-appindicator3-0.1 libsecret-1 libsodium x11 xrandr
  gtk-layer-shell-0 wayland-client)
# libcurl's headers only: the HTTP client opens the library on its first
# request (see host/platform/linux/http_curl.cpp).
pkg_check_modules(CURL_HEADERS REQUIRED libcurl)
find_library(DDCUTIL_LIBRARY ddcutil)

# Wayland protocol code, generated from protocol descriptions at build time:
# the ones Debian ships (wayland-protocols) and our own in protocols/.
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_SCANNER)
  find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
endif()
set(TORVEL_WAYLAND_GENERATED "${CMAKE_BINARY_DIR}/generated/wayland")
file(MAKE_DIRECTORY "${TORVEL_WAYLAND_GENERATED}")

# torvel_wayland_protocol(OUT_SOURCES XML NAME): the client header NAME-client.h
# and the interface code NAME-protocol.c of the protocol in XML.
function(torvel_wayland_protocol out xml name)
  set(header "${TORVEL_WAYLAND_GENERATED}/${name}-client.h")
  set(code "${TORVEL_WAYLAND_GENERATED}/${name}-protocol.c")
  add_custom_command(
    OUTPUT "${header}" "${code}"
    COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${header}"
    COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${code}"
    DEPENDS "${xml}"
    COMMENT "Generating the Wayland protocol code for ${name}"
    VERBATIM)
  set(${out} ${${out}} "${header}" "${code}" PARENT_SCOPE)
endfunction()

set(linux_protocol_sources)
torvel_wayland_protocol(linux_protocol_sources
  "${CMAKE_SOURCE_DIR}/host/platform/linux/protocols/foreign-toplevel-management-v1.xml"
  foreign-toplevel-management-v1)
torvel_wayland_protocol(linux_protocol_sources
  "${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml" xdg-output-unstable-v1)

torvel_sources(linux_sources host/platform/linux)
add_library(torvel_linux STATIC ${linux_sources} ${linux_protocol_sources})
target_include_directories(torvel_linux PRIVATE "${TORVEL_WAYLAND_GENERATED}" ${CURL_HEADERS_INCLUDE_DIRS})
target_link_libraries(torvel_linux PUBLIC torvel_core PkgConfig::GLIB PkgConfig::LINUX_DEPS ${CMAKE_DL_LIBS})
if(DDCUTIL_LIBRARY)
  target_link_libraries(torvel_linux PUBLIC ${DDCUTIL_LIBRARY})
endif()

# The web process's extension module: WebKit loads it into the web process,
# where it tunes the allocator as the host tunes its own
# (host/platform/linux/allocator_tuning.hpp) and collects the page's script
# heap once a minute (host/platform/linux/script_heap_collection.hpp). The
# window shell finds it in
# web-process/ beside the program in a build tree, and in the folder below
# once installed.
include(GNUInstallDirs)
set(TORVEL_WEB_PROCESS_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/torvel/web-process")
file(RELATIVE_PATH torvel_web_process_from_bin "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${TORVEL_WEB_PROCESS_INSTALL_DIR}")
pkg_check_modules(WEB_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
add_library(torvel-web-process MODULE
  host/platform/linux/web_process/web_process_extension.cpp
  host/platform/linux/allocator_tuning.cpp
  host/platform/linux/script_heap_collection.cpp)
target_include_directories(torvel-web-process PRIVATE host)
target_link_libraries(torvel-web-process PRIVATE PkgConfig::WEB_EXTENSION)
set_target_properties(torvel-web-process PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web-process")
set_property(SOURCE host/platform/linux/window_shell.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TORVEL_WEB_PROCESS_FROM_BIN=\"${torvel_web_process_from_bin}\"")
# Every program with the window shell starts web processes that load it.
add_dependencies(torvel_linux torvel-web-process)

# Tests of the Linux ports run against real services started by
# tests/services/run.sh; they are skipped when those services are absent.
torvel_tests(linux_tests host/platform/linux torvel_linux torvel_sim ${TORVEL_FEATURE_LIBS})

# The Wayland suites' helpers (tests/wayland/run.sh, kwin.sh): a pointer and a
# keyboard for the headless compositor (wlroots' virtual devices, or KWin's
# fake input, described by Debian's plasma-wayland-protocols), a plain window
# to put in full screen, and a screenshot through KWin's screenshot service.
if(TORVEL_BUILD_TESTS)
  pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
  find_package(PlasmaWaylandProtocols REQUIRED)
  set(input_protocol_sources)
  torvel_wayland_protocol(input_protocol_sources
    "${CMAKE_SOURCE_DIR}/tests/wayland/protocols/virtual-pointer-v1.xml" virtual-pointer-v1)
  torvel_wayland_protocol(input_protocol_sources
    "${CMAKE_SOURCE_DIR}/tests/wayland/protocols/virtual-keyboard-v1.xml" virtual-keyboard-v1)
  torvel_wayland_protocol(input_protocol_sources "${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml" fake-input)
  add_executable(torvel-virtual-input tests/wayland/virtual_input.c ${input_protocol_sources})
  target_include_directories(torvel-virtual-input PRIVATE "${TORVEL_WAYLAND_GENERATED}")
  target_link_libraries(torvel-virtual-input PRIVATE PkgConfig::LINUX_DEPS PkgConfig::XKBCOMMON)
  add_executable(torvel-plain-window tests/wayland/plain_window.c)
  target_link_libraries(torvel-plain-window PRIVATE PkgConfig::LINUX_DEPS)
  add_executable(torvel-kwin-screenshot tests/wayland/kwin_screenshot.c)
  target_link_libraries(torvel-kwin-screenshot PRIVATE PkgConfig::GLIB)
  set_target_properties(torvel-virtual-input torvel-plain-window torvel-kwin-screenshot
                        PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endif()
