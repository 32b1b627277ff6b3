// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts the window builds for the status bar, the position bar and its message boxes.
#include "mainwindow/AntennaStatus.h"
#include "mainwindow/MessageText.h"
#include "mainwindow/ReadingTime.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>

namespace {

// Worked numbers for the measured case: 13 dB at the meter, less 1.5 dB of feeder loss each way,
// leaves 10 dB of return loss at the antenna. That gives rho 0.3162, VSWR 1.3162/0.6838 = 1.925,
// and match 1 - 0.1 = 90 %, as the expected line says.
TEST(AntennaStatus, linesForEachThingKnownAtTheAntenna) {
    // 100 W forward, 5.01 W reflected: 13 dB of return loss at the meter.
    MeasurementSample reading;
    reading.valid = 1;
    reading.status = 579;  // 7310: both channels
    reading.cfwdW = 100.0f;
    reading.crflW = 5.011872f;
    reading.rho = 0.2238721f;
    struct Case {
        const char* name;
        std::function<void(MeasurementSample&)> change;
        double lossDb;
        const char* text;
    };
    // A zero feeder loss and a loss of 25 dB both give an empty line rather than a reading.
    const Case cases[] = {
        {"noFeederLossShowsNothing", {}, 0.0, ""},
        {"refusedLossShowsNothing", {}, 25.0, ""},
        {"measured",
         {},
         1.5,
         "Antenna (feeder 1.5 dB): VSWR 1.925, return loss -10.00 dB, match 90.0 %"},
        {"reflectedBelowItsFloor", [](MeasurementSample& s) { s.rho = 0; }, 1.5,
         "Antenna (feeder 1.5 dB): reflected power below the floor"},
        {"forwardBelowItsFloor", [](MeasurementSample& s) { s.rho = 1; }, 2.0,
         "Antenna (feeder 2 dB): no forward power"},
        {"forwardOnlySensor", [](MeasurementSample& s) { s.status = 581; }, 1.5,
         "Antenna (feeder 1.5 dB): the sensor has no reflected channel"},
        {"lossTooHighForTheMatch",
         [](MeasurementSample& s) {
             // With 1.5 dB of loss each way, 60 W reflected at the meter stands for about 84.8 W
             // leaving the antenna, while 100 W forward delivers only about 70.8 W, so no match
             // can be shown.
             s.crflW = 60.0f;
             s.rho = 0.77f;
         },
         1.5,
         "Antenna (feeder 1.5 dB): more power would return than arrives; is the feeder loss "
         "too high?"},
        {"statusOnlyLine", [](MeasurementSample& s) { s.valid = 0; }, 1.5, ""},
    };
    for (const Case& c : cases) {
        // Each case works on a fresh copy of the base reading, so one case's change never reaches
        // the next.
        MeasurementSample s = reading;
        if (c.change) {
            c.change(s);
        }
        EXPECT_EQ(AntennaStatus::Text(s, c.lossDb), QString::fromLatin1(c.text)) << c.name;
    }
}

// The date is a yyyymmdd integer and the time is in milliseconds since midnight. For example,
// 14*3,600,000 + 7*60,000 + 9,000 = 50,829,000 ms shows as 14:07:09. Impossible dates, negative
// values and times of 86,400,000 or more give no text.
TEST(ReadingTime, dateAndTimeOfAReadingOrNothing) {
    struct Case {
        const char* name;
        std::int32_t date;
        std::int32_t timeMs;
        const char* text;
    };
    const Case cases[] = {
        {"afternoon", 20080305, 14 * 3'600'000 + 7 * 60'000 + 9'000, "2008-03-05 14:07:09"},
        {"milliseconds are dropped, not rounded", 20080305, 999, "2008-03-05 00:00:00"},
        {"last millisecond of the day", 20261231, 86'399'999, "2026-12-31 23:59:59"},
        {"leap day", 20240229, 0, "2024-02-29 00:00:00"},
        {"early year keeps four digits", 9990101, 0, "0999-01-01 00:00:00"},
        {"status-only line", 0, 0, ""},
        {"no such day", 20230229, 0, ""},
        {"no such month", 20081305, 0, ""},
        {"negative date", -20080305, 0, ""},
        {"time beyond the day", 20080305, 86'400'000, ""},
        {"negative time", 20080305, -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadingTime::Text(c.date, c.timeMs), QString::fromLatin1(c.text)) << c.name;
        // The alarms' clock: the same local moment, or nothing.
        const std::optional<qint64> epoch = ReadingTime::EpochMs(c.date, c.timeMs);
        // An epoch exists exactly when the expected text is non-empty, so Text and EpochMs must
        // reject the same inputs.
        ASSERT_EQ(epoch.has_value(), *c.text != '\0') << c.name;
        if (epoch) {
            const QDateTime back = QDateTime::fromMSecsSinceEpoch(*epoch);
            EXPECT_EQ(back.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                      QString::fromLatin1(c.text))
                << c.name;
            // The epoch keeps the milliseconds that Text drops: 999 ms shows as 00:00:00 but comes
            // back with msec 999.
            EXPECT_EQ(back.time().msec(), c.timeMs % 1000) << c.name;
        }
    }
}

// Break chances (U+200B) go only after a separator that is directly followed by a name, never
// inside a run of separators, at the end, or before a blank.
TEST(MessageText, pathsBreakOnlyBetweenTheirFolders) {
    const QChar chance(0x200B);
    struct Case {
        const char* name;
        QString text;
        QString breakable;
    };
    const Case cases[] = {
        {"after each separator a name follows", QStringLiteral("/home/u/logs/a.dat: denied"),
         QStringLiteral("/%1home/%1u/%1logs/%1a.dat: denied").arg(chance)},
        {"backslashes too", QStringLiteral("C:\\logs\\a.dat"),
         QStringLiteral("C:\\%1logs\\%1a.dat").arg(chance)},
        {"not inside a run of separators, nor at the end or before a blank",
         QStringLiteral("//srv//x/ and /"), QStringLiteral("//%1srv//%1x/ and /").arg(chance)},
        {"text without a path is untouched", QStringLiteral("FAILED"), QStringLiteral("FAILED")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        const QString breakable = MessageText::Breakable(c.text);
        EXPECT_EQ(breakable, c.breakable) << c.name;
        // Removing every break chance must give back the input, so Breakable may only add that one
        // character.
        EXPECT_EQ(QString(breakable).remove(chance), c.text) << c.name;
    }
}

}  // namespace
