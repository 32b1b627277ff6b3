// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log: statistics, export and checks of recordings, for scripts.
#include "logtool/LogTool.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Never a window: the report's PDF needs fonts, which need a GUI application, and that
    // must not need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!err.open(stderr, QIODevice::WriteOnly)) {
        return LogTool::kFailed;
    }
    if (!out.open(stdout, QIODevice::WriteOnly)) {
        err.write("vovaze-log: cannot write the output: " + out.errorString().toUtf8() + "\n");
        return LogTool::kFailed;
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int code = LogTool::Run(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}
