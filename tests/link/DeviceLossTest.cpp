// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkFixture.h"
#include "support/CaseName.h"

#include <QTest>

namespace {

class DeviceLoss : public LinkFixture {
protected:
    // This counts the recorder's CountOf(1, 0) entries; the tests below expect one per unplug,
    // however many reopen attempts follow.
    int Lost() const { return m_recorder.CountOf(1, 0); }
    bool PortOpen() { return m_link->IsPortOpen(); }
};

// Where the link is when the device goes: identifying, or configured and polling.
struct LossCase {
    const char* name;
    bool configured;
};

// The test runs once while the link is still identifying and once after configuration and a first
// polled reading, so loss handling is checked from both phases.
class DeviceLossInPhase : public DeviceLoss, public ::testing::WithParamInterface<LossCase> {};

TEST_P(DeviceLossInPhase, isReportedOnceAndTheSamePortIsOpenedAgainWhenBack) {
    if (GetParam().configured) {
        Configure(kConfigBlock);
        m_link->OnTimer(CMeterLink::kPhasePoll);
        Meter("D1.5,0.1\r\n");
        ASSERT_EQ(m_recorder.Of(3).size(), 1u);
    }
    // Reading the wire here leaves the later checks with only what the link writes after the
    // unplug.
    Wire();
    const int opensBefore = m_device->m_opens;

    // Opening is refused before the unplug, so no attempt can reopen the port until it is allowed
    // again below.
    m_device->m_refuseOpen = true;
    m_device->Unplug();
    EXPECT_EQ(Lost(), 1);
    EXPECT_FALSE(PortOpen());
    EXPECT_FALSE(m_link->Timer().IsEnabled()) << "no commands into a dead port";
    EXPECT_TRUE(m_link->IsReopening());

    // Attempts while the device is away change nothing and report nothing more.
    m_link->TryReopen();
    m_link->TryReopen();
    EXPECT_EQ(Lost(), 1);
    EXPECT_FALSE(PortOpen());
    EXPECT_TRUE(Wire().isEmpty());
    EXPECT_TRUE(m_link->IsReopening());

    // Once the device accepts, a single attempt reopens the configured port and restarts
    // identification, even if the link was polling before.
    m_device->m_refuseOpen = false;
    m_link->TryReopen();
    ASSERT_TRUE(PortOpen());
    EXPECT_EQ(m_device->m_opens, opensBefore + 1);
    EXPECT_EQ(m_device->m_openedPort, m_settings.comPort);
    EXPECT_FALSE(m_link->IsReopening());
    EXPECT_EQ(Wire(), QByteArray("I")) << "identified again as after Connect";
    EXPECT_EQ(Phase(), CMeterLink::kPhaseIdentify);

    const std::size_t configsBefore = m_recorder.Of(2).size();
    Configure(kConfigBlock);
    EXPECT_EQ(m_recorder.Of(2).size(), configsBefore + 1);
    EXPECT_EQ(Lost(), 1);
}

INSTANTIATE_TEST_SUITE_P(Phases, DeviceLossInPhase,
                         ::testing::Values(LossCase{"identifying", false},
                                           LossCase{"polling", true}),
                         CaseName());

TEST_F(DeviceLoss, partialLineOfTheLostDeviceDoesNotJoinTheNextOne) {
    Configure(kConfigBlock);
    // If this cut-off text survived, the next line would read "D12.5,0.7300 ZUZ V1.0" and could
    // pass as a reading. Instead, the reply must be taken alone and no Of(3) record may appear.
    Meter("D12.5,0.");  // cut off by the unplug
    m_device->Unplug();
    m_link->TryReopen();
    ASSERT_TRUE(PortOpen());
    Meter("7300 ZUZ V1.0\r\n");
    EXPECT_EQ(Wire(), QByteArray("IC"));
    EXPECT_TRUE(m_recorder.Of(3).empty());
}

TEST_F(DeviceLoss, reopeningRunsByItselfOnceASecond) {
    m_device->Unplug();
    ASSERT_TRUE(m_link->IsReopening());
    EXPECT_EQ(m_link->ReopenIntervalMs(), CMeterLink::kReopenMs);
    // No TryReopen call is made here: the link's own timer must reopen the port within ten
    // intervals.
    QTRY_VERIFY_WITH_TIMEOUT(PortOpen(), 10 * CMeterLink::kReopenMs);
    EXPECT_FALSE(m_link->IsReopening());
}

TEST_F(DeviceLoss, closingThePortEndsTheAttempts) {
    m_device->m_refuseOpen = true;
    m_device->Unplug();
    m_link->ClosePort();
    EXPECT_FALSE(m_link->IsReopening());
    m_device->m_refuseOpen = false;
    const int opens = m_device->m_opens;
    // After ClosePort, waiting one interval plus 300 ms must bring no open, even though the device
    // would now accept one.
    QTest::qWait(CMeterLink::kReopenMs + 300);
    EXPECT_EQ(m_device->m_opens, opens);
    EXPECT_FALSE(PortOpen());
    EXPECT_EQ(Lost(), 1);
}

}  // namespace
