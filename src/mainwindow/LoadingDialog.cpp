// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/LoadingDialog.h"

#include <algorithm>

namespace {

constexpr int kSteps = 1000;

}  // namespace

LoadingDialog::LoadingDialog(QWidget* parent, const QString& fileName)
    : m_dialog(tr("Loading %1").arg(fileName), tr("Cancel"), 0, kSteps, parent) {
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(kShowAfterMs);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setValue(0);  // the clock for showing starts here
}

bool LoadingDialog::Step(qint64 done, qint64 total) {
    if (m_dialog.wasCanceled()) {
        return false;
    }
    int value = 0;
    if (total > 0) {
        value = static_cast<int>(std::clamp<qint64>(done * kSteps / total, 0, kSteps));
    } else {
        // An unknown size moves on slowly, never reaching the end.
        value = std::min(m_dialog.value() + 1, kSteps - 1);
    }
    // A load that is complete before it was ever shown needs no progress, however long it took:
    // showing it now would only flash the dialog.
    if (value >= kSteps && !m_dialog.isVisible()) {
        return true;
    }
    // The first step after the start may not be 0 again: 0 would restart the clock.
    m_dialog.setValue(std::max(value, 1));
    return !m_dialog.wasCanceled();
}
