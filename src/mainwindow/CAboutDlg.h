// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

// The About box: a picture, the program's name, its version, the build, the Qt version and the
// licence.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // This build's identifier (its commit and date) and the Qt version it runs on.
    static QString BuildText();

    QString m_version;
};
