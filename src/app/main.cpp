// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CVOVazeApp.h"

int main(int argc, char** argv) {
    CVOVazeApp app(argc, argv);
    return app.InitInstance();
}
