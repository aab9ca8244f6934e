# Third-party code for the Windows cross build, taken from Debian's own
# packages: nlohmann-json and fmt as header-only libraries, GoogleTest built
# from the sources the googletest package ships. The host's /usr/include is
# never put on the include path (its C library headers are not Windows'), so
# only the two header folders are exposed, through links in the build folder.
set(TORVEL_HEADER_ONLY_DIR "${CMAKE_BINARY_DIR}/third-party-include")
file(MAKE_DIRECTORY "${TORVEL_HEADER_ONLY_DIR}")
foreach(folder nlohmann fmt)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup.sh (nlohmann-json3-dev, libfmt-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${TORVEL_HEADER_ONLY_DIR}/${folder}" SYMBOLIC)
endforeach()

add_library(torvel_third_party_headers INTERFACE)
target_include_directories(torvel_third_party_headers SYSTEM INTERFACE "${TORVEL_HEADER_ONLY_DIR}")

add_library(nlohmann_json::nlohmann_json ALIAS torvel_third_party_headers)
add_library(torvel_fmt_header_only INTERFACE)
target_link_libraries(torvel_fmt_header_only INTERFACE torvel_third_party_headers)
target_compile_definitions(torvel_fmt_header_only INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS torvel_fmt_header_only)

find_package(Threads REQUIRED)

if(TORVEL_BUILD_TESTS)
  set(TORVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
  if(NOT EXISTS "${TORVEL_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "${TORVEL_GOOGLETEST_SOURCE} is missing: run scripts/setup.sh (googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its own CMake files name the targets GTest::gtest, GTest::gmock and
  # GTest::gtest_main, as the installed package does on Linux.
  add_subdirectory("${TORVEL_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
