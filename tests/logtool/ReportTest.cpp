// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log report run as the program it is, over a folder of daily recordings written here,
// against an oracle that computes the same figures from the files' text.
#include "logtool/ReportFigures.h"
#include "logtool/ToolRun.h"
#include "support/RecordingFixture.h"
#include "support/RequireProgram.h"

#include "alarms/AlarmEventsFile.h"
#include "link/MeterCodes.h"
#include "recording/CConfigLog.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

// A zone that changes to summer time inside the recordings: 29 March 2026 has 23 hours.
const QString kZone = QStringLiteral("Europe/Berlin");
// Spacing of every recording written here: 12 lines a minute, so 10:00:00 to 10:01:00 inclusive
// gives 13 lines, which GoodRecording relies on.
constexpr qint64 kStepMs = 5000;

// Numbers must not follow the locale: the programs run under a comma-decimal one.
ToolRun Start(const QString& program, const QStringList& arguments) {
    // Every program run here gets the same zone and locale: the report tool, the interpreter, the
    // poppler tools and mkfifo. The report's local times therefore follow kZone, and its numbers
    // are written under a comma-decimal locale.
    return RunProgram(program, arguments, {kZone, QStringLiteral("de_DE.UTF-8"), 240000});
}

// Runs the tool's report subcommand. Callers put the folder or file first and the options after
// it, e.g. Report({folder, "--format", "json"}).
ToolRun Report(const QStringList& arguments) {
    return Start(QStringLiteral(VOVAZE_LOG_TOOL),
                 QStringList{QStringLiteral("report")} + arguments);
}

// Returns the epoch ms of a wall-clock time in kZone. Local(2026,3,29,0,0) and
// Local(2026,3,30,0,0) lie 23 h apart because of the change to summer time, while 28 and 29 March
// lie 24 h apart.
qint64 Local(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(kZone.toLatin1()))
        .toMSecsSinceEpoch();
}

// What is written at a time of a recording.
enum class Line { Reading, NoMeter, NoSensor, Nothing };

// A recording of lines every 5 s from `first` to `last`, in the zone's local time, with readings
// that vary from line to line, its .dat and, when given, its events file.
class RecordingWriter {
public:
    // Both ends are inclusive epoch times; lines fall on first, first + 5 s, and so on up to last.
    RecordingWriter(const QString& base, qint64 first, qint64 last)
        : m_base(base), m_first(first), m_last(last) {}

    // Decides, for each epoch time, what kind of line is written; by default every line is a
    // reading. Tests replace it to drop lines or to mark the meter or the sensor as missing.
    std::function<Line(qint64)> what = [](qint64) { return Line::Reading; };
    // Changes a reading's values after they are made.
    std::function<void(MeasurementSample&, qint64)> adjust;
    // Appended to the .dat in this order; an empty list still leaves a .dat file.
    std::vector<MeterConfig> configs;
    // Events and losses are the only content of the events file; when both lists are empty, no
    // events file is written.
    std::vector<AlarmTransition> events;
    std::vector<FeederLossChange> losses;  // noted in the events file too

    // Steps through epoch time, not wall-clock time. Across the change to summer time no 02:00 to
    // 03:00 local lines appear, and the lines jump from 01:59:55 to 03:00:00. Each line is stamped
    // with the local date and time of t.
    QByteArray LogText() const {
        QByteArray text = QByteArray(LogLine::kHeader.data(), LogLine::kHeader.size()) + "\r\n";
        const QTimeZone zone(kZone.toLatin1());
        for (qint64 t = m_first; t <= m_last; t += kStepMs) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(t, zone);
            const QDate d = local.date();
            // The date is packed as yyyymmdd, e.g. 28 March 2026 gives 20260328, the same form
            // ConfigAt uses.
            const std::int32_t date = d.year() * 10000 + d.month() * 100 + d.day();
            const auto timeMs = static_cast<std::int32_t>(local.time().msecsSinceStartOfDay());
            const Line kind = what(t);
            // A skipped time leaves no line at all, so the report sees a gap between the readings
            // around it.
            if (kind == Line::Nothing) {
                continue;
            }
            MeasurementSample s;
            if (kind == Line::Reading) {
                // The index comes from the epoch time, so a given instant gets the same values in
                // any recording while neighbouring lines differ.
                const auto i = static_cast<std::uint32_t>(t / kStepMs);
                // The product wraps modulo 2^32 and the shift keeps its top 10 bits, hence 0 to
                // 1023.
                const std::uint32_t noise = (i * 2654435761u) >> 22;  // 0 .. 1023
                // A slow swing between -1 and 1: at 0.003 rad per step, one cycle takes about 2094
                // lines, close to 3 hours.
                const float wobble = static_cast<float>(std::sin(static_cast<double>(i) * 0.003));
                s = recording::MakeSample(0, date, timeMs);
                // Forward power stays between 80 W (wobble -1, noise 0) and 130.23 W (wobble 1,
                // noise 1023).
                s.fwdW = 100.0f + 20.0f * wobble + static_cast<float>(noise) * 0.01f;
                // cfwdW and crflW are set 2 % above fwdW and rflW; the figure tests overwrite
                // cfwdW through adjust.
                s.cfwdW = s.fwdW * 1.02f;
                s.fwdDbm = 50.0f + wobble;
                s.rflW = 1.0f + static_cast<float>(noise) * 0.001f;
                s.crflW = s.rflW * 1.02f;
                s.rflDbm = 30.0f + wobble * 0.5f;
                s.matchPct = 99.0f - static_cast<float>(noise) * 0.001f;
                s.rho = 0.1f + static_cast<float>(noise) * 0.0001f;
                s.vswr = 1.1f + static_cast<float>(noise) * 0.0005f;
                s.returnLoss = -20.0f + wobble;
                // Runs after every field is filled, so a test's setting wins over the generated
                // value.
                if (adjust) {
                    adjust(s, t);
                }
            } else {
                // A status-only line: valid is 0 and the measured fields keep MeasurementSample's
                // defaults.
                s.status = kind == Line::NoMeter ? meter::kNoMeter : meter::kNoSensor;
                s.valid = 0;
            }
            // The timestamp is passed apart from the sample and is built from the same local time
            // as date and timeMs.
            text += QByteArray::fromStdString(LogLine::Format(
                s, platform::LocalDateTime{d.year(), d.month(), d.day(), local.time().hour(),
                                           local.time().minute(), local.time().second(),
                                           local.time().msec()}));
        }
        return text;
    }

    // Writes the .log, then the .dat, then the events file at the path AlarmEventsFile gives for
    // this base, but only when events or losses are set. A failing ASSERT_TRUE returns from Write
    // at once, so the later files are not written.
    void Write() const {
        ASSERT_TRUE(recording::WriteBytes(m_base + QStringLiteral(".log"), LogText()));
        CConfigLog dat;
        ASSERT_TRUE(dat.Open(m_base + QStringLiteral(".dat"), true));
        for (const MeterConfig& c : configs) {
            ASSERT_TRUE(dat.Append(c));
        }
        dat.Close();
        if (!events.empty() || !losses.empty()) {
            QByteArray text = AlarmEventsFile::Header().toUtf8() + "\n";
            // Feeder losses go first, then the alarm transitions, one per line after the header.
            for (const FeederLossChange& loss : losses) {
                text += AlarmEventsFile::FeederLossLine(loss).toUtf8() + "\n";
            }
            for (const AlarmTransition& t : events) {
                text += AlarmEventsFile::Line(t).toUtf8() + "\n";
            }
            ASSERT_TRUE(recording::WriteBytes(AlarmEventsFile::PathFor(m_base), text));
        }
    }

