// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/PortsFolderFixture.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <map>

using platform::SerialPortEntry;
using platform::SerialPortList;

namespace {

// Returns a pointer into the given vector, good only while that vector lives unchanged, or null
// when no entry has the number.
const SerialPortEntry* Find(const std::vector<SerialPortEntry>& entries, int number) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [number](const SerialPortEntry& e) { return e.number == number; });
    return it == entries.end() ? nullptr : &*it;
}

class SerialPortListTest : public PortsFolderFixture {};

TEST_F(SerialPortListTest, portsFolderFollowsXdgConfigHome) {
    // The fixture's home folder stands in for the configuration home, so the ports folder is
    // expected at its path plus "/vovaze/ports".
    EXPECT_EQ(SerialPortList::PortsFolder(), m_home.path() + QStringLiteral("/vovaze/ports"));
}

TEST_F(SerialPortListTest, portsFolderDefaultsToHomeConfig) {
    // With the variable removed, the folder falls back to .config under the user's home.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SerialPortList::PortsFolder(),
              QDir::homePath() + QStringLiteral("/.config/vovaze/ports"));
}

TEST_F(SerialPortListTest, comAliasesBecomeTheirPorts) {
    // /dev/null and /dev/zero exist but are not serial devices, so the entries come only from the
    // aliases.
    Alias(QStringLiteral("COM3"), QStringLiteral("/dev/null"));
    Alias(QStringLiteral("COM12"), QStringLiteral("/dev/zero"));

    const auto entries = SerialPortList::Enumerate();
    const SerialPortEntry* com3 = Find(entries, 3);
    const SerialPortEntry* com12 = Find(entries, 12);
    ASSERT_NE(com3, nullptr);
    ASSERT_NE(com12, nullptr);
    EXPECT_EQ(com3->name, QStringLiteral("COM3"));
    EXPECT_EQ(com3->device, QStringLiteral("/dev/null"));
    EXPECT_EQ(com12->name, QStringLiteral("COM12"));
    EXPECT_EQ(com12->device, QStringLiteral("/dev/zero"));
    // Not serial devices: the system describes neither.
    EXPECT_TRUE(com3->description.isEmpty());
    EXPECT_TRUE(com12->description.isEmpty());
    EXPECT_EQ(SerialPortList::DeviceFor(3), QStringLiteral("/dev/null"));
    EXPECT_EQ(SerialPortList::DeviceFor(12), QStringLiteral("/dev/zero"));
    // Entries are expected in ascending COM number order.
    EXPECT_TRUE(std::is_sorted(
        entries.begin(), entries.end(),
        [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.number < b.number; }));
}

TEST_F(SerialPortListTest, entriesThatAreNotComAliasesAreIgnored) {
    // None of these counts as an alias. "COMx" has no number and COM0 is zero. "ttyUSB0" is
    // another name, and the two blanked names are refused as device names. COM7 is a plain file
    // and COM8 a folder.
    Alias(QStringLiteral("COMx"), QStringLiteral("/dev/null"));
    Alias(QStringLiteral("COM0"), QStringLiteral("/dev/null"));
    Alias(QStringLiteral("ttyUSB0"), QStringLiteral("/dev/null"));
    Alias(QStringLiteral("COM 5"), QStringLiteral("/dev/null"));
    Alias(QStringLiteral("COM6 "), QStringLiteral("/dev/null"));
    QFile plain(m_ports + QStringLiteral("/COM7"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(m_ports).mkdir(QStringLiteral("COM8")));

    const auto before = SerialPortList::Enumerate();
    for (const SerialPortEntry& entry : before) {
        // Neither /dev/null nor anything inside the ports folder may show up as a device.
        EXPECT_NE(entry.device, QStringLiteral("/dev/null")) << qPrintable(entry.name);
        EXPECT_FALSE(entry.device.startsWith(m_ports)) << qPrintable(entry.name);
    }
    // Only the system's own ports remain: the same list as with an empty folder.
    QDir(m_ports).removeRecursively();
    const auto empty = SerialPortList::Enumerate();
    ASSERT_EQ(before.size(), empty.size());
    for (std::size_t i = 0; i < empty.size(); ++i) {
        EXPECT_EQ(before[i].number, empty[i].number);
        EXPECT_EQ(before[i].device, empty[i].device);
    }
}

TEST_F(SerialPortListTest, danglingAliasIsListedWithItsMissingDevice) {
    // A path that does not exist; the alias is still listed and resolved with exactly that string.
    const QString missing = m_home.path() + QStringLiteral("/no-such-device");
    Alias(QStringLiteral("COM21"), missing);
    const auto entries = SerialPortList::Enumerate();
    const SerialPortEntry* entry = Find(entries, 21);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->device, missing);
    EXPECT_EQ(SerialPortList::DeviceFor(21), missing);
}

