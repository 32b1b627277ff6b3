// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// Windows and dialogs are laid out in dialog units at two pixels each, as the displays are sized.
inline constexpr int kDialogUnit = 2;

inline QRect DialogUnits(int x, int y, int width, int height) {
    return {x * kDialogUnit, y * kDialogUnit, width * kDialogUnit, height * kDialogUnit};
}

// A combo box's field is one edit line high; the layout's height is that of its open list.
constexpr int kComboFieldHeight = 12;

// Puts a control at its place; `id` (e.g. "1009") becomes its object name, so it can be found.
template <class Widget>
Widget* Place(Widget* widget, const char* id, QRect rect, bool enabled = true) {
    if (id != nullptr) {
        widget->setObjectName(QString::fromLatin1(id));
    }
    widget->setGeometry(rect);
    widget->setEnabled(enabled);
    return widget;
}
