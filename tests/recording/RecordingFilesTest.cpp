// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/CaseName.h"
#include "support/RecordingFixture.h"
#include "support/SmallDisk.h"

#include "platform/LocalClock.h"
#include "recording/CLogFile.h"
#include "recording/SampleList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using recording::MakeConfig;
using recording::MakeSample;
using recording::WriteBytes;
using testsupport::ReadAll;

// The exact header the writer puts first, CRLF included; the rejected-header cases are each built
// from it by one small change.
const QByteArray kHeaderLine =
    "Date, Time, Status, Fwd W, CFwd W, Fwd dBm, Rfl W, CRfl W, Rfl dBm, Match %, rho, VSWR, "
    "RL\r\n";

// Stands in for the local clock while a test runs; 14:07:09.250 is (14·3600 + 7·60 + 9)·1000 + 250
// = 50829250 ms after midnight, the time a status-only line is expected to read back with.
platform::LocalDateTime FixedNow() {
    return {2008, 3, 5, 14, 7, 9, 250};
}

QByteArray Le32(std::uint32_t v) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// A 9-byte .dat header: one byte 1, then the record count and a length. The tests pass the whole
// file size as the length, 9 + 45 × count, so one record gives DatHeader(1, 54).
QByteArray DatHeader(std::uint32_t count, std::uint32_t length) {
    return QByteArray(1, '\x01') + Le32(count) + Le32(length);
}

// Each test gets its own temporary folder and a clock fixed at FixedNow, so the default recording
// name and every stamp written are known in advance.
class RecordingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Set before any CLogFile is made in the test, so that even a line stamped at write time
        // carries FixedNow's date and time.
        platform::LocalClock::SetSource(&FixedNow);
    }
    // Clears the fixed source again, so that it does not outlive this test.
    void TearDown() override { platform::LocalClock::SetSource(nullptr); }

    // The default name spells out FixedNow's date and time in the form the writer tests use.
    QString Base(const QString& name = QStringLiteral("2008-03-05 14-07-09")) const {
        return m_dir.filePath(name);
    }

    // Writes a .log with the header and `body`, and a .dat with no records.
    QString Recording(const QByteArray& body, const QByteArray& dat = DatHeader(0, 9)) {
        // Every call reuses the one name, so each call overwrites the pair the previous call left.
        const QString base = Base(QStringLiteral("fixture"));
        EXPECT_TRUE(WriteBytes(base + ".log", body));
        EXPECT_TRUE(WriteBytes(base + ".dat", dat));
        return base;
    }

    // Opens and loads a recording; the result of ReadAll, or nothing when Open failed.
    std::optional<bool> Load(const QString& base) {
        // A fresh object for each load, opened for reading, so no state carries over between loads
        // except the two lists below.
        CLogFile log;
        if (!log.Open(base, false)) {
            return std::nullopt;
        }
        // Loads into the fixture's lists; a failed load's effect on them is checked near the end.
        return log.ReadAll(m_samples, m_configs);
    }

    QTemporaryDir m_dir;
    // What the last Load read.
    SampleList m_samples;
    // Holds the configurations the last Load read.
    std::vector<MeterConfig> m_configs;
};

