# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every man page renders without a groff warning, has an EXAMPLES section, and writes its
# placeholders as a reader types them: COM<N> and /dev/ttyS<N-1>, never COMN.
#
# cmake -DGROFF=<groff> -DMAN_DIR=<folder of the .1 pages> -P CheckManPages.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)
vovaze_require_program("${GROFF}" groff groff-base)

file(GLOB pages "${MAN_DIR}/*.1")
if(NOT pages)
    message(FATAL_ERROR "no man page in ${MAN_DIR}")
endif()
set(problems "")
foreach(page ${pages})
    get_filename_component(name "${page}" NAME)
    # -P-cbou: plain text, no escape sequences and no overstriking, so the words can be matched.
    execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -P-cbou "${page}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
        string(APPEND problems "\n${name}: groff: ${warnings}")
        continue()
    endif()
    if(NOT text MATCHES "\nEXAMPLES\n")
        string(APPEND problems "\n${name}: no EXAMPLES section")
    endif()
    # A placeholder letter glued to COM or ttyS: the brackets around it were lost.
    string(REGEX MATCHALL "(COM|ttyS)[A-Za-z][^A-Za-z0-9]" glued "${text}")
    foreach(word ${glued})
        string(APPEND problems "\n${name}: renders \"${word}\"")
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "man pages:${problems}")
endif()
list(LENGTH pages count)
message(STATUS "${count} man pages render cleanly, each with its examples")
