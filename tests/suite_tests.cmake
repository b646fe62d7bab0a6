# Lists a test program's suites and writes a ctest file with one test per suite, which runs that
# suite's cases in one process of the program. Run after each link of a test program:
#   cmake -D PROGRAM=... -D OUTPUT=... -D LABEL=... -D WORKING_DIRECTORY=... -D COSTS=... -P suite_tests.cmake
# COSTS is a file that sets QRV_SUITE_COSTS, entries SUITE=SECONDS for the suites that take long.
# The program lists its cases as GoogleTest does: a suite line ("Suite." or "Prefix/Suite.", maybe
# followed by "  # TypeParam = ..."), then its cases, each indented.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${listing}${errors}")
endif()

string(REGEX MATCHALL "\n[^ \n#][^ \n]*\\." suites "\n${listing}")
if(NOT suites)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} lists no test suite:\n${listing}")
endif()
include("${COSTS}")
set(text "")
foreach(line IN LISTS suites)
  string(STRIP "${line}" suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  set(cost 0)
  if(";${QRV_SUITE_COSTS};" MATCHES ";${suite}=([0-9]+);")
    set(cost ${CMAKE_MATCH_1})
  endif()
  string(APPEND text
         "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
         " ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${LABEL} COST ${cost} RESOURCE_GROUPS cpus:1)\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
