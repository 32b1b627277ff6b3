# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# For the check scripts run with cmake -P: a program from a Debian package that a check needs.
# Where it is missing the script ends with a line ctest reads as a skip, but fails when the
# environment variable CI is set. A macro, so that its return() ends the script itself.
macro(vovaze_require_program path name package)
    if(NOT EXISTS "${path}")
        if(DEFINED ENV{CI})
            message(FATAL_ERROR "${name} not found (Debian package ${package})")
        endif()
        message("SKIPPED: ${name} not found (Debian package ${package})")
        return()
    endif()
endmacro()
