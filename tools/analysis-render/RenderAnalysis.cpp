// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the analysis window over a made-up night's recording, with markers around a rise of the
// VSWR, into <folder>/analysis.png, and the page of its PDF report into
// <folder>/analysis-report.png:
//   QT_QPA_PLATFORM=offscreen build/tools/analysis-render/vovaze-render-analysis docs/images/window
#include "analysiswindow/AnalysisWindow.h"
#include "link/MeterConfig.h"
#include "recording/SampleList.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

// The QApplication is built before the argument check, so even the usage error runs with a
// constructed application.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: vovaze-render-analysis <folder>\n", stderr);
        return 2;
    }
    // A fixed font and size keep the images from depending on the machine's default font.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    // 22:00 to 06:00, a reading every 2 s; the VSWR climbs after 02:10 and the meter is lost for
    // ten minutes at 04:00.
    SampleList samples;
    // Eight hours at 2000 ms a step gives 14400 readings.
    constexpr int kStep = 2000;
    for (int t = 0; t < 8 * 3600000; t += kStep) {
        MeasurementSample s;
        // clock counts ms from midnight of the first day and moves to the second date at 86400000;
        // for t at 3 h, clock is 25 h, which becomes the second date at 01:00.
        const int clock = 22 * 3600000 + t;
        s.date = clock < 86400000 ? 20080305 : 20080306;
        s.timeMs = clock % 86400000;
        s.status = 579;
        const double hours = t / 3600000.0;
        // Hours 6 to 6 + 1/6 after 22:00 are 04:00 to 04:10; lost readings get valid 0 and keep
        // their default values.
        const bool lost = hours >= 6 && hours < 6 + 1.0 / 6;
        s.valid = lost ? 0 : 1;
        if (!lost) {
            // The rise starts at 4.17 h (about 02:10), grows by 1.5 an hour and caps at 1 about 40
            // minutes later, so the VSWR climbs from 1.25 to 2.35, plus up to 0.08 of step jitter.
            const double rise = hours > 4.17 ? std::min(1.0, (hours - 4.17) * 1.5) : 0;
            s.cfwdW = static_cast<float>(480 + 15 * std::sin(hours * 3) + (t / kStep) % 7);
            s.fwdW = s.cfwdW;
            s.vswr = static_cast<float>(1.25 + 1.1 * rise + 0.02 * ((t / kStep) % 5));
            const double v = static_cast<double>(s.vswr);
            // Reflection from VSWR: at v 1.25, rho is about 0.111, return loss 20·log10(rho) is
            // about −19.1, and reflected power at 480 W forward is about 5.9 W.
            const double rho = (v - 1) / (v + 1);
            s.rho = static_cast<float>(rho);
            s.returnLoss = static_cast<float>(20 * std::log10(rho));
            s.crflW = static_cast<float>(static_cast<double>(s.cfwdW) * rho * rho);
            s.rflW = s.crflW;
        }
        samples.push_back(s);
    }
    // Two configurations, one at the recording's start and one at 03:00 on the second date.
    MeterConfig first;
    first.date = 20080305;
    first.timeMs = 22 * 3600000;
    MeterConfig second = first;
    second.date = 20080306;
    second.timeMs = 3 * 3600000;
    const std::vector<MeterConfig> configs{first, second};

    // The warning limit of 1.8 and the critical limit of 2.2 both lie below the peak of about
    // 2.35, so the rise crosses both.
    AlarmSettings alarms;
    AlarmLimit vswr = alarms.Limit(AlarmQuantity::VswrHigh);
    vswr.enabled = true;
    vswr.warning = 1.8;
    vswr.critical = 2.2;
    alarms.SetLimit(AlarmQuantity::VswrHigh, vswr);

    QTemporaryDir dir;
    AnalysisWindow window(samples, configs, dir.filePath(QStringLiteral("night")), alarms, {});
    window.resize(1100, 720);
    window.SetQuantities({Quantity::FwdW, Quantity::Vswr});
    window.show();
    AnalysisView& view = window.View();
    // The markers sit 4 h and 7 h (in ms) after view.First().
    const qint64 start = view.First();
    view.PlaceMarker(start + qint64{4} * 3600000);
    view.PlaceMarker(start + qint64{7} * 3600000);
    // ViewChanged runs after the markers are placed, and processEvents lets pending layout and
    // paint events run before the grab.
    window.ViewChanged();
    QApplication::processEvents();

    const QString path =
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("analysis.png"));
    // grab renders the widget into a pixmap; save picks the format from the .png suffix and
    // returns false if the file cannot be written.
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));

    // The report's page as the PDF holds it: A4 landscape at 96 dots an inch, within margins.
    QImage page(QSize(1123, 794), QImage::Format_RGB32);
    // 3780 dots a metre is about 96 dots an inch (96 / 0.0254 ≈ 3779.5), matching the 1123 by 794
    // page, which is A4 landscape at 96 dpi.
    constexpr int kDotsPerMetre = 3780;
    page.setDotsPerMeterX(kDotsPerMetre);
    page.setDotsPerMeterY(kDotsPerMetre);
    page.fill(Qt::white);
    {
        // The painter lives in its own block so that it ends painting before the image is saved.
        QPainter painter(&page);
        // Margins of 40 px at the sides and 30 px at the top and bottom leave a 1043 by 734 area
        // for the report.
        window.RenderReport(painter, page.rect().adjusted(40, 30, -40, -30));
    }
    const QString report =
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("analysis-report.png"));
    if (!page.save(report)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(report));
        return 1;
    }
    std::printf("%s\n", qPrintable(report));
    return 0;
}
