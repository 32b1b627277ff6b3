// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Time-axis ticks and labels at every zoom, and times read and written as text.
#include "support/CaseName.h"

#include "analysis/TimeAxis.h"
#include "analysis/TimeText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <optional>
#include <string>

namespace {

// All spans and steps are in milliseconds.
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// 2008-03-05T14:07:09.250Z
constexpr qint64 kStart = 1204726029250;

struct SpanCase {
    const char* name;
    qint64 span;
    qint64 step;
    const char* labelPattern;
    const char* firstLabel;
};

// Each case pairs a span with the round step expected for at most 10 ticks. The first label is the
// first multiple of the step at or after kStart; a minute gives a raw 6 s, rounded to 10 s, so the
// first tick is 14:07:10.
const SpanCase kSpans[] = {
    {"twoMilliseconds", 2, 1, R"(^\d\d:\d\d:\d\d\.\d\d\d$)", "14:07:09.250"},
    {"halfASecond", 500, 50, R"(^\d\d:\d\d:\d\d\.\d\d\d$)", "14:07:09.250"},
    {"aMinute", kMinute, 10 * kSecond, R"(^\d\d:\d\d:\d\d$)", "14:07:10"},
    {"anHour", kHour, 10 * kMinute, R"(^\d\d:\d\d$)", "14:10"},
    {"aDay", kDay, 3 * kHour, R"(^\d\d:\d\d$)", "15:00"},
    {"aWeek", 7 * kDay, kDay, R"(^\d{4}-\d\d-\d\d$)", "2008-03-06"},
    {"thirtyDays", 30 * kDay, 7 * kDay, R"(^\d{4}-\d\d-\d\d$)", "2008-03-10"},
    // Beyond eight weeks a step is a round number of weeks.
    {"twoYears", 730 * kDay, 20 * 7 * kDay, R"(^\d{4}-\d\d-\d\d$)", "2008-05-05"},
    {"fifteenYears", 15 * 365 * kDay, 100 * 7 * kDay, R"(^\d{4}-\d\d-\d\d$)", "2008-05-05"},
};

class Span : public ::testing::TestWithParam<SpanCase> {};

TEST_P(Span, ticksAreRoundReadableAndInOrder) {
    const RecordingClock clock(QTimeZone::utc());
    const SpanCase& c = GetParam();
    const int maxTicks = 10;
    // The step is checked on its own, then Ticks must space consecutive ticks by exactly that
    // step.
    EXPECT_EQ(TimeAxis::Step(c.span, maxTicks), c.step);
    const std::vector<TimeTick> ticks = TimeAxis::Ticks(kStart, kStart + c.span, maxTicks, clock);
    ASSERT_FALSE(ticks.empty());
    // Up to maxTicks + 1, since both ends of the span may fall on a tick.
    EXPECT_LE(ticks.size(), static_cast<std::size_t>(maxTicks + 1));
    EXPECT_EQ(ticks.front().label, QString::fromLatin1(c.firstLabel));
    const QRegularExpression pattern(QString::fromLatin1(c.labelPattern));
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].time, kStart);
        EXPECT_LE(ticks[i].time, kStart + c.span);
        EXPECT_TRUE(pattern.match(ticks[i].label).hasMatch()) << ticks[i].label.toStdString();
        if (i > 0) {
            EXPECT_EQ(ticks[i].time - ticks[i - 1].time, c.step);
        }
    }
    // The date stands under the first tick of a day-less label.
    if (c.step < kDay) {
        EXPECT_EQ(ticks.front().date, QStringLiteral("2008-03-05"));
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, Span, ::testing::ValuesIn(kSpans), CaseName());

TEST(TimeAxisDates, theDateIsShownWhereItChanges) {
    const RecordingClock clock(QTimeZone::utc());
    // 2008-02-28 22:00 to 2008-03-01 02:00: across two midnights, a leap day and a new month.
    const qint64 from = 1204236000000;
    // Only the ticks that carry a date are collected, as date plus label. The two midnights must
    // appear and no other tick.
    const std::vector<TimeTick> ticks = TimeAxis::Ticks(from, from + 28 * kHour, 10, clock);
    QStringList dated;
    for (const TimeTick& tick : ticks) {
        if (!tick.date.isEmpty()) {
            dated << tick.date + u' ' + tick.label;
        }
    }
    EXPECT_EQ(dated, (QStringList{QStringLiteral("2008-02-29 00:00"),
                                  QStringLiteral("2008-03-01 00:00")}));
}

TEST(TimeAxisDates, ticksFollowLocalTimeAcrossADaylightSavingChange) {
    const QTimeZone berlin("Europe/Berlin");
    // The named zone may be missing from the system's zone data, and then the test is skipped.
    if (!berlin.isValid()) {
        GTEST_SKIP() << "no time-zone data";
    }
    const RecordingClock clock(berlin);
    // 2008-03-30 00:00 CET to 05:00 CEST: the clock jumps from 02:00 to 03:00.
    const qint64 from = 1206831600000;
    // Ticks are spaced 30 minutes in elapsed time but labelled in local time, so the labels jump
    // from 01:30 to 03:00. Nine labels, the limit of 8 plus one.
    const std::vector<TimeTick> ticks = TimeAxis::Ticks(from, from + 4 * kHour, 8, clock);
    QStringList labels;
    for (const TimeTick& tick : ticks) {
        labels << tick.label;
    }
    EXPECT_EQ(
        labels,
        (QStringList{QStringLiteral("00:00"), QStringLiteral("00:30"), QStringLiteral("01:00"),
                     QStringLiteral("01:30"), QStringLiteral("03:00"), QStringLiteral("03:30"),
                     QStringLiteral("04:00"), QStringLiteral("04:30"), QStringLiteral("05:00")}));
}

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<qint64> expected;
};