private:
    QString m_base;
    qint64 m_first;
    qint64 m_last;
};

// Builds a configuration stamped with t's local date (yyyymmdd) and its ms since local midnight,
// then sets the given offset on it.
MeterConfig ConfigAt(qint64 t, float offset, float fullScale) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(t, QTimeZone(kZone.toLatin1()));
    const QDate d = local.date();
    MeterConfig c = recording::MakeConfig(d.year() * 10000 + d.month() * 100 + d.day(),
                                          local.time().msecsSinceStartOfDay(), 579, fullScale);
    c.offset = offset;
    return c;
}

// Builds a transition at epoch time t; any field not set here keeps AlarmTransition's default.
AlarmTransition Event(qint64 t, AlarmQuantity q, AlarmLevel level, AlarmState state) {
    AlarmTransition e;
    e.timeMs = t;
    e.quantity = q;
    e.level = level;
    e.state = state;
    return e;
}

// Three daily files the way a recorder leaves them: a stop of the recorder, the meter lost, no
// sensor, the change to summer time, a gap across midnight, alarms that stand over midnight,
// configuration changes, and feeder losses noted: 1.5 dB changed to 3 dB in the first file's
// afternoon, 1.5 dB in the second, none in the third.
void WriteStation(const QDir& dir) {
    using Q = AlarmQuantity;
    using S = AlarmState;
    // The whole of 28 March: 17280 lines at 5 s.
    RecordingWriter day1(dir.filePath(QStringLiteral("2026-03-28 00-00-00")),
                         Local(2026, 3, 28, 0, 0), Local(2026, 3, 28, 23, 59, 55));
    day1.what = [](qint64 t) {
        // The strict bounds keep the 10:00:00 and 10:05:00 lines and drop the 59 lines between
        // them, a 5-minute stop.
        if (t > Local(2026, 3, 28, 10, 0) && t < Local(2026, 3, 28, 10, 5)) {
            return Line::Nothing;
        }
        // NoMeter from 14:00:00 to 14:01:55 is 24 lines, which gives the 120 s of meter_lost_s
        // checked later.
        if (t >= Local(2026, 3, 28, 14, 0) && t < Local(2026, 3, 28, 14, 2)) {
            return Line::NoMeter;
        }
        return Line::Reading;
    };
    // The noon entry changes the offset from -1.5 dB to -2.0 dB, the period's first configuration
    // change.
    day1.configs = {ConfigAt(Local(2026, 3, 28, 0, 0), -1.5f, 100.0f),
                    ConfigAt(Local(2026, 3, 28, 12, 0), -2.0f, 100.0f)};
    // Three alarms. VSWR high runs from 09:00 to 09:30 and is acknowledged at 09:10. Meter lost is
    // raised 5 s into the lost meter and cleared at 14:02. Forward low is raised at 23:50 and is
    // still active when the file ends.
    day1.events = {
        Event(Local(2026, 3, 28, 9, 0), Q::VswrHigh, AlarmLevel::Warning, S::ActiveUnacknowledged),
        Event(Local(2026, 3, 28, 9, 10), Q::VswrHigh, AlarmLevel::Warning, S::ActiveAcknowledged),
        Event(Local(2026, 3, 28, 9, 30), Q::VswrHigh, AlarmLevel::None, S::Normal),
        Event(Local(2026, 3, 28, 14, 0, 5), Q::MeterLost, AlarmLevel::Critical,
              S::ActiveUnacknowledged),
        Event(Local(2026, 3, 28, 14, 2), Q::MeterLost, AlarmLevel::Critical,
              S::ClearedUnacknowledged),
        Event(Local(2026, 3, 28, 14, 5), Q::MeterLost, AlarmLevel::None, S::Normal),
        Event(Local(2026, 3, 28, 23, 50), Q::ForwardLow, AlarmLevel::Warning,
              S::ActiveUnacknowledged)};
    // 1.5 dB is noted from 00:00:01 and 3 dB from 15:00, giving the 1.5 to 3 dB range the PDF
    // prints for the period.
    day1.losses = {{Local(2026, 3, 28, 0, 0, 1), 1.5}, {Local(2026, 3, 28, 15, 0), 3.0}};
    day1.Write();

    // The 23-hour day ends at 23:58:00. The next file begins at 00:02 on 30 March, so a 4-minute
    // gap crosses midnight and touches both days.
    RecordingWriter day2(dir.filePath(QStringLiteral("2026-03-29 00-00-00")),
                         Local(2026, 3, 29, 0, 0), Local(2026, 3, 29, 23, 58));
    day2.what = [](qint64 t) {
        // 12 NoSensor lines, 06:00:00 to 06:00:55, give the 60 s of no_sensor_s checked later.
        return t >= Local(2026, 3, 29, 6, 0) && t < Local(2026, 3, 29, 6, 1) ? Line::NoSensor
                                                                             : Line::Reading;
    };
    day2.configs = {ConfigAt(Local(2026, 3, 29, 0, 0), -2.0f, 100.0f)};
    // Forward low is noted active again at 00:00 and cleared at 00:20, so 1200 s of it fall on
    // this day. Reflected high runs from 03:30 to 05:00 with an acknowledgement at 04:00, all
    // after the clocks have gone forward.
    day2.events = {Event(Local(2026, 3, 29, 0, 0), Q::ForwardLow, AlarmLevel::Warning,
                         S::ActiveUnacknowledged),
                   Event(Local(2026, 3, 29, 0, 20), Q::ForwardLow, AlarmLevel::None, S::Normal),
                   Event(Local(2026, 3, 29, 3, 30), Q::ReflectedHigh, AlarmLevel::Critical,
                         S::ActiveUnacknowledged),
                   Event(Local(2026, 3, 29, 4, 0), Q::ReflectedHigh, AlarmLevel::Critical,
                         S::ActiveAcknowledged),
                   Event(Local(2026, 3, 29, 5, 0), Q::ReflectedHigh, AlarmLevel::None, S::Normal)};
    // A single noted loss covers the whole day.
    day2.losses = {{Local(2026, 3, 29, 0, 0), 1.5}};
    day2.Write();

    // Begun late, after a gap across midnight; no events file.
    RecordingWriter day3(dir.filePath(QStringLiteral("2026-03-30 00-02-00")),
                         Local(2026, 3, 30, 0, 2), Local(2026, 3, 30, 12, 0));
    // The first entry repeats the second file's settings, which counts as no change. The 08:00
    // entry raises the full scale from 100 W to 200 W, the period's second change.
    day3.configs = {ConfigAt(Local(2026, 3, 30, 0, 2), -2.0f, 100.0f),
                    ConfigAt(Local(2026, 3, 30, 8, 0), -2.0f, 200.0f)};
    // No events or losses are set, so this recording gets no events file.
    day3.Write();
}

using report_figures::Flat;