// Thirty readings 500 ms apart, with a configuration before readings 0, 10 and 20, so three
// configurations in all.
TEST_F(RecordingFiles, writeThenReadGivesBackSamplesAndConfigurations) {
    std::vector<MeasurementSample> written;
    std::vector<MeterConfig> configs;
    {
        CLogFile log;
        ASSERT_TRUE(log.Open(Base(), true));
        for (int i = 0; i < 30; ++i) {
            if (i % 10 == 0) {
                configs.push_back(MakeConfig(20080305, 36000000 + i * 500, 579 + i));
                EXPECT_TRUE(log.WriteConfig(configs.back()));
            }
            MeasurementSample s = MakeSample(i, 20080305, 36000000 + i * 500, i % 2 ? 707 : 5087);
            if (i == 7) {  // the meter was lost: a status-only line stamped when written
                s = MeasurementSample{};
                s.status = -1;
            }
            // The return value is not checked here; the file contents checked below stand for it.
            log.WriteSample(s);
            written.push_back(s);
        }
        // Closing before the files are read makes sure everything written is on disk.
        log.Close();
    }

    const QByteArray text = ReadAll(Base() + ".log");
    EXPECT_TRUE(text.startsWith(kHeaderLine));
    // Header plus 30 lines gives 31 line feeds; with as many CRLFs and as many CRs, every line
    // ends in CRLF and no bare CR appears anywhere.
    EXPECT_EQ(text.count('\n'), 31);
    EXPECT_EQ(text.count("\r\n"), 31);
    EXPECT_EQ(text.count('\r'), 31);
    // Thirteen fields as in the header: the date and time come from FixedNow, the status text is
    // fixed, and the ten value columns stay empty.
    EXPECT_TRUE(text.contains("\r\n2008-03-05,14:07:09.250,NO ZUZ,,,,,,,,,,\r\n"));
    // Three 45-byte records after the 9-byte header: 9 + 135 = 144 bytes.
    EXPECT_EQ(ReadAll(Base() + ".dat").size(), 9 + 45 * 3);

    // Comparing the optional with true also fails the test when Open fails and nothing is
    // returned.
    ASSERT_EQ(Load(Base()), true);
    ASSERT_EQ(m_configs.size(), configs.size());
    for (std::size_t i = 0; i < configs.size(); ++i) {
        EXPECT_TRUE(recording::SameConfig(m_configs[i], configs[i])) << i;
    }
    ASSERT_EQ(m_samples.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        MeasurementSample expected = written[i];
        // The status-only line was written as an empty sample, so it reads back stamped with
        // FixedNow: 20080305 and 50829250 ms.
        if (i == 7) {
            expected.date = 20080305;
            expected.timeMs = 50829250;
        }
        EXPECT_TRUE(recording::SameSample(m_samples[i], expected)) << i;
    }
}

// Builds the 45-byte record by hand: date, time, one zero byte, then integers and floats in
// little-endian order; the fields not passed to MakeConfig come from what MakeConfig fills in
// itself.
TEST_F(RecordingFiles, configurationFileIsLittleEndianByteForByte) {
    {
        CLogFile log;
        ASSERT_TRUE(log.Open(Base(), true));
        // The log closes when the block ends, before the file is read below.
        log.WriteConfig(MakeConfig(20080305, 50829250, 5087, 100.0f));
    }
    QByteArray record = Le32(20080305) + Le32(50829250) + QByteArray(1, '\0') + Le32(7) + Le32(1) +
                        QByteArray::fromHex("0000c842") +  // 100.0f
                        QByteArray::fromHex("00002041") +  // 10.0f
                        QByteArray::fromHex("0000c0bf") +  // -1.5f
                        Le32(4) + QByteArray::fromHex("00002041") + Le32(5087) +
                        QByteArray::fromHex("0000f041");  // 30.0f
    // Guards the hand-built layout itself: 4+4+1 and nine 4-byte fields make 45.
    ASSERT_EQ(record.size(), 45);
    // Compared as hex so that a mismatch shows which byte differs; the header counts one record
    // and a 54-byte file.
    EXPECT_EQ(ReadAll(Base() + ".dat").toHex(), (DatHeader(1, 54) + record).toHex());
}

TEST_F(RecordingFiles, configurationHeaderOnDiskIsCurrentAfterEveryAppend) {
    CLogFile log;
    ASSERT_TRUE(log.Open(Base(), true));
    // Right after Open the .dat already holds a header for zero records.
    EXPECT_EQ(ReadAll(Base() + ".dat"), DatHeader(0, 9));
    for (std::uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(log.WriteConfig(MakeConfig(20080305, static_cast<std::int32_t>(n))));
        const QByteArray onDisk = ReadAll(Base() + ".dat");
        EXPECT_EQ(onDisk.size(), 9 + 45 * static_cast<int>(n));
        // After the n-th append the header already counts n records and a 9 + 45·n length, without
        // a close or flush in between.
        EXPECT_EQ(onDisk.left(9), DatHeader(n, 9 + 45 * n));
    }
    log.WriteSample(MakeSample(0));
    // The writer is still open: a second reader sees everything already on disk.
    ASSERT_EQ(Load(Base()), true);
    EXPECT_EQ(m_configs.size(), 3u);
    EXPECT_EQ(m_samples.size(), 1u);
}

