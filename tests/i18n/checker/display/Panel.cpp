// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A display text marked for translation by mistake; never compiled.
#include <QCoreApplication>

QString Unit() {
    return QCoreApplication::translate("Panel", "dBm");
}