// Returns empty when the interpreter imports numpy with exit code 0; otherwise it returns text
// naming what is missing, for the skip message.
QString NumpyMissing() {
    const QString python = QStringLiteral(VOVAZE_DEBIAN_PYTHON3);
    const ToolRun run = Start(python, {QStringLiteral("-c"), QStringLiteral("import numpy")});
    return run.code == 0 ? QString() : python + QStringLiteral(" with numpy");
}

using report_figures::ExpectSame;
using report_figures::FromCsv;

// The oracle's figures: for "period" and each day, the CSV's columns.
Flat Oracle(const QString& folder, const QStringList& arguments) {
    // Uses the same zone, locale and third setting as Start, so the oracle and the tool read the
    // recordings' local times alike.
    return report_figures::Oracle(QStringLiteral(VOVAZE_REPORT_ORACLE), folder,
                                  {kZone, QStringLiteral("de_DE.UTF-8"), 240000}, arguments);
}

// QJsonDocument::fromJson yields a null document on a parse error, and its object() is then empty.
Flat FromJson(const QByteArray& text) {
    return report_figures::FromJson(QJsonDocument::fromJson(text).object());
}

// Each test gets a fresh temporary directory, removed together with the fixture, that holds the
// three-day station folder.
class StationReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("station"));
        // The recordings go into a subfolder, which leaves the temporary directory's top level
        // free for outputs such as report.pdf and the rendered page.
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteStation(QDir(folder));
    }
    QTemporaryDir dir;
    QString folder;
};

