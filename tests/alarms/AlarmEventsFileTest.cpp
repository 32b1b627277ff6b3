// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmEventsFile.h"

#include "support/CaseName.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Turns a wall-clock time on one fixed day into milliseconds since the epoch in the machine's own
// time zone. The written times therefore read back as the same local clock whatever zone the tests
// run in, and only the UTC offset varies, which the expected pattern allows for.
qint64 LocalMs(int h, int m, int s, int ms) {
    return QDateTime(QDate(2026, 3, 5), QTime(h, m, s, ms)).toMSecsSinceEpoch();
}

using testsupport::ReadAll;

// A VSWR raise whose value 2.31 and limit 2.0 must come out as "2.31" and "2", with no trailing
// zeros.
const AlarmTransition kRaised{LocalMs(14, 7, 9, 250),
                              AlarmQuantity::VswrHigh,
                              AlarmLevel::Critical,
                              AlarmState::ActiveUnacknowledged,
                              2.31,
                              2.0};
// Meter loss has no reading or level to report, so value and limit are NaN. They are written as
// two empty fields, and the round-trip test expects the read-back transition to compare equal to
// this one.
const AlarmTransition kLost{LocalMs(14, 7, 30, 5), AlarmQuantity::MeterLost,
                            AlarmLevel::Critical,  AlarmState::ActiveUnacknowledged,
                            std::nan(""),          std::nan("")};
// The last millisecond of the day checks that 999 ms is written as ".999" and not carried into the
// next second or day. The limit 1000 must be written as "1000", not in exponent form.
const AlarmTransition kCleared{LocalMs(23, 59, 59, 999),
                               AlarmQuantity::ForwardLow,
                               AlarmLevel::Warning,
                               AlarmState::ClearedUnacknowledged,
                               1234.5,
                               1000};

// Each Write must put a whole line on disk at once, not only when the file is closed. The text
// must follow the exact column layout and number format matched below.
TEST(AlarmEventsFileWriter, writesOneFlushedLinePerTransition) {
    QTemporaryDir dir;
    // The base has no extension; Open and PathFor both add ".events.csv" to it, which the next
    // lines check.
    const QString base = dir.filePath(QStringLiteral("2026-03-05 14-07-09"));
    AlarmEventsFile file;
    ASSERT_TRUE(file.Open(base));
    const QString path = dir.filePath(QStringLiteral("2026-03-05 14-07-09.events.csv"));
    EXPECT_EQ(AlarmEventsFile::PathFor(base), path);
    // Open writes the header line by itself, before any transition.
    EXPECT_EQ(ReadAll(path), "time,quantity,level,state,value,limit\n");

    ASSERT_TRUE(file.Write(kRaised));
    // On disk before the file is closed.
    const QByteArray afterOne = ReadAll(path);
    ASSERT_TRUE(file.Write(kLost));
    ASSERT_TRUE(file.Write(kCleared));
    const QByteArray whole = ReadAll(path);
    file.Close();

    // Local time with milliseconds and the offset from UTC; numbers with a point whatever the
    // locale (the tests run under a comma-decimal one).
    const QString offset = QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)");
    // Milliseconds keep three digits (5 ms is ".005") and names use underscores. A NaN value or
    // limit leaves its field empty (",,"). The pattern is anchored at both ends, so no extra line
    // may follow.
    const QRegularExpression expected(QStringLiteral("^time,quantity,level,state,value,limit\n"
                                                     "2026-03-05T14:07:09\\.250%1,vswr_high,"
                                                     "critical,active_unacknowledged,2\\.31,2\n"
                                                     "2026-03-05T14:07:30\\.005%1,meter_lost,"
                                                     "critical,active_unacknowledged,,\n"
                                                     "2026-03-05T23:59:59\\.999%1,forward_low,"
                                                     "warning,cleared_unacknowledged,1234\\.5,"
                                                     "1000\n$")
                                          .arg(offset));
    // On failure the whole file is printed so the mismatching line can be seen.
    EXPECT_TRUE(expected.match(QString::fromUtf8(whole)).hasMatch()) << whole.toStdString();
    // Two newlines: the header plus the one transition written so far.
    EXPECT_EQ(afterOne.count('\n'), 2);
}

