// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/CDeviceSettingDlg.h"
#include "settings/SettingsRecord.h"

#include "support/CaseName.h"
#include "support/PortsFolderFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QStringList>
#include <QTest>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Real ports through the ports folder. The machine's own serial devices are moved out of the
// way (to COM900 and up, after COM2 in the list), so they cannot take a number a test leaves free.
class DeviceSettingDlgTest : public PortsFolderFixture {
protected:
    void SetUp() override {
        PortsFolderFixture::SetUp();
        // Numbers rise from 900 for each real device, so the first port availablePorts reports
        // becomes COM900.
        int number = 900;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            Alias(QStringLiteral("COM%1").arg(number++), info.systemLocation());
        }
        // The dialog reads and writes m_settings through this pointer. Whatever a test sets in the
        // record before show is what the dialog opens on.
        m_dialog.SetSettings(&m_settings);
    }

    void TearDown() override {
        m_dialog.hide();
        PortsFolderFixture::TearDown();
    }

    // Each number gets the fake device /dev/fake<n>, so its tooltip can be predicted.
    void AliasPorts(std::initializer_list<int> numbers) {
        for (const int number : numbers) {
            Alias(QStringLiteral("COM%1").arg(number), DeviceOf(number));
        }
    }

    static QString DeviceOf(int number) { return QStringLiteral("/dev/fake%1").arg(number); }

    // Controls are found by their numeric ids used as object names: 1009 is the port list, 1010
    // the baud list, "1" OK and "2" Cancel.
    QComboBox* Ports() { return m_dialog.findChild<QComboBox*>(QStringLiteral("1009")); }
    QAbstractButton* Button(const char* id) {
        return m_dialog.findChild<QAbstractButton*>(QString::fromLatin1(id));
    }

    QStringList Texts() {
        QStringList texts;
        for (int i = 0; i < Ports()->count(); ++i) {
            texts << Ports()->itemText(i);
        }
        return texts;
    }

    SettingsRecord m_settings;
    CDeviceSettingDlg m_dialog;
};

// The three aliased ports come first, in string order, ahead of the real ones aliased from COM900
// up. The count shows that every real device is listed as well.
TEST_F(DeviceSettingDlgTest, portsAreListedSortedByTextWithTheirDevicesAsTooltips) {
    AliasPorts({2, 10, 1});
    m_dialog.show();
    ASSERT_NE(Ports(), nullptr);
    const QStringList texts = Texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("COM1"), QStringLiteral("COM10"),
                                            QStringLiteral("COM2")}));
    EXPECT_EQ(texts.size(), 3 + QSerialPortInfo::availablePorts().size());
    const int numbers[] = {1, 10, 2};
    for (int i = 0; i < 3; ++i) {
        // /dev/fake<n> is no serial device, so the system gives no description.
        EXPECT_EQ(Ports()->itemData(i, Qt::ToolTipRole).toString(), DeviceOf(numbers[i]));
    }
}

// Only the machine's first real device can be checked, so the test is skipped without one. Its
// tooltip is the system location, joined to the description by a dash when the system gives one.
TEST_F(DeviceSettingDlgTest, systemDescriptionJoinsTheDeviceInTheTooltip) {
    const auto system = QSerialPortInfo::availablePorts();
    if (system.isEmpty()) {
        GTEST_SKIP() << "this machine reports no serial devices";
    }
    m_dialog.show();
    const int index = Ports()->findText(QStringLiteral("COM900"));
    ASSERT_GE(index, 0);
    const QString expected = system.first().description().isEmpty()
                                 ? system.first().systemLocation()
                                 : system.first().systemLocation() + QStringLiteral(" \u2014 ") +
                                       system.first().description();
    EXPECT_EQ(Ports()->itemData(index, Qt::ToolTipRole).toString(), expected);
}

// comPort is put in the record before the dialog opens. selected is the entry shown, pressOk
// chooses OK over Cancel, and stored is the port the record must hold afterwards.
struct SelectionCase {
    const char* name;
    int comPort;
    const char* selected;
    bool pressOk;
    int stored;
};

class DeviceSelectionTable : public DeviceSettingDlgTest,
                             public ::testing::WithParamInterface<SelectionCase> {};

// The list's own tooltip follows the selected entry. Whichever button closes the dialog, the
// default record's baud rate of 9600 and connection of 0 stay as they are.
TEST_P(DeviceSelectionTable, opensOnStoredPortAndStoresOnlyOnOk) {
    const SelectionCase& c = GetParam();
    AliasPorts({1, 10, 2});
    m_settings.comPort = static_cast<std::int16_t>(c.comPort);
    m_dialog.show();
    EXPECT_EQ(Ports()->currentText(), QString::fromLatin1(c.selected));
    EXPECT_EQ(Ports()->toolTip(), Ports()->currentData(Qt::ToolTipRole).toString());
    Button(c.pressOk ? "1" : "2")->click();
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), c.pressOk ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(m_settings.comPort, c.stored);
    EXPECT_EQ(m_settings.baudRate, 9600);
    EXPECT_EQ(m_settings.connection, 0);
}

