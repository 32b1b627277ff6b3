#include "mainwindow/DialogPrompts.h"

#include "mainwindow/CAboutDlg.h"
#include "mainwindow/HelpLauncher.h"
#include "mainwindow/LoadingDialog.h"
#include "mainwindow/SettingsDialogs.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

void DialogPrompts::ShowMessage(QWidget* parent, const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    box.exec();
}

QString DialogPrompts::ChooseRecording(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(
        parent, QString(), folder,
        QCoreApplication::translate("CMainDlg", "ZUZ Logs (*.log);;All Files (*)"));
}

std::unique_ptr<LoadProgress> DialogPrompts::StartLoading(QWidget* parent,
                                                          const QString& fileName) {
    return std::make_unique<LoadingDialog>(parent, fileName);
}

void DialogPrompts::RunDeviceDialog(QWidget* parent, SettingsRecord& settings) {
    RunDeviceSettingDialog(parent, settings);
}

void DialogPrompts::RunLoggingDialog(QWidget* parent, SettingsRecord& settings) {
    RunLoggingSettingDialog(parent, settings);
}

void DialogPrompts::RunAbout(QWidget* parent) {
    CAboutDlg about(parent);
    about.exec();
}

void DialogPrompts::OpenHelp(QWidget* parent) {
    HelpLauncher(platform::AppPaths::ExecutableFolder()).OpenOrExplain(*this, parent);
}
