// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log stats --json against numpy on recordings with known distributions, gaps and
// stretches where the meter was lost. The readings go into the .log through the recorder's own
// line writer and, as plain text, into a file only the oracle reads.
#include "logtool/ToolRun.h"
#include "support/CaseName.h"
#include "support/RequireProgram.h"

#include "link/MeasurementSample.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimeZone>

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

constexpr qint64 kGapMs = 10000;

QString NumpyMissing() {
    const QString python = QStringLiteral(VOVAZE_DEBIAN_PYTHON3);
    const ToolRun run = RunProgram(python, {QStringLiteral("-c"), QStringLiteral("import numpy")});
    return run.code == 0 ? QString() : python + QStringLiteral(" with numpy");
}

std::string Text(float value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

// A shape of recording: how long each reading stands and what it reads.
struct Shape {
    const char* name;
    int samples;
    // The interval after sample i in ms, given its VSWR step k (0..31).
    qint64 (*interval)(int i, int k);
    // Whether sample i finds the meter lost.
    bool (*lost)(int i);
};

// Readings on a grid of sixteenths (exact in float and in the .log's decimals), skewed so the
// upper percentiles sit in a thin tail; the high ones stand longer, so time and count weights
// give different percentiles.
const Shape kShapes[] = {
    {"highValuesStandLongerWithAGapAndTheMeterLost", 4000,
     [](int i, int k) -> qint64 {
         if (i == 2500) {
             return 60000;  // a gap
         }
         return k > 12 ? 2500 : (i % 7 == 0 ? 1000 : 500);
     },
     [](int i) { return i >= 1500 && i < 1540; }},
    {"evenReadingsWithManyShortLosses", 3000, [](int, int) -> qint64 { return 500; },
     [](int i) { return i % 211 < 3; }},
};

class StatsOracle : public ::testing::TestWithParam<Shape> {};

TEST_P(StatsOracle, percentilesHistogramAndTimeAboveAgreeWithNumpy) {
    VOVAZE_SKIP_IF_MISSING(NumpyMissing(), "python3-numpy");
    const Shape& shape = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("rec.log"));
    const QString truth = dir.filePath(QStringLiteral("truth.csv"));
    std::string logText(LogLine::kHeader);
    logText += "\r\n";
    std::string truthText;
    const qint64 start =
        QDateTime(QDate(2008, 3, 5), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    qint64 t = start;
    std::uint64_t state = 12345;
    for (int i = 0; i < shape.samples; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto r = static_cast<int>(state >> 33);
        const int k = r % 8 + (r % 5 == 0 ? (r / 8) % 24 : 0);
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(t, QTimeZone::utc());
        MeasurementSample s;
        s.date = when.date().year() * 10000 + when.date().month() * 100 + when.date().day();
        s.timeMs = when.time().msecsSinceStartOfDay();
        const bool lost = shape.lost(i);
        s.status = lost ? -1 : 579;
        s.valid = lost ? 0 : 1;
        const auto step = static_cast<float>(k) / 16.0f;
        const std::array<float, 7> values{500.0f + static_cast<float>(r % 97) / 256.0f,  // fwd_W
                                          2.0f + step,                                   // rfl_W
                                          57.0f + static_cast<float>(r % 13) / 16.0f,    // fwd_dBm
                                          33.0f + step,                                  // rfl_dBm
                                          1.0f + step,                                   // vswr
                                          -(24.0f - step),  // return_loss_dB
                                          99.5f - step};    // match_pct
        if (!lost) {
            s.cfwdW = values[0];
            s.crflW = values[1];
            s.fwdDbm = values[2];
            s.rflDbm = values[3];
            s.vswr = values[4];
            s.returnLoss = values[5];
            s.matchPct = values[6];
        }
        logText += LogLine::Format(
            s, platform::LocalDateTime{when.date().year(), when.date().month(), when.date().day(),
                                       when.time().hour(), when.time().minute(),
                                       when.time().second(), when.time().msec()});
        truthText += std::to_string(t) + (lost ? ",0" : ",1");
        for (const float v : values) {
            truthText += "," + Text(v);
        }
        truthText += "\n";
        t += shape.interval(i, k);
    }
    const qint64 last = t - shape.interval(shape.samples - 1, 0);
    for (const auto& [path, text] : {std::pair{log, &logText}, std::pair{truth, &truthText}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text->data(), static_cast<qint64>(text->size())),
                  static_cast<qint64>(text->size()));
    }
    // The whole recording, and a range from inside one reading's time to inside another's.
    const std::pair<qint64, qint64> ranges[] = {{start, last},
                                                {start + 123'250, start + 1'401'750}};
    for (const auto& [from, to] : ranges) {
        const auto iso = [](qint64 ms) {
            return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
                .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        };
        const ToolRun stats =
            RunProgram(QStringLiteral(VOVAZE_LOG_TOOL),
                       {QStringLiteral("stats"), log, QStringLiteral("--json"),
                        QStringLiteral("--bars"), QStringLiteral("9"), QStringLiteral("--from"),
                        iso(from), QStringLiteral("--to"), iso(to)});
        ASSERT_EQ(stats.code, 0) << stats.err.toStdString();
        const QString json = dir.filePath(QStringLiteral("stats.json"));
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(stats.bytes), stats.bytes.size());
        file.close();
        const ToolRun oracle =
            RunProgram(QStringLiteral(VOVAZE_DEBIAN_PYTHON3),
                       {QStringLiteral(VOVAZE_STATS_ORACLE), truth, json, QString::number(kGapMs),
                        QString::number(from), QString::number(to)});
        EXPECT_EQ(oracle.code, 0) << "from " << from << " to " << to << "\n"
                                  << oracle.out.toStdString() << oracle.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StatsOracle, ::testing::ValuesIn(kShapes), CaseName());

}  // namespace
