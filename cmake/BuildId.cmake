# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# VOVAZE_BUILD_ID: this build's identifier, the commit it was configured from and that commit's
# date ("1a2b3c4 2026-03-05"), with "+changes" when the working tree differed; "unknown" outside
# a git checkout. Found when CMake configures.
include_guard(GLOBAL)

set(VOVAZE_BUILD_ID unknown)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --date=short
                            "--format=%h %cd"
                    RESULT_VARIABLE vovaze_git_result OUTPUT_VARIABLE vovaze_git_commit
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(vovaze_git_result EQUAL 0 AND vovaze_git_commit)
        set(VOVAZE_BUILD_ID "${vovaze_git_commit}")
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} status --porcelain
                                --untracked-files=no
                        RESULT_VARIABLE vovaze_git_result OUTPUT_VARIABLE vovaze_git_changes
                        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(vovaze_git_result EQUAL 0 AND vovaze_git_changes)
            string(APPEND VOVAZE_BUILD_ID "+changes")
        endif()
    endif()
endif()
message(STATUS "Build identifier: ${VOVAZE_BUILD_ID}")
