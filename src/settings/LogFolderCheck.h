// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

// Whether recordings can go to a folder, judged when it is chosen rather than at Start Record:
// the folder is one we may write in, or it is missing and the nearest folder above it that
// exists is one we may write in (Start Record creates the rest).
class LogFolderCheck {
    Q_DECLARE_TR_FUNCTIONS(LogFolderCheck)

public:
    // Empty when recordings can go there; otherwise why not, as a sentence for the user.
    static QString Problem(const QString& folder);
};