// The recording's first day is 2008-03-05; the clock runs at +01:00.
const ParseCase kParses[] = {
    {"isoWithMilliseconds", "2008-03-05T14:07:09.250", kStart - kHour},
    {"isoWithASpaceAndNoSeconds", "2008-03-05 14:07", kStart - kHour - 9250},
    {"isoInUtc", "2008-03-05T14:07:09.250Z", kStart},
    {"isoWithAnOffset", "2008-03-05T16:07:09.250+02:00", kStart},
    {"isoWithACompactOffset", "2008-03-05T09:07:09.250-0500", kStart},
    {"aDateIsItsMidnight", "2008-03-06", 1204758000000},
    {"timeOfTheFirstDay", "14:07:09", kStart - kHour - 250},
    {"hoursAndMinutesOfTheFirstDay", " 14:07 ", kStart - kHour - 9250},
    {"tenthsOfASecond", "14:07:09.2", kStart - kHour - 50},
    {"noSuchHour", "25:00", std::nullopt},
    {"noSuchDay", "2008-02-30T10:00", std::nullopt},
    {"words", "yesterday", std::nullopt},
    {"nothing", "", std::nullopt},
    {"aLoneNumber", "14", std::nullopt},
    {"trailingGarbage", "14:07:09x", std::nullopt},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, readsIsoAndTimesOfTheFirstDay) {
    // The clock is +01:00 and the first day is passed as yyyymmdd, so a bare time is read on that
    // day. For example "14:07:09" is 13:07:09Z, which is kStart - 1 h - 250 ms.
    const RecordingClock clock(QTimeZone(3600));
    const std::optional<qint64> parsed =
        TimeText::Parse(QString::fromLatin1(GetParam().text), 20080305, clock);
    EXPECT_EQ(parsed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Parse, ::testing::ValuesIn(kParses), CaseName());

TEST(TimeTextIso, writesLocalTimeWithMillisecondsAndOffset) {
    // Offsets are written as ±hh:mm, half hours included.
    EXPECT_EQ(TimeText::Iso(kStart, RecordingClock(QTimeZone::utc())),
              QStringLiteral("2008-03-05T14:07:09.250+00:00"));
    EXPECT_EQ(TimeText::Iso(kStart, RecordingClock(QTimeZone(5 * 3600 + 1800))),
              QStringLiteral("2008-03-05T19:37:09.250+05:30"));
    EXPECT_EQ(TimeText::Iso(kStart, RecordingClock(QTimeZone(-3 * 3600))),
              QStringLiteral("2008-03-05T11:07:09.250-03:00"));
}

TEST(TimeTextIso, readsBackWhatItWrites) {
    const RecordingClock clock(QTimeZone(-3 * 3600));
    // The times include epoch 0, before the first day, and one 400 days on; each must come back to
    // the exact millisecond.
    for (const qint64 t : {kStart, kStart + 999, qint64{0}, kStart + 400 * kDay + 1}) {
        EXPECT_EQ(TimeText::Parse(TimeText::Iso(t, clock), 20080305, clock), t);
    }
}

// A local time the clocks skipped going forward is read with the offset before the change: a
// day whose midnight was skipped begins at the change, not hours into the day before.
TEST(TimeTextSkipped, aSkippedLocalTimeIsReadWithTheOffsetBeforeTheChange) {
    struct Case {
        const char* zone;
        const char* text;
        const char* utc;
    };
    const Case cases[] = {
        // 00:00 at -05:00 becomes 01:00 at -04:00.
        {"America/Havana", "2026-03-08", "2026-03-08T05:00:00.000+00:00"},
        {"America/Havana", "2026-03-08T00:30", "2026-03-08T05:30:00.000+00:00"},
        {"America/Havana", "2026-03-08T01:00", "2026-03-08T05:00:00.000+00:00"},
        {"America/Havana", "2026-03-07T23:59", "2026-03-08T04:59:00.000+00:00"},
        // East of UTC: 00:00 at +02:00 becomes 01:00 at +03:00.
        {"Asia/Beirut", "2026-03-29", "2026-03-28T22:00:00.000+00:00"},
        // 02:00 at +01:00 becomes 03:00 at +02:00.
        {"Europe/Berlin", "2026-03-29T02:30", "2026-03-29T01:30:00.000+00:00"},
    };
    // If any zone is missing, the whole test is skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        const QTimeZone zone(c.zone);
        if (!zone.isValid()) {
            GTEST_SKIP() << "no time-zone data";
        }
        const RecordingClock clock(zone);
        const std::optional<qint64> parsed =
            TimeText::Parse(QString::fromLatin1(c.text), 20260301, clock);
        ASSERT_TRUE(parsed.has_value());
        // Written back in UTC, so the instant is compared apart from the zone's own offsets.
        EXPECT_EQ(TimeText::Iso(*parsed, RecordingClock(QTimeZone::utc())).toStdString(), c.utc);
    }
}

}  // namespace
