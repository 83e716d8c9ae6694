# The platform core, input and headless backend tests, as one executable.
file(GLOB_RECURSE VELMORA_PLATFORM_CORE_TESTS CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/core/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/input/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/backend/*.cpp")
add_executable(velmora_platform_core_tests ${VELMORA_PLATFORM_CORE_TESTS})
target_include_directories(velmora_platform_core_tests PRIVATE "${PROJECT_SOURCE_DIR}")
target_link_libraries(velmora_platform_core_tests
  PRIVATE velmora_platform_headless velmora_warnings GTest::gmock GTest::gtest_main)
velmora_discover_tests(velmora_platform_core_tests)