// The helper writer is killed rather than closed, so only what it had already put on disk can read
// back.
TEST_F(RecordingFiles, recordingOfAKilledWriterReadsBackCompletely) {
    QProcess writer;
    writer.start(QStringLiteral(VOVAZE_RECORDING_WRITER), {Base(), "40", "3"});
    ASSERT_TRUE(writer.waitForStarted(30000)) << writer.errorString().toStdString();
    QByteArray output;
    // Gathers output until "ready" appears, or until a minute passes with nothing new.
    while (!output.contains("ready") && writer.waitForReadyRead(60000)) {
        output += writer.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("ready"));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(30000));
    // A kill counts as a crash exit, which shows the writer got no chance to finish its files.
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

    ASSERT_EQ(Load(Base()), true);
    ASSERT_EQ(m_configs.size(), 3u);
    // The helper stamps configurations and readings 1000 ms apart from 36000000, so the third
    // configuration is at 36002000 and reading 39 at 36039000.
    EXPECT_EQ(std::int32_t{m_configs[2].timeMs}, 36002000);
    ASSERT_EQ(m_samples.size(), 40u);
    EXPECT_TRUE(recording::SameSample(m_samples[39], MakeSample(39, 20080305, 36039000)));
}

TEST_F(RecordingFiles, writeBeyondTheFileSizeLimitFailsAndKeepsWhatWasWritten) {
    // A writer under an 8 KiB file-size limit, which ignores the limit's signal at start as the
    // program does: writes then fail with the system's reason, as on a full disk, instead of
    // ending the process.
    QProcess writer;
    // "$0" takes the writer's path and "$@" the remaining arguments; exec makes the writer inherit
    // the shell's limit, where bash's -f counts 1024-byte blocks, so 8 means 8 KiB.
    writer.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("ulimit -f 8; exec \"$0\" \"$@\""),
                  QStringLiteral(VOVAZE_RECORDING_WRITER), Base(), "1000", "3", "report"});
    ASSERT_TRUE(writer.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(writer.readAllStandardOutput());
    ASSERT_TRUE(output.contains(QStringLiteral("failed at "))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("file ") + Base() + QStringLiteral(".log")))
        << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("File too large"))) << qPrintable(output);
    // Takes the number after "failed at " up to the end of its line.
    const int failedAt =
        output.section(QStringLiteral("failed at "), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    // More than ten lines must have gone in before the limit, so the check below covers a real
    // amount of data.
    ASSERT_GT(failedAt, 10);

    // Every line that was reported written reads back; a part-line at the limit is not a reading.
    ASSERT_EQ(Load(Base()), true);
    // The count matches exactly: the reported lines all load and the part-line at the limit adds
    // none.
    ASSERT_EQ(m_samples.size(), static_cast<std::size_t>(failedAt));
    for (int i = 0; i < failedAt; ++i) {
        EXPECT_TRUE(recording::SameSample(m_samples[static_cast<std::size_t>(i)],
                                          MakeSample(i, 20080305, 36000000 + i * 1000)))
            << i;
    }
    // The three configurations were written before the limit was reached.
    EXPECT_EQ(m_configs.size(), 3u);
}

// A configuration record cut short where the file cannot grow: the write of the rest is tried
// once more, so the failure carries the system's reason rather than "Unknown error".
struct DatLimitCase {
    const char* name;
    bool fullDisk;  // a small file system filled up; otherwise a file-size limit of 1 KiB
    // Text expected in the writer's output, as the system reports the failure.
    const char* reason;
};

class DatRecordAtTheLimit : public RecordingFiles,
                            public ::testing::WithParamInterface<DatLimitCase> {};

