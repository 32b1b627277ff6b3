# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The example alerting rules: promtool accepts them, their unit tests pass (each alert for the
# right site after its `for:`, and resolved), and every alert's runbook_url is an anchor of the
# help's runbook page named after the alert.
#
# cmake -DPROMTOOL=<promtool> -DRULES=<rules.yml> -DRULES_TEST=<test.yml> -DRUNBOOK=<runbook.html>
#       -P CheckAlertRules.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${PROMTOOL}" promtool prometheus)

include(${CMAKE_CURRENT_LIST_DIR}/PromtoolRules.cmake)
set(problems "")
vovaze_promtool_check_and_test("${PROMTOOL}" "${RULES}" "${RULES_TEST}" problems)

file(READ "${RULES}" rules)
file(READ "${RUNBOOK}" runbook)
string(REGEX MATCHALL "\n *- alert: [A-Za-z0-9]+" alerts "${rules}")
if(NOT alerts)
    string(APPEND problems "\nno alert in ${RULES}")
endif()
foreach(entry ${alerts})
    string(REGEX REPLACE ".*alert: " "" alert "${entry}")
    if(NOT alert MATCHES "^Vovaze[A-Z][A-Za-z0-9]*$")
        string(APPEND problems "\n${alert}: not a CamelCase name beginning with Vovaze")
    endif()
    # The alert's own block: from its name to the next alert or the end.
    string(FIND "${rules}" "alert: ${alert}\n" start)
    string(SUBSTRING "${rules}" ${start} -1 block)
    string(FIND "${block}" "- alert:" next)
    if(next GREATER 0)
        string(SUBSTRING "${block}" 0 ${next} block)
    endif()
    if(NOT block MATCHES "runbook_url: \"[^\"]*/runbook\\.html#${alert}\"")
        string(APPEND problems "\n${alert}: its runbook_url does not point at runbook.html#${alert}")
    endif()
    if(NOT block MATCHES "severity: (critical|warning|info|\"{{ \\$labels\\.level }}\")\n")
        string(APPEND problems "\n${alert}: severity is not critical, warning or info")
    endif()
    foreach(annotation summary description)
        if(NOT block MATCHES "\n +${annotation}: ")
            string(APPEND problems "\n${alert}: no ${annotation}")
        endif()
    endforeach()
    if(NOT runbook MATCHES "<h2 id=\"${alert}\">")
        string(APPEND problems "\n${alert}: no entry with id=\"${alert}\" in ${RUNBOOK}")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
list(LENGTH alerts count)
message(STATUS "${count} alerts: accepted, tested, each with its runbook entry")
