# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
# The program finds its files beside its executable (the resource bundle, the help, Config.ini),
# so they share one private folder, <prefix>/lib/vovaze. <prefix>/bin/vovaze is a relative symbolic
# link to the executable there: the executable's folder is taken from /proc/self/exe, which names
# the link's target, so the program started through the link still finds its files.
# A system install (prefix /usr, as in the package) keeps Config.ini in /etc/vovaze, where the
# package manager keeps a local edit across upgrades, and links it into the program's folder.
#
# Only the program, its files, the recording tool vovaze-log, the headless recorder
# vovaze-recorder with its service, and the meter simulator zuz-sim are installed; the simulator lets the program be tried without a meter. Tests, the other tools and
# the benchmarks are not.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/AppDir.cmake)

set(VOVAZE_INSTALL_APP_DIR lib/vovaze)
set(VOVAZE_ICON_SIZES 16 24 32 48 64 128 256)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS vovaze RUNTIME DESTINATION ${VOVAZE_INSTALL_APP_DIR})
install(TARGETS zuz-sim RUNTIME DESTINATION bin)
install(TARGETS vovaze-log RUNTIME DESTINATION bin)
# The headless recorder, its service (one instance per COM number) and examples for Prometheus,
# Alertmanager and Grafana.
install(TARGETS vovaze-recorder RUNTIME DESTINATION bin)
install(FILES ${packaging_dir}/systemd/vovaze-recorder@.service DESTINATION lib/systemd/system)
install(FILES ${packaging_dir}/examples/vovaze-recorder.rules.yml
              ${packaging_dir}/examples/vovaze-recorder.recording.yml
              ${packaging_dir}/examples/prometheus.yml
              ${packaging_dir}/examples/prometheus-site.yml
              ${packaging_dir}/examples/prometheus-central.yml
              ${packaging_dir}/examples/alertmanager.yml
              ${packaging_dir}/examples/mosquitto-vovaze.conf
              ${packaging_dir}/examples/snmpd-vovaze.conf
        DESTINATION share/doc/vovaze/examples)
install(FILES ${packaging_dir}/examples/grafana/vovaze-dashboard.json
        DESTINATION share/doc/vovaze/examples/grafana)

# The recorder's MIB, where net-snmp's tools look for MIBs.
install(FILES ${packaging_dir}/mib/VOVAZE-MIB.txt DESTINATION share/snmp/mibs)

if(TARGET vovaze_chinese)
    get_target_property(vovaze_bundle_file vovaze_chinese VOVAZE_BUNDLE_FILE)
    install(FILES ${vovaze_bundle_file} DESTINATION ${VOVAZE_INSTALL_APP_DIR})
endif()

install(DIRECTORY ${VOVAZE_APP_DIR}/help DESTINATION ${VOVAZE_INSTALL_APP_DIR})
if(VOVAZE_CHMCMD)
    install(FILES ${VOVAZE_APP_DIR}/Help.chm DESTINATION ${VOVAZE_INSTALL_APP_DIR})
endif()