TEST_P(DatRecordAtTheLimit, failsWithTheSystemsReasonAndKeepsTheRecordsBefore) {
    QString base = Base();
    // Used only in the full-disk case; when it cannot mount, the test is skipped rather than
    // failed.
    SmallDisk disk;
    // One 1 KiB block: a 9-byte header plus 22 records is 999 bytes, so the 23rd record, ending at
    // 1044, is the first cut short.
    QString script = QStringLiteral("ulimit -f 1; exec \"$0\" \"$@\"");
    if (GetParam().fullDisk) {
        // Four pages: one for the text log, one for the .dat, two taken by a filler, so a record
        // crossing into the .dat's second page finds no room.
        const QString small = m_dir.filePath(QStringLiteral("small"));
        ASSERT_TRUE(QDir().mkpath(small));
        if (!disk.Mount(small)) {
            GTEST_SKIP() << "no tmpfs may be mounted here";
        }
        ASSERT_TRUE(WriteBytes(small + QStringLiteral("/filler"), QByteArray(8192, 'x')));
        base = small + QStringLiteral("/2008-03-05 14-07-09");
        // A full disk stops the writes by itself, so no size limit is set.
        script = QStringLiteral("exec \"$0\" \"$@\"");
    }
    QProcess writer;
    writer.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), script, QStringLiteral(VOVAZE_RECORDING_WRITER), base, "0",
                  "1000", "report"});
    ASSERT_TRUE(writer.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(writer.readAllStandardOutput());
    ASSERT_TRUE(output.contains(QStringLiteral("failed at "))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("file ") + base + QStringLiteral(".dat")))
        << qPrintable(output);
    EXPECT_TRUE(output.contains(QString::fromLatin1(GetParam().reason))) << qPrintable(output);
    const int failedAt =
        output.section(QStringLiteral("failed at "), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    ASSERT_GT(failedAt, 10);

    // The header counts exactly the records that were reported written.
    ASSERT_EQ(Load(base), true);
    // The record cut short is left out of the count, and the load still succeeds.
    EXPECT_EQ(m_configs.size(), static_cast<std::size_t>(failedAt));
}

INSTANTIATE_TEST_SUITE_P(Limits, DatRecordAtTheLimit,
                         ::testing::Values(DatLimitCase{"fileSizeLimit", false, "File too large"},
                                           DatLimitCase{"fullDisk", true,
                                                        "No space left on device"}),
                         CaseName());

// Writes four readings, then loads every prefix from just before the last line up to the whole
// file.
TEST_F(RecordingFiles, aLastLineCutAtAnyByteIsDroppedAndTheLinesBeforeItLoad) {
    // The last reading's 159 W must never come back as a shorter number.
    std::vector<MeasurementSample> written;
    {
        CLogFile log;
        ASSERT_TRUE(log.Open(Base(), true));
        for (int i = 0; i < 4; ++i) {
            written.push_back(MakeSample(i, 20080305, 36000000 + i * 1000));
        }
        // A cut after "15" or "1" would still look like a number, so only dropping the whole line
        // passes.
        written.back().fwdW = 159.0f;
        written.back().cfwdW = 159.0f;
        for (const auto& sample : written) {
            ASSERT_TRUE(log.WriteSample(sample));
        }
    }
    const QByteArray whole = ReadAll(Base() + ".log");
    // Searching from size − 2 skips the final line feed, so the match is the previous line's end
    // and +1 is where the last line starts.
    const qsizetype lastStart = whole.lastIndexOf('\n', whole.size() - 2) + 1;
    ASSERT_GT(lastStart, 0);
    ASSERT_TRUE(whole.endsWith("\r\n"));
    // At cut == lastStart the last line is gone entirely; cuts inside it, including one that
    // leaves its CR without the LF, must give three readings, and only the whole file gives four.
    for (qsizetype cut = lastStart; cut <= whole.size(); ++cut) {
        const QString base = Recording(whole.left(cut));
        ASSERT_EQ(Load(base), true) << "cut at " << cut;
        const std::size_t expected = cut == whole.size() ? written.size() : written.size() - 1;
        ASSERT_EQ(m_samples.size(), expected) << "cut at " << cut;
        for (std::size_t i = 0; i < expected; ++i) {
            EXPECT_TRUE(recording::SameSample(m_samples[i], written[i]))
                << "cut at " << cut << ", sample " << i;
        }
    }
}

TEST_F(RecordingFiles, headerLineIsRecognisedInAnyLetterCase) {
    // The data line has only four fields and single-digit times, yet loads once the lower-cased
    // header is accepted.
    const QString base = Recording(kHeaderLine.toLower() + "2008-03-05,0:0:1,SENSOR 7310,1\r\n");
    ASSERT_EQ(Load(base), true);
    EXPECT_EQ(m_samples.size(), 1u);
}

struct ForeignHeader {
    const char* name;
    QByteArray firstLines;
};

class RejectedHeader : public RecordingFiles,
                       public ::testing::WithParamInterface<ForeignHeader> {};

