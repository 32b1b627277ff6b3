// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts for the translation checker's own tests; never compiled.
#include <QCoreApplication>

QString Greeting() {
    return QCoreApplication::translate("Greeting", "Hello") +
           QCoreApplication::translate("Greeting", "Good &night; [sleep] well");
}
