# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the source tree says its copyright and licence, in a header or in .reuse/dep5,
# and every licence named has its text in LICENSES/ (the REUSE conventions). Any finding fails.
#
# cmake -DREUSE=<reuse> -DSOURCE_DIR=<source tree> -P CheckReuse.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${REUSE}" reuse reuse)

execute_process(COMMAND "${REUSE}" --root "${SOURCE_DIR}" lint
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "reuse lint (${result}):\n${output}")
endif()
message(STATUS "${output}")