TEST_P(RejectedHeader, failsTheWholeRead) {
    const QString base = Recording(GetParam().firstLines + "2008-03-05,0:0:1,SENSOR 7310,1\r\n");
    // A header that is not exact fails the whole load, and no sample is kept.
    EXPECT_EQ(Load(base), false);
    EXPECT_EQ(m_samples.size(), 0u);
}

// Each case differs from the exact header by one change, or puts something before it.
INSTANTIATE_TEST_SUITE_P(
    Headers, RejectedHeader,
    ::testing::Values(
        ForeignHeader{"extraSpace", QByteArray(kHeaderLine).replace("Date, ", "Date,  ")},
        ForeignHeader{"trailingBlank", QByteArray(kHeaderLine).replace("RL\r", "RL \r")},
        ForeignHeader{"missingColumn", QByteArray(kHeaderLine).replace(", RL", "")},
        ForeignHeader{"byteOrderMark", "\xEF\xBB\xBF" + kHeaderLine},
        ForeignHeader{"blankLineFirst", "\r\n" + kHeaderLine},
        ForeignHeader{"dataLineFirst", QByteArray("2008-03-05,0:0:1,SENSOR 7310,1\r\n")},
        ForeignHeader{"overlongFirstLine", QByteArray(3000, 'D') + "\r\n" + kHeaderLine}),
    CaseName());

// A .log with no header at all fails, even with a valid empty .dat.
TEST_F(RecordingFiles, emptyTextLogFailsToRead) {
    EXPECT_EQ(Load(Recording("")), false);
}

struct DatCase {
    const char* name;
    QByteArray dat;
    bool ok;
    std::size_t configs;
};

// Record i carries time i, so the tests can tell which records were read and in what order.
QByteArray Records(int n) {
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        const auto record = CConfigLog::EncodeRecord(MakeConfig(20080305, i));
        bytes.append(reinterpret_cast<const char*>(record.data()), 45);
    }
    return bytes;
}

class ConfigurationFile : public RecordingFiles, public ::testing::WithParamInterface<DatCase> {};

// The samples line is always present, so their count shows whether reading went on to the text log
// after the .dat.
TEST_P(ConfigurationFile, isReadUpToItsCount) {
    const DatCase& c = GetParam();
    const QString base = Recording(kHeaderLine + "2008-03-05,0:0:1,SENSOR 7310,1\r\n", c.dat);
    EXPECT_EQ(Load(base), c.ok);
    ASSERT_EQ(m_configs.size(), c.configs);
    for (std::size_t i = 0; i < c.configs; ++i) {
        EXPECT_EQ(std::int32_t{m_configs[i].timeMs}, static_cast<std::int32_t>(i));
    }
    // Never more room than the file could hold, whatever the header claims.
    EXPECT_LE(m_configs.capacity(), 8u);
    // The samples are read only after the configurations were.
    EXPECT_EQ(m_samples.size(), c.ok ? 1u : 0u);
}

// partialLastRecord keeps 80 bytes: one whole record and 35 bytes of the next, so one
// configuration loads and the read fails; countLargerThanRecords keeps the two records it did
// find.
INSTANTIATE_TEST_SUITE_P(
    Counts, ConfigurationFile,
    ::testing::Values(
        DatCase{"exact", DatHeader(2, 99) + Records(2), true, 2},
        DatCase{"countSmallerThanRecords", DatHeader(1, 54) + Records(3), true, 1},
        DatCase{"countLargerThanRecords", DatHeader(3, 144) + Records(2), false, 2},
        DatCase{"hugeCount", DatHeader(0xFFFFFFFFu, 9) + Records(1), false, 1},
        DatCase{"partialLastRecord", DatHeader(2, 99) + Records(2).left(80), false, 1},
        DatCase{"noRecords", DatHeader(0, 9), true, 0},
        DatCase{"zeroCountIgnoresTrailingBytes", DatHeader(0, 9) + Records(2), true, 0},
        DatCase{"versionAndLengthAreNotExamined",
                QByteArray(1, '\x07') + Le32(1) + Le32(12345) + Records(1), true, 1},
        DatCase{"shortHeader", DatHeader(0, 9).left(8), false, 0},
        DatCase{"emptyFile", QByteArray(), false, 0}),
    CaseName());

