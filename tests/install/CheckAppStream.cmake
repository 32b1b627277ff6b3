# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The software centres' description of the program: the metainfo as written, and the install tree
# that holds it with the desktop entry it launches. Any error or warning fails; informational
# notes pass, and pedantic ones are not asked for.
#
# cmake -DAPPSTREAMCLI=<appstreamcli> -DMETAINFO=<file> -DPREFIX=<install tree> -P CheckAppStream.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${APPSTREAMCLI}" appstreamcli appstream)

set(problems "")
# --no-net: the screenshots' addresses are not fetched.
foreach(check "validate;${METAINFO}" "validate-tree;${PREFIX}")
    execute_process(COMMAND "${APPSTREAMCLI}" ${check} --no-net
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX MATCHALL "(^|\n) *[EW]: [^\n]*" found "${output}")
    if(found OR NOT result EQUAL 0)
        string(APPEND problems "\nappstreamcli ${check} (${result}):\n${output}")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "appstreamcli: no error and no warning")