// Open fails when the base's folder does not exist, gives a reason, and leaves the object unable
// to write.
TEST(AlarmEventsFileWriter, failsWhereTheFolderIsMissing) {
    QTemporaryDir dir;
    AlarmEventsFile file;
    QString reason;
    // The optional second argument receives a readable reason for the failure.
    EXPECT_FALSE(file.Open(dir.filePath(QStringLiteral("missing/base")), &reason));
    EXPECT_FALSE(reason.isEmpty());
    // Write after a failed Open reports failure instead of writing anywhere.
    EXPECT_FALSE(file.Write(kRaised));
}

TEST(AlarmEventsFileReader, readsBackWhatWasWritten) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("rec"));
    {
        // The writer lives only in this block, so it is gone before Read opens the same path.
        AlarmEventsFile file;
        ASSERT_TRUE(file.Open(base));
        for (const AlarmTransition& t : {kRaised, kLost, kCleared}) {
            // Write results are not checked here; the first test checks them.
            file.Write(t);
        }
    }
    std::vector<AlarmTransition> read;
    // Read takes the same base as Open, not the .events.csv path.
    ASSERT_TRUE(AlarmEventsFile::Read(base, &read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], kRaised);
    // The meter-loss line's empty fields must come back in a form that compares equal to kLost's
    // NaN value and limit.
    EXPECT_EQ(read[1], kLost);
    EXPECT_EQ(read[2], kCleared);
}

// Files written before the names took their one spelling ("vswr-high", "active-unacknowledged")
// still load, line by line as the current spelling would.
struct SpellingCase {
    // Used only as the printed and generated name of the instance.
    std::string name;
    // Raw bytes spliced into the quantity column of a hand-written line.
    QByteArray quantity;
    QByteArray state;
    // What the quantity column must decode to, whichever spelling it used.
    AlarmQuantity expectedQuantity;
    AlarmState expectedState;
};
// Makes googletest print a case by its name instead of dumping its bytes.
void PrintTo(const SpellingCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmEventsFileSpelling : public ::testing::TestWithParam<SpellingCase> {};

// Writes the file by hand, bypassing the writer, so that older spellings can be put on disk.
TEST_P(AlarmEventsFileSpelling, storedLinesReadInEitherSpelling) {
    const SpellingCase& c = GetParam();
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("rec"));
    QFile file(AlarmEventsFile::PathFor(base));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The time has no UTC offset, unlike what the writer produces, and must still be accepted.
    // Level, value and limit are the same for every case.
    file.write("time,quantity,level,state,value,limit\n2026-03-05T14:07:09.250," + c.quantity +
               ",warning," + c.state + ",1.5,1.4\n");
    file.close();
    std::vector<AlarmTransition> read;
    ASSERT_TRUE(AlarmEventsFile::Read(base, &read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].quantity, c.expectedQuantity);
    EXPECT_EQ(read[0].state, c.expectedState);
    EXPECT_EQ(read[0].level, AlarmLevel::Warning);
    // 1.5 is exactly representable as a double, so exact equality holds here.
    EXPECT_EQ(read[0].value, 1.5);
}

