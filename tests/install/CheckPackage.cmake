# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian package of the build with CPack and checks it against the install into PREFIX:
# the same files under /usr, Config.ini in /etc/vovaze as a conffile linked into the program's
# folder, nothing else (no path of the build machine), and the control fields apt relies on.
#
# cmake -DCPACK=<cpack> -DBUILD_DIR=... -DPREFIX=... -DWORK_DIR=... -DVERSION=<project version>
#       -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.21)

set(failures "")
macro(fail text)
    string(APPEND failures "  ${text}\n")
endmacro()

find_program(dpkg_deb dpkg-deb)
if(NOT dpkg_deb)
    message(STATUS "dpkg-deb not found: the package is not checked")
    return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages "${WORK_DIR}/vovaze_*.deb")
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made no single vovaze_*.deb (${result}):\n${output}")
endif()

# Each entry of the package: path, and " -> target" for links; folders are left out.
execute_process(COMMAND "${dpkg_deb}" --contents ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" listing "${listing}")
set(packaged "")
foreach(line IN LISTS listing)
    if(line MATCHES "^([-l])[^ ]* +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +\\./(.*)$")
        list(APPEND packaged "/${CMAKE_MATCH_2}")
    endif()
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
set(expected "/etc/vovaze/Config.ini")
foreach(file ${installed})
    if(file STREQUAL "bin/vovaze")
        list(APPEND expected "/usr/bin/vovaze -> ../lib/vovaze/vovaze")
    elseif(file STREQUAL "lib/vovaze/Config.ini")
        list(APPEND expected "/usr/lib/vovaze/Config.ini -> /etc/vovaze/Config.ini")
    else()
        list(APPEND expected "/usr/${file}")
    endif()
endforeach()
foreach(entry ${expected})
    if(NOT entry IN_LIST packaged)
        fail("missing from the package: ${entry}")
    endif()
endforeach()
foreach(entry ${packaged})
    if(NOT entry IN_LIST expected)
        fail("not expected in the package: ${entry}")
    endif()
endforeach()

execute_process(COMMAND "${dpkg_deb}" --info ${packages} conffiles
                OUTPUT_VARIABLE conffiles OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT conffiles STREQUAL "/etc/vovaze/Config.ini")
    fail("conffiles should list /etc/vovaze/Config.ini, lists: ${conffiles}")
endif()

execute_process(COMMAND "${dpkg_deb}" --field ${packages} Package Version Depends Recommends
                        Section Maintainer
                OUTPUT_VARIABLE fields)
foreach(wanted "Package: vovaze" "Version: ${VERSION}\n" "Depends: [^\n]*libqt6widgets6"
               "Depends: [^\n]*libqt6serialport6" "Recommends: [^\n]*xdg-utils" "Section: [a-z]"
               "Maintainer: [^\n]*@")
    if(NOT fields MATCHES "${wanted}")
        fail("control lacks ${wanted}:\n${fields}")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The package ${packages} is wrong:\n${failures}")
endif()
list(LENGTH packaged count)
message(STATUS "${packages}: ${count} files, as expected")
