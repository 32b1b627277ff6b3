#include "LinkFixture.h"
#include "support/CaseName.h"

#include "platform/CommError.h"
#include "support/DebugOutputCapture.h"

#include <cstring>

namespace {

// Records the framed lines instead of acting on them.
class FramingProbe : public CMeterLink {
public:
    void HandleLine(const char* line, int length) override {
        m_lines.emplace_back(line, static_cast<std::size_t>(length));
        // The block handed over is NUL-terminated behind the line.
        m_terminated.push_back(line[length] == '\0');
    }
    std::vector<std::string> m_lines;
    std::vector<bool> m_terminated;
};

class Framing : public LinkFixture {
protected:
    std::unique_ptr<CMeterLink> MakeLink() override { return std::make_unique<FramingProbe>(); }
    FramingProbe& Probe() { return static_cast<FramingProbe&>(*m_link); }
    std::vector<std::string>& Lines() { return Probe().m_lines; }
};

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
    EXPECT_EQ(m_link->m_nRxCount, GetParam().leftOver);
    for (bool terminated : Probe().m_terminated) {
        EXPECT_TRUE(terminated);
    }
}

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

TEST_F(Framing, lineLongerThanTheLineBlockIsDeliveredWhole) {
    const QByteArray longLine = QByteArray(1500, 'x') + "\r\n";
    Meter(longLine + "D1,2\r\n");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], longLine.toStdString());
    EXPECT_EQ(Lines()[1], "D1,2\r\n");
}

TEST_F(Framing, exactlyFullBufferIsAcceptedAndOneMoreByteOverflows) {
    DebugOutputCapture debug;
    Meter(QByteArray(CMeterLink::kRxBufferSize, 'x'));
    EXPECT_EQ(m_link->m_nRxCount, CMeterLink::kRxBufferSize);
    EXPECT_EQ(debug.Count(QStringLiteral("Data Buffer Overflow\n")), 0);

    Meter("y");
    EXPECT_EQ(debug.Count(QStringLiteral("Data Buffer Overflow\n")), 1);
}

// A full buffer without any line end can never yield a line; keeping it would leave the link deaf.
TEST_F(Framing, overflowWithoutLineEndResynchronisesOnTheNewBlock) {
    DebugOutputCapture debug;
    Meter(QByteArray(CMeterLink::kRxBufferSize - 3, 'x'));
    Meter("D12.5,0.5\r\n");
    EXPECT_EQ(debug.Count(QStringLiteral("Data Buffer Overflow\n")), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"D12.5,0.5\r\n"});
    EXPECT_EQ(m_link->m_nRxCount, 0);

    // The tail of the buffer is zero again once the line is out.
    for (int i = 0; i < CMeterLink::kRxBufferSize; ++i) {
        ASSERT_EQ(m_link->m_pRxBuffer[static_cast<std::size_t>(i)], '\0') << "at " << i;
    }
}

TEST_F(Framing, blockLargerThanTheBufferKeepsItsLines) {
    QByteArray block;
    for (int i = 0; i < 2000; ++i) {
        block += "D1,2\r\n";  // 12000 bytes
    }
    Meter(block);
    EXPECT_EQ(Lines().size(), 2000u);
}

TEST_F(Framing, anyArrivalCountsAsAnAnswer) {
    m_link->Send("D", 1);
    ASSERT_EQ(m_link->m_bAwaitingReply, 1);
    Meter("x");
    EXPECT_EQ(m_link->m_bAwaitingReply, 0);
}

TEST_F(Framing, partialLineSurvivesReconnection) {
    Meter("73");
    m_link->ClosePort();
    EXPECT_FALSE(m_link->m_comm.GetPortOpen());
    ASSERT_EQ(m_link->OpenPort(), CMeterLink::kDone);
    Meter("00\r\n");
    EXPECT_EQ(Lines(), std::vector<std::string>{"7300\r\n"});
}

TEST_F(Framing, otherCommEventsAreIgnored) {
    m_link->Send("D", 1);
    emit m_device->LineError();
    EXPECT_EQ(m_link->m_bAwaitingReply, 1);
    EXPECT_TRUE(Lines().empty());
}

TEST(ExtractLine, reportsTheNeededSizeWithoutRemovingAnything) {
    CMeterLink link;
    SettingsRecord settings;
    ASSERT_EQ(link.Create(&settings), 1);
    const char text[] = "hello\r\nrest";
    std::memcpy(link.m_pRxBuffer.get(), text, sizeof text - 1);
    link.m_nRxCount = sizeof text - 1;

    char small[4] = {};
    std::int32_t size = sizeof small;
    EXPECT_EQ(link.ExtractLine(small, &size), CMeterLink::kBlockTooSmall);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(link.m_nRxCount, 11);

    char block[16] = {};
    size = sizeof block;
    EXPECT_EQ(link.ExtractLine(block, &size), CMeterLink::kDone);
    EXPECT_EQ(std::string(block, 7), "hello\r\n");
    EXPECT_EQ(link.m_nRxCount, 4);
    EXPECT_EQ(std::string(link.m_pRxBuffer.get(), 5), std::string("rest\0", 5));
    EXPECT_EQ(link.ExtractLine(block, &size), CMeterLink::kNoLine);
}

TEST(OpenPort, refusedPortPassesTheErrorOutAndStartsNothing) {
    CMeterLink link;
    SettingsRecord settings;
    settings.comPort = 7;
    ASSERT_EQ(link.Create(&settings), 1);
    auto device = std::make_unique<ScriptedCommDevice>();
    device->m_refuseOpen = true;
    ScriptedCommDevice* wire = device.get();
    link.m_comm.UseDevice(std::move(device));
    try {
        link.OpenPort();
        FAIL() << "no error raised";
    } catch (const platform::CommError& error) {
        EXPECT_EQ(error.Port(), 7);
        EXPECT_EQ(error.Reason(), QStringLiteral("refused by the script"));
    }
    EXPECT_TRUE(wire->TakeWritten().isEmpty());
    EXPECT_FALSE(link.m_timer.IsEnabled());
}

TEST(OpenPort, opensTheConfiguredPortAndLineSettings) {
    CMeterLink link;
    SettingsRecord settings;
    settings.comPort = 5;
    settings.baudRate = 19200;
    ASSERT_EQ(link.Create(&settings), 1);
    auto device = std::make_unique<ScriptedCommDevice>();
    ScriptedCommDevice* wire = device.get();
    link.m_comm.UseDevice(std::move(device));
    ASSERT_EQ(link.OpenPort(), CMeterLink::kDone);
    EXPECT_EQ(wire->m_openedPort, 5);
    EXPECT_EQ(wire->m_settings.baudRate, 19200);
    EXPECT_EQ(wire->m_settings.parity, 'n');
    EXPECT_EQ(wire->m_settings.dataBits, 8);
    EXPECT_EQ(wire->m_settings.stopBits, 1);
    EXPECT_EQ(link.m_comm.GetSettings(), QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(wire->TakeWritten(), QByteArray("I"));
}

TEST(Send, closedPortSendsNothingAndLeavesTheReplyFlag) {
    CMeterLink link;
    SettingsRecord settings;
    ASSERT_EQ(link.Create(&settings), 1);
    link.m_comm.UseDevice(std::make_unique<ScriptedCommDevice>());
    EXPECT_EQ(link.Send("D", 1), 0);
    EXPECT_EQ(link.m_bAwaitingReply, 0);
}

}  // namespace
