// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/EventWait.h"
#include "support/FullReading.h"

#include "alarms/AlarmTypes.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace recorder_test {

// 12.5 W forward, 0.5 W reflected: rho 0.2, VSWR 1.5, match 96 %, return loss -13.98 dB.
inline MeasurementSample Reading(std::int32_t sensor = meter::kSensor7310, float forward = 12.5F) {
    MeasurementSample s = testsupport::FullReading(sensor, forward);
    s.date = 20261213;
    s.timeMs = 21600000;
    return s;
}

// An alarm as the recorder hands it to its service; the service names it as the program does.
inline AlarmTransition Alarm(AlarmQuantity quantity, AlarmLevel level, AlarmState state,
                             double value, double limit, qint64 timeMs) {
    return {timeMs, quantity, level, state, value, limit};
}

inline MeterConfig Configuration(std::int32_t sensor = meter::kSensor7310) {
    MeterConfig c;
    c.date = 20261213;
    c.timeMs = 21599000;
    c.measType = meter::mode::kAverage;
    c.fwdFullScale = 100.0F;
    c.rflFullScale = 10.0F;
    c.fwdRflRatio = 10.0F;
    c.features = sensor;
    c.dynRange = 30.0F;
    return c;
}

// --------------------------------------------------------------------------- the program

// Generous: a recorder program under the sanitizers on a loaded machine; it only ends a wait.
inline constexpr int kLongWaitMs = 90000;

struct Reply {
    int status = 0;
    QByteArray body;
};

// `url` asked by a real curl: the status and the body.
inline Reply Curl(const QString& url, QStringList arguments = {}) {
    QProcess curl;
    arguments << QStringLiteral("-sS") << QStringLiteral("-o") << QStringLiteral("-")
              << QStringLiteral("-w") << QStringLiteral("\n%{http_code}")
              << QStringLiteral("--max-time") << QStringLiteral("30") << url;
    curl.start(QStringLiteral("curl"), arguments);
    EXPECT_TRUE(curl.waitForStarted(kPatienceMs));
    EXPECT_TRUE(WaitUntil([&] { return curl.state() == QProcess::NotRunning; }, 60000));
    const QByteArray output = curl.readAllStandardOutput();
    const qsizetype split = output.lastIndexOf('\n');
    return Reply{output.mid(split + 1).toInt(), output.left(split)};
}

// A value of one sample line of the exposition, without labels; NaN when absent.
inline double Metric(const QByteArray& metrics, const QByteArray& name) {
    for (const QByteArray& line : metrics.split('\n')) {
        if (line.startsWith(name + ' ')) {
            return line.mid(name.size() + 1).toDouble();
        }
    }
    return std::nan("");
}

// After its meter has ended: waits until the recorder, asked through `metrics`, has seen it go,
// so that no reading arrives from then on. Returns how many readings it received.
inline double ReceivedOnceTheMeterIsGone(const std::function<QByteArray()>& metrics, int waitMs) {
    QByteArray text;
    EXPECT_TRUE(WaitUntil(
        [&] {
            text = metrics();
            return Metric(text, "vovaze_meter_up") == 0 ||
                   Metric(text, "vovaze_device_losses_total") >= 1;
        },
        waitMs))
        << text.constData();
    return Metric(text, "vovaze_samples_received_total");
}

// The recorder program in a temporary home (configuration, data, and the recordings in "logs"),
// with every reading kept and HTTP on a free loopback port.
class RecorderHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_logs = m_home.filePath(QStringLiteral("logs"));
    }

    // Starts `program` as the recorder into this home, its clock starting at `testClock` when
    // given, and waits until it listens. Returns its address ("http://host:port"), empty when it
    // never listened; what it said is added to `output`.
    QString StartRecorderIn(QProcess& process, QByteArray& output, const QString& program,
                            QStringList arguments, const QString& testClock = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("d")));
        if (!testClock.isEmpty()) {
            environment.insert(QStringLiteral("VOVAZE_RECORDER_TEST_CLOCK"), testClock);
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        arguments << QStringLiteral("--logs") << m_logs << QStringLiteral("--listen")
                  << QStringLiteral("127.0.0.1:0") << QStringLiteral("--interval")
                  << QStringLiteral("0");
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(kPatienceMs)) << program.toStdString();
        const QRegularExpression listening(QStringLiteral("listening: (http://[^/]+)/\n"));
        QRegularExpressionMatch match;
        EXPECT_TRUE(WaitUntil(
            [&] {
                output += process.readAllStandardOutput();
                match = listening.match(QString::fromUtf8(output));
                return match.hasMatch() || process.state() == QProcess::NotRunning;
            },
            kLongWaitMs));
        EXPECT_TRUE(match.hasMatch()) << output.constData();
        return match.captured(1);
    }

    QTemporaryDir m_home;
    QString m_logs;
};

}  // namespace recorder_test
