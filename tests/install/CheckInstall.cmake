# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into PREFIX and checks what landed there: exactly the expected files (no
# tests, tools or benchmarks), a man page for every program in bin, the bin link resolving to the program's own folder, an icon of
# the right size in each hicolor folder, an English Config.ini that says how to switch, and a
# valid desktop entry naming the installed program and icon.
#
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DAPP_ID=<id> -DHAVE_CHM=0|1 -DHAVE_BUNDLE=0|1
#       [-DDESKTOP_FILE_VALIDATE=<program>] -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.21)

set(failures "")
macro(fail text)
    string(APPEND failures "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(app lib/vovaze)
set(icon_sizes 16 24 32 48 64 128 256)
set(expected bin/vovaze bin/vovaze-log bin/zuz-sim ${app}/vovaze ${app}/Config.ini
             share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml)
list(APPEND expected bin/vovaze-recorder lib/systemd/system/vovaze-recorder@.service
     share/doc/vovaze/examples/vovaze-recorder.rules.yml share/doc/vovaze/examples/prometheus.yml
     share/doc/vovaze/examples/alertmanager.yml
     share/doc/vovaze/examples/mosquitto-vovaze.conf
     share/doc/vovaze/examples/vovaze-recorder.recording.yml
     share/doc/vovaze/examples/prometheus-site.yml share/doc/vovaze/examples/prometheus-central.yml
     share/doc/vovaze/examples/grafana/vovaze-dashboard.json
     share/doc/vovaze/examples/snmpd-vovaze.conf share/snmp/mibs/VOVAZE-MIB.txt)
file(GLOB pages RELATIVE "${SOURCE_DIR}/docs/help" "${SOURCE_DIR}/docs/help/*.html"
     "${SOURCE_DIR}/docs/help/*.css")
foreach(page ${pages})
    list(APPEND expected ${app}/help/${page})
endforeach()
if(HAVE_CHM)
    list(APPEND expected ${app}/Help.chm)
endif()
if(HAVE_BUNDLE)
    list(APPEND expected ${app}/ChineseDll.dll)
endif()
foreach(size ${icon_sizes})
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/vovaze.png)
endforeach()
# Every program on the PATH has its man page; the package its copyright and change log.
foreach(program vovaze zuz-sim vovaze-log vovaze-recorder)
    list(APPEND expected share/man/man1/${program}.1.gz)
endforeach()
list(APPEND expected share/doc/vovaze/copyright share/doc/vovaze/changelog.gz)

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
foreach(file ${expected})
    if(NOT file IN_LIST installed)
        fail("missing: ${file}")
    endif()
endforeach()
foreach(file ${installed})
    if(NOT file IN_LIST expected)
        fail("not expected: ${file}")
    endif()
endforeach()

file(GLOB programs RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
foreach(program ${programs})
    if(NOT EXISTS "${PREFIX}/share/man/man1/${program}.1.gz")
        fail("bin/${program} has no man page")
    endif()
endforeach()

# Started through the link, the program must still see its own folder.
if(NOT IS_SYMLINK "${PREFIX}/bin/vovaze")
    fail("bin/vovaze is not a symbolic link")
else()
    file(READ_SYMLINK "${PREFIX}/bin/vovaze" target)
    if(IS_ABSOLUTE "${target}")
        fail("bin/vovaze points at an absolute path (${target}): the prefix cannot move")
    endif()
    file(REAL_PATH "${PREFIX}/bin/vovaze" resolved)
    file(REAL_PATH "${PREFIX}/${app}/vovaze" program)
    if(NOT resolved STREQUAL program)
        fail("bin/vovaze resolves to ${resolved}, not ${program}")
    endif()
endif()
if(IS_SYMLINK "${PREFIX}/${app}/Config.ini")
    fail("${app}/Config.ini is a link; outside /usr it is a file of its own")
endif()

# Width and height from the PNG header: the file in NxN/ must be N pixels square.
foreach(size ${icon_sizes})
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/vovaze.png")
    if(EXISTS "${icon}")
        file(READ "${icon}" header OFFSET 12 LIMIT 12 HEX)
        math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
        string(REPLACE "0x" "" hex_size "${hex_size}")
        string(LENGTH "${hex_size}" digits)
        math(EXPR pad "8 - ${digits}")
        string(REPEAT "0" ${pad} zeros)
        set(dimension "${zeros}${hex_size}")
        if(NOT header STREQUAL "49484452${dimension}${dimension}")
            fail("${size}x${size}/apps/vovaze.png is not a ${size} x ${size} PNG (IHDR ${header})")
        endif()
    endif()
endforeach()

# An English example that names the way to Chinese in a comment.
set(config "${PREFIX}/${app}/Config.ini")
if(EXISTS "${config}")
    file(STRINGS "${config}" lines)
    set(section_seen FALSE)
    set(language "")
    set(comment_names_chns FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^;.*Language=CHNS")
            set(comment_names_chns TRUE)
        elseif(line STREQUAL "[Language Setting]")
            set(section_seen TRUE)
        elseif(section_seen AND line MATCHES "^Language=(.*)$")
            set(language "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(NOT language STREQUAL "ENG")
        fail("Config.ini does not set [Language Setting] Language=ENG")
    endif()
    if(NOT comment_names_chns)
        fail("Config.ini has no comment saying Language=CHNS switches to Chinese")
    endif()
endif()

# The menu entry starts the installed command with the installed icon.
set(desktop "${PREFIX}/share/applications/${APP_ID}.desktop")
if(EXISTS "${desktop}")
    file(STRINGS "${desktop}" entry)
    foreach(wanted "Type=Application" "Name=7300-QX VOVaze" "Exec=vovaze" "Icon=vovaze")
        if(NOT wanted IN_LIST entry)
            fail("${APP_ID}.desktop lacks ${wanted}")
        endif()
    endforeach()
    if(DESKTOP_FILE_VALIDATE)
        execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}"
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT result EQUAL 0 OR NOT output STREQUAL "")
            fail("desktop-file-validate: ${output}")
        endif()
    else()
        message(STATUS "desktop-file-validate not found (desktop-file-utils): entry not validated")
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The install into ${PREFIX} is wrong:\n${failures}")
endif()
list(LENGTH installed count)
message(STATUS "Install into ${PREFIX}: ${count} files, as expected")
