#pragma once

#include <QApplication>
#include <QString>

class CMainDlg;

// The application: chooses the language, runs the main window for the whole working life of the
// program and ends when it closes. Interrupt, terminate and hang-up end it as Exit does.
class CVOVazeApp : public QApplication {
    Q_OBJECT

public:
    CVOVazeApp(int& argc, char** argv);

    // Runs the main window; returns the process's exit code.
    int InitInstance();

    // The user-interface language.
    static QString ChooseLanguage();
    // Runs `window` modally until it closes; a request to end the process closes it as Exit does,
    // so a running recording is finished properly.
    static void RunMainWindow(CMainDlg& window);
};
