// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pty/PseudoTerminal.h"
#include "support/ReadAtLeast.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <memory>

using pty::PseudoTerminal;

namespace {

constexpr int kWaitMs = 10000;

// A client that opens the slave like any program would, without setting the terminal up itself.
class PlainClient {
public:
    explicit PlainClient(const QString& path) : m_file(path) {}

    bool Open() {
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            return false;
        }
        m_readable = std::make_unique<QSocketNotifier>(m_file.handle(), QSocketNotifier::Read);
        QObject::connect(m_readable.get(), &QSocketNotifier::activated, [this] {
            // One byte per notice: the file layer keeps reading until its request is filled, so
            // only a byte the terminal has announced is read without blocking.
            char byte = 0;
            if (m_file.read(&byte, 1) == 1) {
                m_received.append(byte);
            }
        });
        return true;
    }

    void Close() {
        m_readable.reset();
        m_file.close();
    }

    void Write(const QByteArray& bytes) {
        m_file.write(bytes);
        m_file.flush();
    }

    QByteArray m_received;

private:
    QFile m_file;
    std::unique_ptr<QSocketNotifier> m_readable;
};

class PseudoTerminalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_terminal.Start()) << qPrintable(m_terminal.ErrorText()); }

    QByteArray MasterReads(qsizetype count) { return ReadAtLeast(m_terminal, count, kWaitMs); }

    PseudoTerminal m_terminal;
};

TEST_F(PseudoTerminalTest, startsOpenWithAnExistingSlaveDevice) {
    EXPECT_TRUE(m_terminal.isOpen());
    EXPECT_TRUE(m_terminal.isSequential());
    EXPECT_TRUE(m_terminal.SlavePath().startsWith(QLatin1String("/dev/")));
    EXPECT_TRUE(QFileInfo::exists(m_terminal.SlavePath()));
    EXPECT_TRUE(m_terminal.Start());  // a second start keeps the same terminal
}

TEST_F(PseudoTerminalTest, bytesPassRawInBothDirections) {
    PlainClient client(m_terminal.SlavePath());
    ASSERT_TRUE(client.Open());
    // CR, LF, interrupt and end-of-file characters, NUL and high bytes: none may be translated or
    // acted on.
    const QByteArray toClient("a\rb\nc\r\n\x03\x04\x1a\x00\x7f\xff", 13);
    const QByteArray toMaster("I\rC\n\x03\x04\x11\x13\x00\xfe", 10);

    QSignalSpy readyRead(&m_terminal, &QIODevice::readyRead);
    m_terminal.write(toClient);
    QTRY_COMPARE_WITH_TIMEOUT(client.m_received.size(), toClient.size(), kWaitMs);
    EXPECT_EQ(client.m_received, toClient);

    client.Write(toMaster);
    // No echo of what the master wrote comes back in front of the client's bytes.
    EXPECT_EQ(MasterReads(toMaster.size()), toMaster);
    EXPECT_FALSE(readyRead.isEmpty());
}

TEST_F(PseudoTerminalTest, masterSurvivesClientClosingAndReopening) {
    PlainClient first(m_terminal.SlavePath());
    ASSERT_TRUE(first.Open());
    first.Write("D");
    EXPECT_EQ(MasterReads(1), QByteArray("D"));
    first.Close();
    QTest::qWait(50);

    PlainClient second(m_terminal.SlavePath());
    ASSERT_TRUE(second.Open());
    second.Write("I");
    EXPECT_EQ(MasterReads(1), QByteArray("I"));
    m_terminal.write("7300\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(second.m_received, QByteArray("7300\r\n"), kWaitMs);
}

TEST_F(PseudoTerminalTest, closeReleasesTheTerminal) {
    m_terminal.close();
    EXPECT_FALSE(m_terminal.isOpen());
    EXPECT_EQ(m_terminal.write("I"), -1);
}

}  // namespace
