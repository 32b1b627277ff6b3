# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/AppDir.cmake)

# vovaze_add_resource_bundle(<target> NAME <file name> [DESTINATION <folder>]
#                            [TRANSLATIONS <.ts>...] [QRC <.qrc>...] [DEPENDS <file>...])
#
# Builds a Qt binary resource file (rcc --binary) named NAME in DESTINATION (default
# VOVAZE_APP_DIR), the form a resource bundle takes when it is registered at run time with
# QResource::registerResource. Each .ts of TRANSLATIONS is compiled by lrelease and stored as
# :/i18n/<name of the .ts>.qm; a .qm (Qt's own qtbase_zh_CN.qm, say) is stored as it is. Each .qrc of QRC adds the files it lists (pictures that carry text,
# for example); list those files in DEPENDS too so that changing one rebuilds the bundle.
# <target> is built by default; the path of the bundle is left in the target property
# VOVAZE_BUNDLE_FILE.
function(vovaze_add_resource_bundle target)
    cmake_parse_arguments(ARG "" "NAME;DESTINATION" "TRANSLATIONS;QRC;DEPENDS" ${ARGN})
    if(NOT ARG_NAME)
        message(FATAL_ERROR "vovaze_add_resource_bundle(${target}): NAME is required")
    endif()
    if(NOT ARG_DESTINATION)
        set(ARG_DESTINATION "${VOVAZE_APP_DIR}")
    endif()
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}_bundle")
    set(output "${ARG_DESTINATION}/${ARG_NAME}")

    set(inputs ${ARG_QRC})
    set(qm_files "")
    if(ARG_TRANSLATIONS)
        set(entries "")
        foreach(ts ${ARG_TRANSLATIONS})
            get_filename_component(ts "${ts}" ABSOLUTE)
            get_filename_component(base "${ts}" NAME_WE)
            if(ts MATCHES "\\.qm$")
                set(qm "${ts}")
            else()
                set(qm "${work}/${base}.qm")
                add_custom_command(OUTPUT "${qm}"
                    COMMAND ${CMAKE_COMMAND} -E make_directory "${work}"
                    COMMAND Qt6::lrelease -silent "${ts}" -qm "${qm}"
                    DEPENDS "${ts}"
                    COMMENT "Compiling translation ${base}"
                    VERBATIM)
            endif()
            list(APPEND qm_files "${qm}")
            string(APPEND entries "    <file alias=\"${base}.qm\">${qm}</file>\n")
        endforeach()
        set(translations_qrc "${work}/translations.qrc")
        file(CONFIGURE OUTPUT "${translations_qrc}" CONTENT
             "<RCC>\n  <qresource prefix=\"/i18n\">\n${entries}  </qresource>\n</RCC>\n")
        list(APPEND inputs "${translations_qrc}")
    endif()
    if(NOT inputs)
        message(FATAL_ERROR "vovaze_add_resource_bundle(${target}): nothing to bundle")
    endif()

    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_DESTINATION}"
        COMMAND Qt6::rcc --binary --output "${output}" ${inputs}
        DEPENDS ${inputs} ${qm_files} ${ARG_DEPENDS}
        COMMENT "Building resource bundle ${ARG_NAME}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${output}")
    set_target_properties(${target} PROPERTIES VOVAZE_BUNDLE_FILE "${output}")
endfunction()
