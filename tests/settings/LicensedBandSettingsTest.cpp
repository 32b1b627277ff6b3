// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The licensed band in the Alarms dialog: its fields show the band, OK keeps a band that makes
// sense, and one that does not is refused naming the field, the dialog staying open.
#include "settings/AlarmSettingsDlg.h"
#include "settings/AlarmSettingsForm.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <optional>
#include <ostream>
#include <variant>

namespace {

// Builds the expected band for a table row; the EXPECT reports a Make that refused these values,
// and std::get then throws std::bad_variant_access.
LicensedBand BandOf(double watts, double low, double high) {
    const auto made = LicensedBand::Make(watts, low, high);
    EXPECT_TRUE(std::holds_alternative<LicensedBand>(made));
    return std::get<LicensedBand>(made);
}

// Texts typed into the two fields; an empty says means the row expects OK to be accepted, and an
// empty band then means acceptance without any band.
struct BandFieldCase {
    const char* name;
    QString power;
    QString edges;
    std::optional<LicensedBand> band;  // when accepted
    QString says;                      // the refusal, when refused
};

void PrintTo(const BandFieldCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows show that an empty or blank power means no band while the edges are then ignored even when
// they make no sense, that exponent notation and a blank after the comma are accepted, and that a
// comma as decimal mark is refused.
std::vector<BandFieldCase> Cases() {
    return {
        {"noPowerSetsNoBand", QString(), QStringLiteral("nonsense"), std::nullopt, {}},
        {"blankPowerSetsNoBand", QStringLiteral("  "), QStringLiteral("90,105"), std::nullopt, {}},
        {"defaultEdges",
         QStringLiteral("1000"),
         QStringLiteral("90,105"),
         BandOf(1000, 90, 105),
         {}},
        {"ownEdges",
         QStringLiteral("5e3"),
         QStringLiteral("95, 102.5"),
         BandOf(5000, 95, 102.5),
         {}},
        {"zeroPower", QStringLiteral("0"), QStringLiteral("90,105"), std::nullopt,
         QStringLiteral("licensed power 0 W: must be above 0 W and at most 1e+09 W")},
        {"commaDecimal", QStringLiteral("100,5"), QStringLiteral("90,105"), std::nullopt,
         QStringLiteral("licensed power \"100,5\" is not a number")},
        {"edgesReversed", QStringLiteral("100"), QStringLiteral("105,90"), std::nullopt,
         QStringLiteral("band 105 % to 90 %: the low edge is not below the high edge")},
        {"highEdgeOutOfRange", QStringLiteral("100"), QStringLiteral("90,300"), std::nullopt,
         QStringLiteral("the high edge from 100 % to 200 %")},
    };
}

class LicensedBandForm : public ::testing::TestWithParam<BandFieldCase> {};

TEST_P(LicensedBandForm, keepsABandThatMakesSenseAndNamesTheFieldOtherwise) {
    const BandFieldCase& c = GetParam();
    AlarmSettings given;
    // An earlier band of 10 W from 80 % to 120 %, which the form shows as "10" and "80,120".
    given.SetBand(BandOf(10, 80, 120));  // an earlier band, replaced or kept on refusal
    AlarmSettingsForm form(given);
    EXPECT_EQ(form.LicensedPower(), QStringLiteral("10"));
    EXPECT_EQ(form.BandEdges(), QStringLiteral("80,120"));
    form.SetLicensedPower(c.power);
    form.SetBandEdges(c.edges);
    // Read works on a copy, so a refusal can be checked to have left the settings exactly as
    // given.
    AlarmSettings read = given;
    // Read returns an empty text on success and the refusal otherwise.
    const QString refusal = form.Read(&read);
    if (c.says.isEmpty()) {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_EQ(read.Band(), c.band);
    } else {
        // Only containment is checked, so the refusal may carry more words around the part that
        // names the field.
        EXPECT_TRUE(refusal.contains(c.says)) << refusal.toStdString();
        EXPECT_EQ(read, given);
    }
}

// CaseName{} names each instance after its row's name field.
INSTANTIATE_TEST_SUITE_P(Fields, LicensedBandForm, ::testing::ValuesIn(Cases()), CaseName{});

// Without a band the power field is empty and the edges show the default 90 % to 105 %.
TEST(LicensedBandForm, withoutABandShowsTheDefaultEdges) {
    const AlarmSettingsForm form{AlarmSettings()};
    EXPECT_TRUE(form.LicensedPower().isEmpty());
    EXPECT_EQ(form.BandEdges(), QStringLiteral("90,105"));
}

TEST(LicensedBandDialog, okKeepsTheBandAndARefusalKeepsTheDialogOpen) {
    AlarmSettingsDlg dialog;
    QStringList refusals;
    // Refusals are collected instead of being shown in a box, so the test runs without any modal
    // window.
    dialog.SetRefusalShower(
        [&refusals](QWidget*, const QString& message) { refusals.append(message); });
    dialog.SetSettings(AlarmSettings());
    dialog.show();
    // The fields are found by object name; the two asserts stop the test before a null field could
    // be used.
    auto* power = dialog.findChild<QLineEdit*>(QStringLiteral("licensed-power"));
    auto* edges = dialog.findChild<QLineEdit*>(QStringLiteral("band"));
    ASSERT_NE(power, nullptr);
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->text(), QStringLiteral("90,105"));

    // A negative power is refused: accept() neither closes the dialog nor sets a band.
    power->setText(QStringLiteral("-3"));
    dialog.accept();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.front().startsWith(QStringLiteral("licensed power -3 W")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Settings().Band().has_value());

    // A fractional edge is accepted: no second refusal comes, the result is Accepted and the band
    // is 250 W from 92.5 % to 105 %.
    power->setText(QStringLiteral("250"));
    edges->setText(QStringLiteral("92.5,105"));
    dialog.accept();
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Settings().Band(), BandOf(250, 92.5, 105));
}

}  // namespace
