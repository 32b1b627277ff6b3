// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/AlarmSettingsForm.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// A form built from settings shows each value as text. Read turns the texts back into settings
// equal to the originals and returns an empty string when nothing is refused. Fractions such as
// 0.125 and 0.0625, and a command holding both kinds of quotes, come back unchanged. A status
// alarm such as MeterLost has no warning text.
TEST(AlarmSettingsForm, showsTheSettingsAndReadsThemBackUnchanged) {
    AlarmSettings settings;
    settings.SetLimit(AlarmQuantity::ForwardLow, {true, 0.125, 0.0625, 0.5, 12.5});
    settings.SetCommand(QStringLiteral("logger -t 'vovaze alarm' \"$VOVAZE_ALARM_LEVEL\""));
    settings.SetSoundOn(false);
    settings.SetVswrAtAntenna(true);
    settings.SetFeederLossDb(2.5);
    const AlarmSettingsForm form(settings);
    EXPECT_TRUE(form.VswrAtAntenna());
    // Feeder loss 2.5 comes back as the text "2.5".
    EXPECT_EQ(form.FeederLoss(), QStringLiteral("2.5"));
    const AlarmSettingsForm::Row& row = form.RowOf(AlarmQuantity::ForwardLow);
    // A decimal point under the comma-decimal locale the tests run in.
    EXPECT_EQ(row.warning, QStringLiteral("0.125"));
    EXPECT_EQ(row.delay, QStringLiteral("0.5"));
    EXPECT_TRUE(form.RowOf(AlarmQuantity::MeterLost).warning.isEmpty());

    AlarmSettings read;
    EXPECT_EQ(form.Read(&read), QString());
    EXPECT_EQ(read, settings);
}

// A quantity, an edit applied to its row, and the part of the refusal expected.
struct FormCase {
    std::string name;
    AlarmQuantity quantity;
    // Gets the row by reference, so one edit can change several texts at once.
    std::function<void(AlarmSettingsForm::Row&)> edit;
    QString says;  // empty: accepted
};
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmSettingsFormEdit : public ::testing::TestWithParam<FormCase> {};

// When Read refuses, it writes nothing: settings still equals given. When it accepts, the settings
// differ from the defaults, and a new form built from them shows the edited enabled flag again.
TEST_P(AlarmSettingsFormEdit, isKeptOnlyWhenTheLimitMakesSense) {
    const FormCase& c = GetParam();
    const AlarmSettings given;
    AlarmSettingsForm form(given);
    // The row is copied out, edited and stored back with SetRow before Read, so Read sees only the
    // form's texts.
    AlarmSettingsForm::Row row = form.RowOf(c.quantity);
    c.edit(row);
    form.SetRow(c.quantity, row);
    AlarmSettings settings = given;
    const QString refusal = form.Read(&settings);
    if (c.says.isEmpty()) {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_NE(settings, given);
        EXPECT_EQ(AlarmSettingsForm(settings).RowOf(c.quantity).enabled, row.enabled);
    } else {
        EXPECT_TRUE(refusal.contains(c.says)) << refusal.toStdString();
        EXPECT_EQ(settings, given);
    }
}

using Row = AlarmSettingsForm::Row;

// A VSWR warning must be above 1, so 1 itself is refused. Warning 1.05 with hysteresis 10 is
// refused, but 1.1 with 2 is kept. Power levels are in watts, may be written with an exponent and
// are capped at 1000000 W, while 0.005 W with blanks around it is kept. A zero critical level for
// low forward power, a comma decimal and a non-numeric delay are all refused. A disabled status
// alarm ignores its warning text.
INSTANTIATE_TEST_SUITE_P(
    Fields, AlarmSettingsFormEdit,
    ::testing::Values(
        FormCase{"vswrWarningBelowOne", AlarmQuantity::VswrHigh,
                 [](Row& r) { r.warning = QStringLiteral("0.9"); },
                 QStringLiteral("VSWR high, warning level: must be a number above 1")},
        FormCase{"vswrWarningOfOne", AlarmQuantity::VswrHigh,
                 [](Row& r) { r.warning = QStringLiteral("1"); },
                 QStringLiteral("VSWR high, warning level")},
        FormCase{"vswrHysteresisThatNeverClears", AlarmQuantity::VswrHigh,
                 [](Row& r) {
                     r.warning = QStringLiteral("1.05");
                     r.hysteresis = QStringLiteral("10");
                 },
                 QStringLiteral("VSWR high, hysteresis")},
        FormCase{"vswrLowButSound",
                 AlarmQuantity::VswrHigh,
                 [](Row& r) {
                     r.warning = QStringLiteral("1.1");
                     r.hysteresis = QStringLiteral("2");
                 },
                 {}},
        FormCase{"powerBeyondAMegawatt", AlarmQuantity::ForwardHigh,
                 [](Row& r) { r.critical = QStringLiteral("1e7"); },
                 QStringLiteral("Forward power high, critical level: must be at most 1000000 W")},
        FormCase{"lowPowerOfZero", AlarmQuantity::ForwardLow,
                 [](Row& r) { r.critical = QStringLiteral("0"); },
                 QStringLiteral("Forward power low, critical level")},
        FormCase{"powerInMilliwatts",
                 AlarmQuantity::ReflectedHigh,
                 [](Row& r) {
                     r.enabled = true;
                     r.warning = QStringLiteral(" 0.005 ");
                     r.critical = QStringLiteral("0.01");
                 },
                 {}},
        FormCase{"commaDecimal", AlarmQuantity::ReflectedHigh,
                 [](Row& r) { r.warning = QStringLiteral("0,5"); },
                 QStringLiteral("Reflected power high, warning level: \"0,5\" is not a number")},
        FormCase{"notANumberDelayOfAStatusAlarm", AlarmQuantity::NoSensor,
                 [](Row& r) { r.delay = QStringLiteral("soon"); },
                 QStringLiteral("No Sensor, delay")},
        FormCase{"statusAlarmIgnoresItsUnusedTexts",
                 AlarmQuantity::MeterLost,
                 [](Row& r) {
                     r.enabled = false;
                     r.warning = QStringLiteral("nonsense");
                 },
                 {}}),
    CaseName{});

}  // namespace
