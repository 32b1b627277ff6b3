// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/PortsFolderFixture.h"
#include "support/ReadAtLeast.h"

#include "platform/CMSComm.h"
#include "platform/CommError.h"
#include "pty/PseudoTerminal.h"
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using platform::CMSComm;
using platform::CommError;
using pty::PseudoTerminal;

namespace {

// An upper bound for each wait on the line; it only ends a wait early, a passing test needs far
// less.
constexpr int kWaitMs = 10000;

// Alias entries, as these tests use them, map a COM name to a device path inside the fixture's
// folder.
class CMSCommTest : public PortsFolderFixture {
protected:
    // Opens `port` and returns the error it raised; fails the test when nothing was raised.
    CommError OpenError(short port) {
        // The port number alone is checked here; opening is the step that fails for a port without
        // a usable device.
        m_comm.SetCommPort(port);
        try {
            m_comm.SetPortOpen(true);
        } catch (const CommError& error) {
            return error;
        }
        // A non-fatal failure lets the caller go on with a blank error, whose own checks then fail
        // as well and show which field was wrong.
        ADD_FAILURE() << "opening COM" << port << " raised nothing";
        return CommError(0, {}, {});
    }

    CMSComm m_comm;
};

// With no alias for COM222 there is no device to name. The message must still carry the port and
// the reason, and the port stays closed.
TEST_F(CMSCommTest, portWithoutDeviceThrowsWithPortAndReason) {
    const CommError error = OpenError(222);
    EXPECT_EQ(error.Port(), 222);
    EXPECT_TRUE(error.Device().isEmpty());
    EXPECT_FALSE(error.Reason().isEmpty());
    EXPECT_TRUE(error.Text().contains(QStringLiteral("COM222"))) << qPrintable(error.Text());
    EXPECT_TRUE(error.Text().contains(error.Reason()));
    EXPECT_FALSE(m_comm.GetPortOpen());
}

// When the alias points at a path that does not exist, the error names that path as its device.
TEST_F(CMSCommTest, aliasToMissingDeviceThrowsWithDeviceAndSystemReason) {
    const QString missing = m_home.path() + QStringLiteral("/gone");
    Alias(QStringLiteral("COM9"), missing);
    const CommError error = OpenError(9);
    EXPECT_EQ(error.Port(), 9);
    EXPECT_EQ(error.Device(), missing);
    EXPECT_FALSE(error.Reason().isEmpty());
    EXPECT_TRUE(error.Text().contains(missing)) << qPrintable(error.Text());
    EXPECT_FALSE(m_comm.GetPortOpen());
}

// Port numbers below one are refused when set, before any attempt to open.
TEST_F(CMSCommTest, portNumberBelowOneIsRefused) {
    EXPECT_THROW(m_comm.SetCommPort(0), CommError);
    EXPECT_THROW(m_comm.SetCommPort(-3), CommError);
}

struct SettingsCase {
    const char* name;
    const char* text;
    bool accepted;
};

class SettingsTable : public ::testing::TestWithParam<SettingsCase> {};

// Each case uses a fresh control. A refused text must leave the settings at their initial
// "9600,n,8,1", so a failed set changes nothing.
TEST_P(SettingsTable, acceptsOnlyUsableLineSettings) {
    CMSComm comm;
    const QString text = QString::fromLatin1(GetParam().text);
    if (GetParam().accepted) {
        EXPECT_NO_THROW(comm.SetSettings(text));
        EXPECT_EQ(comm.GetSettings(), text);
    } else {
        EXPECT_THROW(comm.SetSettings(text), CommError);
        EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
    }
}

// Parity "n" and "e" are accepted but "x" is not. Nine data bits, three stop bits, a zero baud
// rate, three fields, a non-numeric rate and an empty text are all refused.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsTable,
                         ::testing::Values(SettingsCase{"usual", "9600,n,8,1", true},
                                           SettingsCase{"fastEvenTwoStop", "115200,e,7,2", true},
                                           SettingsCase{"unknownParity", "9600,x,8,1", false},
                                           SettingsCase{"nineDataBits", "9600,n,9,1", false},
                                           SettingsCase{"threeStopBits", "9600,n,8,3", false},
                                           SettingsCase{"zeroBaud", "0,n,8,1", false},
                                           SettingsCase{"missingField", "9600,n,8", false},
                                           SettingsCase{"notNumbers", "fast,n,8,1", false},
                                           SettingsCase{"empty", "", false}),
                         CaseName());

// The serial control over a real pseudo-terminal standing in for the meter's line.
class CMSCommOverTerminal : public CMSCommTest {
protected:
    // Settings and the OnComm handler are in place before the port opens, so no event raised on
    // opening can be missed. COM5 is aliased to the pseudo-terminal's slave side, and the test
    // holds the master side as the meter.
    void SetUp() override {
        CMSCommTest::SetUp();
        ASSERT_TRUE(m_meter.Start()) << qPrintable(m_meter.ErrorText());
        Alias(QStringLiteral("COM5"), m_meter.SlavePath());
        m_comm.SetCommPort(5);
        m_comm.SetSettings(QStringLiteral("9600,n,8,1"));
        m_comm.SetInputLen(0);
        m_comm.SetInputMode(1);
        m_comm.SetRThreshold(1);
        // Every event is recorded. Any delivery off the application's main thread clears
        // m_onUiThread for good, and input is read only on receive events. The context object ties
        // the connection's lifetime to m_comm.
        QObject::connect(&m_comm, &CMSComm::OnComm, &m_comm, [this] {
            m_events.push_back(m_comm.GetCommEvent());
            m_onUiThread = m_onUiThread && QThread::currentThread() == qApp->thread();
            if (m_comm.GetCommEvent() == CMSComm::kEvReceive) {
                m_received += m_comm.GetInput();
            }
        });
        m_comm.SetPortOpen(true);
        ASSERT_TRUE(m_comm.GetPortOpen());
    }

