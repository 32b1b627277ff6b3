#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// The settings dialogs are laid out in dialog units at two pixels each.
inline QRect DialogUnits(int x, int y, int width, int height) {
    return {2 * x, 2 * y, 2 * width, 2 * height};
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