// Each case runs the oracle first, then the tool twice, as CSV and as JSON, and compares both
// outputs with the oracle's figures.
TEST_F(StationReport, csvAndJsonAgreeWithTheOracleOverTheWholePeriodAndARange) {
    // Skips the whole test, not single cases, when numpy cannot be imported.
    VOVAZE_SKIP_IF_MISSING(NumpyMissing(), "python3-numpy");
    struct Case {
        const char* name;
        QStringList options;
        QStringList oracleArguments;
    };
    // With 100 W licensed, the band edges become 92.5 W and 107 W instead of the 90 % to 105 %
    // that the PDF test gets without --band.
    const QStringList band{QStringLiteral("--licensed-power"), QStringLiteral("100"),
                           QStringLiteral("--band"), QStringLiteral("92.5,107")};
    // A given loss applies to every reading: over the losses the first two files noted and over
    // the third file, which noted none.
    const QStringList loss{QStringLiteral("--feeder-loss"), QStringLiteral("2.5")};
    // In the range case the tool gets local text and the oracle gets epoch ms for the same
    // instants. --from has no offset, so it is read as kZone time (+01:00), halfway between the
    // 12:00:00 and 12:00:05 lines. --to names 04:30 in summer time (+02:00).
    const std::vector<Case> cases{
        {"whole period", {}, {}},
        // From the middle of the first day, across the meter lost, over midnight into the day of
        // the change to summer time, and cut in its morning.
        {"range",
         {QStringLiteral("--from"), QStringLiteral("2026-03-28T12:00:02.500"),
          QStringLiteral("--to"), QStringLiteral("2026-03-29T04:30:00+02:00")},
         {QString::number(Local(2026, 3, 28, 12, 0, 2) + 500),
          QString::number(Local(2026, 3, 29, 4, 30))}},
        // Excursions across midnight, the meter lost, no sensor and gaps.
        {"licensed band", band, band},
        // Over the noted losses, and over the third file that noted none.
        {"feeder loss given", loss, loss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The oracle runs first; an empty result stops the case before the tool's output is
        // compared with nothing.
        const Flat oracle = Oracle(folder, c.oracleArguments);
        ASSERT_FALSE(oracle.empty());
        const ToolRun csv = Report(QStringList{folder} + c.options);
        // Expects exit code 0 and, below, an empty stderr, because this station holds no damaged
        // or foreign files.
        ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
        EXPECT_TRUE(csv.err.isEmpty()) << csv.err.toStdString();
        ExpectSame(FromCsv(csv.bytes), oracle, "csv");
        // The JSON run takes the same options as the CSV run; its stderr is not checked.
        const ToolRun json = Report(
            QStringList{folder, QStringLiteral("--format"), QStringLiteral("json")} + c.options);
        ASSERT_EQ(json.code, 0) << json.err.toStdString();
        ExpectSame(FromJson(json.bytes), oracle, "json");
    }
}

// Checks known figures of the station directly, against numbers worked out from WriteStation.
TEST_F(StationReport, figuresTellTheStationsDayWithoutTheOracle) {
    const ToolRun run = Report({folder, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const Flat flat = FromJson(run.bytes);
    // One entry for the period and one for each of 28, 29 and 30 March.
    ASSERT_EQ(flat.size(), 4u);
    // The day of the change to summer time is 23 hours, all but the minute without a sensor and
    // the 2 minutes of the gap before midnight; its readings run on through 02:00.
    const auto& day2 = flat.at(QStringLiteral("2026-03-29"));
    // 23 * 3600 = 82800 s is the day's length in epoch time; the 120 s are the two minutes from
    // 23:58 to midnight.
    EXPECT_DOUBLE_EQ(day2.at(QStringLiteral("covered_s")).toDouble(), 23 * 3600.0 - 65 - 120);
    EXPECT_DOUBLE_EQ(day2.at(QStringLiteral("no_sensor_s")).toDouble(), 60.0);
    // This day holds the minute without a sensor and the gap into the next file.
    EXPECT_DOUBLE_EQ(day2.at(QStringLiteral("gaps")).toDouble(), 2.0);
    // The gap across midnight counts in each day it touches, once in the period: the stop at
    // 10:00, the meter lost, no sensor and that gap.
    const auto& period = flat.at(QStringLiteral("period"));
    EXPECT_DOUBLE_EQ(period.at(QStringLiteral("gaps")).toDouble(), 4.0);
    // 24 NoMeter lines of 5 s each.
    EXPECT_DOUBLE_EQ(period.at(QStringLiteral("meter_lost_s")).toDouble(), 120.0);
    // The warning standing at midnight: 10 minutes on the first day, 20 on the next.
    EXPECT_DOUBLE_EQ(flat.at(QStringLiteral("2026-03-28"))
                         .at(QStringLiteral("alarm_forward_low_active_unacknowledged_s"))
                         .toDouble(),
                     600.0 - 5.0);
    // On 28 March the warning runs from 23:50:00 to the file's last line at 23:59:55, the 595 s
    // checked just above. On 29 March it runs from 00:00 to 00:20, which is 1200 s.
    EXPECT_DOUBLE_EQ(
        day2.at(QStringLiteral("alarm_forward_low_active_unacknowledged_s")).toDouble(), 1200.0);
    // A new offset on the first day, a new full scale on the third; the same settings in the
    // second day's file are no change.
    EXPECT_DOUBLE_EQ(period.at(QStringLiteral("config_changes")).toDouble(), 2.0);
    // The list: the configuration in force at the start, then each change with what changed.
    const QJsonArray configs = QJsonDocument::fromJson(run.bytes)
                                   .object()
                                   .value(QStringLiteral("configurations"))
                                   .toArray();
    // The first entry is the configuration in force at the start, and two changes follow it; the
    // repeat in the second file adds no entry.
    ASSERT_EQ(configs.size(), 3);
    struct Expected {
        const char* time;
        bool change;
        double offset;
        double fullScale;
    };
    // The offsets follow the zone: +01:00 on 28 March, before the change, and +02:00 on 30 March,
    // after it.
    const Expected expected[] = {{"2026-03-28T00:00:00.000+01:00", false, -1.5, 100},
                                 {"2026-03-28T12:00:00.000+01:00", true, -2.0, 100},
                                 {"2026-03-30T08:00:00.000+02:00", true, -2.0, 200}};
    for (qsizetype i = 0; i < configs.size(); ++i) {
        const QJsonObject c = configs[i].toObject();
        const Expected& e = expected[i];
        EXPECT_EQ(c.value(QStringLiteral("time")).toString(), QString::fromLatin1(e.time));
        EXPECT_EQ(c.value(QStringLiteral("change")).toBool(), e.change) << i;
        EXPECT_DOUBLE_EQ(c.value(QStringLiteral("offset_dB")).toDouble(), e.offset) << i;
        EXPECT_DOUBLE_EQ(c.value(QStringLiteral("fwd_full_scale_W")).toDouble(), e.fullScale) << i;
        EXPECT_EQ(c.value(QStringLiteral("setup")).toInt(), 4) << i;
    }
}

// A summary page plus one page per day makes the 4 pages pdfinfo must report.
TEST_F(StationReport, pdfHasASummaryAndAGreyPlotPerDay) {
    VOVAZE_SKIP_IF_MISSING(testsupport::MissingPrograms({"pdftotext", "pdftoppm", "pdfinfo"}),
                           "poppler-utils");
    // The PDF is written inside the temporary directory but outside the station folder it reports
    // on.
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const ToolRun run = Report({folder, QStringLiteral("--format"), QStringLiteral("pdf"),
                                QStringLiteral("--output"), pdf, QStringLiteral("--licensed-power"),
                                QStringLiteral("100")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const ToolRun info = Start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))))
        << info.out.toStdString();
    // -layout keeps the columns of a line together, so multi-word phrases such as the band
    // sentence can be matched; "-" sends the text to stdout.
    const ToolRun text =
        Start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString words = text.out;
    // "1.5 to 3 dB" is the range of losses the station's events files noted. The band sentence
    // carries the 90 W and 105 W edges derived from 100 W licensed.
    for (const char* expected :
         {"Power meter report", "Period: 2026-03-28T00:00:00.000+01:00 to", "3 recordings, 3 days",
          "forward power (W)", "Day 2026-03-28", "Day 2026-03-29", "Day 2026-03-30",
          "Forward power (W)", "VSWR", "local time (hours of 2026-03-29)",
          "minimum to maximum per 5 minutes", "mean per 5 minutes",
          // The conventions, the percentiles, the band and the antenna.
          "Mean: over the readings, each once", "Percentiles p1 to p99: over the time", "p95",
          "Licensed band 100 W, 90 % to 105 % (90 W to 105 W): below",
          "Longest excursion: ", "licensed band edges (90 W, 105 W)", "antenna return loss (dB)",
          "Antenna values: through a feeder loss of 1.5 to 3 dB (as the recordings noted it)"}) {
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected;
    }
    // The second day's page drawn: only greys, and the band of its readings among them.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // Page 3 is the second day, after the summary and the first day. 40 dpi keeps the image small,
    // and -singlefile names it prefix.ppm with no page number.
    const ToolRun ppm = Start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("3"),
         QStringLiteral("-l"), QStringLiteral("3"), QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_EQ(ppm.code, 0) << ppm.err.toStdString();
    QFile image(prefix + QStringLiteral(".ppm"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    // "P6\n<w> <h>\n255\n" then RGB.
    const QList<QByteArray> head = bytes.left(64).split('\n');
    ASSERT_EQ(head.value(0), QByteArray("P6"));
    // The pixel bytes are the file size minus the three header lines and their three newlines; for
    // "P6\n200 300\n255\n" that is 2 + 7 + 3 + 3 = 15 bytes.
    const qsizetype pixels = bytes.size() - (head[0].size() + head[1].size() + head[2].size() + 3);
    const char* rgb = bytes.constData() + (bytes.size() - pixels);
    qsizetype coloured = 0;
    qsizetype band = 0;
    // The test i + 2 < pixels stops at the last whole RGB triple.
    for (qsizetype i = 0; i + 2 < pixels; i += 3) {
        const int r = static_cast<unsigned char>(rgb[i]);
        const int g = static_cast<unsigned char>(rgb[i + 1]);
        const int b = static_cast<unsigned char>(rgb[i + 2]);
        // A pixel counts as coloured when any two neighbouring channels differ by more than 8.
        coloured += (std::abs(r - g) > 8 || std::abs(g - b) > 8) ? 1 : 0;
        // The readings' band must be an exact grey with a level from 171 to 209.
        band += (r > 170 && r < 210 && r == g && g == b) ? 1 : 0;
    }
    EXPECT_EQ(coloured, 0);
    // pixels / 3 is the pixel count, so more than 2 % of the page must be that grey.
    EXPECT_GT(band, pixels / 3 / 50) << "the band of readings is missing";
}

// One folder case: how to spoil a folder that already holds GoodRecording, which file the tool
// must name, a phrase its message must contain, and how many readings the period must still count.
struct BadFolder {
    const char* name;
    std::function<void(const QDir&)> make;
    const char* problemFile;  // the file named
    const char* problem;      // in its text
    double readings;          // reported on still
};

// A good recording of 1 minute (13 readings) is in each folder.
void GoodRecording(const QDir& dir) {
    // 10:00:00 to 10:01:00 inclusive at 5 s gives 13 readings.
    RecordingWriter good(dir.filePath(QStringLiteral("2026-03-28 10-00-00")),
                         Local(2026, 3, 28, 10, 0), Local(2026, 3, 28, 10, 1));
    good.configs = {ConfigAt(Local(2026, 3, 28, 10, 0), -1.5f, 100.0f)};
    good.Write();
}

// The expected readings are 13 when the bad file adds none. The torn file adds 3 (16). The clock
// ahead adds its 11:00 line and the far line (15). The .dat case adds its 12:00:00 and 12:00:05
// lines (15). The overlapping copy adds none, so it is left out whole.
const std::vector<BadFolder> kBadFolders{
    {"a file that is no recording",
     [](const QDir& dir) {
         ASSERT_TRUE(recording::WriteBytes(dir.filePath(QStringLiteral("notes.txt")), "hello\n"));
     },
     "notes.txt", "not a recording", 13},
    {"a .log that is no recording",
     [](const QDir& dir) {
         // Eight bytes that do not begin with the recording header, under a .log name.
         ASSERT_TRUE(recording::WriteBytes(dir.filePath(QStringLiteral("photo.log")),
                                           QByteArray("\x89PNG\r\n\x1a\n", 8)));
     },
     "photo.log", "not the recording header", 13},
    {"a torn last line",
     [](const QDir& dir) {
         RecordingWriter torn(dir.filePath(QStringLiteral("2026-03-28 11-00-00")),
                              Local(2026, 3, 28, 11, 0), Local(2026, 3, 28, 11, 0, 10));
         torn.configs = {ConfigAt(Local(2026, 3, 28, 11, 0), -1.5f, 100.0f)};
         torn.Write();
         QFile log(dir.filePath(QStringLiteral("2026-03-28 11-00-00.log")));
         ASSERT_TRUE(log.open(QIODevice::Append));
         // Written with no line end, so this fragment is the torn last line and not a reading.
         log.write("2026-03-28, 11:00:15.000, 7");
     },
     "2026-03-28 11-00-00.log", "line 5: last line cut short", 16},
    {"overlapping recordings",
     [](const QDir& dir) {
         // Starts 30 s into GoodRecording's minute and runs a minute past it, under the name copy
         // rather than a date and time.
         RecordingWriter again(dir.filePath(QStringLiteral("copy")), Local(2026, 3, 28, 10, 0, 30),
                               Local(2026, 3, 28, 10, 2));
         again.configs = {ConfigAt(Local(2026, 3, 28, 10, 0), -1.5f, 100.0f)};
         again.Write();
     },
     "copy.log", "overlaps", 13},
    {"a clock set thousands of years ahead",
     [](const QDir& dir) {
         // first == last gives a single 11:00 line before the appended one.
         RecordingWriter ahead(dir.filePath(QStringLiteral("2026-03-28 11-00-00")),
                               Local(2026, 3, 28, 11, 0), Local(2026, 3, 28, 11, 0));
         ahead.configs = {ConfigAt(Local(2026, 3, 28, 11, 0), -1.5f, 100.0f)};
         ahead.Write();
         // The far-ahead line is appended after Write, so the .log keeps its header and its 11:00
         // line.
         QFile log(dir.filePath(QStringLiteral("2026-03-28 11-00-00.log")));
         ASSERT_TRUE(log.open(QIODevice::Append));
         log.write(QByteArray::fromStdString(
             LogLine::Format(recording::MakeSample(0, 90000101, 3600000), {})));
     },
     "2026-03-28 11-00-00.log", "the days between are not listed", 15},
    {"a .dat missing",
     [](const QDir& dir) {
         // Two lines, 12:00:00 and 12:00:05, and no configurations.
         RecordingWriter later(dir.filePath(QStringLiteral("2026-03-28 12-00-00")),
                               Local(2026, 3, 28, 12, 0), Local(2026, 3, 28, 12, 0, 5));
         later.Write();
         // Removed after Write, so the .log stays while its .dat is gone.
         ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("2026-03-28 12-00-00.dat"))));
     },
     "2026-03-28 12-00-00.dat", "missing or unreadable", 15},
};

