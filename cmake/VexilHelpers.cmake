# One library per source folder: every .cpp directly in the folder (sub-folders
# such as ui/ are libraries of their own).
function(vexil_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A window library: every .cpp and .ui form directly in the folder, with Qt's
# moc and uic run automatically.
function(vexil_ui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.ui"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  if(NOT _sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Qt6::Widgets)
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
endfunction()

# One test executable per library: every .cpp in tests/<folder>.
function(vexil_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # One ctest entry per test suite, listed from the executable once it is linked
  # (cmake/VexilSuiteTests.cmake says why not one per test). The tests' platform is
  # not fixed here: the application object of a window test is made offscreen unless
  # QT_QPA_PLATFORM names another, and on X in the desktop pass (VEXIL_DESKTOP_RUN=1,
  # tests/ui/WindowControllerTestSupport.h), so one build serves both passes.
  set(_suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${CMAKE_COMMAND} "-DEXE=$<TARGET_FILE:${name}>" "-DNAME=${name}" "-DOUT=${_suites}"
            "-DENVIRONMENT=VEXIL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
            -P "${PROJECT_SOURCE_DIR}/cmake/VexilSuiteTests.cmake"
    BYPRODUCTS "${_suites}"
    VERBATIM)
  file(WRITE "${_include}"
    "if(EXISTS \"${_suites}\")\n  include(\"${_suites}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# One benchmark executable per file in bench/.
function(vexil_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(VEXIL_SANITIZE)
    # The sanitized build compiles every benchmark and links none: benchmarks are
    # timed from a release build, and each sanitized one would be a few hundred
    # megabytes of sanitizer data on disk.
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# One libFuzzer target per file in fuzz/.
function(vexil_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
