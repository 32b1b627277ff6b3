// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkFixture.h"
#include "support/CaseName.h"

#include "platform/CommError.h"
#include "support/DebugOutputCapture.h"

#include <cstring>

namespace {

// Records the framed lines instead of acting on them.
class FramingProbe : public CMeterLink {
public:
    // Keeps each line with its exact length. It also records whether the byte just past the line
    // is NUL, which holds only if the block handed over is terminated.
    void HandleLine(const char* line, int length) override {
        m_lines.emplace_back(line, static_cast<std::size_t>(length));
        // The block handed over is NUL-terminated behind the line.
        m_terminated.push_back(line[length] == '\0');
    }
    std::vector<std::string> m_lines;
    std::vector<bool> m_terminated;
};

// MakeLink is overridden so that LinkFixture::SetUp builds a FramingProbe. That is what makes the
// static_cast in Probe valid.
class Framing : public LinkFixture {
protected:
    std::unique_ptr<CMeterLink> MakeLink() override { return std::make_unique<FramingProbe>(); }
    FramingProbe& Probe() { return static_cast<FramingProbe&>(*m_link); }
    std::vector<std::string>& Lines() { return Probe().m_lines; }
};

// events are delivered one receive event each. lines are the expected HandleLine calls in order.
// leftOver is the framer's byte count afterwards.
struct FramingCase {
    const char* name;
    std::vector<QByteArray> events;
    std::vector<std::string> lines;
    int leftOver;
};

class FramingTable : public Framing, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(FramingTable, deliversCompleteLinesInArrivalOrder) {
    for (const QByteArray& event : GetParam().events) {
        Meter(event);
    }
    EXPECT_EQ(Lines(), GetParam().lines);
    // Bytes that did not form a complete line stay in the framer.
    EXPECT_EQ(m_link->Framer().Count(), GetParam().leftOver);
    for (bool terminated : Probe().m_terminated) {
        EXPECT_TRUE(terminated);
    }
}

// Only CR ends a line. A CR at the end of a block waits for a possible LF, so "abc\r" keeps 4
// bytes. An LF then joins it as "abc\r\n", while any other byte releases "abc\r" and starts the
// next line. An LF without a CR ends nothing, so all 8 bytes of "abc\ndef\n" stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramingTable,
    ::testing::Values(
        FramingCase{"splitReplyBecomesOneLine", {"73", "00 ZUZ\r\n"}, {"7300 ZUZ\r\n"}, 0},
        FramingCase{"severalLinesInOneEvent",
                    {"D1,2\r\nD3,4\r\nCx=1\r\n"},
                    {"D1,2\r\n", "D3,4\r\n", "Cx=1\r\n"},
                    0},
        FramingCase{"crAsLastByteWaitsForLineFeed", {"abc\r"}, {}, 4},
        FramingCase{"lineFeedAfterWaitingCrJoinsTheLine", {"abc\r", "\n"}, {"abc\r\n"}, 0},
        FramingCase{"otherByteAfterWaitingCrStartsNextLine", {"abc\r", "d"}, {"abc\r"}, 1},
        FramingCase{
            "loneCrAndCrLfLinesHaveTheirOwnLengths", {"abc\rdef\r\n"}, {"abc\r", "def\r\n"}, 0},
        FramingCase{"singleStrayByteGivesNothing", {"x"}, {}, 1},
        FramingCase{"lineFeedAloneIsNoLineEnd", {"abc\ndef\n"}, {}, 8},
        FramingCase{"emptyBlockChangesNothing", {"", "ab"}, {}, 2}),
    CaseName());

// 1500 'x' plus CRLF is 1502 bytes, and HandleLine still receives the line in one call with its
// full length.
TEST_F(Framing, lineLongerThanTheLineBlockIsDeliveredWhole) {
    const QByteArray longLine = QByteArray(1500, 'x') + "\r\n";
    Meter(longLine + "D1,2\r\n");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], longLine.toStdString());
    EXPECT_EQ(Lines()[1], "D1,2\r\n");
}

