// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of a recording: its name, its folder and the logging interval.
#include "link/MeasurementSample.h"
#include "platform/LocalClock.h"
#include "session/LoggingGate.h"
#include "session/RecordingPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

// Builds a reading with only the date, the millisecond time and the valid flag set, so every other
// field keeps MeasurementSample's default. Valid defaults to 1, so callers outside the table can
// leave it out.
MeasurementSample Reading(std::int32_t date, std::int32_t timeMs, std::int32_t valid = 1) {
    MeasurementSample sample;
    sample.date = date;
    sample.timeMs = timeMs;
    sample.valid = valid;
    return sample;
}

// Each case starts a fresh gate, resets it to the case's interval in seconds and feeds its steps
// in order. Admit must say for each step whether that reading is written. The cases put the
// threshold at the interval less 250 ms since the last written reading. For example, after 1000,
// the reading at 1749 is 749 ms on and held back, while 1750 is 750 ms on and written.
TEST(RecordingRules, loggingIntervalThinsReadingsByTheirOwnTimeStamps) {
    struct Step {
        std::int32_t date;
        std::int32_t timeMs;
        std::int32_t valid;
        // The answer Admit must give for this step.
        bool written;
    };
    struct Case {
        const char* name;
        std::int32_t interval;
        std::vector<Step> steps;
    };
    const std::int32_t d = 20080305;
    // Traces for the five-second case: 4500 is 4500 ms after 0 and held, and 4750 passes. 9000 is
    // only 4250 ms after 4750 and held, while 9750 is 5000 ms after and passes. Status-only lines,
    // with date, time and valid all zero, are always written and leave the reference alone, so
    // 1500 is still measured from 1000. At midnight, d + 1 at 1000 counts as 2000 ms after
    // 86,399,000, not as a clock set back. Then 58,750 is 59,750 ms on. A zero or negative
    // interval writes every reading, repeated time stamps included.
    const std::vector<Case> cases = {
        {"one second at 500 ms polling keeps every second reading",
         1,
         {{d, 1000, 1, true},
          {d, 1500, 1, false},
          {d, 2000, 1, true},
          {d, 2500, 1, false},
          {d, 3000, 1, true}}},
        {"a late poll within the tolerance still counts",
         1,
         {{d, 1000, 1, true}, {d, 1760, 1, true}, {d, 2240, 1, false}, {d, 2510, 1, true}}},
        {"just short of the tolerance is held back",
         1,
         {{d, 1000, 1, true}, {d, 1749, 1, false}, {d, 1750, 1, true}}},
        {"five seconds",
         5,
         {{d, 0, 1, true},
          {d, 2000, 1, false},
          {d, 4500, 1, false},
          {d, 4750, 1, true},
          {d, 9000, 1, false},
          {d, 9750, 1, true}}},
        {"status-only lines always pass and do not count",
         1,
         {{d, 1000, 1, true},
          {0, 0, 0, true},
          {0, 0, 0, true},
          {d, 1500, 1, false},
          {d, 2000, 1, true}}},
        {"midnight is crossed by the date",
         60,
         {{d, 86'399'000, 1, true}, {d + 1, 1000, 1, false}, {d + 1, 58'750, 1, true}}},
        {"a clock set back starts again",
         1,
         {{d, 5000, 1, true}, {d, 3000, 1, true}, {d, 3500, 1, false}}},
        {"an interval of zero keeps everything",
         0,
         {{d, 1000, 1, true}, {d, 1000, 1, true}, {d, 1001, 1, true}}},
        {"every reading at 500 ms polling, across midnight and a clock set back",
         0,
         {{d, 86'399'000, 1, true},
          {d, 86'399'500, 1, true},
          {d + 1, 0, 1, true},
          {d + 1, 500, 1, true},
          {d, 86'399'900, 1, true},
          {d + 1, 1000, 1, true}}},
        {"a negative interval keeps everything too",
         -5,
         {{d, 1000, 1, true}, {d, 1500, 1, true}, {d, 1500, 1, true}}},
    };
    for (const auto& c : cases) {
        LoggingGate gate;
        gate.Reset(c.interval);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto& step = c.steps[i];
            // One test covers all cases, so the case name and step index identify which step
            // failed.
            EXPECT_EQ(gate.Admit(Reading(step.date, step.timeMs, step.valid)), step.written)
                << c.name << ", step " << i;
        }
    }
}

// Reset drops the reference as well as setting the interval. At ten seconds, 2000 is held back
// 1000 ms after 1000. After a second Reset, 2500 is written at once, though only 1500 ms have
// passed.
TEST(RecordingRules, aNewRecordingWritesItsFirstReadingAtOnce) {
    LoggingGate gate;
    gate.Reset(10);
    EXPECT_TRUE(gate.Admit(Reading(20080305, 1000)));
    EXPECT_FALSE(gate.Admit(Reading(20080305, 2000)));
    gate.Reset(10);
    EXPECT_TRUE(gate.Admit(Reading(20080305, 2500)));
}

// BaseName writes the date and the time with dashes, the time part included. It drops the
// milliseconds (999 in the second case) and pads the year to four places with a blank rather than
// a zero. Join puts exactly one slash between folder and name, whether or not the folder already
// ends in one.
TEST(RecordingRules, recordingNamesComeFromTheLocalTime) {
    struct Case {
        platform::LocalDateTime time;
        const char* name;
    };
    const Case cases[] = {
        {{2008, 3, 5, 14, 7, 9, 0}, "2008-03-05 14-07-09"},
        {{2026, 12, 31, 23, 59, 59, 999}, "2026-12-31 23-59-59"},
        {{999, 1, 1, 0, 0, 0, 0}, " 999-01-01 00-00-00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recording_path::BaseName(c.time), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(recording_path::Join(QStringLiteral("/a/logs"), QStringLiteral("n")),
              QStringLiteral("/a/logs/n"));
    EXPECT_EQ(recording_path::Join(QStringLiteral("/a/logs/"), QStringLiteral("n")),
              QStringLiteral("/a/logs/n"));
    // The second and later recordings of one second; replay finds their pairs the same way.
    EXPECT_EQ(recording_path::Numbered(QStringLiteral("/a/n"), 1), QStringLiteral("/a/n"));
    // From the second recording on, the number goes in brackets after a blank; two digits are
    // written in full.
    EXPECT_EQ(recording_path::Numbered(QStringLiteral("/a/n"), 2), QStringLiteral("/a/n (2)"));
    EXPECT_EQ(recording_path::Numbered(QStringLiteral("/a/n"), 12), QStringLiteral("/a/n (12)"));
}

// The base replay opens and the configurations file beside it, for whatever file was chosen.
TEST(RecordingRules, aChosenFileGivesItsBaseAndItsDat) {
    // chosen is the path picked; base and dat are what BaseOfChosen and DatOfChosen must return
    // for it.
    struct Case {
        const char* chosen;
        const char* base;
        const char* dat;
    };
    // Only the last extension of the file name is stripped, whatever it is and in any case:
    // "x.text", "X.LOG", and "x.tar.log", which keeps ".tar". A dot in a folder name such as
    // "v1.2", or a name with no extension, leaves the path as chosen. In every case the dat path
    // is the base plus ".dat", so a bare ".log" gives "/a/" and an empty choice gives ".dat"
    // alone.
    const Case cases[] = {
        {"/a/x.log", "/a/x", "/a/x.dat"},
        {"/a/n (2).log", "/a/n (2)", "/a/n (2).dat"},
        {"/a/X.LOG", "/a/X", "/a/X.dat"},  // recordings are written with ".dat" in lower case
        {"/a/x.txt", "/a/x", "/a/x.dat"},
        {"/a/x.text", "/a/x", "/a/x.dat"},
        {"/a/x.tar.log", "/a/x.tar", "/a/x.tar.dat"},
        {"/a/site 2.5 GHz.log", "/a/site 2.5 GHz", "/a/site 2.5 GHz.dat"},
        {"/a/v1.2/rec.log", "/a/v1.2/rec", "/a/v1.2/rec.dat"},
        {"/a/v1.2/rec", "/a/v1.2/rec", "/a/v1.2/rec.dat"},
        {"/a/rec", "/a/rec", "/a/rec.dat"},
        {"rec.log", "rec", "rec.dat"},
        {"../runs.old/rec", "../runs.old/rec", "../runs.old/rec.dat"},
        {"/a/.log", "/a/", "/a/.dat"},
        {"", "", ".dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const QString chosen = QString::fromUtf8(c.chosen);
        EXPECT_EQ(recording_path::BaseOfChosen(chosen), QString::fromUtf8(c.base));
        EXPECT_EQ(recording_path::DatOfChosen(chosen), QString::fromUtf8(c.dat));
    }
}

TEST(RecordingRules, loggingFolderIsCreatedWithItsParentsAndAFileInTheWayIsReported) {
    QTemporaryDir dir;
    // QTemporaryDir removes the folder and everything made in it when it goes out of scope.
    ASSERT_TRUE(dir.isValid());
    QString reason;
    // EnsureFolder must create all three missing levels a, b and logs in one call. A second call
    // on the folder that now exists must also succeed.
    const QString nested = dir.filePath(QStringLiteral("a/b/logs"));
    EXPECT_TRUE(recording_path::EnsureFolder(nested, &reason)) << qPrintable(reason);
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_TRUE(recording_path::EnsureFolder(nested, &reason));

    // A plain file stands where a parent folder would have to be, so creating "file/logs" must
    // fail and fill in a reason. The reason is cleared first so the check cannot pass on text left
    // by the earlier calls.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    reason.clear();
    EXPECT_FALSE(recording_path::EnsureFolder(blocker + QStringLiteral("/logs"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
