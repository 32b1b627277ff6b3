// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PixelProbe.h"
#include "display/AlarmBar.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPushButton>
#include <QSignalSpy>

#include <ostream>
#include <string>

namespace {

// Both moments are built in local time. The expected bar texts show these same clock times,
// 14:07:09 and 14:08:00.
const qint64 kSince = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch();
const qint64 kCleared = QDateTime(QDate(2026, 3, 5), QTime(14, 8, 0)).toMSecsSinceEpoch();

// Both timestamps are always set. Whether a text shows "since", "from" or "cleared at" therefore
// depends only on the alarm state.
AlarmStatus Alarm(AlarmQuantity q, AlarmLevel level, AlarmState state, double value, double limit) {
    AlarmStatus a;
    a.quantity = q;
    a.level = level;
    a.state = state;
    a.value = value;
    a.limit = limit;
    a.sinceMs = kSince;
    a.clearedMs = kCleared;
    return a;
}

// The name is used only to label the case, through PrintTo and CaseName. The colour and text are
// what the bar must show.
struct BarCase {
    std::string name;
    AlarmStatus alarm;
    QColor background;
    QString text;
};
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmBarShows : public ::testing::TestWithParam<BarCase> {};

TEST_P(AlarmBarShows, theAlarmInItsColour) {
    const BarCase& c = GetParam();
    AlarmBar bar;
    bar.resize(500, 40);
    bar.ShowAlarm(c.alarm);
    // The bar has no parent window here. The check only asks that ShowAlarm took the bar out of
    // its hidden state.
    EXPECT_TRUE(bar.isVisibleTo(nullptr) || !bar.isHidden());
    EXPECT_EQ(bar.Text(), c.text);
    const QImage image = pixelprobe::Render(bar);
    // Most of the strip is the background colour; lettering and the button cover the rest.
    const int area = image.width() * image.height();
    // More than a third of the pixels must be exactly the background colour. On the 500 x 40 strip
    // that is more than 6666 of 20000.
    EXPECT_GT(pixelprobe::Count(image, image.rect(), pixelprobe::Is(c.background)), area / 3);
    // (Grey also shades the button, so only the two alarm colours are looked for.)
    for (const QColor other : {AlarmBar::kWarning, AlarmBar::kCritical}) {
        // The alarm colour not meant for this case must not appear at all. For example, a critical
        // case must show zero pixels of kWarning.
        if (other != c.background) {
            EXPECT_EQ(pixelprobe::Count(image, image.rect(), pixelprobe::Is(other)), 0);
        }
    }
}

// High alarms read "≥", low ones "≤", with two decimals. A cleared alarm shows its limit but not
// its value. A lost meter has NaN value and limit, and its text carries no numbers.
INSTANTIATE_TEST_SUITE_P(
    Alarms, AlarmBarShows,
    ::testing::Values(
        BarCase{"criticalVswrRed",
                Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                      AlarmState::ActiveUnacknowledged, 2.31, 2.0),
                AlarmBar::kCritical, QStringLiteral("VSWR 2.31 ≥ 2.00 — critical since 14:07:09")},
        BarCase{"acknowledgedWarningStaysAmber",
                Alarm(AlarmQuantity::ForwardLow, AlarmLevel::Warning,
                      AlarmState::ActiveAcknowledged, 8.5, 10),
                AlarmBar::kWarning,
                QStringLiteral(
                    "Forward power 8.50 W ≤ 10.00 W — warning since 14:07:09, acknowledged")},
        BarCase{"clearedUnacknowledgedGrey",
                Alarm(AlarmQuantity::ReflectedHigh, AlarmLevel::Critical,
                      AlarmState::ClearedUnacknowledged, 1.2, 10),
                AlarmBar::kCleared,
                QStringLiteral(
                    "Reflected power ≥ 10.00 W — critical from 14:07:09, cleared at 14:08:00")},
        BarCase{"meterLostWithoutNumbers",
                Alarm(AlarmQuantity::MeterLost, AlarmLevel::Critical,
                      AlarmState::ActiveUnacknowledged, std::nan(""), std::nan("")),
                AlarmBar::kCritical, QStringLiteral("No ZUZ — critical since 14:07:09")}),
    CaseName{});

// The bar is a child of a shown window, so isVisible reflects ShowAlarm directly. The bar starts
// hidden before any alarm arrives.
TEST(AlarmBar, hidesWhenAllIsNormalAndAsksForAcknowledgement) {
    QWidget window;
    auto* bar = new AlarmBar(&window);
    window.show();
    EXPECT_FALSE(bar->isVisible());

    bar->ShowAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Warning,
                         AlarmState::ActiveUnacknowledged, 1.6, 1.5));
    EXPECT_TRUE(bar->isVisible());
    QSignalSpy acknowledged(bar, &AlarmBar::acknowledgeRequested);
    // The button is found by its object name. One click must emit acknowledgeRequested exactly
    // once.
    bar->findChild<QPushButton*>(QStringLiteral("acknowledgeAlarms"))->click();
    EXPECT_EQ(acknowledged.count(), 1);

    // The Normal state hides the bar, even though the quantity and numbers are unchanged.
    bar->ShowAlarm(
        Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Warning, AlarmState::Normal, 1.6, 1.5));
    EXPECT_FALSE(bar->isVisible());
    // The bar is shown again first, so that hiding through nullopt is tested from a visible state.
    bar->ShowAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Warning,
                         AlarmState::ActiveUnacknowledged, 1.6, 1.5));
    bar->ShowAlarm(std::nullopt);
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