// Pairs older hyphenated spellings with the current underscored ones. CaseName{} turns each case's
// name into the name of the test instance.
INSTANTIATE_TEST_SUITE_P(
    Names, AlarmEventsFileSpelling,
    ::testing::Values(SpellingCase{"olderVswr", "vswr-high", "active-unacknowledged",
                                   AlarmQuantity::VswrHigh, AlarmState::ActiveUnacknowledged},
                      SpellingCase{"currentVswr", "vswr_high", "active_unacknowledged",
                                   AlarmQuantity::VswrHigh, AlarmState::ActiveUnacknowledged},
                      SpellingCase{"olderForwardLow", "forward-low", "cleared-unacknowledged",
                                   AlarmQuantity::ForwardLow, AlarmState::ClearedUnacknowledged},
                      SpellingCase{"currentForwardLow", "forward_low", "cleared_unacknowledged",
                                   AlarmQuantity::ForwardLow, AlarmState::ClearedUnacknowledged},
                      SpellingCase{"olderForwardHigh", "forward-high", "active-acknowledged",
                                   AlarmQuantity::ForwardHigh, AlarmState::ActiveAcknowledged},
                      SpellingCase{"olderReflected", "reflected-high", "normal",
                                   AlarmQuantity::ReflectedHigh, AlarmState::Normal},
                      SpellingCase{"currentReflected", "reflected_high", "normal",
                                   AlarmQuantity::ReflectedHigh, AlarmState::Normal},
                      SpellingCase{"olderMeterLost", "meter-lost", "active-unacknowledged",
                                   AlarmQuantity::MeterLost, AlarmState::ActiveUnacknowledged},
                      SpellingCase{"olderNoSensor", "no-sensor", "active-acknowledged",
                                   AlarmQuantity::NoSensor, AlarmState::ActiveAcknowledged},
                      SpellingCase{"currentNoSensor", "no_sensor", "active_acknowledged",
                                   AlarmQuantity::NoSensor, AlarmState::ActiveAcknowledged}),
    CaseName{});

// Every name is written in the one spelling and read back as itself, whichever value it names.
TEST(AlarmNames, everyNameIsWrittenWithUnderscoresAndReadsBack) {
    // Lower-case words joined by single underscores. This rejects hyphens, digits, capitals, and
    // leading, trailing or doubled underscores.
    const QRegularExpression machine(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
    // Loops over kAlarmQuantities, so a quantity added there is checked without changing this
    // test.
    for (const AlarmQuantity q : kAlarmQuantities) {
        EXPECT_TRUE(machine.match(AlarmQuantityKey(q)).hasMatch())
            << AlarmQuantityKey(q).toStdString();
        EXPECT_EQ(AlarmQuantityFromKey(AlarmQuantityKey(q)), q);
        // The older spelling of each quantity must decode to the same value as the current one.
        EXPECT_EQ(AlarmQuantityFromKey(AlarmQuantityOlderKey(q)), q);
        // Each quantity also needs a non-empty caption for display.
        EXPECT_STRNE(AlarmQuantityCaption(q), "");
    }
    // Levels are checked for form and round trip only; no older spelling or caption is tested for
    // them.
    for (const AlarmLevel l : kAlarmLevels) {
        EXPECT_TRUE(machine.match(AlarmLevelKey(l)).hasMatch());
        EXPECT_EQ(AlarmLevelFromKey(AlarmLevelKey(l)), l);
    }
    for (const AlarmState s : kAlarmStates) {
        EXPECT_TRUE(machine.match(AlarmStateKey(s)).hasMatch()) << AlarmStateKey(s).toStdString();
        EXPECT_EQ(AlarmStateFromKey(AlarmStateKey(s)), s);
        EXPECT_STRNE(AlarmStateCaption(s), "");
    }
    // A prefix of a valid name is not accepted. "vswr" and "active" give an empty result rather
    // than vswr_high or an active state.
    EXPECT_FALSE(AlarmQuantityFromKey(QStringLiteral("vswr")));
    EXPECT_FALSE(AlarmStateFromKey(QStringLiteral("active")));
}

struct HostileCase {
    std::string name;
    // Not written for "absent"; a folder or a FIFO of that name for "folder" and
    // "fifoWithoutWriter"; a sparse gigabyte of zeros for "gigabyteWithoutLineEnd".
    QByteArray content;
    // Whether Read is expected to return true.
    bool readable;
    // How many transitions the vector must hold after Read, whatever it held before.
    int transitions;
};
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmEventsFileHostile : public ::testing::TestWithParam<HostileCase> {};

// Each case puts an unusual or damaged file at the base's path. Read must neither hang nor load
// anything but well-formed lines.
TEST_P(AlarmEventsFileHostile, readsOnlyWellFormedLines) {
    const HostileCase& c = GetParam();
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("rec"));
    // These three cases ignore content and put something other than a small plain file at the
    // path.
    if (c.name == "folder") {
        ASSERT_TRUE(QDir().mkpath(AlarmEventsFile::PathFor(base)));
    } else if (c.name == "fifoWithoutWriter") {
        // Opening it for reading in the ordinary way would wait for a writer for ever.
        ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {AlarmEventsFile::PathFor(base)}), 0);
    } else if (c.name == "gigabyteWithoutLineEnd") {
        // Sparse: a gigabyte of zero bytes that costs no disk.
        QFile file(AlarmEventsFile::PathFor(base));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 30 is 1 073 741 824 bytes, all zero, with no newline anywhere.
        ASSERT_TRUE(file.resize(qint64{1} << 30));
    } else if (c.name != "absent") {
        QFile file(AlarmEventsFile::PathFor(base));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
    }
    // Starts with one stale element. Every case expects a count that excludes it, so Read must
    // empty the vector first, also when it fails.
    std::vector<AlarmTransition> read{kRaised};
    EXPECT_EQ(AlarmEventsFile::Read(base, &read), c.readable);
    EXPECT_EQ(static_cast<int>(read.size()), c.transitions);
}

