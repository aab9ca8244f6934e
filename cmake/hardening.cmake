# Hardening checks that run with the ordinary host tests: the sweep of every
# command's arguments through the bridge and the replay of the fuzz corpora.
# With clang and TORVEL_FUZZ=ON (the "fuzz" preset, used by fuzz/run.sh) the
# libFuzzer executables are built as well.
option(TORVEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

# The command table on its own, without start-up, window shell or the
# embedded UI, so these tests and the fuzzers link only the portable core,
# the feature services and the simulated platform.
add_library(torvel_command_rows STATIC host/app/command_table.cpp)
target_link_libraries(torvel_command_rows PUBLIC torvel_core torvel_sim ${TORVEL_FEATURE_LIBS})

set(TORVEL_FUZZ_TARGETS command_args settings_reader backup_envelope chat_content)
set(TORVEL_FUZZ_ENTRIES)
foreach(target IN LISTS TORVEL_FUZZ_TARGETS)
  list(APPEND TORVEL_FUZZ_ENTRIES "fuzz/${target}_fuzz.cpp")
endforeach()

if(TORVEL_BUILD_TESTS)
  add_executable(fuzz_corpus_tests fuzz/corpus_replay_test.cpp fuzz/fuzz_support.cpp ${TORVEL_FUZZ_ENTRIES})
  target_include_directories(fuzz_corpus_tests PRIVATE fuzz)
  target_compile_definitions(fuzz_corpus_tests PRIVATE TORVEL_FUZZ_CORPUS_DIR="${CMAKE_SOURCE_DIR}/fuzz/corpus")
  target_link_libraries(fuzz_corpus_tests PRIVATE torvel_command_rows torvel_test_support GTest::gtest GTest::gtest_main)
  torvel_register_tests(fuzz_corpus_tests)

  add_executable(command_sweep_tests tests/sweep/command_sweep_test.cpp tests/sweep/responsiveness_test.cpp)
  target_link_libraries(command_sweep_tests PRIVATE torvel_command_rows torvel_test_support GTest::gtest GTest::gtest_main)
  torvel_register_tests(command_sweep_tests)
endif()

if(TORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TORVEL_FUZZ needs clang (libFuzzer); configure with the \"fuzz\" preset")
  endif()
  foreach(target IN LISTS TORVEL_FUZZ_TARGETS)
    add_executable(${target}_fuzz "fuzz/${target}_fuzz.cpp" fuzz/fuzz_support.cpp)
    target_include_directories(${target}_fuzz PRIVATE fuzz)
    target_compile_definitions(${target}_fuzz PRIVATE TORVEL_LIBFUZZER)
    target_link_libraries(${target}_fuzz PRIVATE torvel_command_rows)
    target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  endforeach()
endif()
