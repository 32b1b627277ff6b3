// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

// Reading a rendered display back by pixels.
namespace pixelprobe {

inline QImage Render(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline int Count(const QImage& image, const QRect& area,
                 const std::function<bool(QColor)>& matches) {
    int n = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (matches(image.pixelColor(x, y))) {
                ++n;
            }
        }
    }
    return n;
}

// Pixels matching outside `area` (everywhere else in the image).
inline int CountOutside(const QImage& image, const QRect& area,
                        const std::function<bool(QColor)>& matches) {
    return Count(image, image.rect(), matches) - Count(image, area, matches);
}

inline std::function<bool(QColor)> Is(QColor wanted) {
    return [wanted](QColor c) { return c.rgb() == wanted.rgb(); };
}

inline std::function<bool(QColor)> IsNot(QColor unwanted) {
    return [unwanted](QColor c) { return c.rgb() != unwanted.rgb(); };
}

// Lettering drawn in black, antialiased edges included.
inline bool IsInk(QColor c) {
    return c.red() < 110 && c.green() < 110 && c.blue() < 110;
}

// The plotted series: green or cyan, however the pixel was blended.
inline bool IsGreen(QColor c) {
    return c.green() > 150 && c.red() < 80 && c.blue() < 80;
}
inline bool IsCyan(QColor c) {
    return c.green() > 150 && c.blue() > 150 && c.red() < 80;
}

}  // namespace pixelprobe
