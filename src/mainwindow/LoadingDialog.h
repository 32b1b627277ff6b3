// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/LoadProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QString>

// A progress dialog with Cancel that appears only when loading lasts longer than half a second;
// while shown it keeps the window painted and answers Cancel.
class LoadingDialog : public LoadProgress {
    Q_DECLARE_TR_FUNCTIONS(LoadingDialog)

public:
    static constexpr int kShowAfterMs = 500;

    LoadingDialog(QWidget* parent, const QString& fileName);
    bool Step(qint64 done, qint64 total) override;

    QProgressDialog m_dialog;
};
