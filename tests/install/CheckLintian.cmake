# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs Debian's package checker on the package that install_package made and fails on any error
# or warning it reports (information and overrides pass).
#
# cmake -DLINTIAN=<lintian> -DWORK_DIR=<folder of the .deb> -P CheckLintian.cmake
cmake_minimum_required(VERSION 3.21)

file(GLOB packages "${WORK_DIR}/vovaze_*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "no single vovaze_*.deb in ${WORK_DIR} (install_package makes it)")
endif()

# Every tag on a line of its own: "E: vovaze: <tag> [<where>]", "W: ...", "I: ...".
execute_process(COMMAND "${LINTIAN}" --display-info --tag-display-limit 0 ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" problems "${output}")
if(problems OR NOT result MATCHES "^[01]$")
    string(REPLACE ";" "" problems "${problems}")
    message(FATAL_ERROR "lintian finds errors or warnings in ${packages}:${problems}\n"
                        "${errors}")
endif()
message(STATUS "lintian: no error and no warning in ${packages}\n${output}")
