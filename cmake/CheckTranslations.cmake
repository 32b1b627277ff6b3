# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<src> -DTS=<committed .ts> -DWORK_DIR=<folder>
#       [-DFIXED_DIR=<folder>...] -P CheckTranslations.cmake
#
# Fails when the committed translation is not complete or not up to date:
# - a message of TS is unfinished, vanished or obsolete, or its translation is empty;
# - lupdate, run now on SOURCE_DIR, finds a text that TS lacks or TS holds one the sources no longer
#   have (compared as context, comment and source text);
# - lupdate finds any text marked for translation under a folder of FIXED_DIR (a ;-list): the
#   texts drawn there are the instrument's own and stay as they are in every language.
# The lupdate options are those of the command that refreshes TS (see src/res/i18n/README.md).

cmake_minimum_required(VERSION 3.21)

foreach(var LUPDATE SOURCE_DIR TS WORK_DIR)
    if(NOT ${var})
        message(FATAL_ERROR "CheckTranslations: ${var} is not set")
    endif()
endforeach()

# The messages of a .ts as a list of keys "context|comment|source", each with its translation
# state at the same index of <prefix>_states ("done" when translated and not empty). List separators and brackets
# of the text are masked first, so that every key is one list entry.
function(read_ts file prefix)
    file(READ "${file}" text)
    string(REPLACE ";" "@SEMICOLON@" text "${text}")
    string(REPLACE "[" "@OPEN@" text "${text}")
    string(REPLACE "]" "@CLOSE@" text "${text}")
    string(REPLACE "</context>" ";" contexts "${text}")
    set(keys "")
    set(states "")
    foreach(context IN LISTS contexts)
        if(NOT context MATCHES "<name>([^<]*)</name>")
            continue()
        endif()
        set(name "${CMAKE_MATCH_1}")
        string(REPLACE "</message>" ";" messages "${context}")
        foreach(message IN LISTS messages)
            if(NOT message MATCHES "<source>([^<]*)</source>")
                continue()
            endif()
            set(source "${CMAKE_MATCH_1}")
            set(comment "")
            if(message MATCHES "<comment>([^<]*)</comment>")
                set(comment "${CMAKE_MATCH_1}")
            endif()
            set(state "done")
            if(message MATCHES "<translation[^>]*type=\"([a-z]+)\"")
                set(state "${CMAKE_MATCH_1}")
            elseif(message MATCHES "<translation[^>]*/>" OR
                   message MATCHES "<translation[^>]*>[ \t\r\n]*</translation>" OR
                   message MATCHES "<numerusform[^>]*>[ \t\r\n]*</numerusform>" OR
                   NOT message MATCHES "<translation")
                set(state "empty")
            endif()
            list(APPEND keys "${name}|${comment}|${source}")
            list(APPEND states "${state}")
        endforeach()
    endforeach()
    set(${prefix}_keys "${keys}" PARENT_SCOPE)
    set(${prefix}_states "${states}" PARENT_SCOPE)
endfunction()

function(run_lupdate output)
    file(REMOVE "${output}")
    execute_process(
        COMMAND "${LUPDATE}" -silent -locations none -no-obsolete -target-language zh_CN ${ARGN}
                -ts "${output}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE out
        ERROR_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT EXISTS "${output}")
        message(FATAL_ERROR "lupdate failed (${result}):\n${out}")
    endif()
endfunction()

function(show list)
    set(lines "")
    foreach(entry IN LISTS ${list})
        string(REPLACE "@SEMICOLON@" ";" entry "${entry}")
        string(REPLACE "@OPEN@" "[" entry "${entry}")
        string(REPLACE "@CLOSE@" "]" entry "${entry}")
        string(APPEND lines "\n    ${entry}")
    endforeach()
    set(shown "${lines}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures "")

read_ts("${TS}" committed)
list(LENGTH committed_keys count)
if(count EQUAL 0)
    string(APPEND failures "\n${TS} holds no message at all")
endif()
set(unfinished "")
set(index 0)
foreach(key IN LISTS committed_keys)
    list(GET committed_states ${index} state)
    if(NOT state STREQUAL "done")
        list(APPEND unfinished "${state}: ${key}")
    endif()
    math(EXPR index "${index} + 1")
endforeach()
if(unfinished)
    show(unfinished)
    string(APPEND failures "\nNot translated (translate them in ${TS}):${shown}")
endif()

set(fresh "${WORK_DIR}/current_zh_CN.ts")
run_lupdate("${fresh}" "${SOURCE_DIR}")
read_ts("${fresh}" current)
set(added ${current_keys})
if(committed_keys AND added)
    list(REMOVE_ITEM added ${committed_keys})
endif()
set(gone ${committed_keys})
if(current_keys AND gone)
    list(REMOVE_ITEM gone ${current_keys})
endif()
if(added)
    show(added)
    string(APPEND failures "\nIn the sources but not in ${TS} (run lupdate):${shown}")
endif()
if(gone)
    show(gone)
    string(APPEND failures "\nIn ${TS} but no longer in the sources (run lupdate):${shown}")
endif()
set(duplicates ${committed_keys})
list(REMOVE_DUPLICATES duplicates)
list(LENGTH duplicates unique_count)
if(NOT unique_count EQUAL count)
    string(APPEND failures "\n${TS} holds a message twice")
endif()

set(n 0)
foreach(dir IN LISTS FIXED_DIR)
    set(marked "${WORK_DIR}/fixed_${n}.ts")
    math(EXPR n "${n} + 1")
    run_lupdate("${marked}" "${dir}")
    read_ts("${marked}" fixed)
    if(fixed_keys)
        show(fixed_keys)
        string(APPEND failures
               "\nMarked for translation under ${dir}, whose texts stay as they are:${shown}")
    endif()
endforeach()

if(failures)
    # The report as it is (an error message would be re-wrapped), then the failure.
    message("${failures}\n")
    message(FATAL_ERROR "The Chinese translation is not complete")
endif()
message(STATUS "${count} messages, all translated and up to date")
