// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class CMainDlg;
class LanguageSelection;

// The application: chooses the language, runs the main window for the whole working life of the
// program and ends when it closes. Interrupt, terminate and hang-up end it as Exit does.
class CVOVazeApp : public QApplication {
    Q_OBJECT

public:
    CVOVazeApp(int& argc, char** argv);

    // Runs the main window; returns the process's exit code.
    int InitInstance();

    // The language decision for the program in `folder` (Config.ini and ChineseDll.dll beside
    // it). The translation it installs lasts as long as the object; null when the decision
    // itself failed, which means English too.
    static std::unique_ptr<LanguageSelection> ChooseLanguage(const QString& folder);
    // Runs `window` modally until it closes; a request to end the process closes it as Exit does,
    // so a running recording is finished properly.
    static void RunMainWindow(CMainDlg& window);
};
