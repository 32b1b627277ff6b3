// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/DialogPrompts.h"

#include "mainwindow/CAboutDlg.h"
#include "mainwindow/HelpLauncher.h"
#include "mainwindow/LoadingDialog.h"
#include "mainwindow/MessageText.h"
#include "mainwindow/SettingsDialogs.h"
#include "platform/AppPaths.h"
#include "settings/AlarmSettingsDlg.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// Error and any kind not listed both map to the critical icon.
QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Error:
        default:
            return QMessageBox::Critical;
    }
}

// Widens a label of the box to its longest line, as far as the screen leaves room: a path then
// stays on one line, and one too long for the screen wraps between its folders.
void FitLongestLine(QMessageBox& box, const char* labelName) {
    // The label is looked up by its object name. When no child has that name, the box keeps its
    // own layout.
    auto* label = box.findChild<QLabel*>(QString::fromLatin1(labelName));
    if (label == nullptr) {
        return;
    }
    const QFontMetrics metrics(label->font());
    int longest = 0;
    // The widest line is measured in the label's own font; lines are split only at explicit
    // newlines.
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        longest = std::max(longest, metrics.horizontalAdvance(line));
    }
    // Below the width at which the box gives up and breaks words anywhere.
    const QScreen* screen = box.screen();
    // 800 stands in for the width while the box has no screen.
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 800;
    // A 1920-pixel screen gives min(1440, 1000) - 160 = 840. A 1024-pixel screen gives 864, and a
    // 600-pixel one gives 440. A line wider than this room is clamped to it, so it wraps instead
    // of widening the box.
    const int room = (screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000)) - 160;
    label->setMinimumWidth(std::clamp(longest, 0, std::max(room, 0)));
}

}  // namespace

void DialogPrompts::ShowMessage(QWidget* parent, const QString& text, const QString& detail,
                                MessageKind kind) {
    QMessageBox box(IconOf(kind), QCoreApplication::translate("CMainDlg", "7300-QX VOVaze"),
                    MessageText::Breakable(text), QMessageBox::Ok, parent);
    // Plain text shows any markup in a path or reason literally.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(MessageText::Breakable(detail));
    // Fitting has to follow setting the texts, because it measures the text already in each label.
    FitLongestLine(box, "qt_msgbox_label");
    FitLongestLine(box, "qt_msgbox_informativelabel");
    // This runs modally and returns only once the box is dismissed.
    box.exec();
}

QString DialogPrompts::ChooseRecording(QWidget* parent, const QString& folder) {
    // The first filter is the default. Cancelling yields an empty string.
    return QFileDialog::getOpenFileName(
        parent, QString(), folder,
        QCoreApplication::translate("CMainDlg", "ZUZ Logs (*.log);;All Files (*)"));
}

std::unique_ptr<LoadProgress> DialogPrompts::StartLoading(QWidget* parent,
                                                          const QString& fileName) {
    // The caller owns the dialog, which lives only as long as the returned pointer.
    return std::make_unique<LoadingDialog>(parent, fileName);
}

void DialogPrompts::RunDeviceDialog(QWidget* parent, SettingsRecord& settings) {
    // The dialog's own warnings come back through this object's ShowMessage, so they get the same
    // box layout as every other message.
    RunDeviceSettingDialog(parent, settings,
                           [this](QWidget* over, const QString& text, const QString& detail) {
                               ShowMessage(over, text, detail, MessageKind::Warning);
                           });
}

void DialogPrompts::RunLoggingDialog(QWidget* parent, SettingsRecord& settings) {
    RunLoggingSettingDialog(parent, settings,
                            [this](QWidget* over, const QString& text, const QString& detail) {
                                ShowMessage(over, text, detail, MessageKind::Warning);
                            });
}

// The settings are written back only on Accept. A rejected dialog leaves them untouched and
// returns false.
bool DialogPrompts::RunAlarmDialog(QWidget* parent, AlarmSettings& settings) {
    AlarmSettingsDlg dialog(parent);
    dialog.SetSettings(settings);
    dialog.SetRefusalShower([this](QWidget* over, const QString& message) {
        // Refusals carry no detail, so the informative text is left empty.
        ShowMessage(over, message, QString(), MessageKind::Warning);
    });
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    settings = dialog.Settings();
    return true;
}

void DialogPrompts::RunAbout(QWidget* parent) {
    CAboutDlg about(parent);
    about.exec();
}

void DialogPrompts::OpenHelp(QWidget* parent) {
    // The help is looked up in the executable's folder. Failure is reported through this same
    // prompts object.
    HelpLauncher(platform::AppPaths::ExecutableFolder()).OpenOrExplain(*this, parent);
}
