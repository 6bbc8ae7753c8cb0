# Run after a test executable is linked: lists its tests and writes one ctest
# entry per test suite into OUT. A sanitized test process takes about a second to
# start, so one process per test would spend most of a run starting up; a suite
# still runs apart from the others, so a failure names its suite.
#
# Inputs: EXE (the test executable), NAME (its target name), OUT (file to write),
# ENVIRONMENT (the tests' environment, entries separated by '|').
execute_process(COMMAND "${EXE}" --gtest_list_tests
                RESULT_VARIABLE _result OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors
                TIMEOUT 120)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${_result}):\n${_listing}\n${_errors}")
endif()
string(REPLACE "|" ";" _environment "${ENVIRONMENT}")
# A hung suite fails with its name instead of stalling the run: the window test
# executables' suites (shown windows, a window manager's answers, a loaded machine)
# get 900 s, every other suite 300 s.
if(NAME STREQUAL "app_tests" OR NAME MATCHES "ui_tests$")
  set(_timeout 900)
else()
  set(_timeout 300)
endif()
string(REPLACE "\n" ";" _lines "${_listing}")
set(_script "")
set(_count 0)
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column and end with '.', perhaps followed by
  # a comment naming a type parameter; test lines are indented.
  if(_line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    set(_suite_environment "${_environment}")
    # Suites for a screen of twice the density run with Qt scaling every window by 2,
    # as a user's high-density screen has it (the desktop pass gives them their screen).
    if(_suite MATCHES "ScaledDesktopTest$")
      list(APPEND _suite_environment "QT_SCALE_FACTOR=2")
    endif()
    string(APPEND _script
      "add_test([==[${NAME}.${_suite}]==] [==[${EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${NAME}.${_suite}]==] PROPERTIES ENVIRONMENT [==[${_suite_environment}]==]"
      " TIMEOUT ${_timeout})\n")
    # Suites that need a window manager run in the desktop pass only (scripts/test).
    if(_suite MATCHES "DesktopTest$")
      string(APPEND _script "set_tests_properties([==[${NAME}.${_suite}]==] PROPERTIES LABELS desktop)\n")
    endif()
    math(EXPR _count "${_count} + 1")
  endif()
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "${EXE} lists no test suites:\n${_listing}")
endif()
file(WRITE "${OUT}" "${_script}")
