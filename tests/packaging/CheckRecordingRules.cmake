# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The example recording rules: promtool accepts them and their unit tests pass.
#
# cmake -DPROMTOOL=<promtool> -DRULES=<recording.yml> -DRULES_TEST=<test.yml>
#       -P CheckRecordingRules.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${PROMTOOL}" promtool prometheus)

include(${CMAKE_CURRENT_LIST_DIR}/PromtoolRules.cmake)
set(problems "")
vovaze_promtool_check_and_test("${PROMTOOL}" "${RULES}" "${RULES_TEST}" problems)
file(READ "${RULES}" rules)
if(rules MATCHES "\n *- alert:")
    string(APPEND problems "\n${RULES} holds an alert: alerts belong in the alerting rules")
endif()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "recording rules accepted and tested")
