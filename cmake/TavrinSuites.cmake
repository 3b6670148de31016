# Run at build time after a test executable is linked: lists its tests and writes one ctest test per test
# suite, so that a suite's shared fixtures are made once and suites still run in parallel.
# Variables: EXE (the executable), OUT (the ctest file to write), LABEL, FIRST (the suites that ctest starts first),
# DISPLAY and AUDIO (the suites labelled "display" beside those named *OnDisplay*, and "audio").
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXE} --gtest_list_tests
  OUTPUT_VARIABLE _out RESULT_VARIABLE _rc TIMEOUT 120)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${_rc}")
endif()
string(REPLACE "\n" ";" _lines "${_out}")
set(_script "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    string(APPEND _script "add_test([=[${_suite}]=] [=[${EXE}]=] [=[--gtest_filter=${_suite}.*]=])\n")
    set(_cost "")
    if(_suite IN_LIST FIRST)
      # ctest starts the costliest tests first (until a run has measured them).
      set(_cost " COST 1000")
    endif()
    set(_labels "${LABEL}")
    if(_suite MATCHES "OnDisplay" OR _suite IN_LIST DISPLAY)
      string(APPEND _labels ";display")
    endif()
    set(_lock "")
    if(_suite IN_LIST AUDIO)
      string(APPEND _labels ";audio")
      # The sound server of the run has one sink, which mixes what plays at once: the suites that compare what
      # arrived there sample for sample take turns.
      set(_lock " RESOURCE_LOCK tavrin_sound_sink")
    endif()
    string(APPEND _script "set_tests_properties([=[${_suite}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS [=[${_labels}]=]${_cost}${_lock})\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${_script}")