struct BodyCase {
    const char* name;
    QByteArray body;  // after the header line
    std::size_t samples;
    // The last sample's forward power tells which line was the last one read, since the test lines
    // differ only in that field.
    float lastFwdW;
};

class HostileText : public RecordingFiles, public ::testing::WithParamInterface<BodyCase> {};

// A thirteen-field reading whose forward power 2.5 is replaced by other values to mark individual
// lines.
const QByteArray kLine =
    "2008-03-05, 14:07:09.250, SENSOR 7310, 2.5, 0, 0, 0, 0, 0, 0, 0, 0, 0\r\n";

// A data line of exactly `length` characters before its line feed, padded inside the last field.
QByteArray LineOfLength(int length) {
    // For length 1023: 1022 characters of text and padding, then the CR makes 1023 before the line
    // feed, so the CR counts toward the length.
    QByteArray line = kLine.left(kLine.size() - 2);
    line += QByteArray(length - line.size() - 1, ' ');
    return line + "\r\n";
}

TEST_P(HostileText, isReadToTheEndWithoutBogusSamples) {
    const BodyCase& c = GetParam();
    // Every body here loads successfully; only the number of readings and which line came last
    // differ.
    ASSERT_EQ(Load(Recording(kHeaderLine + c.body)), true);
    ASSERT_EQ(m_samples.size(), c.samples);
    if (c.samples > 0) {
        EXPECT_EQ(m_samples[c.samples - 1].fwdW, c.lastFwdW);
    }
}

// The overlong cases show that the rest of a long line is not read as a new line: the next line's
// value comes back, and a 3 MiB run of CRs with no line feed yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HostileText,
    ::testing::Values(
        BodyCase{"headerOnly", QByteArray(), 0, 0.0f},
        // A last line without its line end was cut by a crash: dropped, not read as a reading.
        BodyCase{"missingFinalLineEnd", kLine + kLine.left(kLine.size() - 2).replace("2.5", "3.5"),
                 1, 2.5f},
        BodyCase{"emptyLinesAreSkipped", "\r\n\n" + kLine + "\r\n", 1, 2.5f},
        BodyCase{"overlongLineIsSkippedWhole",
                 kLine + "2008-03-05, 0:0:0, SENSOR 7310, 9" + QByteArray(5000, '9') +
                     ",9,9,9\r\n" + QByteArray(kLine).replace("2.5", "4.5"),
                 2, 4.5f},
        BodyCase{"lineOfTheLongestLengthIsKept", LineOfLength(1023), 1, 2.5f},
        BodyCase{"lineOneLongerIsSkipped",
                 LineOfLength(1024) + QByteArray(kLine).replace("2.5", "1.5"), 1, 1.5f},
        BodyCase{"lineLongerThanTheReadBuffer",
                 QByteArray(3 << 20, 'x') + "\r\n" + QByteArray(kLine).replace("2.5", "6.5"), 1,
                 6.5f},
        BodyCase{"carriageReturnsOnly", QByteArray(3 << 20, '\r'), 0, 0.0f},
        BodyCase{"shortCarriageReturnGarbage", QByteArray(40, '\r') + "\n" + kLine, 1, 2.5f},
        BodyCase{"nulBytes", QByteArray(100, '\0') + "\n" + kLine + QByteArray(10, '\0'), 2, 2.5f},
        BodyCase{"overlongLastLineWithoutLineEnd", kLine + QByteArray(2000, '7'), 1, 2.5f}),
    CaseName());

