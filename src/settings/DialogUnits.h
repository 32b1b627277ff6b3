#pragma once

#include <QRect>

// The settings dialogs are laid out in dialog units at two pixels each.
inline QRect DialogUnits(int x, int y, int width, int height) {
    return {2 * x, 2 * y, 2 * width, 2 * height};
}