// Filling the buffer to exactly kRxBufferSize raises no overflow. The next byte raises exactly one
// overflow message.
TEST_F(Framing, exactlyFullBufferIsAcceptedAndOneMoreByteOverflows) {
    DebugOutputCapture debug;
    Meter(QByteArray(CMeterLink::kRxBufferSize, 'x'));
    EXPECT_EQ(m_link->Framer().Count(), CMeterLink::kRxBufferSize);
    EXPECT_EQ(debug.Count(QStringLiteral("Data Buffer Overflow\n")), 0);

    Meter("y");
    EXPECT_EQ(debug.Count(QStringLiteral("Data Buffer Overflow\n")), 1);
}

// A full buffer without any line end can never yield a line; keeping it would leave the link deaf.
TEST_F(Framing, overflowWithoutLineEndResynchronisesOnTheNewBlock) {
    // kRxBufferSize − 3 bytes with no line end, then an 11-byte line, do not fit together. After
    // the single overflow message the old bytes are gone and the line is framed from the start,
    // leaving Count at 0.
    DebugOutputCapture debug;
    Meter(QByteArray(CMeterLink::kRxBufferSize - 3, 'x'));
    Meter("D12.5,0.5\r\n");
    EXPECT_EQ(debug.Count(QStringLiteral("Data Buffer Overflow\n")), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"D12.5,0.5\r\n"});
    EXPECT_EQ(m_link->Framer().Count(), 0);

    // The tail of the buffer is zero again once the line is out.
    for (int i = 0; i < CMeterLink::kRxBufferSize; ++i) {
        // Every byte of the buffer must be NUL again once the line has been taken out.
        ASSERT_EQ(m_link->Framer().Buffer()[i], '\0') << "at " << i;
    }
}

// 2000 lines of 6 bytes make 12000 bytes in one event, more than the buffer holds, yet every line
// arrives.
TEST_F(Framing, blockLargerThanTheBufferKeepsItsLines) {
    QByteArray block;
    for (int i = 0; i < 2000; ++i) {
        block += "D1,2\r\n";  // 12000 bytes
    }
    Meter(block);
    EXPECT_EQ(Lines().size(), 2000u);
}

// Send sets the awaiting-reply flag. A single byte with no line end is enough to clear it.
TEST_F(Framing, anyArrivalCountsAsAnAnswer) {
    m_link->Send("D", 1);
    ASSERT_TRUE(m_link->IsAwaitingReply());
    Meter("x");
    EXPECT_FALSE(m_link->IsAwaitingReply());
}

// "73" stays in the framer across ClosePort and OpenPort, so it joins "00\r\n" into one line.
TEST_F(Framing, partialLineSurvivesReconnection) {
    Meter("73");
    m_link->ClosePort();
    EXPECT_FALSE(m_link->IsPortOpen());
    ASSERT_EQ(m_link->OpenPort(), CMeterLink::kDone);
    Meter("00\r\n");
    EXPECT_EQ(Lines(), std::vector<std::string>{"7300\r\n"});
}

// A line error neither clears the awaiting-reply flag nor produces lines.
TEST_F(Framing, otherCommEventsAreIgnored) {
    m_link->Send("D", 1);
    emit m_device->LineError();
    EXPECT_TRUE(m_link->IsAwaitingReply());
    EXPECT_TRUE(Lines().empty());
}

