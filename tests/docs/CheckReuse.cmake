# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the source tree says its copyright and licence, in a header or in .reuse/dep5,
# and every licence named has its text in LICENSES/ (the REUSE conventions). Any finding fails.
#
# cmake -DREUSE=<reuse> -DSOURCE_DIR=<source tree> -P CheckReuse.cmake
cmake_minimum_required(VERSION 3.21)

if(NOT EXISTS "${REUSE}")
    if(DEFINED ENV{CI})
        message(FATAL_ERROR "reuse not found (Debian package reuse)")
    endif()
    message("SKIPPED: reuse not found (Debian package reuse)")
    return()
endif()

execute_process(COMMAND "${REUSE}" --root "${SOURCE_DIR}" lint
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "reuse lint (${result}):\n${output}")
endif()
message(STATUS "${output}")
