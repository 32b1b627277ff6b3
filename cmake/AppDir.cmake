# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

include_guard(GLOBAL)

# The folder where the `vovaze` executable is built. Files the program looks for beside itself
# (the Chinese resource bundle, the help) are built into it as well.
set(VOVAZE_APP_DIR "${PROJECT_BINARY_DIR}/src/app" CACHE PATH
    "Folder of the built vovaze executable and the files it finds beside itself")