// A block too small for the line yields kBlockTooSmall and writes the needed size, 7 for
// "hello\r\n", into size. The framer keeps all 11 bytes. With 16 bytes the line comes out and
// "rest" moves to the front followed by a NUL. "rest" has no CR, so the next call gives kNoLine.
TEST(ExtractLine, reportsTheNeededSizeWithoutRemovingAnything) {
    LineFramer framer;
    framer.Allocate();
    const char text[] = "hello\r\nrest";
    // sizeof text − 1 leaves out the literal's NUL, so 11 bytes go in.
    ASSERT_TRUE(framer.Append(text, sizeof text - 1));

    char small[4] = {};
    std::int32_t size = sizeof small;
    EXPECT_EQ(framer.ExtractLine(small, &size), LineFramer::kBlockTooSmall);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(framer.Count(), 11);

    char block[16] = {};
    size = sizeof block;
    EXPECT_EQ(framer.ExtractLine(block, &size), LineFramer::kDone);
    EXPECT_EQ(std::string(block, 7), "hello\r\n");
    EXPECT_EQ(framer.Count(), 4);
    EXPECT_EQ(std::string(framer.Buffer(), 5), std::string("rest\0", 5));
    EXPECT_EQ(framer.ExtractLine(block, &size), LineFramer::kNoLine);
}

// Without Allocate the framer has no buffer, so the block is dropped and the callback never runs.
TEST(LineFramer, dropsBlocksUntilItHasABuffer) {
    LineFramer framer;
    std::vector<std::string> lines;
    framer.Receive("7300\r\n", 6, [&](const char* line, int length) {
        lines.emplace_back(line, static_cast<std::size_t>(length));
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(framer.Count(), 0);
}

// A refused open throws CommError carrying the configured port and the device's reason. Nothing is
// written, not even the "I" a successful open sends, and the timer stays off.
TEST(OpenPort, refusedPortPassesTheErrorOutAndStartsNothing) {
    CMeterLink link;
    SettingsRecord settings;
    settings.comPort = 7;
    ASSERT_EQ(link.Create(&settings), 1);
    auto device = std::make_unique<ScriptedCommDevice>();
    device->m_refuseOpen = true;
    ScriptedCommDevice* wire = device.get();
    link.UseDevice(std::move(device));
    try {
        link.OpenPort();
        FAIL() << "no error raised";
    } catch (const platform::CommError& error) {
        EXPECT_EQ(error.Port(), 7);
        EXPECT_EQ(error.Reason(), QStringLiteral("refused by the script"));
    }
    EXPECT_TRUE(wire->TakeWritten().isEmpty());
    EXPECT_FALSE(link.Timer().IsEnabled());
}

// The port number and baud rate come from the settings. The line is always no parity, 8 data bits
// and 1 stop bit, which GetSettings writes as "19200,n,8,1". The open sends "I" as its first byte.
TEST(OpenPort, opensTheConfiguredPortAndLineSettings) {
    CMeterLink link;
    SettingsRecord settings;
    settings.comPort = 5;
    settings.baudRate = 19200;
    ASSERT_EQ(link.Create(&settings), 1);
    auto device = std::make_unique<ScriptedCommDevice>();
    ScriptedCommDevice* wire = device.get();
    link.UseDevice(std::move(device));
    ASSERT_EQ(link.OpenPort(), CMeterLink::kDone);
    EXPECT_EQ(wire->m_openedPort, 5);
    EXPECT_EQ(wire->m_settings.baudRate, 19200);
    EXPECT_EQ(wire->m_settings.parity, 'n');
    EXPECT_EQ(wire->m_settings.dataBits, 8);
    EXPECT_EQ(wire->m_settings.stopBits, 1);
    EXPECT_EQ(link.Comm().GetSettings(), QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(wire->TakeWritten(), QByteArray("I"));
}

// Without OpenPort, Send returns 0 and does not start waiting for a reply.
TEST(Send, closedPortSendsNothingAndLeavesTheReplyFlag) {
    CMeterLink link;
    SettingsRecord settings;
    ASSERT_EQ(link.Create(&settings), 1);
    link.UseDevice(std::make_unique<ScriptedCommDevice>());
    EXPECT_EQ(link.Send("D", 1), 0);
    EXPECT_FALSE(link.IsAwaitingReply());
}

}  // namespace
