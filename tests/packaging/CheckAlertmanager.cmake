# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The example Alertmanager configuration: amtool accepts it, and alerts of each severity reach the
# receivers it means them for.
#
# cmake -DAMTOOL=<amtool> -DCONFIG=<alertmanager.yml> -P CheckAlertmanager.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${AMTOOL}" amtool prometheus-alertmanager)

set(problems "")
execute_process(COMMAND "${AMTOOL}" check-config "${CONFIG}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "SUCCESS")
    string(APPEND problems "\namtool check-config (${result}):\n${output}")
endif()

# labels|receivers, as `amtool config routes test` prints them.
set(cases
    "alertname=VovazeVswrCritical severity=critical site=mast-1|on-call-webhook,operators-mail"
    "alertname=VovazeRecorderDown severity=critical instance=mast-3:9310|on-call-webhook,operators-mail"
    "alertname=VovazeVswrWarning severity=warning site=mast-1|operators-mail"
    "alertname=VovazeVswrAlarmOff severity=info site=mast-8|operators-mail")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 labels)
    list(GET parts 1 expected)
    separate_arguments(labels)
    execute_process(COMMAND "${AMTOOL}" config routes test "--config.file=${CONFIG}" ${labels}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
        string(APPEND problems "\n${labels}: routed to \"${output}\" (${result}), not ${expected}")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "alertmanager.yml: accepted, every severity routed as meant")
