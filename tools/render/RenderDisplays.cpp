// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-render-displays <outdir>: renders the readout panel, the sensor strip, the trend chart
// and the replay position bar in typical states to PNG files, without a screen.
#include "display/CReadoutPanel.h"
#include "display/CReplayProgressBar.h"
#include "display/CSensorInfoPanel.h"
#include "display/CTrendChart.h"
#include "link/PowerArithmetic.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <cmath>

namespace {

// Samples are 500 ms apart, starting 36,000,000 ms, which is ten hours, into the day. Both the raw
// and the corrected powers get the same values.
MeasurementSample Reading(int t, float fwd, float rfl, std::int32_t sensor = 579) {
    MeasurementSample s;
    s.date = 20240315;
    s.timeMs = 36000000 + t * 500;
    s.status = sensor;
    s.fwdW = s.cfwdW = fwd;
    s.rflW = s.crflW = rfl;
    // Watts to dBm: 12.5 W is 12,500 mW, and 10·log10(12500) ≈ 40.97 dBm.
    s.fwdDbm = static_cast<float>(10.0 * std::log10(static_cast<double>(fwd) * 1000.0));
    s.rflDbm = static_cast<float>(10.0 * std::log10(static_cast<double>(rfl) * 1000.0));
    // With fwd 12.5 and rfl 0.5, rho is √0.04 = 0.2, giving a 96% match, a VSWR of 1.2/0.8 = 1.5
    // and a return loss of about −13.98. Any fwd must be above rfl and nonzero for these to be
    // finite.
    const double rho = std::sqrt(static_cast<double>(rfl / fwd));
    s.rho = static_cast<float>(rho);
    s.matchPct = static_cast<float>((1.0 - rho * rho) * 100.0);
    s.vswr = static_cast<float>((1.0 + rho) / (1.0 - rho));
    s.returnLoss = static_cast<float>(20.0 * std::log10(rho));
    s.valid = 1;
    return s;
}

// `grab` paints the widget into a pixmap without showing it, which works under the offscreen
// platform.
bool Save(QWidget& widget, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen before QApplication exists, and only when the caller has not set one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // argc is checked after QApplication has taken out the Qt options it recognises, so those do
    // not count as arguments.
    if (argc != 2) {
        QTextStream(stderr) << "usage: vovaze-render-displays <outdir>\n";
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << argv[1] << "\n";
        return 1;
    }
    // `&=` lets every capture run even after one fails; the exit code is 1 if any failed.
    bool ok = true;

    MeterConfig config;
    config.features = 579;
    config.fwdFullScale = 50;
    config.rflFullScale = 5;
    config.measType = 1;
    config.offset = 0;
    PowerArithmetic arithmetic;
    arithmetic.SetConfig(config);

    {
        CReadoutPanel readout;
        // The first capture is taken before any configuration or sample reaches the panel.
        readout.SetArithmetic(&arithmetic, false);
        readout.CreateBackBuffer();
        ok &= Save(readout, dir, QStringLiteral("readout-no-meter"));
        readout.SetConfig(config);
        readout.SetSensorType(579);
        readout.SetSample(Reading(0, 12.5f, 0.5f));
        ok &= Save(readout, dir, QStringLiteral("readout-7310"));
        // A copy, so the strip and chart below still get the unchanged `config`.
        MeterConfig peak = config;
        peak.measType = 2;
        peak.features = 707;
        readout.SetConfig(peak);
        readout.SetFwdCode(6);
        readout.SetRflCode(6);
        readout.SetLogging(true);
        readout.SetSample(Reading(0, 62.0f, 2.0f, 707));
        ok &= Save(readout, dir, QStringLiteral("readout-7310b-peak-logging"));
    }
    {
        CSensorInfoPanel strip;
        strip.CreateBackBuffer();
        strip.SetConfig(config);
        strip.SetSensorType(579);
        ok &= Save(strip, dir, QStringLiteral("sensor-strip-7310"));
        MeterConfig single = config;
        single.features = 581;
        strip.SetConfig(single);
        strip.SetSensorType(581);
        ok &= Save(strip, dir, QStringLiteral("sensor-strip-7311"));
    }
    {
        CTrendChart chart;
        chart.Reset();
        chart.CreateBackBuffer();
        chart.SetScaleSource(3);
        chart.SetShowReflected(true);
        chart.SetPlot(1);
        for (int t = 0; t < 60; ++t) {
            // Over 60 samples the forward power swings between 22 and 38 W and the reflected
            // between 0.6 and 1.4 W.
            const float fwd = 30.0f + 8.0f * static_cast<float>(std::sin(t * 0.2));
            const float rfl = 1.0f + 0.4f * static_cast<float>(std::cos(t * 0.35));
            chart.AddSample(Reading(t, fwd, rfl), true);
        }
        ok &= Save(chart, dir, QStringLiteral("chart-power-auto"));
        // The same 60 samples are re-plotted; only the plot and scale settings change between
        // captures.
        chart.SetPlot(7);
        ok &= Save(chart, dir, QStringLiteral("chart-vswr-auto"));
        chart.SetScaleSource(1);
        chart.SetPlot(9);
        ok &= Save(chart, dir, QStringLiteral("chart-match-default"));
    }
    {
        QWidget toolbar;
        toolbar.resize(430, 21);
        // The bar sits in a 430×21 parent, but only the bar itself is grabbed.
        CReplayProgressBar bar(&toolbar);
        bar.setGeometry(0, 0, 430, 21);
        bar.setRange(0, 999);
        // The position is 400 of a 0..999 range.
        bar.setValue(400);
        ok &= Save(bar, dir, QStringLiteral("replay-position"));
    }
    return ok ? 0 : 1;
}