// Port 3 is not listed, so the first entry, COM1, is selected. OK then stores 1, while Cancel
// leaves 3.
INSTANTIATE_TEST_SUITE_P(
    Ports, DeviceSelectionTable,
    ::testing::Values(SelectionCase{"comOneNotComTen", 1, "COM1", true, 1},
                      SelectionCase{"comTen", 10, "COM10", true, 10},
                      SelectionCase{"comTwo", 2, "COM2", true, 2},
                      SelectionCase{"absentDefaultStoresFirstEntry", 3, "COM1", true, 1},
                      SelectionCase{"cancelStoresNothing", 3, "COM1", false, 3},
                      SelectionCase{"cancelAfterChoosingStoresNothing", 10, "COM10", false, 10}),
    CaseName());

// What is typed over the picked entry, how the dialog is closed, and what it leads to.
struct TypedCase {
    const char* name;
    const char* typed;
    bool enter;   // Enter in the field, else the OK button
    int stored;   // 0: refused, the dialog stays open and the record keeps port 3
    bool listed;  // the typed port is in the list (the list is not added to either way)
};

class TypedPortInDialogTable : public DeviceSettingDlgTest,
                               public ::testing::WithParamInterface<TypedCase> {};

// SetRefusal catches the dialog's refusal and also checks the dialog owns it. The record starts at
// port 3 and 19200 baud with COM2 picked, and the text is then typed over COM2 in the list's line
// edit.
TEST_P(TypedPortInDialogTable, typedComNameIsTakenAndOtherTextIsRefusedWithTheDialogOpen) {
    const TypedCase& c = GetParam();
    AliasPorts({1, 10, 2});
    std::vector<std::pair<QString, QString>> refusals;
    m_dialog.SetRefusal([&](QWidget* parent, const QString& text, const QString& detail) {
        EXPECT_EQ(parent, &m_dialog);
        refusals.emplace_back(text, detail);
    });
    m_settings.comPort = 3;
    m_settings.baudRate = 19200;
    m_dialog.show();
    const int before = Ports()->count();
    Ports()->setCurrentIndex(Ports()->findText(QStringLiteral("COM2")));
    Ports()->lineEdit()->setText(QString::fromUtf8(c.typed));
    if (c.enter) {
        QTest::keyClick(Ports()->lineEdit(), Qt::Key_Return);
    } else {
        Button("1")->click();
    }
    // Neither a taken nor a refused typed port changes the number of entries.
    EXPECT_EQ(Ports()->count(), before);
    if (c.stored == 0) {
        ASSERT_EQ(refusals.size(), 1u);
        // Whatever was typed, the refusal's text must contain COM7 and its detail must quote the
        // typed text.
        EXPECT_TRUE(refusals[0].first.contains(QStringLiteral("COM7")))
            << refusals[0].first.toStdString();
        EXPECT_TRUE(refusals[0].second.contains(QString::fromUtf8(c.typed)));
        EXPECT_TRUE(m_dialog.isVisible());
        EXPECT_EQ(m_settings.comPort, 3);
        EXPECT_EQ(m_settings.baudRate, 19200);
        // Corrected, it is taken.
        Ports()->lineEdit()->setText(QStringLiteral("com 5"));
        Button("1")->click();
        EXPECT_EQ(refusals.size(), 1u);
        EXPECT_EQ(m_settings.comPort, 5);
    } else {
        EXPECT_TRUE(refusals.empty());
        EXPECT_EQ(m_settings.comPort, c.stored);
    }
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    // For a refused case stored is 0, so this checks that COM0 was not added.
    EXPECT_EQ(Texts().count(QStringLiteral("COM%1").arg(c.stored)), c.listed ? 1 : 0);
}

// A typed name must be COM and a number above zero with nothing after it; case and blanks anywhere
// are ignored. A number alone or a device path is refused. A listed name typed over another entry
// stores that name's number, 10, not the picked COM2.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedPortInDialogTable,
    ::testing::Values(TypedCase{"listedPortTypedOverAnother", "COM10", true, 10, true},
                      TypedCase{"unlistedPortByEnter", "COM7", true, 7, false},
                      TypedCase{"unlistedPortByOk", "COM7", false, 7, false},
                      TypedCase{"anyCaseAndBlanks", " c o m 7 ", true, 7, false},
                      TypedCase{"numberAloneIsRefused", "7", true, 0, false},
                      TypedCase{"deviceNameIsRefused", "/dev/ttyUSB0", false, 0, false},
                      TypedCase{"portZeroIsRefused", "COM0", false, 0, false},
                      TypedCase{"trailingTextIsRefused", "COM7a", true, 0, false}),
    CaseName());