// Each case gets its own temporary folder with GoodRecording plus one bad item. The tool must
// still exit with 1, name the file on stderr and in the JSON problems list, and report the
// expected readings.
TEST(ReportBadInput, namesEachBadFileAndReportsTheRestWithExitCodeOne) {
    for (const BadFolder& c : kBadFolders) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        GoodRecording(QDir(dir.path()));
        c.make(QDir(dir.path()));
        const ToolRun run =
            Report({dir.path(), QStringLiteral("--format"), QStringLiteral("json")});
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        // The expected name is the full path inside the folder, followed on stderr by ": ".
        const QString file = QDir(dir.path()).filePath(QString::fromUtf8(c.problemFile));
        EXPECT_TRUE(run.err.contains(file + QStringLiteral(": "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.problem))) << run.err.toStdString();
        const QJsonObject root = QJsonDocument::fromJson(run.bytes).object();
        bool listed = false;
        // Any entry of problems for this file counts; entries for other files are ignored.
        for (const QJsonValue p : root.value(QStringLiteral("problems")).toArray()) {
            listed = listed || p.toObject().value(QStringLiteral("file")).toString() == file;
        }
        EXPECT_TRUE(listed) << run.out.toStdString();
        EXPECT_EQ(root.value(QStringLiteral("period"))
                      .toObject()
                      .value(QStringLiteral("readings"))
                      .toDouble(),
                  c.readings);
    }
}

// Long recordings are parsed on several threads while the lines before are taken; a problem found
// by the framing (a line too long, a torn last line) must still come after those of the lines
// before it, and every line keep its number.
TEST(ReportBadInput, damagedLinesOfALongRecordingAreListedInLineOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A single .log, given directly to the report below instead of its folder.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("2026-03-28 00-00-00.log"));
    QByteArray text = QByteArray(LogLine::kHeader.data(), LogLine::kHeader.size()) + "\r\n";
    qint64 line = 1;
    std::int32_t timeMs = 0;
    std::vector<std::pair<qint64, QString>> expected;
    // Each reading comes 500 ms after the one before and advances line by one; the 8010 readings
    // end 4005 s after midnight.
    const auto readings = [&](int count) {
        for (int i = 0; i < count; ++i, timeMs += 500) {
            text += QByteArray::fromStdString(
                LogLine::Format(recording::MakeSample(i % 7, 20260328, timeMs), {}));
            ++line;
        }
    };
    // A damaged line takes the number after the last one written, stored with a phrase its problem
    // text must contain.
    const auto damaged = [&](const QByteArray& bad, const char* problem) {
        text += bad;
        expected.emplace_back(++line, QString::fromUtf8(problem));
    };
    // Runs of readings long enough to be cut into pieces for the threads (at least 64 KiB).
    readings(3000);
    damaged("  \r\n", "blank");
    readings(2000);
    damaged("\r\n", "blank");
    // One byte more than kMaxLine, before the CRLF.
    damaged(QByteArray(int(LogLine::kMaxLine) + 1, 'x') + "\r\n", "longer than");
    readings(3000);
    damaged("\t\r\n", "blank");
    readings(10);
    damaged("2026-03-28, 23:59:59.000, SENS", "cut short");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as one block; the byte count is compared to catch a short write.
        ASSERT_EQ(file.write(text), text.size());
    }
    const ToolRun run = Report({path, QStringLiteral("--format"), QStringLiteral("json")});
    // Exit code 1, as for any damaged input, with the readings still reported.
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(run.bytes).object();
    std::vector<std::pair<qint64, QString>> listed;
    for (const QJsonValue p : root.value(QStringLiteral("problems")).toArray()) {
        const QJsonObject problem = p.toObject();
        // Only this file's problems are collected, in the order the JSON lists them.
        if (problem.value(QStringLiteral("file")).toString() == path) {
            listed.emplace_back(
                static_cast<qint64>(problem.value(QStringLiteral("line")).toDouble()),
                problem.value(QStringLiteral("problem")).toString());
        }
    }
    // The problems must match in number and order; each listed text must contain its expected
    // phrase.
    ASSERT_EQ(listed.size(), expected.size()) << run.out.toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].first, expected[i].first) << "problem " << i;
        EXPECT_TRUE(listed[i].second.contains(expected[i].second))
            << listed[i].second.toStdString();
    }
    // 3000 + 2000 + 3000 + 10 readings; none of the damaged lines counts.
    EXPECT_EQ(root.value(QStringLiteral("period"))
                  .toObject()
                  .value(QStringLiteral("readings"))
                  .toDouble(),
              8010.0);
}