# The menu entry and the software centres' description, both named after the program's id.
install(FILES ${packaging_dir}/${VOVAZE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging_dir}/${VOVAZE_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# A man page for every program in bin: packaging/man/<program>.1, installed gzip-compressed as
# Debian wants it. A new program (say vovaze-recorder) adds its page and its name here.
set(VOVAZE_MAN_PROGRAMS vovaze zuz-sim vovaze-log vovaze-recorder)
set(vovaze_compressed_docs "")
# Compressed without names or times in the header (gzip -n), so the package is reproducible.
function(vovaze_gzip source output)
    get_filename_component(name ${output} NAME)
    string(REGEX REPLACE "\\.gz$" "" plain ${name})
    set(copy ${PROJECT_BINARY_DIR}/packaging/${plain})
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                       COMMAND gzip -9nf ${copy}
                       DEPENDS ${source}
                       COMMENT "Compressing ${plain}"
                       VERBATIM)
    set(vovaze_compressed_docs ${vovaze_compressed_docs} ${output} PARENT_SCOPE)
endfunction()
foreach(program ${VOVAZE_MAN_PROGRAMS})
    # The page names the project's version (@PROJECT_VERSION@).
    configure_file(${packaging_dir}/man/${program}.1 ${PROJECT_BINARY_DIR}/packaging/man/${program}.1
                   @ONLY)
    vovaze_gzip(${PROJECT_BINARY_DIR}/packaging/man/${program}.1
                ${PROJECT_BINARY_DIR}/packaging/${program}.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${program}.1.gz DESTINATION share/man/man1)
endforeach()

# The package's own documents: its copyright (machine-readable) and its change log.
vovaze_gzip(${packaging_dir}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${packaging_dir}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION share/doc/vovaze)
add_custom_target(vovaze_package_docs ALL DEPENDS ${vovaze_compressed_docs})

# The change log's newest entry is the version being built.
file(STRINGS ${packaging_dir}/changelog vovaze_changelog_top LIMIT_COUNT 1)
if(NOT vovaze_changelog_top MATCHES "^vovaze \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with \"${vovaze_changelog_top}\"; its "
                        "newest entry must be version ${PROJECT_VERSION}")
endif()
foreach(size ${VOVAZE_ICON_SIZES})
    install(FILES ${PROJECT_SOURCE_DIR}/src/res/icons/vovaze-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vovaze.png)
endforeach()

# The prefix is known only when installing (cmake --install --prefix, CPack), so the links and
# the place of Config.ini are decided then.
install(CODE "set(vovaze_config_source \"${packaging_dir}/Config.ini\")
set(vovaze_app_dir \"${VOVAZE_INSTALL_APP_DIR}\")")
install(CODE [[
    # file(INSTALL) puts DESTDIR in front of its destination itself; links and folders need it.
    set(vovaze_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        file(INSTALL "${vovaze_config_source}" DESTINATION /etc/vovaze)
        file(MAKE_DIRECTORY "${vovaze_root}/${vovaze_app_dir}")
        message(STATUS "Linking: ${vovaze_root}/${vovaze_app_dir}/Config.ini")
        file(CREATE_LINK /etc/vovaze/Config.ini "${vovaze_root}/${vovaze_app_dir}/Config.ini"
             SYMBOLIC)
    else()
        file(INSTALL "${vovaze_config_source}"
             DESTINATION "${CMAKE_INSTALL_PREFIX}/${vovaze_app_dir}")
    endif()
    file(MAKE_DIRECTORY "${vovaze_root}/bin")
    message(STATUS "Linking: ${vovaze_root}/bin/vovaze")
    file(CREATE_LINK "../${vovaze_app_dir}/vovaze" "${vovaze_root}/bin/vovaze" SYMBOLIC)
]])

# The Debian package: cpack in the build folder makes vovaze_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vovaze)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "7300-QX VOVaze developers <vovaze@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion for the ZUZ RF power meter")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "7300-QX VOVaze shows the readings of a ZUZ RF through-line power meter on\n"
    "RS-232: forward and reflected power, VSWR, return loss and match efficiency,\n"
    "live and as a trend chart. It records the readings to files and replays them.\n"
    "The user interface is in English or Simplified Chinese. The meter simulator\n"
    "zuz-sim lets the program be tried without a meter. vovaze-recorder records\n"
    "without a window, as a systemd service, and serves a live web page, a JSON\n"
    "API and Prometheus metrics.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(VOVAZE_DPKG_SHLIBDEPS dpkg-shlibdeps DOC "Debian package dpkg-dev")
# sensible-utils: F1 may start its sensible-browser. The libraries come on top.
if(VOVAZE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "sensible-utils")
else()
    # Debian 12's names; dpkg-shlibdeps would work them out from the executables.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, "
                                     "libqt6serialport6, libqt6network6, sensible-utils")
    string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS})
endif()
# Chinese needs a font with its characters; F1 opens the help through the desktop's opener
# (xdg-open), and without it finds a CHM viewer or a browser itself.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-zenhei, xdg-utils")
# The recorder's --snmp joins the host's snmpd as a subagent.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xchm | kchmviewer, snmpd")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/conffiles CONTENT "/etc/vovaze/Config.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
