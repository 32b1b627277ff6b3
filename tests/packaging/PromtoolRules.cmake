# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# For the rule checks run with cmake -P: promtool accepts a rule file and its unit tests pass.
# What went wrong is appended to the variable named by `out_var`.
function(vovaze_promtool_check_and_test promtool rules rules_test out_var)
    set(found "${${out_var}}")
    execute_process(COMMAND "${promtool}" check rules "${rules}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        string(APPEND found "\npromtool check rules (${result}):\n${output}")
    endif()
    # promtool reads the rule files named in the test relative to the test file.
    get_filename_component(test_dir "${rules_test}" DIRECTORY)
    execute_process(COMMAND "${promtool}" test rules "${rules_test}"
                    WORKING_DIRECTORY "${test_dir}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output MATCHES "SUCCESS")
        string(APPEND found "\npromtool test rules (${result}):\n${output}")
    endif()
    set(${out_var} "${found}" PARENT_SCOPE)
endfunction()
