#include "app/CVOVazeApp.h"

#include "platform/TerminationSignals.h"
#include "ui/mainwindow/CMainDlg.h"

CVOVazeApp::CVOVazeApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("vovaze"));
    setApplicationDisplayName(QStringLiteral("7300-QX VOVaze"));
}

QString CVOVazeApp::ChooseLanguage() {
    return QStringLiteral("English");
}

int CVOVazeApp::InitInstance() {
    ChooseLanguage();
    CMainDlg window;
    platform::TerminationSignals termination;
    // A request to end closes the window as Exit does, so a recording is finished properly.
    connect(&termination, &platform::TerminationSignals::Requested, &window,
            [&window](int) { window.done(0); });
    window.exec();
    return 0;
}
