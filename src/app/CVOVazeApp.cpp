#include "app/CVOVazeApp.h"

#include "platform/TerminationSignals.h"
#include "ui/mainwindow/CMainDlg.h"

CVOVazeApp::CVOVazeApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("vovaze"));
}

QString CVOVazeApp::ChooseLanguage() {
    return QStringLiteral("English");
}

void CVOVazeApp::RunMainWindow(CMainDlg& window) {
    platform::TerminationSignals termination;
    connect(&termination, &platform::TerminationSignals::Requested, &window,
            [&window](int) { window.done(0); });
    window.exec();
}

int CVOVazeApp::InitInstance() {
    ChooseLanguage();
    CMainDlg window;
    RunMainWindow(window);
    return 0;
}
