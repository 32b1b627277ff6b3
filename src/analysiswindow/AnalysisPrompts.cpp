// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/AnalysisPrompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QVBoxLayout>

// QFileDialog returns an empty string on cancel, which is what callers test for; `suggested` is
// the starting path and name.
QString AnalysisDialogs::ChooseSaveFile(QWidget* parent, const QString& title,
                                        const QString& filter, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

// A modal dialog on the stack; the editor and buttons are its children and are deleted with it, so
// the editor's time is read before the function returns. The time is shown and edited in local
// time.
std::optional<qint64> AnalysisDialogs::ChooseTime(QWidget* parent, qint64 initial) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("AnalysisWindow", "Go to time"));
    auto* edit = new QDateTimeEdit(QDateTime::fromMSecsSinceEpoch(initial), &dialog);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    edit->setCalendarPopup(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return edit->dateTime().toMSecsSinceEpoch();
}

// A modal warning box titled "Analysis", translated.
void AnalysisDialogs::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QCoreApplication::translate("AnalysisWindow", "Analysis"), text);
}
