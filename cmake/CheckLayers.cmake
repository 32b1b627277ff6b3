# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.21)
# Fails when a source file includes a header from a layer above its own, or when code outside the
# platform layer includes an operating-system header.
#   cmake -DSOURCE_DIR=<repo>/src -P CheckLayers.cmake
# Layers, lowest first; a folder may include its own layer and those below it.
set(layers
    "platform=0" "timer=1" "link=2" "recording=3" "replay=3" "session=4" "analysis=4"
    "alarms=5" "display=6" "settings=6" "analysiswindow=6" "mainwindow=7" "app=8" "logtool=8"
    "recorder=8")
# Shared records every layer may use.
set(shared_headers "settings/SettingsRecord.h")
set(os_headers unistd.h fcntl.h termios.h signal.h pthread.h dirent.h pwd.h pty.h
    windows.h winbase.h)

function(layer_of path out)
    set(best "")
    set(best_length 0)
    foreach(entry ${layers})
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 folder)
        list(GET pair 1 rank)
        string(LENGTH "${folder}" length)
        if(path MATCHES "^${folder}/" AND length GREATER best_length)
            set(best ${rank})
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(failures "")
foreach(source ${sources})
    layer_of(${source} own)
    if(own STREQUAL "")
        string(APPEND failures "${source}: in no layer\n")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(header ${CMAKE_MATCH_1})
            if(header IN_LIST shared_headers)
                continue()
            endif()
            layer_of(${header} theirs)
            if(theirs STREQUAL "")
                string(APPEND failures "${source}: includes ${header}, which is in no layer\n")
            elseif(theirs GREATER own)
                string(APPEND failures "${source}: includes ${header} from a higher layer\n")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            set(header ${CMAKE_MATCH_1})
            if(NOT source MATCHES "^platform/"
               AND (header IN_LIST os_headers OR header MATCHES "^(sys|linux|arpa|netinet)/"))
                string(APPEND failures "${source}: includes the system header <${header}>\n")
            endif()
        endif()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Layer rule broken:\n${failures}")
endif()
list(LENGTH sources count)
message(STATUS "Layer rule holds for ${count} files")
