# The application: the command table, start-up, the embedded UI and the
# executables built from them.
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
set(TORVEL_UI_DIR "${CMAKE_SOURCE_DIR}/ui")

# The foreground-window queries talk to the X server through XCB, which is
# safe to use from worker threads (Xlib's global error handling is not).
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(torvel_linux PUBLIC PkgConfig::XCB)

# Start-up and the embedded-asset lookup, shared by the app and the window check.
set(TORVEL_STARTUP_SOURCES
  host/app/linux/startup.cpp
  host/app/linux/setup_step.cpp
  host/app/linux/platform_choice.cpp
  host/app/linux/process_exit.cpp
  host/app/linux/ui_assets_embedded.cpp)

# Compiles every file of `source_dir` into the C source `out_c` (see
# cmake/embed_ui.cmake); the remaining arguments are what it depends on.
function(torvel_embed_ui out_c source_dir)
  add_custom_command(
    OUTPUT "${out_c}"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${source_dir}" "-DPLACEHOLDER_DIR=${CMAKE_SOURCE_DIR}/cmake/ui-placeholder"
            "-DOUTPUT=${out_c}" "-DCOMPILER=${GLIB_COMPILE_RESOURCES}" -P "${CMAKE_SOURCE_DIR}/cmake/embed_ui.cmake"
    DEPENDS ${ARGN} "${CMAKE_SOURCE_DIR}/cmake/embed_ui.cmake" "${CMAKE_SOURCE_DIR}/cmake/ui-placeholder/index.html"
    COMMENT "Embedding the UI from ${source_dir}"
    VERBATIM)
endfunction()

# torvel_ui_inputs(OUT): the UI's own sources, without dependencies, build
# output and tests, so that editing a test does not rebuild what embeds the UI.
function(torvel_ui_inputs out)
  file(GLOB ui_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true "${TORVEL_UI_DIR}/*")
  set(inputs)
  foreach(entry IN LISTS ui_entries)
    get_filename_component(entry_name "${entry}" NAME)
    if(entry_name MATCHES "^(node_modules|dist|e2e|test|test-results|\\..*)$")
      continue()
    endif()
    if(IS_DIRECTORY "${entry}")
      file(GLOB_RECURSE entry_files CONFIGURE_DEPENDS "${entry}/*")
      list(APPEND inputs ${entry_files})
    else()
      list(APPEND inputs "${entry}")
    endif()
  endforeach()
  list(FILTER inputs EXCLUDE REGEX "\\.test\\.(ts|tsx)$")
  set(${out} ${inputs} PARENT_SCOPE)
endfunction()

if(TORVEL_BUILD_UI)
  torvel_ui_inputs(ui_inputs)
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/ui-dist.stamp"
    COMMAND npm run build
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/ui-dist.stamp"
    WORKING_DIRECTORY "${TORVEL_UI_DIR}"
    DEPENDS ${ui_inputs}
    COMMENT "Building the UI with npm"
    VERBATIM)
  set(ui_embed_depends "${CMAKE_BINARY_DIR}/ui-dist.stamp")
else()
  file(GLOB_RECURSE ui_embed_depends CONFIGURE_DEPENDS "${TORVEL_UI_DIR}/dist/*")
endif()
torvel_embed_ui("${CMAKE_BINARY_DIR}/generated/ui_resources.c" "${TORVEL_UI_DIR}/dist" ${ui_embed_depends})

# The command table, start-up and the embedded UI, shared by the app and the dev host.
add_library(torvel_app STATIC
  host/app/command_table.cpp
  ${TORVEL_STARTUP_SOURCES}
  "${CMAKE_BINARY_DIR}/generated/ui_resources.c")
target_link_libraries(torvel_app PUBLIC torvel_core torvel_linux torvel_sim ${TORVEL_FEATURE_LIBS})

add_executable(torvel host/app/linux/torvel_main.cpp)
target_link_libraries(torvel PRIVATE torvel_app)
set_target_properties(torvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The dev host: the same command table and UI behind a loopback HTTP and
# WebSocket server (host/devhost, documented in docs/devhost.md).
torvel_sources(devhost_sources host/devhost)
add_library(torvel_devhost STATIC ${devhost_sources})
target_link_libraries(torvel_devhost PUBLIC torvel_app)
add_executable(torvel-devhost host/devhost/devhost_main.cpp)
target_link_libraries(torvel-devhost PRIVATE torvel_devhost)
set_target_properties(torvel-devhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
torvel_tests(devhost_tests host/devhost torvel_devhost)

# The real-window check (tests/window/run.sh): the same start-up and window
# shell, serving a small test page and a table with one extra test command.
if(TORVEL_BUILD_TESTS)
  file(GLOB window_check_page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/window/page/*")
  torvel_embed_ui("${CMAKE_BINARY_DIR}/generated/window_check_resources.c" "${CMAKE_SOURCE_DIR}/tests/window/page"
                  ${window_check_page})
  add_executable(torvel-window-check
    tests/window/window_check_main.cpp
    ${TORVEL_STARTUP_SOURCES}
    "${CMAKE_BINARY_DIR}/generated/window_check_resources.c")
  # The setup step calls into feature services (tray, notification access).
  target_link_libraries(torvel-window-check PRIVATE torvel_core torvel_linux torvel_sim ${TORVEL_FEATURE_LIBS})
  set_target_properties(torvel-window-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endif()
include(cmake/install.cmake)
add_subdirectory(bench EXCLUDE_FROM_ALL)  # benchmark binaries, built by bench/run.sh
