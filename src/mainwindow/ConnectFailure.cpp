// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/ConnectFailure.h"

#include "platform/CommError.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The texts are marked where they are written, so that lupdate finds them.
QString Tr(const char* text) {
    // The context here must match the one given to QT_TRANSLATE_NOOP, or the marked texts are
    // never found at run time.
    return QCoreApplication::translate("CMainDlg", text);
}

}  // namespace

// The text always names the port and reason, and also the device when one is known. The detail
// holds at most one hint, chosen in this order: a list of ports when no device is known, then a
// permission hint, then a busy hint. Otherwise the detail stays empty.
ConnectFailure ConnectFailure::Describe(const platform::CommError& error,
                                        const std::vector<platform::SerialPortEntry>& ports) {
    ConnectFailure failure;
    if (error.Device().isEmpty()) {
        failure.text = Tr(QT_TRANSLATE_NOOP("CMainDlg", "COM%1 cannot be opened: %2"))
                           .arg(error.Port())
                           .arg(error.Reason());
    } else {
        failure.text = Tr(QT_TRANSLATE_NOOP("CMainDlg", "COM%1 (%2) cannot be opened: %3"))
                           .arg(error.Port())
                           .arg(error.Device(), error.Reason());
    }

    if (error.Device().isEmpty()) {
        if (ports.empty()) {
            failure.detail =
                Tr(QT_TRANSLATE_NOOP("CMainDlg", "No serial ports were found on this computer."));
        } else {
            QStringList names;
            for (const auto& port : ports) {
                // Each port reads "name (device)". Two ports A and B on devices a and b give "A
                // (a), B (b)".
                names << QStringLiteral("%1 (%2)").arg(port.name, port.device);
            }
            failure.detail =
                Tr(QT_TRANSLATE_NOOP(
                       "CMainDlg",
                       "The serial ports that exist: %1. Choose one under Settings > Device."))
                    .arg(names.join(QStringLiteral(", ")));
        }
    } else if (error.Reason().contains(QStringLiteral("permission"), Qt::CaseInsensitive)) {
        failure.detail =
            Tr(QT_TRANSLATE_NOOP("CMainDlg",
                                 "Your user may not use %1. On Linux, add yourself to the "
                                 "\"dialout\" group (sudo usermod -aG dialout $USER), then "
                                 "log out and in again."))
                .arg(error.Device());
    } else if (error.Reason().contains(QStringLiteral("busy"), Qt::CaseInsensitive) ||
               error.Reason().contains(QStringLiteral("lock"), Qt::CaseInsensitive)) {
        failure.detail =
            Tr(QT_TRANSLATE_NOOP("CMainDlg",
                                 "Another program is using %1. Close it and connect again."))
                .arg(error.Device());
    }
    return failure;
}