TEST_F(RecordingFiles, progressIsToldUpToTheWholeFileAndCanStopTheReading) {
    // Several chunks' worth of lines, so that progress comes more than once.
    QByteArray body = kHeaderLine;
    // Over 4 MiB plus a little, so at least four progress calls are expected.
    while (body.size() < 4 * 1024 * 1024 + 100) {
        body += kLine;
    }
    const QString base = Recording(body);
    struct Case {
        const char* name;
        int stopAtCall;  // 0: never
        bool read;
    };
    // Stopping at the first call and at a later one checks that false ends the read wherever it
    // comes.
    for (const Case& c : {Case{"toTheEnd", 0, true}, Case{"stoppedAtOnce", 1, false},
                          Case{"stoppedLater", 3, false}}) {
        CLogFile log;
        ASSERT_TRUE(log.Open(base, false)) << c.name;
        SampleList samples;
        std::vector<MeterConfig> configs;
        std::vector<std::pair<qint64, qint64>> calls;
        const bool read = log.ReadAll(samples, configs, [&](qint64 done, qint64 total) {
            calls.emplace_back(done, total);
            // With stopAtCall 0 the count, at least 1, never matches, so the reading always goes
            // on.
            return static_cast<int>(calls.size()) != c.stopAtCall;
        });
        EXPECT_EQ(read, c.read) << c.name;
        ASSERT_FALSE(calls.empty()) << c.name;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // The total is the whole .log size, header included, and stays the same on every call.
            EXPECT_EQ(calls[i].second, body.size()) << c.name;
            EXPECT_LE(calls[i].first, body.size()) << c.name;
            if (i > 0) {
                EXPECT_GE(calls[i].first, calls[i - 1].first) << c.name;
            }
        }
        if (c.read) {
            EXPECT_GE(calls.size(), 4u) << "progress comes too seldom";
            EXPECT_EQ(calls.back().first, body.size());
            // The body is the header plus whole copies of kLine, so the division is exact.
            EXPECT_EQ(samples.size(),
                      static_cast<std::size_t>((body.size() - kHeaderLine.size()) / kLine.size()));
        } else {
            // No more calls after the one that returned false.
            EXPECT_EQ(static_cast<int>(calls.size()), c.stopAtCall) << c.name << ": read on";
        }
    }
}

// Reading needs both files of the pair; either missing alone is enough to refuse.
TEST_F(RecordingFiles, pairWithAMissingFileDoesNotOpen) {
    ASSERT_TRUE(WriteBytes(Base("onlyLog") + ".log", kHeaderLine));
    ASSERT_TRUE(WriteBytes(Base("onlyDat") + ".dat", DatHeader(0, 9)));
    EXPECT_EQ(Load(Base("onlyLog")), std::nullopt);
    EXPECT_EQ(Load(Base("onlyDat")), std::nullopt);
    EXPECT_EQ(Load(Base("neither")), std::nullopt);
}

TEST_F(RecordingFiles, writingIntoAMissingFolderFails) {
    CLogFile log;
    EXPECT_FALSE(log.Open(m_dir.filePath(QStringLiteral("missing/rec")), true));
}

// Writing never opens over a file of the name: whatever is in the way stays as it was, and a
// pair that cannot be made whole leaves nothing of its own behind.
TEST_F(RecordingFiles, writingNeverOpensOverAFileAndAFailedOpenLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(const QString& base)> arrange;
        bool taken;
    };
    const QByteArray kept = kHeaderLine + kLine;
    // Only the last case leaves the folder absent; the others put something of the name into an
    // existing folder.
    const std::vector<Case> cases = {
        {"a .log with lines", [&](const QString& base) { WriteBytes(base + ".log", kept); }, true},
        {"a .dat alone", [&](const QString& base) { WriteBytes(base + ".dat", kept); }, true},
        {"a folder named .dat",
         [](const QString& base) { QDir().mkdir(base + QStringLiteral(".dat")); }, true},
        {"a link to nowhere named .log",
         [this](const QString& base) {
             // A link whose target does not exist; opening must neither follow it to create the
             // target nor replace it.
             QFile::link(m_dir.filePath(QStringLiteral("nowhere")), base + QStringLiteral(".log"));
         },
         true},
        {"a missing folder", [](const QString&) {}, false},
    };
    for (const Case& c : cases) {
        const QString folder = m_dir.filePath(QString::fromLatin1(c.name));
        if (c.taken) {
            ASSERT_TRUE(QDir().mkdir(folder));
        }
        const QString base = folder + QStringLiteral("/rec");
        c.arrange(base);
        // Hidden and system entries are listed too, so a leftover file of any kind would change
        // the list.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                          QDir::NoDotAndDotDot | QDir::Hidden);
        CLogFile log;
        EXPECT_FALSE(log.Open(base, true)) << c.name;
        EXPECT_EQ(log.NameTaken(), c.taken) << c.name;
        EXPECT_FALSE(log.IsOpen()) << c.name;
        // Every refusal has to say why.
        EXPECT_FALSE(log.FailureReason().isEmpty()) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot |
                                         QDir::Hidden),
                  before)
            << c.name;
        // isFile follows links, so the dangling link is skipped and only real files are compared
        // with what was put there.
        if (QFileInfo(base + ".log").isFile()) {
            EXPECT_EQ(ReadAll(base + ".log"), kept) << c.name;
        }
        if (QFileInfo(base + ".dat").isFile()) {
            EXPECT_EQ(ReadAll(base + ".dat"), kept) << c.name;
        }
    }
}

