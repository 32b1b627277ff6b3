// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/CAboutDlg.h"

#include "mainwindow/CommandIds.h"
#include "mainwindow/ResourcePaths.h"
#include "settings/DialogUnits.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#ifndef VOVAZE_VERSION
// Fallbacks for a build that defines no version or build id, so the dialog still compiles and
// shows "unknown".
#define VOVAZE_VERSION "unknown"
#endif
#ifndef VOVAZE_BUILD_ID
#define VOVAZE_BUILD_ID "unknown"
#endif

namespace {}  // namespace

// The translated version line is kept in m_version and used for the version label below.
CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_version(tr("Version %1").arg(QStringLiteral(VOVAZE_VERSION))) {
    setWindowTitle(tr("About 7300-QX VOVaze"));
    // Fixed size in dialog units, the same units DialogUnits uses for each child's geometry.
    setFixedSize(261 * kDialogUnit, 115 * kDialogUnit);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("139"));
    picture->setPixmap(QPixmap(QString::fromLatin1(res::kAboutPicture)));
    picture->setAlignment(Qt::AlignCenter);
    picture->setGeometry(DialogUnits(7, 7, 247, 50));

    auto* name = new QLabel(tr("ZUZ 7300-QX VOVaze"), this);
    name->setObjectName(QStringLiteral("name"));
    name->setGeometry(DialogUnits(7, 62, 180, 10));

    auto* version = new QLabel(m_version, this);
    // The label's object name is the numeric control id, as with the other numbered names here.
    version->setObjectName(QString::number(ctl::kVersion));
    version->setGeometry(DialogUnits(7, 74, 180, 10));

    auto* build = new QLabel(BuildText(), this);
    build->setObjectName(QStringLiteral("build"));
    build->setGeometry(DialogUnits(7, 86, 180, 10));

    auto* licence = new QLabel(tr("Licence: GNU General Public License, version 3 or later"), this);
    licence->setObjectName(QStringLiteral("licence"));
    licence->setGeometry(DialogUnits(7, 98, 190, 10));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(DialogUnits(204, 94, 50, 14));
    // OK only accepts; the dialog has no other result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Static, so the build line can be produced without opening the dialog.
QString CAboutDlg::BuildText() {
    return tr("Build %1, Qt %2")
        .arg(QStringLiteral(VOVAZE_BUILD_ID), QString::fromLatin1(qVersion()));
}
