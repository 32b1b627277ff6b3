# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The link against the meter simulator: in-process through a scripted line, and as a separate
# program on a real pseudo-terminal through QSerialPort.
vovaze_add_test(link_simulator_tests SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SimulatorConversationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatorToolTest.cpp
    LIBS zuz_sim_core
    LABEL end-to-end)

vovaze_add_test(link_end_to_end_tests SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp
    LABEL end-to-end)
target_compile_definitions(link_end_to_end_tests PRIVATE
    ZUZ_SIM_PROGRAM="$<TARGET_FILE:zuz-sim>")
add_dependencies(link_end_to_end_tests zuz-sim)