// A report sent into a pipe (or /dev/null) goes through it; the pipe stays a pipe.
TEST(ReportOutput, aPipeIsWrittenThroughNotReplacedByAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoodRecording(QDir(dir.path()));
    // The FIFO is created inside the folder being reported on.
    const QString pipe = QDir(dir.path()).filePath(QStringLiteral("pipe"));
    // mkfifo runs through Start like the other programs; a non-zero exit skips the test.
    if (Start(QStringLiteral("mkfifo"), {pipe}).code != 0) {
        GTEST_SKIP() << "mkfifo not found";
    }
    const QString received = QDir(dir.path()).filePath(QStringLiteral("received.csv"));
    // cat copies whatever comes through the pipe into received.csv. It starts first so the report
    // finds a reader when it opens the FIFO to write, since on POSIX that open blocks until a
    // reader exists.
    QProcess reader;
    reader.setStandardOutputFile(received);
    reader.start(QStringLiteral("cat"), {pipe});
    ASSERT_TRUE(reader.waitForStarted());
    const ToolRun run = Report({dir.path(), QStringLiteral("--output"), pipe});
    // cat ends when the report closes its end of the pipe; 60 s bounds the wait.
    const bool readerDone = reader.waitForFinished(60000);
    if (!readerDone) {
        reader.kill();  // nothing was written into the pipe: the test fails below
        reader.waitForFinished();
    }
    // Without --format the output is CSV, as the "day," header checked below shows.
    EXPECT_EQ(run.code, 1) << run.err.toStdString();  // the folder's pipe is no recording
    EXPECT_TRUE(readerDone);
    const QFileInfo after(pipe);
    // The pipe must still exist and not be a regular file: the report wrote into the FIFO instead
    // of putting a file in its place.
    EXPECT_TRUE(after.exists() && !after.isFile()) << "the pipe was replaced by a regular file";
    QFile file(received);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The CSV starts with its header row and also holds a period row.
    EXPECT_TRUE(text.startsWith("day,")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("\nperiod,")) << text.left(400).toStdString();
}

// Each case must exit with 2, name the option or problem on stderr, and write nothing to stdout.
TEST(ReportBadInput, aCommandLineOrOutputThatCannotWorkExitsWithTwo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GoodRecording(QDir(dir.path()));
    struct Case {
        QStringList arguments;
        const char* message;
        const char* range = "";  // the valid range, where the message names one
    };
    // Builds the folder path followed by one or two option-value pairs, e.g.
    // with("--licensed-power", "100", "--band", "105,95").
    const auto with = [&](const char* option, const char* value, const char* second = nullptr,
                          const char* secondValue = nullptr) {
        QStringList arguments{dir.path(), QString::fromUtf8(option), QString::fromUtf8(value)};
        if (second != nullptr) {
            arguments << QString::fromUtf8(second) << QString::fromUtf8(secondValue);
        }
        return arguments;
    };
    // The feeder loss must lie from 0 to 20 dB, and "1,5" is refused even under the comma-decimal
    // locale. 0 W gets the upper limit in its message, and 0.05 W the floor. A band needs a low
    // edge from 10 % to 100 % and a licensed power. Missing recordings, an unknown format, a bare
    // time, --from after --to and an unwritable output are refused too.
    const std::vector<Case> cases{
        {with("--feeder-loss", "-0.5"), "--feeder-loss", "0 to 20 dB"},
        {with("--feeder-loss", "abc"), "--feeder-loss", "from 0 to 20"},
        {with("--feeder-loss", "1,5"), "--feeder-loss", "from 0 to 20"},
        {with("--feeder-loss", "20.5"), "--feeder-loss", "0 to 20 dB"},
        {with("--licensed-power", "0"), "--licensed-power", "at most 1e+09 W"},
        // The recording's sensor reads nothing below 0.1 W.
        {with("--licensed-power", "0.05"), "--licensed-power", "floor of 0.1 W"},
        {with("--licensed-power", "100", "--band", "105,95"), "--band",
         "the low edge must lie from 10 % to 100 %"},
        {with("--band", "90,105"), "--band needs --licensed-power"},
        {{}, "expected recordings"},
        {{dir.path(), QStringLiteral("--format"), QStringLiteral("xml")}, "csv, json or pdf"},
        {{dir.path(), QStringLiteral("--from"), QStringLiteral("10:00")}, "--from"},
        {{dir.path(), QStringLiteral("--from"), QStringLiteral("2026-03-29"),
          QStringLiteral("--to"), QStringLiteral("2026-03-28")},
         "--from is after --to"},
        {{dir.path(), QStringLiteral("--output"), dir.filePath(QStringLiteral("no/such/x.csv"))},
         "--output"},
    };
    for (const Case& c : cases) {
        // The joined argument list names the case when a check fails.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = Report(c.arguments);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        // Every text contains an empty string, so cases without a range pass this check.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.range))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << "no report after a refusal";
    }
}

// kZone's local time with milliseconds and offset, e.g. "2026-03-10T10:00:00.000+01:00", the form
// the report's JSON times are compared in.
QString Iso(qint64 t) {
    return QDateTime::fromMSecsSinceEpoch(t, QTimeZone(kZone.toLatin1()))
        .toString(Qt::ISODateWithMs);
}

// Finds a day by its "day" text. When none matches, it records a failure and returns an empty
// object, whose lookups then read as 0.
QJsonObject DayOf(const QJsonObject& root, const QString& day) {
    for (const QJsonValue d : root.value(QStringLiteral("days")).toArray()) {
        if (d.toObject().value(QStringLiteral("day")).toString() == day) {
            return d.toObject();
        }
    }
    ADD_FAILURE() << "no day " << day.toStdString();
    return {};
}

