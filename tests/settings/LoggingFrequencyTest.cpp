// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LogFolderField.h"
#include "settings/LoggingFrequency.h"
#include "settings/SettingsRecord.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Unit indexes of the dialog, used for the choice made and for the unit expected on reopening.
constexpr int kMinute = LoggingFrequency::Minute;
constexpr int kHour = LoggingFrequency::Hour;

// Frequency and unit chosen, the interval stored, and what reopening with it shows.
struct IntervalCase {
    const char* name;
    int frequency;
    int unit;
    int interval;
    const char* reopenFrequency;
    int reopenUnit;
};

class IntervalTable : public ::testing::TestWithParam<IntervalCase> {};

// The interval is the seconds of the unit divided by the frequency, for example 5 per Hour gives
// 3600 / 5 = 720 s; SelectionFor then maps the interval back to what the dialog shows.
TEST_P(IntervalTable, choiceGivesIntervalAndReopensAsDesigned) {
    const IntervalCase& c = GetParam();
    EXPECT_EQ(LoggingFrequency::IntervalFor(c.frequency, c.unit), c.interval);
    // Intervals below a minute reopen per Minute, for example 12 s as 60 / 12 = 5, and a minute or
    // more per Hour.
    const LoggingFrequency::Selection shown = LoggingFrequency::SelectionFor(c.interval);
    EXPECT_EQ(shown.unitIndex, c.reopenUnit);
    // Guards the at() call below against a negative index.
    ASSERT_GE(shown.frequencyIndex, 0);
    EXPECT_EQ(LoggingFrequency::Frequencies().at(shown.frequencyIndex),
              QString::fromLatin1(c.reopenFrequency));
}

INSTANTIATE_TEST_SUITE_P(Choices, IntervalTable,
                         ::testing::Values(
                             // 60 s is not below a minute: it reopens as 60 per Hour.
                             IntervalCase{"oncePerMinute", 1, kMinute, 60, "60", kHour},
                             IntervalCase{"twicePerMinute", 2, kMinute, 30, "2", kMinute},
                             IntervalCase{"fivePerMinute", 5, kMinute, 12, "5", kMinute},
                             IntervalCase{"tenPerMinute", 10, kMinute, 6, "10", kMinute},
                             IntervalCase{"thirtyPerMinute", 30, kMinute, 2, "30", kMinute},
                             IntervalCase{"sixtyPerMinute", 60, kMinute, 1, "60", kMinute},
                             IntervalCase{"oncePerHour", 1, kHour, 3600, "1", kHour},
                             IntervalCase{"twicePerHour", 2, kHour, 1800, "2", kHour},
                             IntervalCase{"fivePerHour", 5, kHour, 720, "5", kHour},
                             IntervalCase{"tenPerHour", 10, kHour, 360, "10", kHour},
                             IntervalCase{"thirtyPerHour", 30, kHour, 120, "30", kHour},
                             IntervalCase{"sixtyPerHour", 60, kHour, 60, "60", kHour},
                             // Only index 1 is per Hour; no selection counts as per Minute.
                             IntervalCase{"noUnitSelected", 2, -1, 30, "2", kMinute}),
                         CaseName());

// An interval that the lists cannot show exactly, with the unit and list index expected for it.
struct ReopenCase {
    const char* name;
    int interval;
    int unit;
    int frequencyIndex;
};

class ReopenTable : public ::testing::TestWithParam<ReopenCase> {};

// The index falls back to 0 while the unit still follows the below-a-minute rule: 59 s would be 60
// / 59 per Minute and 4 s would be 15 per Minute, neither in the list; 61 s and 7200 s go to Hour.
TEST_P(ReopenTable, intervalsTheListCannotShowFallBackToFirstFrequency) {
    const LoggingFrequency::Selection shown = LoggingFrequency::SelectionFor(GetParam().interval);
    EXPECT_EQ(shown.unitIndex, GetParam().unit);
    EXPECT_EQ(shown.frequencyIndex, GetParam().frequencyIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, ReopenTable,
    ::testing::Values(ReopenCase{"zero", 0, kMinute, 0}, ReopenCase{"negative", -5, kMinute, 0},
                      ReopenCase{"sevenSecondsIsNotInTheList", 7, kMinute, 0},
                      ReopenCase{"fiftyNineSecondsIsOncePerMinute", 59, kMinute, 0},
                      ReopenCase{"fourSecondsIsFifteenPerMinute", 4, kMinute, 0},
                      ReopenCase{"beyondAnHour", 7200, kHour, 0},
                      ReopenCase{"sixtyOneSeconds", 61, kHour, 0}),
    CaseName());

// The order matters, since the frequencyIndex of SelectionFor indexes into this list.
TEST(LoggingFrequencyTest, frequencyListIsTheDialogs) {
    EXPECT_EQ(LoggingFrequency::Frequencies(),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                           QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("60")}));
}

TEST(LogFolderFieldTest, pathsRoundTripIncludingLongAndNonAsciiOnes) {
    const QString paths[] = {
        QString(), QStringLiteral("/var/log/zuz"),
        QStringLiteral("/home/\u00e9l\u00e8ve/Messungen \u00fcber \U0001F4C8"),
        // Far beyond the 259 characters of old fixed buffers.
        QStringLiteral("/data/") + QString(1000, QLatin1Char('x')) + QStringLiteral("/logs")};
    for (const QString& path : paths) {
        SettingsRecord settings;
        // The buffer is filled with 'z' first, so Set has to write its own terminator and any
        // leftover bytes would show up in Get.
        std::memset(settings.logFolder, 'z', sizeof settings.logFolder);
        // Even the path of 6 + 1000 + 5 = 1011 characters fits, as Set must return true for it.
        EXPECT_TRUE(LogFolderField::Set(settings, path)) << qPrintable(path);
        EXPECT_EQ(LogFolderField::Get(settings), path);
    }
}

TEST(LogFolderFieldTest, overlongPathIsCutAtAWholeCharacter) {
    // One byte of the field is kept for the terminating zero.
    constexpr qsizetype kRoom = sizeof SettingsRecord::logFolder - 1;
    // Two-byte characters over an odd byte budget: a split would leave half of one.
    const QString path = QStringLiteral("/") + QString(kRoom, QChar(0x00e4));
    SettingsRecord settings;
    EXPECT_FALSE(LogFolderField::Set(settings, path));
    const QString stored = LogFolderField::Get(settings);
    // What was kept must be a prefix of the path, and the replacement-character check shows no
    // half character was decoded.
    EXPECT_TRUE(path.startsWith(stored));
    EXPECT_LE(static_cast<qsizetype>(std::strlen(settings.logFolder)), kRoom);
    EXPECT_GE(static_cast<qsizetype>(std::strlen(settings.logFolder)), kRoom - 1);
    EXPECT_FALSE(stored.contains(QChar::ReplacementCharacter));

    // Exactly kRoom single-byte characters fill the field and are accepted whole.
    const QString exact(kRoom, QLatin1Char('y'));
    EXPECT_TRUE(LogFolderField::Set(settings, exact));
    EXPECT_EQ(LogFolderField::Get(settings), exact);
}

}  // namespace
