# The Windows platform: Win32 ports behind the same interfaces as linux/ and
# sim/, linked statically against the system's import libraries.
torvel_sources(windows_sources host/platform/windows)
# The file and environment steps belong to the core (CMakeLists.txt).
list(REMOVE_ITEM windows_sources ${CMAKE_SOURCE_DIR}/host/platform/windows/durable_file.cpp
                                 ${CMAKE_SOURCE_DIR}/host/platform/windows/process_environment.cpp)
add_library(torvel_windows STATIC ${windows_sources})
target_link_libraries(torvel_windows PUBLIC torvel_core
  ole32 uuid propsys dxva2 winhttp crypt32 shcore shell32 user32 advapi32)

# The port tests run under Wine (tests/windows/run.sh); the facilities Wine
# lacks are tested through their failure texts.
torvel_tests(windows_tests host/platform/windows torvel_windows torvel_system torvel_prism)
if(TARGET windows_tests)
  target_link_libraries(windows_tests PRIVATE ws2_32)
endif()