TEST_F(SerialPortListTest, numberWithoutDeviceGivesEmptyDevice) {
    // No alias gives 30000 here, and 0 and -4 are never COM numbers.
    EXPECT_TRUE(SerialPortList::DeviceFor(30000).isEmpty());
    EXPECT_TRUE(SerialPortList::DeviceFor(0).isEmpty());
    EXPECT_TRUE(SerialPortList::DeviceFor(-4).isEmpty());
}

TEST_F(SerialPortListTest, missingPortsFolderListsOnlySystemPorts) {
    ASSERT_TRUE(QDir(m_ports).removeRecursively());
    // Without the ports folder, enumeration still runs and lists nothing under the fixture's home.
    for (const SerialPortEntry& entry : SerialPortList::Enumerate()) {
        EXPECT_FALSE(entry.device.startsWith(m_home.path())) << qPrintable(entry.name);
    }
}

// The machine's own serial devices: ttyS<k> is COM<k+1>, each device appears once, and a device
// that an alias names is listed only under the alias.
TEST_F(SerialPortListTest, systemDevicesAreNumberedOnceAndYieldToAliases) {
    // The system's own view of its serial devices; the test is skipped on machines that report
    // none.
    const auto systemPorts = QSerialPortInfo::availablePorts();
    if (systemPorts.isEmpty()) {
        GTEST_SKIP() << "this machine reports no serial devices";
    }
    // The COM numbers of the ttyS devices machines commonly have.
    const std::map<QString, int> kTtySNumbers = {
        {QStringLiteral("ttyS0"), 1},  {QStringLiteral("ttyS1"), 2},
        {QStringLiteral("ttyS2"), 3},  {QStringLiteral("ttyS3"), 4},
        {QStringLiteral("ttyS9"), 10}, {QStringLiteral("ttyS10"), 11},
        {QStringLiteral("ttyS31"), 32}};
    const auto entries = SerialPortList::Enumerate();
    for (const QSerialPortInfo& info : systemPorts) {
        const QString device = info.systemLocation();
        // Each system device must appear exactly once, whatever number it was given.
        const auto count =
            std::count_if(entries.begin(), entries.end(),
                          [&](const SerialPortEntry& e) { return e.device == device; });
        EXPECT_EQ(count, 1) << qPrintable(device);
        const auto entry =
            std::find_if(entries.begin(), entries.end(),
                         [&](const SerialPortEntry& e) { return e.device == device; });
        if (entry != entries.end()) {
            EXPECT_EQ(entry->description, info.description()) << qPrintable(device);
        }
        // The file name of the device path, e.g. "/dev/ttyS0" gives "ttyS0", selects the expected
        // COM number.
        if (const auto it = kTtySNumbers.find(QFileInfo(device).fileName());
            it != kTtySNumbers.end()) {
            EXPECT_EQ(SerialPortList::DeviceFor(it->second), device);
        }
    }

    const QString taken = systemPorts.first().systemLocation();
    // Aliasing COM250 to a system device must leave it listed once, under 250, still with the
    // system's description.
    Alias(QStringLiteral("COM250"), taken);
    const auto aliased = SerialPortList::Enumerate();
    const auto listed = std::count_if(aliased.begin(), aliased.end(),
                                      [&](const SerialPortEntry& e) { return e.device == taken; });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(SerialPortList::DeviceFor(250), taken);
    const SerialPortEntry* alias = Find(aliased, 250);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->description, systemPorts.first().description());
}

// An alias through another path to a system device (a link to the link) still gets its description.
TEST_F(SerialPortListTest, aliasThroughIndirectPathKeepsDescription) {
    const auto systemPorts = QSerialPortInfo::availablePorts();
    if (systemPorts.isEmpty()) {
        GTEST_SKIP() << "this machine reports no serial devices";
    }
    const QString device = systemPorts.first().systemLocation();
    // A link outside the ports folder that points at the device. The alias names this link, so the
    // device string differs from the system's, yet the description must still be found.
    const QString indirect = m_home.path() + QStringLiteral("/by-id-link");
    ASSERT_TRUE(QFile::link(device, indirect));
    Alias(QStringLiteral("COM251"), indirect);
    const auto entries = SerialPortList::Enumerate();
    const SerialPortEntry* alias = Find(entries, 251);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->device, indirect);
    EXPECT_EQ(alias->description, systemPorts.first().description());
}

}  // namespace
