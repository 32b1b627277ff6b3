// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-draw-pictures <src/res>: draws the program's icon, toolbar buttons and bitmaps into PNG
// files under the given folder.
// vovaze-draw-pictures --check: compares the pictures compiled into the program (vovaze_res)
// with what this tool draws now; fails when one is missing, has another size or differs.
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace {

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])),
                              std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col])),
                              std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return worst;
}

int Check() {
    QTextStream err(stderr);
    int failures = 0;
    for (const Picture& picture : AllPictures()) {
        for (const int scale : picture.scales) {
            const QString resource = QStringLiteral(":/res/") + PathAtScale(picture.path, scale);
            const QImage stored(resource);
            if (stored.isNull()) {
                err << resource << ": not compiled in\n";
                ++failures;
                continue;
            }
            // Rounding may differ by a step between builds of the drawing code.
            const int difference = Difference(stored, Render(picture, scale));
            if (difference < 0 || difference > 2) {
                err << resource << ": differs from what the tool draws (run it on src/res)\n";
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

int Write(const QDir& root) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    for (const Picture& picture : AllPictures()) {
        for (const int scale : picture.scales) {
            const QString path = root.filePath(PathAtScale(picture.path, scale));
            if (!QDir().mkpath(QFileInfo(path).path()) || !Render(picture, scale).save(path)) {
                err << "cannot write " << path << "\n";
                return 1;
            }
            out << path << "\n";
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2 && args.at(1) == QLatin1String("--check")) {
        return Check();
    }
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "usage: vovaze-draw-pictures <src/res folder> | --check\n";
        return 2;
    }
    return Write(QDir(args.at(1)));
}
