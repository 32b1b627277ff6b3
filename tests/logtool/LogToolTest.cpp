// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log run as the program it is, on good, damaged and hostile recordings.
#include "logtool/ToolRun.h"
#include "recording/HostileRecordings.h"
#include "support/CaseName.h"
#include "support/RecordingFixture.h"

#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

namespace {

using recording::MakeSample;
using recording::WriteBytes;

// `program` runs the tool itself unless it is given (a shell that redirects its output); the
// tool's local time is that of `zone`.
ToolRun RunTool(const QStringList& arguments,
                const QString& program = QStringLiteral(VOVAZE_LOG_TOOL),
                const QString& zone = QStringLiteral("UTC")) {
    // Only the zone is set for the child process. It fixes the tool's local time, so with the UTC
    // default the times print with +00:00.
    ToolEnvironment environment;
    environment.zone = zone;
    return RunProgram(program, arguments, environment);
}

// The log's header line with its CRLF ending; every generated log starts with it.
QByteArray Header() {
    return QByteArray(LogLine::kHeader.data(), LogLine::kHeader.size()) + "\r\n";
}

// Readings every 500 ms from 10:00:00, VSWR 1.0, 1.25, 1.5, ... in steps of 0.25.
QByteArray Readings(int first, int count) {
    // Reading i falls at 36000000 + i*500 ms after midnight, that is 10:00:00 plus half a second
    // per step. For example Readings(3, 1) is the single reading at 10:00:01.5 with VSWR 1.75.
    QByteArray text;
    for (int i = first; i < first + count; ++i) {
        MeasurementSample s = MakeSample(0, 20080305, 36000000 + i * 500);
        s.vswr = 1.0f + 0.25f * static_cast<float>(i);
        text += QByteArray::fromStdString(LogLine::Format(s, {}));
    }
    return text;
}

// One reading at a local date and time of day.
QByteArray ReadingAt(std::int32_t date, std::int32_t timeMs) {
    // Everything but the date and the time of day comes from MakeSample.
    return QByteArray::fromStdString(LogLine::Format(MakeSample(0, date, timeMs), {}));
}

// Milliseconds in one hour, used to place readings at clock times of the day.
constexpr std::int32_t kHourMs = 3600000;

// A line whose sample has status -1 and which takes its time from the explicit local time
// 2008-03-05 10:00:second. The check cases report such lines as having no readings.
QByteArray StatusOnly(int second) {
    MeasurementSample s;
    s.status = -1;
    return QByteArray::fromStdString(
        LogLine::Format(s, platform::LocalDateTime{2008, 3, 5, 10, 0, second, 0}));
}

// Each case writes its recording under a base path, gives the exit code check must end with, and
// lists lines its standard output must contain.
struct CheckCase {
    const char* name;
    std::function<bool(const QString& base)> make;
    int code;
    QStringList expected;  // lines the report holds
};

const CheckCase kChecks[] = {
    {"clean",
     [](const QString& base) {
         // Header plus six readings makes the seven lines and six readings of the clean summary.
         return WriteBytes(base + ".log", Header() + Readings(0, 6)) &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     0,
     {QStringLiteral("7 lines, 6 readings, 0 status-only, 0 configurations: clean")}},
    {"headerOnly",
     [](const QString& base) {
         // A header alone still loads: one line, no readings, exit 0.
         return WriteBytes(base + ".log", Header()) &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     0,
     {QStringLiteral("1 lines, 0 readings, 0 status-only, 0 configurations: clean")}},
    {"tornLastLine",
     [](const QString& base) {
         return WriteBytes(base + ".log", Header() + Readings(0, 3) + Readings(3, 1).left(30)) &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     1,
     {QStringLiteral("line 5: last line cut short (no line end), not loaded")}},
    {"skippedLinesWithTheirNumbers",
     [](const QString& base) {
         return WriteBytes(base + ".log", Header() + Readings(0, 2) + "\r\n" + Readings(2, 1) +
                                              QByteArray(2000, 'x') + "\r\n" +
                                              "2008-03-05, 10:00:02, BOGUS,,,,,,,,,,\r\n" +
                                              Readings(5, 1)) &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     1,
     {QStringLiteral("line 4: skipped: blank"),
      QStringLiteral("line 6: skipped: longer than 1023 characters"),
      QStringLiteral("line 7: unknown status word, read as no sensor")}},
    {"gapsAndTimeRunningBackwards",
     [](const QString& base) {
         return WriteBytes(base + ".log", Header() + Readings(0, 2) + StatusOnly(1) +
                                              StatusOnly(2) + Readings(4, 1) + Readings(100, 1) +
                                              Readings(10, 1)) &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     1,
     {QStringLiteral("lines 4-5: gap: no readings (NO ZUZ)"),
      QStringLiteral("line 7: gap: 48.000 s without readings"),
      QStringLiteral("line 8: time runs backwards by 45.000 s")}},
    {"missingDat",
     [](const QString& base) { return WriteBytes(base + ".log", Header() + Readings(0, 2)); },
     1,
     {QStringLiteral("missing or unreadable")}},
    {"shortDat",
     [](const QString& base) {
         // The log stays good; only the .dat is damaged, which check reports with exit 1.
         QByteArray dat = hostile::DatWithoutRecords();
         dat[1] = 2;  // two records promised, none there
         return WriteBytes(base + ".log", Header() + Readings(0, 2)) &&
                WriteBytes(base + ".dat", dat);
     },
     1,
     {QStringLiteral("cut short: fewer configurations than its header counts (0 read)")}},
    {"emptyFile",
     [](const QString& base) {
         // An empty log has not even a header, so check refuses it with 2.
         return WriteBytes(base + ".log", {}) &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     2,
     {}},
    {"foreignText",
     [](const QString& base) {
         // A header that is not the tool's makes the file unreadable as a recording, exit 2.
         return WriteBytes(base + ".log", "Date,Time\r\n1,2\r\n") &&
                WriteBytes(base + ".dat", hostile::DatWithoutRecords());
     },
     2,
     {}},
    {"noSuchFile", [](const QString&) { return true; }, 2, {}},
};

class Check : public ::testing::TestWithParam<CheckCase> {};

// Each case runs twice, under a plain name and under a name with spaces, a hyphenated date and
// "(2)". The result must not depend on the file's name.
TEST_P(Check, reportsWithLineNumbersAndExitCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain name, and the name a second recording of the same second gets.
    for (const QString& name : {QStringLiteral("rec"), QStringLiteral("2008-03-05 10-00-00 (2)")}) {
        const QString base = dir.filePath(name);
        ASSERT_TRUE(GetParam().make(base));
        const ToolRun run = RunTool({QStringLiteral("check"), base + QStringLiteral(".log")});
        EXPECT_EQ(run.code, GetParam().code) << name.toStdString() << "\n"
                                             << run.out.toStdString() << run.err.toStdString();
        for (const QString& line : GetParam().expected) {
            EXPECT_TRUE(run.out.contains(line))
                << name.toStdString() << ": " << line.toStdString() << "\n"
                << run.out.toStdString();
        }
        // Only the refusals with code 2 are checked for the tool's prefix on standard error; the
        // findings of code 1 are looked for in standard output.
        if (GetParam().code == 2) {
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("vovaze-log: ")))
                << run.err.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, Check, ::testing::ValuesIn(kChecks), CaseName());

// Every command on every hostile recording ends, with the code its file deserves.
class Hostile : public ::testing::TestWithParam<hostile::HostileCase> {};

// stats and export must both end with the read code and check with its own code. The .dat's faults
// lower only check's result.
TEST_P(Hostile, everyCommandEndsWithItsCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("hostile"));
    ASSERT_TRUE(GetParam().make(base));
    const QString log = base + QStringLiteral(".log");
    // The text log decides stats and export; check also reports a .dat replay refuses.
    struct Codes {
        std::string_view name;
        int read;
        int check;
    };
    // For example with datIsMissing stats and export still end with 0, as the text log alone
    // decides them, while check ends with 1.
    static constexpr Codes kCodes[] = {
        {"logIsADirectory", 2, 2},        {"logIsAFifoWithNoWriter", 2, 2},
        {"datIsAFifoWithNoWriter", 0, 1}, {"datIsMissing", 0, 1},
        {"datCutInsideItsHeader", 0, 1},  {"binaryNoise", 2, 2},
        {"headerThenBinaryNoise", 0, 1},  {"twoGigabytesOfOneLineWithoutLineEnd", 2, 2},
        {"manyValidLines", 0, 0},         {"logIsMissing", 2, 2},
        {"datShorterThanItsCount", 0, 1}};
    const auto codes = std::find_if(std::begin(kCodes), std::end(kCodes),
                                    [](const Codes& c) { return c.name == GetParam().name; });
    // A hostile case with no row in this table fails here, so each new hostile shape needs its
    // codes added.
    ASSERT_NE(codes, std::end(kCodes)) << "no codes for " << GetParam().name;
    const ToolRun stats = RunTool({QStringLiteral("stats"), log});
    EXPECT_EQ(stats.code, codes->read) << stats.err.toStdString();
    const ToolRun exported = RunTool(
        {QStringLiteral("export"), log, QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(exported.code, codes->read) << exported.err.toStdString();
    const ToolRun check = RunTool({QStringLiteral("check"), log});
    EXPECT_EQ(check.code, codes->check) << check.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, Hostile, ::testing::ValuesIn(hostile::kCases), CaseName());

class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("rec.log"));
        // Readings 0 and 1 at 10:00:00 and 10:00:00.5, a status-only line at 10:00:01, then
        // readings 2 to 7 from 10:00:01 to 10:00:03.5 with VSWR 1.5 to 2.75.
        ASSERT_TRUE(WriteBytes(log, Header() + Readings(0, 2) + StatusOnly(1) + Readings(2, 6)));
        ASSERT_TRUE(
            WriteBytes(dir.filePath(QStringLiteral("rec.dat")), hostile::DatWithoutRecords()));
    }
    QTemporaryDir dir;
    QString log;
};

TEST_F(Tool, statsGiveEachQuantityAndTheTimeAboveTheLevels) {
    // A clock time without a date and a full UTC time can be mixed in one range. The six VSWR
    // values 1.25 to 2.5 give a mean of 11.25/6 = 1.875 and a population deviation of
    // sqrt(1.09375/6) = 0.426956. The level 2 counts only 2.25, so it lasts 0.5 s, and the 2.0
    // reading is not above it.
    const ToolRun run = RunTool({QStringLiteral("stats"), log, QStringLiteral("--from"),
                                 QStringLiteral("10:00:00.5"), QStringLiteral("--to"),
                                 QStringLiteral("2008-03-05T10:00:03Z"), QStringLiteral("--limit"),
                                 QStringLiteral("vswr=2,2.6")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Readings 1 .. 6 (VSWR 1.25 .. 2.5, population deviation); the status-only line at
    // 10:00:01 makes a gap of 0.5 s; 2.25 lasts 0.5 s, 2.5 ends the range.
    const QStringList expected{
        QStringLiteral("samples: 7, readings: 6"),
        QStringLiteral(
            "vswr                         6         1.25          2.5        1.875     0.426956"),
        QStringLiteral("time above vswr 2: 0.500 s"),
        QStringLiteral("time above vswr 2.6: 0.000 s"), QStringLiteral("gaps: 1 (0.500 s)")};
    // Output and expected lines are both whitespace-collapsed, so only the values and their order
    // on a line matter.
    QStringList lines;
    for (const QString& line : run.out.split(u'\n')) {
        lines << line.simplified();
    }
    for (const QString& line : expected) {
        EXPECT_TRUE(lines.contains(line.simplified())) << line.toStdString() << "\n"
                                                       << run.out.toStdString();
    }
}

// Readings 0 .. 7 (VSWR 1.0 .. 2.75); 1.25 stands before the meter was lost and 2.75 ends the
// recording, so neither has time: by time the upper percentiles stop at 2.5, by count at 2.75.
TEST_F(Tool, statsGivePercentilesByTimeAndByCountWhereTheyDiffer) {
    const ToolRun run =
        RunTool({QStringLiteral("stats"), log, QStringLiteral("--bars"), QStringLiteral("2")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString text = run.out;
    const qsizetype byTime = text.indexOf(QStringLiteral("percentiles weighted by time"));
    const qsizetype byCount = text.indexOf(QStringLiteral("percentiles weighted by count"));
    ASSERT_GE(byTime, 0) << text.toStdString();
    ASSERT_GT(byCount, byTime) << text.toStdString();
    // Returns the first line that starts with the key after the given heading,
    // whitespace-collapsed, or an empty string. This way the vswr row of each percentile table is
    // found separately.
    const auto rowAfter = [&](qsizetype from, const QString& key) {
        const qsizetype at = text.indexOf(u'\n' + key + u' ', from);
        return at < 0 ? QString()
                      : text.mid(at + 1, text.indexOf(u'\n', at + 1) - at - 1).simplified();
    };
    // By time the top value 2.75 has no duration, so the upper percentiles stop at 2.5; by count
    // 2.75 is one reading among eight.
    EXPECT_EQ(rowAfter(byTime, QStringLiteral("vswr")), QStringLiteral("vswr 1 1 1.75 2.5 2.5"));
    EXPECT_EQ(rowAfter(byCount, QStringLiteral("vswr")), QStringLiteral("vswr 1 1 1.75 2.75 2.75"));
    // Two bars from 1 to 2.75, four readings each; the time splits evenly because 1.25 and 2.75
    // have none.
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("1 1.875 4 50 % 100 %")))
        << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("1.875 2.75 4 50 % 50 %")))
        << text.toStdString();
}

// A first line without a real date does not move "the recording's first day".
TEST_F(Tool, clockTimesCountFromTheFirstRealDate) {
    // The fixture's log is replaced by one whose first reading line has no usable date. The
    // clock-time range must still land on 2008-03-05.
    ASSERT_TRUE(WriteBytes(log, Header() + "garbage, 12:00, SENSOR\r\n" + Readings(0, 6)));
    const ToolRun run =
        RunTool({QStringLiteral("export"), log, QStringLiteral("--from"),
                 QStringLiteral("10:00:01.5"), QStringLiteral("--to"), QStringLiteral("10:00:02")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Three rows are the CSV header plus the readings at 10:00:01.5 and 10:00:02.
    EXPECT_EQ(run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 3)
        << run.out.toStdString();
}

// Both ends of the range are inclusive: the reading at exactly --from and the one at exactly --to
// are both exported, after the CSV header in rows[0].
TEST_F(Tool, exportWritesTheRangeAsCsv) {
    const ToolRun run =
        RunTool({QStringLiteral("export"), log, QStringLiteral("--from"),
                 QStringLiteral("10:00:01.5"), QStringLiteral("--to"), QStringLiteral("10:00:02")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList rows = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << run.out.toStdString();
    // Each CSV row begins with the time in ISO form with milliseconds and offset, then the status
    // word of the reading.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2008-03-05T10:00:01.500+00:00,SENSOR 7310,")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2008-03-05T10:00:02.000+00:00,SENSOR 7310,")));
}

// Clock times without a date fall on the local day of the first reading, whatever comes after
// it and whatever the zone's offset or daylight saving time does.
TEST(ToolClockTimes, fallOnTheLocalDayOfTheFirstReading) {
    struct Case {
        const char* name;
        const char* zone;
        QByteArray readings;
        QStringList range;  // --from and --to
        QStringList rows;   // the times of the exported rows
    };
    // acrossMidnight: a dateless --from of 23:59:59 falls on the first reading's day, 2024-03-30,
    // and a dated --to closes the range the next day. So the rows run from 23:59:59 to 00:00:00.5,
    // without the first reading at 23:59:58 or the last at 00:00:01.
    const Case cases[] = {
        {"acrossMidnight",
         "UTC",
         ReadingAt(20240330, 24 * kHourMs - 2000) + ReadingAt(20240330, 24 * kHourMs - 1000) +
             ReadingAt(20240330, 24 * kHourMs - 500) + ReadingAt(20240331, 0) +
             ReadingAt(20240331, 500) + ReadingAt(20240331, 1000),
         {QStringLiteral("23:59:59"), QStringLiteral("2024-03-31T00:00:00.5")},
         {QStringLiteral("2024-03-30T23:59:59.000+00:00"),
          QStringLiteral("2024-03-30T23:59:59.500+00:00"),
          QStringLiteral("2024-03-31T00:00:00.000+00:00"),
          QStringLiteral("2024-03-31T00:00:00.500+00:00")}},
        // Local 00:30 is 23:30 of the day before in UTC.
        {"localDayAheadOfUtc",
         "Europe/Berlin",
         ReadingAt(20240331, kHourMs / 2) + ReadingAt(20240331, kHourMs / 2 + 500) +
             ReadingAt(20240331, kHourMs / 2 + 1000),
         {QStringLiteral("00:30:00.5"), QStringLiteral("00:30:01")},
         {QStringLiteral("2024-03-31T00:30:00.500+01:00"),
          QStringLiteral("2024-03-31T00:30:01.000+01:00")}},
        // Clocks go from 02:00 to 03:00: half a second apart in real time.
        {"intoSummerTime",
         "Europe/Berlin",
         ReadingAt(20240331, 2 * kHourMs - 1000) + ReadingAt(20240331, 2 * kHourMs - 500) +
             ReadingAt(20240331, 3 * kHourMs) + ReadingAt(20240331, 3 * kHourMs + 500),
         {QStringLiteral("01:59:59.5"), QStringLiteral("03:00")},
         {QStringLiteral("2024-03-31T01:59:59.500+01:00"),
          QStringLiteral("2024-03-31T03:00:00.000+02:00")}},
        // The first reading is past midnight of the first day in summer time, before it in UTC.
        {"daySummerTimeEnds",
         "Europe/Berlin",
         ReadingAt(20241027, 1000) + ReadingAt(20241027, 4 * kHourMs),
         {QStringLiteral("00:00"), QStringLiteral("00:00:01")},
         {QStringLiteral("2024-10-27T00:00:01.000+02:00")}},
    };
    // One folder and log serve every case; each case overwrites rec.log before its run. No .dat is
    // written, which export does not need.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("rec.log"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(log, Header() + c.readings));
        const ToolRun run = RunTool({QStringLiteral("export"), log, QStringLiteral("--from"),
                                     c.range[0], QStringLiteral("--to"), c.range[1]},
                                    QStringLiteral(VOVAZE_LOG_TOOL), QString::fromLatin1(c.zone));
        // In intoSummerTime the range 01:59:59.5 to 03:00 holds just two readings, and their
        // offsets go from +01:00 to +02:00.
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        // Each row starts with its time, 29 characters long.
        QStringList times;
        for (const QString& row : run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            times << row.left(29);
        }
        // The first row is the CSV header, so it is left out before the times are compared.
        EXPECT_EQ(times.mid(1), c.rows) << run.out.toStdString();
    }
}

// check looks for the configurations where replay does, whatever the chosen file is called.
TEST(ToolFiles, checkFindsTheDatBesideTheLogWhateverItsName) {
    // Each case puts a log under some name in a folder whose name holds a dot, and a .dat under a
    // second name. check must find the .dat only where replay would look.
    struct Case {
        const char* name;
        const char* log;  // in a folder with a dot in its name
        const char* dat;
        int code;
        QString expected;
    };
    const QString clean =
        QStringLiteral("3 lines, 2 readings, 0 status-only, 0 configurations: clean");
    // The found .dat always takes the log's name without its last extension plus a lower-case
    // ".dat": rec.text gives rec.dat and REC.LOG gives REC.dat. A name with no extension just gets
    // ".dat".
    const Case cases[] = {
        {"plain", "rec.log", "rec.dat", 0, clean},
        {"dotsInTheName", "site 2.5 GHz.log", "site 2.5 GHz.dat", 0, clean},
        {"noExtension", "rec", "rec.dat", 0, clean},
        {"longerExtension", "rec.text", "rec.dat", 0, clean},
        {"upperCaseExtension", "REC.LOG", "REC.dat", 0, clean},
        // Replay reads the ".dat" in lower case, as recordings are written.
        {"upperCaseDat", "REC.LOG", "REC.DAT", 1, QStringLiteral("REC.dat: missing or unreadable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("runs.2024")));
        const QString folder = dir.filePath(QStringLiteral("runs.2024/"));
        const QString log = folder + QString::fromUtf8(c.log);
        ASSERT_TRUE(WriteBytes(log, Header() + Readings(0, 2)));
        ASSERT_TRUE(WriteBytes(folder + QString::fromUtf8(c.dat), hostile::DatWithoutRecords()));
        const ToolRun run = RunTool({QStringLiteral("check"), log});
        // A .dat that is not found is reported under the name that was looked for, and check then
        // ends with 1.
        EXPECT_EQ(run.code, c.code) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(c.expected)) << run.out.toStdString();
    }
}

struct BadCommand {
    const char* name;
    QStringList arguments;
};

// 100 W forward and 5.0119 W reflected every second from 10:00:00: a return loss of 13 dB at
// the meter, 10 dB behind 1.5 dB of feeder and 7 dB behind 3 dB.
QByteArray ThirteenDbReadings(int count) {
    // The figures agree with each other: reflected over forward is 0.050119 = rho squared, with
    // rho = 10^(-13/20) = 0.22387. That gives VSWR (1 + rho) / (1 - rho) = 1.577 and a match of
    // 100 * (1 - rho squared) = 94.988 %.
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        MeasurementSample s = MakeSample(0, 20080305, 36000000 + i * 1000);
        s.cfwdW = 100.0f;
        s.crflW = 5.011872f;
        s.rho = 0.2238721f;
        s.vswr = 1.576945f;
        s.returnLoss = -13.0f;
        s.matchPct = 94.98813f;
        text += QByteArray::fromStdString(LogLine::Format(s, {}));
    }
    return text;
}

// The fields of the stats line of `key` after it: unit (where there is one), count, min, max,
// mean, std; empty when absent.
QStringList StatsOf(const QString& out, const QString& key) {
    // Returns the fields after the first line whose first whitespace-separated field equals the
    // key, or an empty list when no line matches.
    for (const QString& line : out.split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ');
        if (!fields.isEmpty() && fields.front() == key) {
            return fields.mid(1);
        }
    }
    return {};
}

// The losses the recording noted apply to the readings of their time; --feeder-loss replaces
// them; without either the antenna's match is not shown, as it would equal the meter's.
TEST(ToolFeederLoss, antennaMatchUsesTheLossInForceOrTheOneGiven) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("rec.log"));
    ASSERT_TRUE(WriteBytes(log, Header() + ThirteenDbReadings(4)));
    const auto stats = [&](QStringList extra) {
        const ToolRun run = RunTool(QStringList{QStringLiteral("stats"), log} + extra);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return run.out;
    };
    // With no losses noted and no --feeder-loss, the stats print no antenna return loss line.
    EXPECT_TRUE(StatsOf(stats({}), QStringLiteral("ant_return_loss_dB")).isEmpty());

    // The events file beside the log notes a 1.5 dB loss from 10:00:00 and a 3 dB loss from
    // 10:00:02. The VSWR alarm row between them is not a loss and does not change the loss in
    // force.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("rec.events.csv")),
                           "time,quantity,level,state,value,limit\n"
                           "2008-03-05T10:00:00.000+00:00,feeder_loss,,,1.5,\n"
                           "2008-03-05T10:00:01.000+00:00,vswr_high,warning,"
                           "active_unacknowledged,1.6,1.5\n"
                           "2008-03-05T10:00:02.000+00:00,feeder_loss,,,3,\n"));
    const QString noted = stats({});
    // A loss counts twice in the return loss, out and back: 13 - 2*1.5 = 10 dB for the readings at
    // 10:00:00 and :01, and 13 - 2*3 = 7 dB for those at :02 and :03. So the minimum is -10 and
    // the maximum is -7.
    const QStringList rl = StatsOf(noted, QStringLiteral("ant_return_loss_dB"));
    ASSERT_EQ(rl.size(), 6) << noted.toStdString();
    EXPECT_EQ(rl[0], QStringLiteral("dB"));
    EXPECT_EQ(rl[1], QStringLiteral("4"));
    EXPECT_NEAR(rl[2].toDouble(), -10.0, 1e-4) << noted.toStdString();
    EXPECT_NEAR(rl[3].toDouble(), -7.0, 1e-4) << noted.toStdString();
    // The meter's own return loss stays -13 dB, whatever the feeder loss.
    EXPECT_NEAR(StatsOf(noted, QStringLiteral("return_loss_dB"))[3].toDouble(), -13.0, 1e-4);

    // A given --feeder-loss of 1.5 replaces the noted losses for all four readings. rho at the
    // antenna is then 10^(-10/20) = 0.31623 and the VSWR 1.31623/0.68377 = 1.92495, both as
    // minimum and as maximum.
    const QStringList given =
        StatsOf(stats({QStringLiteral("--feeder-loss"), QStringLiteral("1.5")}),
                QStringLiteral("ant_vswr"));
    // A VSWR has no unit: count, min, max, mean, std.
    ASSERT_EQ(given.size(), 5);
    EXPECT_EQ(given[0], QStringLiteral("4"));
    EXPECT_NEAR(given[1].toDouble(), 1.92495, 1e-5);
    EXPECT_NEAR(given[2].toDouble(), 1.92495, 1e-5);

    // The export is given no --feeder-loss, so each row takes the loss noted for its time.
    const ToolRun json = RunTool(
        {QStringLiteral("export"), log, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    // The .log keeps reflected power to four decimals: 5.0119 W.
    const QJsonArray rows =
        QJsonDocument::fromJson(json.out.toUtf8()).object()[QStringLiteral("samples")].toArray();
    ASSERT_EQ(rows.size(), 4) << json.out.toStdString();
    const double expectedRl[] = {-10.0, -10.0, -7.0, -7.0};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i][QStringLiteral("ant_return_loss_dB")].toDouble(), expectedRl[i], 1e-4)
            << i;
        EXPECT_NEAR(rows[i][QStringLiteral("return_loss_dB")].toDouble(), -13.0, 1e-4) << i;
    }
    // A 10 dB return loss leaves 10^(-10/10) = 10 % reflected, hence the 90 % match.
    EXPECT_NEAR(rows[0][QStringLiteral("ant_match_pct")].toDouble(), 90.0, 1e-3);

    // Negative values, values above 20 dB, nan and a decimal comma are refused, and each error
    // names the option and its range of 0 to 20.
    for (const QString& bad : {QStringLiteral("-1"), QStringLiteral("20.5"), QStringLiteral("nan"),
                               QStringLiteral("1,5")}) {
        const ToolRun run =
            RunTool({QStringLiteral("stats"), log, QStringLiteral("--feeder-loss"), bad});
        EXPECT_EQ(run.code, 2) << bad.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("--feeder-loss"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("0 to 20"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(Tool, wrongCommandLinesExitWithTwo) {
    // check refuses both a range and a feeder loss, and a folder given as the file is refused like
    // a missing one.
    const BadCommand bad[] = {
        {"noArguments", {}},
        {"unknownCommand", {QStringLiteral("frobnicate"), log}},
        {"unknownOption", {QStringLiteral("stats"), log, QStringLiteral("--frob")}},
        {"missingFile", {QStringLiteral("stats")}},
        {"twoFiles", {QStringLiteral("stats"), log, log}},
        {"unreadableTime",
         {QStringLiteral("stats"), log, QStringLiteral("--from"), QStringLiteral("noon")}},
        {"rangeBackwards",
         {QStringLiteral("export"), log, QStringLiteral("--from"), QStringLiteral("10:00:03"),
          QStringLiteral("--to"), QStringLiteral("10:00:01")}},
        {"unknownFormat",
         {QStringLiteral("export"), log, QStringLiteral("--format"), QStringLiteral("xml")}},
        {"badLimit",
         {QStringLiteral("stats"), log, QStringLiteral("--limit"), QStringLiteral("vswr=high")}},
        {"unknownQuantity",
         {QStringLiteral("stats"), log, QStringLiteral("--limit"), QStringLiteral("speed=2")}},
        {"checkWithRange",
         {QStringLiteral("check"), log, QStringLiteral("--from"), QStringLiteral("10:00")}},
        {"checkWithFeederLoss",
         {QStringLiteral("check"), log, QStringLiteral("--feeder-loss"), QStringLiteral("1")}},
        {"aFolder", {QStringLiteral("stats"), dir.path()}},
    };
    // Every refusal must exit with 2, begin its standard error with the tool's name and write
    // nothing on standard output.
    for (const BadCommand& c : bad) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.code, 2) << c.name;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vovaze-log: "))) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
}

// Qt holds small outputs back: a lost one shows only when it is flushed at the end.
TEST_F(Tool, outputThatCannotBeWrittenExitsWithTwoAndTheSystemsReason) {
    struct Sink {
        const char* name;
        QString redirect;  // applied by the shell to the tool's standard output
        QString reason;
    };
    const Sink sinks[] = {
        {"fullDisk", QStringLiteral(">/dev/full"), QStringLiteral("No space left on device")},
        {"closed", QStringLiteral(">&-"), QString()}};
    const QStringList commands[] = {
        {QStringLiteral("stats"), log},
        {QStringLiteral("export"), log, QStringLiteral("--format"), QStringLiteral("json")},
        {QStringLiteral("check"), log},
        {QStringLiteral("--help")}};
    for (const Sink& sink : sinks) {
        for (const QStringList& command : commands) {
            // The shell's $0 is the tool and "$@" is the command. exec replaces the shell with the
            // tool and applies the redirect to the tool's standard output, so the exit code and
            // error text seen are the tool's own.
            const ToolRun run =
                RunTool(QStringList{QStringLiteral("-c"),
                                    QStringLiteral("exec \"$0\" \"$@\" ") + sink.redirect,
                                    QStringLiteral(VOVAZE_LOG_TOOL)} +
                            command,
                        QStringLiteral("/bin/sh"));
            const std::string what =
                std::string(sink.name) + ": " + command.join(u' ').toStdString();
            EXPECT_EQ(run.code, 2) << what;
            // Every failed write, for each command and --help alike, must end with 2 and with this
            // fixed start of the message on standard error.
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("vovaze-log: cannot write the output: ")))
                << what << "\n"
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(sink.reason)) << what << "\n" << run.err.toStdString();
        }
    }
}

// --help and --version write to standard output and end with 0, the only command lines here that
// succeed without a file.
TEST_F(Tool, helpAndVersionExitWithZero) {
    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: vovaze-log")));
    const ToolRun version = RunTool({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("vovaze-log ")));
}

}  // namespace