const QByteArray kHeader = "time,quantity,level,state,value,limit\n";
// A well-formed line in the older hyphenated spelling, with a UTC offset.
const QByteArray kGood =
    "2026-03-05T14:07:09.250+01:00,vswr-high,critical,active-unacknowledged,2.31,2\n";

// Read fails when there is no usable header line: no file, a folder, a FIFO, an empty file, a
// foreign header, a header without its newline, an overlong first line, or a gigabyte without a
// newline. With a valid header it succeeds and skips each bad line. The 100000-byte line, the
// binary bytes and the broken values still let the following good line load, and CRLF line ends
// are accepted. In badLinesAmongGoodOnes the count of 4 is the two kGood lines plus two of the
// lines between them.
INSTANTIATE_TEST_SUITE_P(
    Files, AlarmEventsFileHostile,
    ::testing::Values(
        HostileCase{"absent", {}, false, 0}, HostileCase{"folder", {}, false, 0},
        HostileCase{"fifoWithoutWriter", {}, false, 0}, HostileCase{"empty", {}, false, 0},
        HostileCase{"foreignHeader", "Date, Time, Status\n" + kGood, false, 0},
        HostileCase{"headerOnly", kHeader, true, 0},
        HostileCase{"windowsLineEnds",
                    "time,quantity,level,state,value,limit\r\n" + kGood.chopped(1) + "\r\n", true,
                    1},
        // Every line is written with its end: a last line without one was cut by a crash ("2.31"
        // cut to "2.3"), so it is dropped as the .log reader drops one.
        HostileCase{"lastLineWithoutEnd", kHeader + kGood.chopped(1), true, 0},
        HostileCase{"lastLineCutInsideAValue", kHeader + kGood + kGood.chopped(4), true, 1},
        HostileCase{"headerWithoutEnd", kHeader.chopped(1), false, 0},
        HostileCase{"overlongLastLineWithoutEnd", kHeader + kGood + QByteArray(100000, 'x'), true,
                    1},
        HostileCase{"gigabyteWithoutLineEnd", {}, false, 0},
        HostileCase{"badLinesAmongGoodOnes",
                    kHeader + kGood + "garbage\n" + ",,,,,\n" +
                        "2026-13-45T99:07:09.250,vswr-high,critical,active-unacknowledged,2,2\n" +
                        "2026-03-05T14:07:09.250,vswr-low,critical,active-unacknowledged,2,2\n" +
                        "2026-03-05T14:07:09.250,vswr-high,severe,active-unacknowledged,2,2\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,raised,2,2\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2,5\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2,\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2,3,4\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2,nan\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2,1e999\n" +
                        "2026-03-05T14:07:09.250,vswr-high,critical,normal,2,1,5\n" + kGood,
                    true, 4},
        HostileCase{"overlongLine", kHeader + QByteArray(100000, 'x') + "\n" + kGood, true, 1},
        HostileCase{"overlongFirstLine", QByteArray(5000, ',') + "\n" + kGood, false, 0},
        HostileCase{"binary", kHeader + QByteArray("\x00\xff\xfe,\x00\n\x01\x02", 9) + "\n" + kGood,
                    true, 1}),
    CaseName{});

