# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Debian's hardening flags (as dpkg-buildflags gives them) for everything built here, so the
# package's programs carry them: checked buffer functions where the compiler optimises, stack
# protection, and a read-only relocation table bound at start. The sanitizer builds go without:
# their runtimes replace the same functions.
include_guard(GLOBAL)

if(UNIX AND NOT APPLE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT (VOVAZE_SANITIZE OR VOVAZE_TSAN OR VOVAZE_FUZZ))
    # Fortified functions need optimisation; a debug build would only warn about it.
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>"
                        -fstack-protector-strong)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