// A recording that failed before its first line is removed; one holding a line, or opened for
// reading, never is.
TEST_F(RecordingFiles, onlyAnEmptyPairOfOurOwnIsDiscarded) {
    struct Case {
        const char* name;
        int lines;
        int configs;
        bool removed;
    };
    const Case cases[] = {
        {"header only", 0, 0, true},
        {"a configuration but no line", 0, 1, true},
        {"one line", 1, 0, false},
    };
    for (const Case& c : cases) {
        const QString base = Base(QString::fromLatin1(c.name));
        CLogFile log;
        ASSERT_TRUE(log.Open(base, true)) << c.name;
        for (int i = 0; i < c.configs; ++i) {
            ASSERT_TRUE(log.WriteConfig(MakeConfig(20080305, i))) << c.name;
        }
        for (int i = 0; i < c.lines; ++i) {
            ASSERT_TRUE(log.WriteSample(MakeSample(i))) << c.name;
        }
        // True only when this call removed the files; either way the log ends up closed.
        EXPECT_EQ(log.DiscardIfEmpty(), c.removed) << c.name;
        EXPECT_FALSE(log.IsOpen()) << c.name;
        EXPECT_EQ(QFile::exists(base + ".log"), !c.removed) << c.name;
        EXPECT_EQ(QFile::exists(base + ".dat"), !c.removed) << c.name;
        // Closed, or opened for reading, the pair is not this object's to remove.
        EXPECT_FALSE(log.DiscardIfEmpty()) << c.name;
        if (!c.removed) {
            ASSERT_TRUE(log.Open(base, false)) << c.name;
            // A pair opened for reading is left alone, even one that could have been discarded.
            EXPECT_FALSE(log.DiscardIfEmpty()) << c.name;
            EXPECT_TRUE(QFile::exists(base + ".log")) << c.name;
        }
    }
}

TEST_F(RecordingFiles, writesAndReadsNothingWhenClosed) {
    CLogFile log;
    // Writing a sample while closed does nothing that the test can see.
    log.WriteSample(MakeSample(0));
    EXPECT_FALSE(log.WriteConfig(MakeConfig(1, 1)));
    EXPECT_FALSE(log.ReadAll(m_samples, m_configs));
    log.Close();
    // A second Close on an already closed log is harmless.
    log.Close();
}

TEST_F(RecordingFiles, aSecondWriterOfTheSameNameLeavesTheFirstOnesLinesWhole) {
    CLogFile first;
    ASSERT_TRUE(first.Open(Base(), true));
    ASSERT_TRUE(first.WriteConfig(MakeConfig(1, 1)));
    ASSERT_TRUE(first.WriteSample(MakeSample(0)));
    CLogFile second;
    // The name is refused as taken while the first writer still holds the pair.
    EXPECT_FALSE(second.Open(Base(), true));
    EXPECT_TRUE(second.NameTaken());
    // The first goes on writing where it was.
    ASSERT_TRUE(first.WriteSample(MakeSample(1)));
    first.Close();
    ASSERT_EQ(Load(Base()), true);
    ASSERT_EQ(m_samples.size(), 2u);
    EXPECT_TRUE(recording::SameSample(m_samples[1], MakeSample(1)));
    EXPECT_EQ(m_configs.size(), 1u);
}

TEST_F(RecordingFiles, failedSecondLoadEmptiesTheListsFirst) {
    const QString good = Recording(kHeaderLine + kLine + kLine, DatHeader(1, 54) + Records(1));
    ASSERT_EQ(Load(good), true);
    ASSERT_EQ(m_samples.size(), 2u);
    // Only the .log is spoiled; the .dat keeps its one record.
    ASSERT_TRUE(WriteBytes(good + ".log", "not a header\r\n" + kLine));
    EXPECT_EQ(Load(good), false);
    EXPECT_EQ(m_samples.size(), 0u);
    EXPECT_EQ(m_configs.size(), 1u);  // read before the text log failed
}

}  // namespace
