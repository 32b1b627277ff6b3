// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// One picture of the program: where it lives under src/res, its size in pixels at scale 1, and
// how to draw it on a canvas of that many units.
struct Picture {
    QString path;  // e.g. "toolbar/connect.png"; the scale-2 copy is "toolbar/connect@2x.png"
    QSize size;
    std::vector<int> scales;
    std::function<void(QPainter&)> draw;
};

const std::vector<Picture>& AllPictures();

// The picture drawn at `scale` (2 = twice as many pixels each way), transparent around it.
QImage Render(const Picture& picture, int scale);

// "toolbar/connect.png" at scale 2 -> "toolbar/connect@2x.png".
QString PathAtScale(const QString& path, int scale);