    // Reads from the meter's end of the line until `count` bytes have come or the wait runs out.
    QByteArray MeterReads(qsizetype count) { return ReadAtLeast(m_meter, count, kWaitMs); }

    PseudoTerminal m_meter;
    std::vector<short> m_events;
    bool m_onUiThread = true;
    QByteArray m_received;
};

TEST_F(CMSCommOverTerminal, receivedBytesRaiseOnCommWithDataEvent) {
    // The length is given explicitly so that the embedded NUL survives. The trailing 0x00 and 0xff
    // check that binary bytes pass through unaltered.
    const QByteArray bytes("7300 ZUZ\r\nD1.5,0.2\r\n\x00\xff", 21);
    m_meter.write(bytes);
    // The bytes may arrive over several events, so the test waits for the running total rather
    // than for a single event.
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), bytes.size(), kWaitMs);
    EXPECT_EQ(m_received, bytes);
    ASSERT_FALSE(m_events.empty());
    for (short event : m_events) {
        EXPECT_EQ(event, CMSComm::kEvReceive);
    }
    EXPECT_TRUE(m_onUiThread);
}

// Two writes must reach the meter back to back as exactly five bytes, including the control byte
// 0x03.
TEST_F(CMSCommOverTerminal, outputReachesTheLineUnchanged) {
    m_comm.SetOutput("I");
    m_comm.SetOutput(QByteArray("C\r\n\x03", 4));
    EXPECT_EQ(MeterReads(5), QByteArray("IC\r\n\x03", 5));
}

// After closing, output is dropped and no input is offered. The meter's write goes unreported, and
// the short wait gives any stray event time to appear.
TEST_F(CMSCommOverTerminal, closedPortSendsAndReceivesNothing) {
    m_comm.SetPortOpen(false);
    EXPECT_FALSE(m_comm.GetPortOpen());
    m_comm.SetOutput("D");
    EXPECT_TRUE(m_comm.GetInput().isEmpty());
    m_meter.write("D1,2\r\n");
    QTest::qWait(100);
    EXPECT_TRUE(m_received.isEmpty());
    EXPECT_TRUE(m_meter.readAll().isEmpty());
}

// Closing and reopening the same port must restore both directions: a byte out, then a full line
// in.
TEST_F(CMSCommOverTerminal, reopenedPortTalksAgain) {
    m_comm.SetPortOpen(false);
    m_comm.SetPortOpen(true);
    ASSERT_TRUE(m_comm.GetPortOpen());
    m_comm.SetOutput("D");
    EXPECT_EQ(MeterReads(1), QByteArray("D"));
    m_meter.write("D3,4\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_received, QByteArray("D3,4\r\n"), kWaitMs);
}

// Closing the master makes the next write fail. That must close the port and raise DeviceLost
// exactly once, with a reason.
TEST_F(CMSCommOverTerminal, vanishedDeviceIsReportedOnceAndClosed) {
    int lost = 0;
    QString reason;
    QObject::connect(&m_comm, &CMSComm::DeviceLost, &m_comm, [&](const QString& why) {
        ++lost;
        reason = why;
    });
    m_meter.close();  // the far end of the line is gone, as with an adapter pulled
    m_comm.SetOutput("D");
    QTRY_VERIFY_WITH_TIMEOUT(!m_comm.GetPortOpen(), kWaitMs);
    // The extra wait lets any repeated loss signal arrive before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(reason.isEmpty());
    // A closed port takes no output and raises nothing more.
    m_comm.SetOutput("D");
    QTest::qWait(50);
    EXPECT_EQ(lost, 1);
}

// Here nothing is written, so the loss must be noticed from the line itself.
TEST_F(CMSCommOverTerminal, hangUpIsReportedAsLossWithoutAnyWrite) {
    int lost = 0;
    QString reason;
    QObject::connect(&m_comm, &CMSComm::DeviceLost, &m_comm, [&](const QString& why) {
        ++lost;
        reason = why;
    });
    m_events.clear();
    m_meter.close();  // hung up: the device stays readable and every read returns nothing
    // Nothing is written, so only the hang-up itself can tell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost > 0; }, kWaitMs)) << "not reported";
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(m_comm.GetPortOpen());
    EXPECT_FALSE(reason.isEmpty());
    // The hang-up is no stream of line errors.
    EXPECT_LE(m_events.size(), 1u);
    // The count is taken as it stands, and after a further wait no more events may have been
    // added.
    const std::size_t events = m_events.size();
    QTest::qWait(100);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(m_events.size(), events);
}

}  // namespace
