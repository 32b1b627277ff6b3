// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/AlarmSettingsDlg.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <ostream>
#include <string>

namespace {

// Shows the alarm dialog for default AlarmSettings. The refusal message is replaced by a recorder,
// so a refused OK leaves its text in m_refusals. Fields and boxes are found by object names of the
// form part-quantity.
class AlarmSettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog.SetSettings(m_given);
        // The recorder also checks that each refusal is owned by the dialog itself.
        m_dialog.SetRefusalShower([this](QWidget* owner, const QString& message) {
            EXPECT_EQ(owner, &m_dialog);
            m_refusals.append(message);
        });
        m_dialog.show();
    }
    void TearDown() override { m_dialog.hide(); }

    QLineEdit* Field(const QString& name) {
        // A field that is not found fails the test with its object name and comes back null.
        auto* field = m_dialog.findChild<QLineEdit*>(name);
        EXPECT_NE(field, nullptr) << name.toStdString();
        return field;
    }
    // Unlike Field, Box makes no check of its own, so a wrong name just gives null.
    QCheckBox* Box(const QString& name) { return m_dialog.findChild<QCheckBox*>(name); }

    AlarmSettings m_given;
    AlarmSettingsDlg m_dialog;
    QStringList m_refusals;
};

TEST_F(AlarmSettingsDlgTest, showsTheSettingsAndKeepsTheEditsOnOk) {
    // The defaults shown are a VSWR warning of 1.5 and a critical level of 2, with the lost-meter
    // alarm enabled.
    EXPECT_EQ(Field(QStringLiteral("warning-vswr_high"))->text(), QStringLiteral("1.5"));
    EXPECT_EQ(Field(QStringLiteral("critical-vswr_high"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(Box(QStringLiteral("enabled-meter_lost"))->isChecked());
    // Levels and hysteresis mean nothing for alarms raised by the meter's status.
    EXPECT_EQ(m_dialog.findChild<QLineEdit*>(QStringLiteral("warning-meter_lost")), nullptr);

    Box(QStringLiteral("enabled-forward_low"))->setChecked(true);
    Field(QStringLiteral("warning-forward_low"))->setText(QStringLiteral(" 50.5 "));
    Field(QStringLiteral("critical-forward_low"))->setText(QStringLiteral("25"));
    Field(QStringLiteral("delay-no_sensor"))->setText(QStringLiteral("4"));
    EXPECT_FALSE(Box(QStringLiteral("vswrAtAntenna"))->isChecked());
    Box(QStringLiteral("vswrAtAntenna"))->setChecked(true);
    EXPECT_EQ(Field(QStringLiteral("feeder-loss"))->text(), QStringLiteral("0"));
    // A decimal point under the comma-decimal locale the tests run in.
    Field(QStringLiteral("feeder-loss"))->setText(QStringLiteral(" 1.5 "));
    Box(QStringLiteral("sound"))->setChecked(false);
    Field(QStringLiteral("command"))->setText(QStringLiteral("/usr/local/bin/page-site"));
    // accept runs the checks. With none failing, the dialog is Accepted and Settings returns the
    // edited copy.
    m_dialog.accept();

    EXPECT_TRUE(m_refusals.isEmpty()) << m_refusals.join('\n').toStdString();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    AlarmSettings expected;
    // The typed " 50.5 " is trimmed. The two values not typed, 2 and 5, stay as given. NoSensor
    // changes only its delay, to 4.
    expected.SetLimit(AlarmQuantity::ForwardLow, {true, 50.5, 25, 2, 5});
    expected.SetLimit(AlarmQuantity::NoSensor, {true, 0, 0, 4, 0});
    expected.SetVswrAtAntenna(true);
    expected.SetFeederLossDb(1.5);
    expected.SetSoundOn(false);
    expected.SetCommand(QStringLiteral("/usr/local/bin/page-site"));
    EXPECT_EQ(m_dialog.Settings(), expected);
}

// Cancel discards the typed 1.2, so Settings still equals the settings given.
TEST_F(AlarmSettingsDlgTest, cancelKeepsTheSettingsGiven) {
    Field(QStringLiteral("warning-vswr_high"))->setText(QStringLiteral("1.2"));
    m_dialog.reject();
    EXPECT_EQ(m_dialog.Settings(), m_given);
}

// One field, the text typed into it that must be refused, and part of the message the refusal must
// carry.
struct BadFieldCase {
    std::string name;
    QString field;
    QString text;
    QString says;  // the refusal names the limit and the field
};
// Lets gtest name a failing parameterised case by its name.
void PrintTo(const BadFieldCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmSettingsDlgRefuses : public AlarmSettingsDlgTest,
                                public ::testing::WithParamInterface<BadFieldCase> {};

// A refusal shows exactly one message, leaves the dialog open and not Accepted, and changes none
// of the settings given.
TEST_P(AlarmSettingsDlgRefuses, aFieldThatMakesNoSense) {
    const BadFieldCase& c = GetParam();
    Field(c.field)->setText(c.text);
    m_dialog.accept();
    ASSERT_EQ(m_refusals.size(), 1);
    EXPECT_TRUE(m_refusals.front().contains(c.says)) << m_refusals.front().toStdString();
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_NE(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.Settings(), m_given);
}

// For a high alarm, critical must not fall below warning (1.4 under the default 1.5); for a low
// alarm, it must not rise above it. Delays cannot be negative, for status alarms too. A comma
// decimal is refused even under the comma locale, and so are empty text and "nan". Feeder loss
// takes 0 to 20 dB, and its range message quotes the typed number in dB.
INSTANTIATE_TEST_SUITE_P(
    Fields, AlarmSettingsDlgRefuses,
    ::testing::Values(
        BadFieldCase{"vswrWarningBelowOne", QStringLiteral("warning-vswr_high"),
                     QStringLiteral("0.9"), QStringLiteral("VSWR high, warning level")},
        BadFieldCase{"criticalBelowWarning", QStringLiteral("critical-vswr_high"),
                     QStringLiteral("1.4"), QStringLiteral("VSWR high, critical level")},
        BadFieldCase{"lowCriticalAboveWarning", QStringLiteral("critical-forward_low"),
                     QStringLiteral("50"), QStringLiteral("Forward power low, critical level")},
        BadFieldCase{"negativeDelay", QStringLiteral("delay-reflected_high"), QStringLiteral("-2"),
                     QStringLiteral("Reflected power high, delay")},
        BadFieldCase{"statusDelayNegative", QStringLiteral("delay-meter_lost"),
                     QStringLiteral("-1"), QStringLiteral("No ZUZ, delay")},
        BadFieldCase{"hysteresisAsLargeAsTheLevel", QStringLiteral("hysteresis-forward_high"),
                     QStringLiteral("100"), QStringLiteral("Forward power high, hysteresis")},
        BadFieldCase{"notANumber", QStringLiteral("warning-vswr_high"), QStringLiteral("abc"),
                     QStringLiteral("VSWR high, warning level: \"abc\" is not a number")},
        BadFieldCase{"commaDecimal", QStringLiteral("warning-vswr_high"), QStringLiteral("1,6"),
                     QStringLiteral("VSWR high, warning level")},
        BadFieldCase{"empty", QStringLiteral("hysteresis-vswr_high"), QString(),
                     QStringLiteral("VSWR high, hysteresis")},
        BadFieldCase{"feederLossNegative", QStringLiteral("feeder-loss"), QStringLiteral("-0.5"),
                     QStringLiteral("Feeder loss: -0.5 dB is outside the valid range 0 to 20")},
        BadFieldCase{"feederLossAboveTwenty", QStringLiteral("feeder-loss"), QStringLiteral("21"),
                     QStringLiteral("Feeder loss: 21 dB is outside the valid range 0 to 20")},
        BadFieldCase{"feederLossNotANumber", QStringLiteral("feeder-loss"), QStringLiteral("nan"),
                     QStringLiteral("Feeder loss: ")},
        BadFieldCase{"feederLossDecimalComma", QStringLiteral("feeder-loss"), QStringLiteral("1,5"),
                     QStringLiteral("Feeder loss: \"1,5\" is not a number")},
        BadFieldCase{"feederLossEmpty", QStringLiteral("feeder-loss"), QString(),
                     QStringLiteral("Feeder loss: ")}),
    CaseName{});

}  // namespace
