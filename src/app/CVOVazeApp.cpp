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
    ChooseLanguage();
    CMainDlg window;
    RunMainWindow(window);
    return 0;
}