// Picking an entry sets the list's tooltip to that entry's device, and Enter in the line edit
// accepts with that port.
TEST_F(DeviceSettingDlgTest, pickedEntryIsStoredAsBefore) {
    AliasPorts({1, 10, 2});
    m_dialog.show();
    Ports()->setCurrentIndex(Ports()->findText(QStringLiteral("COM2")));
    EXPECT_EQ(Ports()->toolTip(), DeviceOf(2));
    QTest::keyClick(Ports()->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.comPort, 2);
}

// COM7 appears only once its alias exists and the dialog is shown again. COM1 is then listed once,
// not a second time.
TEST_F(DeviceSettingDlgTest, listIsReadAgainAtEveryOpening) {
    AliasPorts({1});
    m_dialog.show();
    EXPECT_EQ(Ports()->findText(QStringLiteral("COM7")), -1);
    Button("2")->click();
    AliasPorts({7});
    m_settings.comPort = 7;
    m_dialog.show();
    EXPECT_EQ(Ports()->currentText(), QStringLiteral("COM7"));
    EXPECT_EQ(Ports()->findText(QStringLiteral("COM1")), 0);
    EXPECT_EQ(Texts().count(QStringLiteral("COM1")), 1);
}

// SetPortSource replaces the real ports. With an empty list, OK leaves the stored port 5 as it is.
TEST_F(DeviceSettingDlgTest, noPortsKeepsTheStoredPort) {
    m_dialog.SetPortSource([] { return std::vector<platform::SerialPortEntry>{}; });
    m_settings.comPort = 5;
    m_dialog.show();
    EXPECT_EQ(Ports()->count(), 0);
    Button("1")->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.comPort, 5);
}

struct BaudCase {
    const char* name;
    int baudRate;
    const char* shown;  // "" = nothing selected
};

class BaudTable : public DeviceSettingDlgTest, public ::testing::WithParamInterface<BaudCase> {};

// The baud list is disabled. It shows the stored rate, or nothing when the rate is not one of its
// entries. OK writes the rate back unchanged, even 1000.
TEST_P(BaudTable, baudRateIsShownButNeverChanged) {
    AliasPorts({1});
    m_settings.baudRate = GetParam().baudRate;
    m_dialog.show();
    auto* baud = m_dialog.findChild<QComboBox*>(QStringLiteral("1010"));
    ASSERT_NE(baud, nullptr);
    EXPECT_FALSE(baud->isEnabled());
    EXPECT_EQ(baud->currentText(), QString::fromLatin1(GetParam().shown));
    Button("1")->click();
    EXPECT_EQ(m_settings.baudRate, GetParam().baudRate);
}

INSTANTIATE_TEST_SUITE_P(Rates, BaudTable,
                         ::testing::Values(BaudCase{"defaultRate", 9600, "9600"},
                                           BaudCase{"fastest", 115200, "115200"},
                                           BaudCase{"notInTheList", 1000, ""}),
                         CaseName());

// Id, caption, place in pixels (2 per dialog unit) and whether the control can be used.
struct ControlCase {
    const char* id;
    const char* text;
    QRect rect;
    bool enabled;
};

// Only OK, Cancel, the first RS232 option (1004) and the port list (1009) are enabled. Captions
// are compared only where the control is a button. Of the two RS232 options, 1004 starts checked
// and 1007 does not.
TEST_F(DeviceSettingDlgTest, controlsSitWhereTheTemplatePutsThemAndOnlyRs232Works) {
    m_dialog.show();
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Device Setting"));
    EXPECT_EQ(m_dialog.size(), QSize(348, 350));
    const ControlCase controls[] = {
        {"1", "OK", {130, 308, 100, 28}, true},    {"2", "Cancel", {236, 308, 100, 28}, true},
        {"1004", "RS232", {28, 40, 76, 20}, true}, {"1005", "Ethernet", {28, 86, 86, 20}, false},
        {"1006", "USB", {28, 142, 62, 20}, false}, {"1008", "", {264, 108, 54, 24}, false},
        {"1009", "", {80, 60, 96, 24}, true},      {"1010", "", {252, 60, 66, 24}, false},
        {"1011", "", {60, 108, 154, 24}, false},   {"1012", "Use GPS", {28, 190, 90, 20}, false},
        {"1013", "", {80, 234, 96, 24}, false},    {"1014", "", {252, 234, 66, 24}, false},
        {"1015", "USB", {28, 262, 62, 20}, false}, {"1007", "RS232", {28, 214, 76, 20}, false},
    };
    for (const ControlCase& c : controls) {
        auto* widget = m_dialog.findChild<QWidget*>(QString::fromLatin1(c.id));
        ASSERT_NE(widget, nullptr) << c.id;
        EXPECT_EQ(widget->geometry(), c.rect) << c.id;
        EXPECT_EQ(widget->isEnabled(), c.enabled) << c.id;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), QString::fromLatin1(c.text)) << c.id;
        }
    }
    EXPECT_TRUE(Button("1004")->isChecked());
    EXPECT_FALSE(Button("1007")->isChecked());
}

}  // namespace
