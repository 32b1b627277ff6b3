// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log report over the daily files the recorder itself rotated: the meter simulator on a
// real pseudo-terminal behind the real vovaze-recorder, its test clock started shortly before a
// local midnight at which the clocks go forward, the antenna line failing after midnight and the
// meter falling silent for a while. The report's CSV and JSON are held against the oracle, which
// reads the same files, and the report's own days against what the files say.
#include "logtool/ReportFigures.h"
#include "logtool/ToolRun.h"
#include "support/EventWait.h"
#include "support/ReadAll.h"
#include "support/RequireProgram.h"
#include "support/SimulatorProcess.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

using report_figures::Flat;

// Clocks go from 00:00 to 01:00 here on 8 March 2026: the second day has no midnight.
const QString kZone = QStringLiteral("America/Havana");
const QString kClockStart = QStringLiteral("2026-03-07T23:59:45");
const QString kSecondDayStart = QStringLiteral("2026-03-08T01:00:00.000-04:00");
constexpr int kCom = 7;
// Generous: a recorder under the sanitizers on a loaded machine; it only ends a wait.
constexpr int kLongWaitMs = 90000;
// Numbers must not follow the locale: every program runs under a comma-decimal one.
const ToolEnvironment kEnvironment{kZone, QStringLiteral("de_DE.UTF-8"), 240000};

// The lines of a .log after its header, split into trimmed fields.
std::vector<QStringList> Lines(const QString& path) {
    std::vector<QStringList> lines;
    const QList<QByteArray> raw = testsupport::ReadAll(path).split('\n');
    for (qsizetype i = 1; i < raw.size(); ++i) {
        if (raw[i].trimmed().isEmpty()) {
            continue;
        }
        QStringList fields = QString::fromLatin1(raw[i]).split(u',');
        for (QString& field : fields) {
            field = field.trimmed();
        }
        lines.push_back(fields);
    }
    return lines;
}

bool IsReading(const QStringList& fields) {
    return fields.size() > 3 && !fields[3].isEmpty();
}

qint64 LineTime(const QStringList& fields) {
    const QDateTime local(QDate::fromString(fields.value(0), Qt::ISODate),
                          QTime::fromString(fields.value(1), QStringLiteral("HH:mm:ss.zzz")),
                          QTimeZone(kZone.toLatin1()));
    EXPECT_TRUE(local.isValid()) << fields.join(u',').toStdString();
    return local.toMSecsSinceEpoch();
}

// The time of the first line of an events file with `quantity` and `state`.
std::optional<qint64> EventTime(const QString& path, const QString& quantity,
                                const QString& state) {
    for (const QByteArray& line : testsupport::ReadAll(path).split('\n')) {
        const QStringList fields = QString::fromUtf8(line).trimmed().split(u',');
        if (fields.size() >= 4 && fields[1] == quantity && fields[3] == state) {
            return QDateTime::fromString(fields[0], Qt::ISODateWithMs).toMSecsSinceEpoch();
        }
    }
    return std::nullopt;
}

class ReportFromRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_logs = m_home.filePath(QStringLiteral("logs"));
        // The scenario rests on the zone's rules: say so plainly should the time-zone data
        // ever change them.
        const QTimeZone zone(kZone.toLatin1());
        ASSERT_TRUE(zone.isValid()) << "no time-zone data for " << kZone.toStdString();
        const QDateTime change =
            QDateTime::fromString(kSecondDayStart, Qt::ISODateWithMs).toTimeZone(zone);
        ASSERT_EQ(zone.offsetFromUtc(change.addMSecs(-1)), -5 * 3600);
        ASSERT_EQ(zone.offsetFromUtc(change), -4 * 3600);
    }

    void TearDown() override {
        StopProcess(m_recorder);
        m_simulator.Stop();
    }

    // The meter: VSWR 1.2 until the antenna line fails 20 s after the first command (the
    // recorder's clock is past midnight by then), then silent from 26 s to 31 s.
    void StartMeter() {
        m_simulator.Start(
            QStringLiteral(ZUZ_SIM_PROGRAM), kCom, m_home.path(),
            {QStringLiteral("--vswr"), QStringLiteral("1.2"), QStringLiteral("--seed"),
             QStringLiteral("28"), QStringLiteral("--step-after"), QStringLiteral("20"),
             QStringLiteral("--step-vswr"), QStringLiteral("2.5"), QStringLiteral("--silent-after"),
             QStringLiteral("26"), QStringLiteral("--silent-for"), QStringLiteral("5")});
    }

    void StartRecorder() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("d")));
        environment.insert(QStringLiteral("TZ"), kZone);
        environment.insert(QStringLiteral("LC_ALL"), kEnvironment.locale);
        environment.insert(QStringLiteral("VOVAZE_RECORDER_TEST_CLOCK"), kClockStart);
        m_recorder.setProcessEnvironment(environment);
        m_recorder.setProcessChannelMode(QProcess::MergedChannels);
        m_recorder.start(QStringLiteral(VOVAZE_RECORDER_PROGRAM),
                         {QStringLiteral("--com"), QString::number(kCom), QStringLiteral("--logs"),
                          m_logs, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                          QStringLiteral("--interval"), QStringLiteral("0")});
        ASSERT_TRUE(m_recorder.waitForStarted(kPatienceMs));
    }

    QStringList Logs() const {
        return QDir(m_logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    }

    QString PathOf(const QString& name) const { return QDir(m_logs).filePath(name); }

    // Readings after the meter's silence in the second day's file.
    int ReadingsAfterTheSilence() const {
        const QStringList logs = Logs();
        if (logs.size() < 2) {
            return 0;
        }
        int after = -1;
        for (const QStringList& fields : Lines(PathOf(logs[1]))) {
            if (fields.value(2) == QStringLiteral("NO ZUZ")) {
                after = 0;
            } else if (after >= 0 && IsReading(fields)) {
                ++after;
            }
        }
        return after;
    }

    ToolRun Report(const QStringList& arguments) const {
        return RunProgram(QStringLiteral(VOVAZE_LOG_TOOL),
                          QStringList{QStringLiteral("report"), m_logs} + arguments, kEnvironment);
    }

    // Runs the meter and the recorder from before midnight until readings follow the silence.
    void RecordAcrossMidnight() {
        StartMeter();
        StartRecorder();
        ASSERT_TRUE(WaitUntil(
            [&] {
                // The files are read a few times a second, not at every turn of the wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return ReadingsAfterTheSilence() >= 4 || m_recorder.state() == QProcess::NotRunning;
            },
            kLongWaitMs))
            << Logs().join(u'|').toStdString();
        StopProcess(m_recorder, kLongWaitMs);
        m_simulator.Stop();
        ASSERT_GE(ReadingsAfterTheSilence(), 4) << m_recorder.readAll().constData();
    }

    // Two days, each in its own set of files, each file of one date; gives the readings of each
    // date.
    void ExpectOneDayPerSetOfFiles(std::map<QString, double>* readings) const {
        const QStringList logs = Logs();
        ASSERT_EQ(logs.size(), 2) << logs.join(u'|').toStdString();
        EXPECT_TRUE(logs[0].startsWith(QStringLiteral("2026-03-07 23-59-")))
            << logs[0].toStdString();
        EXPECT_TRUE(logs[1].startsWith(QStringLiteral("2026-03-08 01-00-0")))
            << logs[1].toStdString();
        std::map<QString, double>& readingsOn = *readings;
        for (const QString& log : logs) {
            const QString base = PathOf(log.chopped(4));
            EXPECT_TRUE(QFile::exists(base + QStringLiteral(".dat"))) << base.toStdString();
            EXPECT_TRUE(QFile::exists(base + QStringLiteral(".events.csv"))) << base.toStdString();
            const std::vector<QStringList> lines = Lines(PathOf(log));
            ASSERT_FALSE(lines.empty()) << log.toStdString();
            for (const QStringList& fields : lines) {
                EXPECT_EQ(fields[0].toStdString(), log.left(10).toStdString());
                readingsOn[fields[0]] += IsReading(fields) ? 1 : 0;
            }
        }
        ASSERT_GT(readingsOn[QStringLiteral("2026-03-07")], 0);
    }

    // The CSV and the JSON agree with the oracle on every figure of every day and the period:
    // over the whole period, and over the second day named by its date, whose midnight the
    // clocks skipped.
    void ExpectTheOraclesFigures() const {
        struct Range {
            const char* name;
            QStringList options;
            QStringList oracleRange;
            std::size_t days;
        };
        const auto epoch = [](const QString& iso) {
            return QString::number(
                QDateTime::fromString(iso, Qt::ISODateWithMs).toMSecsSinceEpoch());
        };
        const Range ranges[] = {
            {"whole period", {}, {}, 2},
            {"second day",
             {QStringLiteral("--from"), QStringLiteral("2026-03-08"), QStringLiteral("--to"),
              QStringLiteral("2026-03-09")},
             {epoch(kSecondDayStart), epoch(QStringLiteral("2026-03-09T00:00:00.000-04:00"))},
             1},
        };
        for (const Range& range : ranges) {
            SCOPED_TRACE(range.name);
            const Flat oracle = report_figures::Oracle(QStringLiteral(VOVAZE_REPORT_ORACLE), m_logs,
                                                       kEnvironment, range.oracleRange);
            ASSERT_EQ(oracle.size(), range.days + 1);
            const ToolRun csv = Report(range.options);
            ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
            report_figures::ExpectSame(report_figures::FromCsv(csv.bytes), oracle, "csv");
            const ToolRun json = Report(
                QStringList{QStringLiteral("--format"), QStringLiteral("json")} + range.options);
            ASSERT_EQ(json.code, 0) << json.err.toStdString();
            report_figures::ExpectSame(
                report_figures::FromJson(QJsonDocument::fromJson(json.bytes).object()), oracle,
                "json");
        }
    }

    void ExpectEachDaysOwnFigures(const std::map<QString, double>& readingsOn) const {
        const ToolRun json = Report({QStringLiteral("--format"), QStringLiteral("json")});
        ASSERT_EQ(json.code, 0) << json.err.toStdString();
        const QJsonObject root = QJsonDocument::fromJson(json.bytes).object();
        EXPECT_TRUE(root.value(QStringLiteral("problems")).toArray().isEmpty())
            << json.out.toStdString();
        const Flat report = report_figures::FromJson(root);

        // Each day's readings are its file's; the first day ends where the second begins, at the
        // change to summer time.
        const QJsonArray days = root.value(QStringLiteral("days")).toArray();
        ASSERT_EQ(days.size(), 2);
        const QJsonObject first = days[0].toObject();
        const QJsonObject second = days[1].toObject();
        EXPECT_EQ(first.value(QStringLiteral("day")).toString().toStdString(), "2026-03-07");
        EXPECT_EQ(second.value(QStringLiteral("day")).toString().toStdString(), "2026-03-08");
        for (const QJsonValue day : days) {
            const QString date = day.toObject().value(QStringLiteral("day")).toString();
            const auto counted = readingsOn.find(date);
            ASSERT_NE(counted, readingsOn.end()) << date.toStdString();
            EXPECT_EQ(day.toObject().value(QStringLiteral("readings")).toDouble(), counted->second)
                << date.toStdString();
        }
        EXPECT_EQ(first.value(QStringLiteral("to")).toString().toStdString(),
                  kSecondDayStart.toStdString());
        EXPECT_EQ(second.value(QStringLiteral("from")).toString().toStdString(),
                  kSecondDayStart.toStdString());

        // The VSWR alarm rose after midnight: its time stands in the second day alone, until the
        // recording's last line.
        ASSERT_TRUE(report.count(QStringLiteral("2026-03-07")) &&
                    report.count(QStringLiteral("2026-03-08")));
        const auto& day1 = report.at(QStringLiteral("2026-03-07"));
        const auto& day2 = report.at(QStringLiteral("2026-03-08"));
        const QString vswrActive = QStringLiteral("alarm_vswr_high_active_unacknowledged_s");
        const QStringList logs = Logs();
        const QString secondEvents = PathOf(logs[1].chopped(4) + QStringLiteral(".events.csv"));
        const std::optional<qint64> raised = EventTime(secondEvents, QStringLiteral("vswr_high"),
                                                       QStringLiteral("active_unacknowledged"));
        ASSERT_TRUE(raised.has_value()) << testsupport::ReadAll(secondEvents).constData();
        const qint64 lastLine = LineTime(Lines(PathOf(logs[1])).back());
        EXPECT_EQ(day1.at(vswrActive).toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(day2.at(vswrActive).toDouble(),
                         static_cast<double>(lastLine - *raised) / 1000);
        EXPECT_GT(day2.at(vswrActive).toDouble(), 0.0);

        // The silence is a gap of the second day, its meter lost time inside it, and the meter-lost
        // alarm stood from its rise to its clearing.
        EXPECT_EQ(day1.at(QStringLiteral("gaps")).toDouble(), 0.0);
        EXPECT_GE(day2.at(QStringLiteral("gaps")).toDouble(), 1.0);
        const double lost = day2.at(QStringLiteral("meter_lost_s")).toDouble();
        EXPECT_GT(lost, 0.0);
        EXPECT_GE(day2.at(QStringLiteral("gap_s")).toDouble(), lost);
        const std::optional<qint64> lostAt = EventTime(secondEvents, QStringLiteral("meter_lost"),
                                                       QStringLiteral("active_unacknowledged"));
        const std::optional<qint64> backAt = EventTime(secondEvents, QStringLiteral("meter_lost"),
                                                       QStringLiteral("cleared_unacknowledged"));
        ASSERT_TRUE(lostAt && backAt) << testsupport::ReadAll(secondEvents).constData();
        EXPECT_DOUBLE_EQ(
            day2.at(QStringLiteral("alarm_meter_lost_active_unacknowledged_s")).toDouble(),
            static_cast<double>(*backAt - *lostAt) / 1000);
    }

    // The PDF names both days, and the second day's time axis ends with the day's 23 hours.
    void ExpectThePdfNamesTheDays() const {
        const QString pdf = m_home.filePath(QStringLiteral("report.pdf"));
        const ToolRun made = Report(
            {QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--output"), pdf});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        const ToolRun info = RunProgram(QStringLiteral("pdfinfo"), {pdf}, kEnvironment);
        EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
            << info.out.toStdString();
        const ToolRun text =
            RunProgram(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, kEnvironment);
        for (const char* expected : {"2 recordings, 2 days", "Day 2026-03-07", "Day 2026-03-08",
                                     "local time (hours of 2026-03-08)"}) {
            EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected;
        }
        const ToolRun lastPage =
            RunProgram(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("3"),
                        QStringLiteral("-l"), QStringLiteral("3"), pdf, QStringLiteral("-")},
                       kEnvironment);
        ASSERT_TRUE(lastPage.out.contains(QStringLiteral("Day 2026-03-08")));
        // The tick labels stand in the line above each axis title.
        const QStringList pageLines = lastPage.out.split(u'\n');
        int latestHour = -1;
        const QRegularExpression hourLabel(QStringLiteral("\\b(\\d\\d):00\\b"));
        for (qsizetype i = 1; i < pageLines.size(); ++i) {
            if (!pageLines[i].contains(QStringLiteral("local time (hours of 2026-03-08)"))) {
                continue;
            }
            for (auto m = hourLabel.globalMatch(pageLines[i - 1]); m.hasNext();) {
                latestHour = std::max(latestHour, m.next().captured(1).toInt());
            }
        }
        EXPECT_GE(latestHour, 18) << lastPage.out.toStdString();
        EXPECT_LE(latestHour, 23) << lastPage.out.toStdString();
    }

    QTemporaryDir m_home;
    QString m_logs;
    SimulatorProcess m_simulator;
    QProcess m_recorder;
};

TEST_F(ReportFromRecorder, dailyFilesTheRecorderRotatedAreReportedDayByDayAsTheOracleSees) {
    VOVAZE_REQUIRE_PROGRAMS("python3, poppler-utils", "python3", "pdftotext", "pdfinfo");
    ASSERT_NO_FATAL_FAILURE(RecordAcrossMidnight());
    std::map<QString, double> readingsOn;
    ASSERT_NO_FATAL_FAILURE(ExpectOneDayPerSetOfFiles(&readingsOn));
    ExpectTheOraclesFigures();
    ExpectEachDaysOwnFigures(readingsOn);
    ExpectThePdfNamesTheDays();
}

}  // namespace