// Feeder loss lines among the transitions: a reader that asks for them gets every well-formed
// one in a valid range; the transitions read the same either way, as an older reader reads them.
TEST(AlarmEventsFileFeederLoss, linesReadBackAmongTransitionsAndBrokenOnesAreSkipped) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("rec"));
    {
        AlarmEventsFile file;
        ASSERT_TRUE(file.Open(base));
        // Write also takes a FeederLossChange, interleaved in the same file with the transitions.
        ASSERT_TRUE(file.Write(FeederLossChange{LocalMs(14, 0, 0, 0), 1.5}));
        ASSERT_TRUE(file.Write(kRaised));
        ASSERT_TRUE(file.Write(FeederLossChange{LocalMs(14, 30, 0, 125), 0.25}));
        file.Close();
    }
    // Appends hand-made feeder loss lines after the writer has closed the file.
    QFile file(AlarmEventsFile::PathFor(base));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The seven broken lines are a negative loss, 20.5, nan, an empty value, an extra field, month
    // 13 and a unit suffix, and all must be skipped. The last line, made by FeederLossLine for
    // 20.0, must be kept, so 20.0 lies in the accepted range and 20.5 does not.
    file.write(
        "2026-03-05T15:00:00.000+01:00,feeder_loss,,,-1,\n"
        "2026-03-05T15:00:00.000+01:00,feeder_loss,,,20.5,\n"
        "2026-03-05T15:00:00.000+01:00,feeder_loss,,,nan,\n"
        "2026-03-05T15:00:00.000+01:00,feeder_loss,,,,\n"
        "2026-03-05T15:00:00.000+01:00,feeder_loss,,,1,5,\n"
        "2026-13-05T15:00:00.000+01:00,feeder_loss,,,3,\n"
        "2026-03-05T15:00:00.000+01:00,feeder_loss,,,1.5dB,\n" +
        AlarmEventsFile::FeederLossLine({LocalMs(16, 0, 0, 0), 20.0}).toUtf8() + '\n');
    file.close();
    // FeederLossLine yields the same text that Write put in the file for the same change, apart
    // from the newline.
    EXPECT_TRUE(
        ReadAll(AlarmEventsFile::PathFor(base))
            .contains(AlarmEventsFile::FeederLossLine({LocalMs(14, 30, 0, 125), 0.25}).toUtf8()));

    std::vector<AlarmTransition> transitions;
    std::vector<FeederLossChange> losses;
    // The three-argument Read also collects feeder loss lines, in file order.
    ASSERT_TRUE(AlarmEventsFile::Read(base, &transitions, &losses));
    const std::vector<FeederLossChange> expected{
        {LocalMs(14, 0, 0, 0), 1.5}, {LocalMs(14, 30, 0, 125), 0.25}, {LocalMs(16, 0, 0, 0), 20.0}};
    EXPECT_EQ(losses, expected);
    ASSERT_EQ(transitions.size(), 1u);
    // The feeder loss lines in this file do not become transitions.
    EXPECT_EQ(transitions[0], kRaised);

    std::vector<AlarmTransition> alone;
    // The two-argument Read still succeeds on this file and gives the same transitions, skipping
    // the feeder loss lines.
    ASSERT_TRUE(AlarmEventsFile::Read(base, &alone));
    EXPECT_EQ(alone, transitions);
}

}  // namespace
