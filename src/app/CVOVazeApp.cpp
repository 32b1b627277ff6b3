// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CVOVazeApp.h"

#include "mainwindow/CMainDlg.h"
#include "platform/AppPaths.h"
#include "platform/FileSizeSignal.h"
#include "platform/TerminationSignals.h"
#include "settings/LanguageSelection.h"

CVOVazeApp::CVOVazeApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("vovaze"));
}

std::unique_ptr<LanguageSelection> CVOVazeApp::ChooseLanguage(const QString& folder) {
    // Whatever goes wrong here, the program starts in English without a word.
    try {
        return std::make_unique<LanguageSelection>(folder);
    } catch (...) {
        return nullptr;
    }
}

void CVOVazeApp::RunMainWindow(CMainDlg& window) {
    platform::TerminationSignals termination;
    connect(&termination, &platform::TerminationSignals::Requested, &window, [&window](int) {
        // A message box or chooser open over the window is closed first, so that its own loop
        // returns and the window's can end.
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == &window) {
                break;
            }
            modal->close();
        }
        window.done(0);
    });
    window.exec();
}

int CVOVazeApp::InitInstance() {
    // A recording that reaches the file-size limit is reported like a full disk, not the end.
    platform::FileSizeSignal::Ignore();
    std::unique_ptr<LanguageSelection> language;
    try {
        language = ChooseLanguage(platform::AppPaths::ExecutableFolder());
    } catch (...) {
        // No folder, no decision: English.
    }
    {
        // Built under the chosen language; gone before the bundle is released.
        CMainDlg window;
        RunMainWindow(window);
    }
    language.reset();
    return 0;
}
