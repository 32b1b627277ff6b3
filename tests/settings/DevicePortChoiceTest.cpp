// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/DevicePortChoice.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QStringList>

using platform::SerialPortEntry;

namespace {

// Makes a port entry from its number, the name COM<number>, the device path and an optional
// description, in SerialPortEntry's member order.
SerialPortEntry Port(int number, const char* device, const char* description = "") {
    return {number, QStringLiteral("COM%1").arg(number), QString::fromUtf8(device),
            QString::fromUtf8(description)};
}

// Just the item texts, in list order.
QStringList TextsOf(const std::vector<PortItem>& items) {
    QStringList texts;
    for (const PortItem& item : items) {
        texts << item.text;
    }
    return texts;
}

// Sorting compares the texts as strings, so COM10 falls between COM1 and COM2, and COM22 comes
// after COM2. Each tooltip moves with its entry. The tooltip is the device path alone, or the
// path, a dash and the description when there is one.
TEST(DevicePortChoiceTest, listIsSortedByTextWithEachTooltipKeptOnItsEntry) {
    const std::vector<PortItem> items = DevicePortChoice::ItemsFor(
        {Port(2, "/dev/ttyS1"), Port(10, "/dev/ttyUSB0", "FT232R USB UART"), Port(1, "/dev/ttyS0"),
         Port(22, "/dev/ttyACM0", "Meter")});
    ASSERT_EQ(TextsOf(items), (QStringList{QStringLiteral("COM1"), QStringLiteral("COM10"),
                                           QStringLiteral("COM2"), QStringLiteral("COM22")}));
    EXPECT_EQ(items[0].toolTip, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(items[1].toolTip, QStringLiteral("/dev/ttyUSB0 \u2014 FT232R USB UART"));
    EXPECT_EQ(items[2].toolTip, QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(items[3].toolTip, QStringLiteral("/dev/ttyACM0 \u2014 Meter"));
}

// Port 0 is dropped, and so are numbers above 32767, the largest a 16-bit signed value holds. An
// empty list of ports gives no items.
TEST(DevicePortChoiceTest, numbersTheRecordCannotHoldAreLeftOut) {
    const std::vector<PortItem> items = DevicePortChoice::ItemsFor(
        {Port(0, "/dev/a"), Port(32767, "/dev/b"), Port(32768, "/dev/c"), Port(70000, "/dev/d")});
    EXPECT_EQ(TextsOf(items), QStringList{QStringLiteral("COM32767")});
    EXPECT_TRUE(DevicePortChoice::ItemsFor({}).empty());
}

struct SelectionCase {
    const char* name;
    int comPort;
    int index;
};

class PortSelectionTable : public ::testing::TestWithParam<SelectionCase> {};

// SelectionFor returns the index of the entry whose number matches exactly. Indexes follow the
// sorted order COM1, COM10, COM2, so COM2 is index 2. A number not listed, zero or negative falls
// back to index 0.
TEST_P(PortSelectionTable, selectsExactNameElseFirstEntry) {
    const std::vector<PortItem> items =
        DevicePortChoice::ItemsFor({Port(1, "/dev/a"), Port(2, "/dev/b"), Port(10, "/dev/c")});
    EXPECT_EQ(DevicePortChoice::SelectionFor(items, GetParam().comPort), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortSelectionTable,
                         ::testing::Values(SelectionCase{"comOneIsNotComTen", 1, 0},
                                           SelectionCase{"comTen", 10, 1},
                                           SelectionCase{"comTwo", 2, 2},
                                           SelectionCase{"absentDefaultTakesFirst", 3, 0},
                                           SelectionCase{"zeroTakesFirst", 0, 0},
                                           SelectionCase{"negativeTakesFirst", -1, 0}),
                         CaseName());

// With no entries there is nothing to fall back to, so the result is -1.
TEST(DevicePortChoiceTest, emptyListSelectsNothing) {
    EXPECT_EQ(DevicePortChoice::SelectionFor({}, 3), -1);
}

}  // namespace