// 50 W every 5 s for half an hour, then 100 W every 10 s for an hour: as many readings of
// each, but the higher power stood twice as long.
TEST(ReportPercentiles, weighTheTimeEachReadingStoodWhileTheMeanWeighsEachReadingOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 10:00 on 10 March, before the change to summer time, so every time here is +01:00.
    const qint64 first = Local(2026, 3, 10, 10, 0);
    const qint64 change = Local(2026, 3, 10, 10, 30);
    RecordingWriter writer(dir.filePath(QStringLiteral("2026-03-10 10-00-00")), first,
                           Local(2026, 3, 10, 11, 29, 50));
    // A line every 5 s up to 10:29:55 (360 lines), then every 10 s from 10:30:00 to 11:29:50
    // (another 360 lines).
    writer.what = [&](qint64 t) {
        return t < change || (t - change) % 10000 == 0 ? Line::Reading : Line::Nothing;
    };
    // Only cfwdW is set; the fwd_W figures checked below follow it.
    writer.adjust = [&](MeasurementSample& s, qint64 t) { s.cfwdW = t < change ? 50.0f : 100.0f; };
    writer.configs = {ConfigAt(first, 0.0f, 100.0f)};
    writer.Write();
    // By time, 50 W stands 1800 s and 100 W stands 3590 s of 5390 s, so 100 W holds more than half
    // and p50 is 100. The mean is (360 × 50 + 360 × 100) / 720 = 75.
    const ToolRun run = Report({dir.path(), QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const Flat flat = FromJson(run.bytes);
    struct Expected {
        const char* key;
        double value;
    };
    // Time: 50 W 360 lines of 5 s, 100 W 359 lines of 10 s; a bin holding one value gives it
    // exactly. By count the median would be 50 W.
    const Expected expected[] = {{"fwd_W_count", 720}, {"fwd_W_time_s", 1800 + 3590},
                                 {"fwd_W_mean", 75},   {"fwd_W_p1", 50},
                                 {"fwd_W_p5", 50},     {"fwd_W_p50", 100},
                                 {"fwd_W_p95", 100},   {"fwd_W_p99", 100},
                                 {"ant_vswr_count", 0}};
    // The single day holds every reading, so the period and the day must give the same figures.
    for (const char* day : {"period", "2026-03-10"}) {
        for (const Expected& e : expected) {
            EXPECT_EQ(flat.at(QString::fromLatin1(day)).at(QString::fromLatin1(e.key)).toDouble(-1),
                      e.value)
                << day << " " << e.key;
        }
        // Without a loss known for its readings the antenna has no figures.
        EXPECT_TRUE(flat.at(QString::fromLatin1(day)).at(QStringLiteral("ant_vswr_p50")).isNull());
    }
}

// One listed excursion: its side, its start and end in epoch ms, its extreme power, and flags for
// ending at a gap or being cut by --from or --to.
struct ExpectedExcursion {
    const char* side;
    qint64 start;
    qint64 end;
    double extreme;
    bool endsAtGap;
    bool startsBeforeRange = false;
    bool endsAfterRange = false;
};

// The seconds below, above and of unknown state within the day, and the excursions that begin in
// it.
struct ExpectedBandDay {
    const char* day;
    double belowS;
    double aboveS;
    double unknownS;
    std::vector<ExpectedExcursion> listed;  // those begun in the day
};

// A recording from first to last with its own line kinds and a power for each time, the days
// expected, and an optional --from/--to.
struct BandCase {
    const char* name;
    qint64 first;
    qint64 last;
    std::function<Line(qint64)> what;
    std::function<float(qint64)> power;
    std::vector<ExpectedBandDay> days;
    QStringList range = {};  // --from and --to
};

// A licensed 100 W, band 90 % to 105 %; lines every 5 s.
std::vector<BandCase> BandCases() {
    const auto reading = [](qint64) { return Line::Reading; };
    // Makes a power function that returns inside for times in [from, to) and outside for all other
    // times.
    const auto during = [](qint64 from, qint64 to, float inside, float outside) {
        return [=](qint64 t) { return t >= from && t < to ? inside : outside; };
    };
    const qint64 ten = Local(2026, 3, 10, 10, 0);
    const qint64 minute = 60000;
    // Across midnight, 80 W from 23:59 to 00:01 gives 60 s below on each day but only one listed
    // excursion, on 10 March where it begins.
    const qint64 midnight = Local(2026, 3, 11, 0, 0);
    // In the two range cases, the range runs from 10:01:30 to 10:02:30 (on lines) and from
    // 10:01:32 to 10:02:32 (between lines). Both clip the excursion to 60 s and flag it as
    // starting before and ending after the range. A range from 09:59:30 to 10:04 holds the
    // excursion whole (180 s, no flags).
    return {
        {"touching the limits",
         ten,
         ten + 5 * minute,
         reading,
         [](qint64 t) {
             // Consecutive lines cycle through 90, 105 and 100 W. Lying exactly on an edge counts
             // as inside, so no time is below or above and nothing is listed.
             const float powers[] = {90.0f, 105.0f, 100.0f};
             return powers[(t / kStepMs) % 3];
         },
         {{"2026-03-10", 0, 0, 0, {}}}},
        {"across midnight",
         midnight - 2 * minute,
         midnight + 2 * minute,
         reading,
         during(midnight - minute, midnight + minute, 80.0f, 100.0f),
         {{"2026-03-10", 60, 0, 0, {{"below", midnight - minute, midnight + minute, 80, false}}},
          {"2026-03-11", 60, 0, 0, {}}}},
        {"across a gap",
         ten - minute,
         ten + 5 * minute,
         [=](qint64 t) {
             // Drops the lines strictly between 10:01 and 10:02. With 110 W from 10:00 to 10:03
             // this gives 120 s above, 60 s unknown, and two excursions, the first of which ends
             // at the gap.
             return t > ten + minute && t < ten + 2 * minute ? Line::Nothing : Line::Reading;
         },
         during(ten, ten + 3 * minute, 110.0f, 100.0f),
         {{"2026-03-10",
           0,
           120,
           60,
           {{"above", ten, ten + minute, 110, true},
            {"above", ten + 2 * minute, ten + 3 * minute, 110, false}}}}},
        {"across a lost meter",
         ten - minute,
         ten + 5 * minute,
         [=](qint64 t) {
             // NoMeter runs from 10:01:00 to 10:01:55. Below time is 55 s, from 10:00 to the 70 W
             // line at 10:00:55 (that excursion ends at the gap), plus 60 s from 10:02. Unknown
             // time is 65 s: the lost minute plus the 5 s after that last reading.
             return t >= ten + minute && t < ten + 2 * minute ? Line::NoMeter : Line::Reading;
         },
         [=](qint64 t) {
             // Lowest just before the meter is lost.
             return t == ten + minute - kStepMs ? 70.0f
                                                : during(ten, ten + 3 * minute, 80.0f, 100.0f)(t);
         },
         {{"2026-03-10",
           55 + 60,
           0,
           65,
           {{"below", ten, ten + minute - kStepMs, 70, true},
            {"below", ten + 2 * minute, ten + 3 * minute, 80, false}}}}},
        {"a jump across the band",
         ten - minute,
         ten + 5 * minute,
         reading,
         [=](qint64 t) {
             // 110 W from 10:00, then straight to 80 W at 10:01 and back to 100 W at 10:02: an
             // above excursion ends exactly where a below one begins, 60 s each.
             return t >= ten && t < ten + minute                ? 110.0f
                    : t >= ten + minute && t < ten + 2 * minute ? 80.0f
                                                                : 100.0f;
         },
         {{"2026-03-10",
           60,
           60,
           0,
           {{"above", ten, ten + minute, 110, false},
            {"below", ten + minute, ten + 2 * minute, 80, false}}}}},
        {"cut by the range on readings",
         ten - minute,
         ten + 5 * minute,
         reading,
         during(ten, ten + 3 * minute, 110.0f, 100.0f),
         {{"2026-03-10", 0, 60, 0, {{"above", ten + 90000, ten + 150000, 110, false, true, true}}}},
         {QStringLiteral("--from"), Iso(ten + 90000), QStringLiteral("--to"), Iso(ten + 150000)}},
        {"cut by the range between readings",
         ten - minute,
         ten + 5 * minute,
         reading,
         during(ten, ten + 3 * minute, 110.0f, 100.0f),
         {{"2026-03-10", 0, 60, 0, {{"above", ten + 92000, ten + 152000, 110, false, true, true}}}},
         {QStringLiteral("--from"), Iso(ten + 92000), QStringLiteral("--to"), Iso(ten + 152000)}},
        {"begun and ended inside the range",
         ten - minute,
         ten + 5 * minute,
         reading,
         during(ten, ten + 3 * minute, 110.0f, 100.0f),
         {{"2026-03-10", 0, 180, 0, {{"above", ten, ten + 3 * minute, 110, false}}}},
         {QStringLiteral("--from"), Iso(ten - 30000), QStringLiteral("--to"),
          Iso(ten + 4 * minute)}},
    };
}

// Each case writes one recording with its power in cfwdW and reports with 100 W licensed and the
// case's range. It then checks each expected day's band figures and listed excursions.
TEST(ReportBand, excursionsAreListedInTheDayTheyBeginAndTheirTimeSplitAtMidnight) {
    for (const BandCase& c : BandCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        RecordingWriter writer(dir.filePath(QStringLiteral("recording")), c.first, c.last);
        writer.what = c.what;
        // c.power goes into cfwdW, the field the forward power figures follow.
        writer.adjust = [&](MeasurementSample& s, qint64 t) { s.cfwdW = c.power(t); };
        writer.configs = {ConfigAt(c.first, 0.0f, 100.0f)};
        writer.Write();
        const ToolRun run =
            Report(QStringList{dir.path(), QStringLiteral("--format"), QStringLiteral("json"),
                               QStringLiteral("--licensed-power"), QStringLiteral("100")} +
                   c.range);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QJsonObject root = QJsonDocument::fromJson(run.bytes).object();
        std::size_t excursions = 0;
        for (const ExpectedBandDay& expected : c.days) {
            SCOPED_TRACE(expected.day);
            const QJsonObject band = DayOf(root, QString::fromLatin1(expected.day))
                                         .value(QStringLiteral("licensed_band"))
                                         .toObject();
            EXPECT_DOUBLE_EQ(band.value(QStringLiteral("below_s")).toDouble(), expected.belowS);
            EXPECT_DOUBLE_EQ(band.value(QStringLiteral("above_s")).toDouble(), expected.aboveS);
            EXPECT_DOUBLE_EQ(band.value(QStringLiteral("unknown_s")).toDouble(), expected.unknownS);
            // The day's count must equal the number listed, because the expected list holds every
            // excursion begun in that day.
            EXPECT_EQ(band.value(QStringLiteral("excursions")).toInt(-1),
                      static_cast<int>(expected.listed.size()));
            const QJsonArray listed = band.value(QStringLiteral("listed")).toArray();
            ASSERT_EQ(listed.size(), static_cast<qsizetype>(expected.listed.size()));
            for (std::size_t i = 0; i < expected.listed.size(); ++i) {
                const ExpectedExcursion& e = expected.listed[i];
                const QJsonObject got = listed[static_cast<qsizetype>(i)].toObject();
                EXPECT_EQ(got.value(QStringLiteral("side")).toString(),
                          QString::fromLatin1(e.side));
                EXPECT_EQ(got.value(QStringLiteral("start")).toString(), Iso(e.start)) << i;
                EXPECT_EQ(got.value(QStringLiteral("end")).toString(), Iso(e.end)) << i;
                // The duration must equal end minus start, e.g. 120000 ms gives 120 s for the
                // excursion across midnight.
                EXPECT_DOUBLE_EQ(got.value(QStringLiteral("duration_s")).toDouble(),
                                 static_cast<double>(e.end - e.start) / 1000.0);
                EXPECT_DOUBLE_EQ(got.value(QStringLiteral("extreme_W")).toDouble(), e.extreme);
                EXPECT_EQ(got.value(QStringLiteral("ends_at_gap")).toBool(), e.endsAtGap) << i;
                EXPECT_EQ(got.value(QStringLiteral("starts_before_range")).toBool(),
                          e.startsBeforeRange)
                    << i;
                EXPECT_EQ(got.value(QStringLiteral("ends_after_range")).toBool(), e.endsAfterRange)
                    << i;
            }
            // The sum over the days counts each excursion once, in the day it begins, so the one
            // across midnight adds 1.
            excursions += expected.listed.size();
        }
        // The period counts each once, whatever days it spans.
        EXPECT_EQ(root.value(QStringLiteral("period"))
                      .toObject()
                      .value(QStringLiteral("licensed_band"))
                      .toObject()
                      .value(QStringLiteral("excursions"))
                      .toInt(-1),
                  static_cast<int>(excursions));
    }
}

// A meter reading a return loss of -13 dB (reflected 10^-1.3 of 100 W) through a feeder: 1.5 dB
// of loss makes it -10 dB at the antenna, 3 dB -7 dB.
TEST(ReportAntenna, followsTheLossNotedForEachReadingUnlessOneIsGiven) {
    // 10:00 to 10:10 at 5 s gives the 121 readings expected in ant_vswr_count; in two cases the
    // noted loss changes at 10:05.
    const qint64 first = Local(2026, 3, 10, 10, 0);
    const qint64 change = Local(2026, 3, 10, 10, 5);
    const qint64 last = Local(2026, 3, 10, 10, 10);
    struct Case {
        const char* name;
        std::vector<FeederLossChange> noted;
        QStringList options;
        double min;  // ant_return_loss_dB; NaN: none
        double max;
    };
    // NaN marks the case with no antenna figures; std::isnan picks it out below.
    const double none = std::nan("");
    const std::vector<Case> cases{
        {"noted", {{first, 1.5}}, {}, -10, -10},
        {"noted, changed mid-recording", {{first, 1.5}, {change, 3.0}}, {}, -10, -7},
        {"given wins over noted",
         {{first, 1.5}, {change, 3.0}},
         {QStringLiteral("--feeder-loss"), QStringLiteral("3")},
         -7,
         -7},
        {"0 dB given is the meter's",
         {{first, 1.5}},
         {QStringLiteral("--feeder-loss"), QStringLiteral("0")},
         -13,
         -13},
        {"none noted", {}, {}, none, none},
    };
    // About 5.01 W, 13 dB below the 100 W forward power.
    const float reflected = 100.0f * static_cast<float>(std::pow(10.0, -1.3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        RecordingWriter writer(dir.filePath(QStringLiteral("recording")), first, last);
        // Every line gets the same values, so min and max differ only where the loss in force
        // changes.
        writer.adjust = [&](MeasurementSample& s, qint64) {
            s.cfwdW = 100.0f;
            s.crflW = reflected;
            // rho is the square root of the reflected-to-forward power ratio, about 0.224.
            s.rho = static_cast<float>(std::sqrt(static_cast<double>(reflected) / 100.0));
            s.returnLoss = -13.0f;
        };
        writer.configs = {ConfigAt(first, 0.0f, 100.0f)};
        writer.losses = c.noted;
        writer.Write();
        const ToolRun run =
            Report(QStringList{dir.path(), QStringLiteral("--format"), QStringLiteral("json")} +
                   c.options);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // The one day and the period are each checked alike.
        for (const auto& [day, figures] : FromJson(run.bytes)) {
            SCOPED_TRACE(day.toStdString());
            const QJsonValue min = figures.at(QStringLiteral("ant_return_loss_dB_min"));
            const QJsonValue max = figures.at(QStringLiteral("ant_return_loss_dB_max"));
            // With no loss noted and none given there are no antenna readings: the minimum is null
            // and the count is 0.
            if (std::isnan(c.min)) {
                EXPECT_TRUE(min.isNull());
                EXPECT_EQ(figures.at(QStringLiteral("ant_vswr_count")).toDouble(), 0.0);
            } else {
                EXPECT_NEAR(min.toDouble(), c.min, 1e-4);
                EXPECT_NEAR(max.toDouble(), c.max, 1e-4);
                EXPECT_EQ(figures.at(QStringLiteral("ant_vswr_count")).toDouble(), 121.0);
            }
            // The meter's own value is never changed.
            EXPECT_EQ(figures.at(QStringLiteral("return_loss_dB_max")).toDouble(), -13.0);
        }
    }
}

}  // namespace
