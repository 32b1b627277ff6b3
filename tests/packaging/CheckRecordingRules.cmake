# The example recording rules: promtool accepts them and their unit tests pass.
#
# cmake -DPROMTOOL=<promtool> -DRULES=<recording.yml> -DRULES_TEST=<test.yml>
#       -P CheckRecordingRules.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${PROMTOOL}" promtool prometheus)

set(problems "")
execute_process(COMMAND "${PROMTOOL}" check rules "${RULES}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    string(APPEND problems "\npromtool check rules (${result}):\n${output}")
endif()
file(READ "${RULES}" rules)
if(rules MATCHES "\n *- alert:")
    string(APPEND problems "\n${RULES} holds an alert: alerts belong in the alerting rules")
endif()
# promtool reads the rule files named in the test relative to the test file.
get_filename_component(test_dir "${RULES_TEST}" DIRECTORY)
execute_process(COMMAND "${PROMTOOL}" test rules "${RULES_TEST}"
                WORKING_DIRECTORY "${test_dir}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "SUCCESS")
    string(APPEND problems "\npromtool test rules (${result}):\n${output}")
endif()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "recording rules accepted and tested")
