// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws a day page of vovaze-log's period report over a made-up day of a station's daily
// recording, licensed for 5 kW with a feeder of 1.5 dB noted in its events file, into
// <folder>/day.png, with the drawing the PDF uses:
//   QT_QPA_PLATFORM=offscreen build/tools/report-render/vovaze-render-report docs/images/report
#include "alarms/AlarmEventsFile.h"
#include "analysis/LicensedBand.h"
#include "link/MeterCodes.h"
#include "logtool/report/PeriodReport.h"
#include "logtool/report/ReportPdf.h"
#include "recording/CConfigLog.h"
#include "recording/LogLine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: vovaze-render-report <folder>\n", stderr);
        return 2;
    }
    QGuiApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("2026-03-05 00-00-00"));
    // A reading every 2 s; the transmitter runs at reduced power from 01:00 to 05:00, the VSWR
    // climbs in the afternoon rain, and the meter is lost for twenty minutes at 10:00.
    std::string text(LogLine::kHeader);
    text += "\r\n";
    for (int t = 0; t < 86400000; t += 2000) {
        const double hours = t / 3600000.0;
        MeasurementSample s;
        s.date = 20260305;
        s.timeMs = t;
        if (hours >= 10 && hours < 10 + 1.0 / 3) {
            s.status = meter::kNoMeter;
            text += LogLine::Format(s, {2026, 3, 5, t / 3600000, t / 60000 % 60, t / 1000 % 60, 0});
            continue;
        }
        s.status = meter::kSensorCodes[0];
        s.valid = 1;
        const double noise = std::sin(t * 0.37) * 0.5 + std::sin(t * 0.011) * 0.5;
        const double power = (hours >= 1 && hours < 5 ? 2500.0 : 5000.0) + 40.0 * noise;
        const double rain = hours > 14 && hours < 19 ? std::sin((hours - 14) / 5 * 3.14159) : 0;
        const double vswr = 1.18 + 0.25 * rain + 0.01 * noise;
        const double rho = (vswr - 1) / (vswr + 1);
        s.fwdW = s.cfwdW = static_cast<float>(power);
        s.rflW = s.crflW = static_cast<float>(power * rho * rho);
        s.fwdDbm = static_cast<float>(10 * std::log10(power * 1000));
        s.rflDbm = static_cast<float>(10 * std::log10(power * rho * rho * 1000));
        s.rho = static_cast<float>(rho);
        s.vswr = static_cast<float>(vswr);
        s.matchPct = static_cast<float>(100 * (1 - rho * rho));
        s.returnLoss = static_cast<float>(20 * std::log10(rho));
        text += LogLine::Format(s, {});
    }
    QFile log(base + QStringLiteral(".log"));
    CConfigLog dat;
    if (!log.open(QIODevice::WriteOnly) ||
        log.write(text.data(), static_cast<qint64>(text.size())) != qint64(text.size()) ||
        !dat.Open(base + QStringLiteral(".dat"), true)) {
        std::fputs("cannot write the recording\n", stderr);
        return 1;
    }
    log.close();
    dat.Close();
    AlarmEventsFile events;
    const qint64 midnight =
        QDateTime(QDate(2026, 3, 5), QTime(0, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
    if (!events.Open(base) || !events.Write(FeederLossChange{midnight, 1.5})) {
        std::fputs("cannot write the events file\n", stderr);
        return 1;
    }
    events.Close();
    PeriodReport report{RecordingClock(), 10000};
    report.SetBand(std::get<LicensedBand>(LicensedBand::Make(5000, 90, 105)));
    report.Run({dir.path()});
    // An A4 page in landscape at 96 dots per inch, as the PDF is drawn.
    QImage image(1123, 794, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ReportPdf::DrawPage(painter, report, 1);
    painter.end();
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("day.png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
