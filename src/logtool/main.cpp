// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log: statistics, export and checks of recordings, for scripts.
#include "logtool/LogTool.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// A PDF report draws text, and fonts need a GUI application; every other command does without
// one, and so without its start-up and its messages.
bool Draws(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--format=pdf" || arg == "-format=pdf" ||
            ((arg == "--format" || arg == "-format") && i + 1 < argc &&
             std::string_view(argv[i + 1]) == "pdf")) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::unique_ptr<QCoreApplication> app;
    if (Draws(argc, argv)) {
        // Never a window, so never a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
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
