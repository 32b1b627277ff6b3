// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The publisher in process against a real mosquitto: what it keeps while the broker is away, and
// how often it publishes readings.
#include "MqttBroker.h"
#include "support/EventWait.h"
#include "support/FullReading.h"
#include "support/RequireProgram.h"

#include "alarms/AlarmTypes.h"
#include "link/MeterCodes.h"
#include "recorder/mqtt/MqttPublisher.h"
#include "recorder/mqtt/MqttSettings.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>

namespace {

using mqtt_test::Broker;
using mqtt_test::FreeLoopbackPort;
using mqtt_test::Json;
using mqtt_test::kBrokerWaitMs;
using mqtt_test::Subscriber;

// The subscribers below take every topic under this prefix with "/#", and each assertion reads one
// subtopic such as "/alarm", "/state" or "/availability".
const QString kPrefix = QStringLiteral("unit/meter");

class MqttPublisherTest : public ::testing::Test {
protected:
    // Skips the test when a needed program is missing. It then picks a free loopback port that the
    // broker and the publisher in the test share.
    void SetUp() override {
        VOVAZE_REQUIRE_PROGRAMS("mosquitto and mosquitto-clients", "mosquitto", "mosquitto_sub",
                                "stdbuf");
        ASSERT_TRUE(m_folder.isValid());
        m_port = FreeLoopbackPort();
        ASSERT_NE(m_port, 0);
    }

    // Builds a publisher aimed at the test broker. It is not started yet, so a test can choose
    // when it first tries to connect.
    std::unique_ptr<MqttPublisher> Publisher(int intervalSeconds) {
        MqttSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = m_port;
        settings.topicPrefix = kPrefix;
        settings.intervalSeconds = intervalSeconds;
        // Only the topics the tests read are published.
        settings.discovery = false;
        auto publisher = std::make_unique<MqttPublisher>(settings);
        // Each line the publisher reports is collected, so tests can count reports such as "cannot
        // connect" or "dropped".
        QObject::connect(publisher.get(), &MqttPublisher::said,
                         [this](const QString& line) { m_said << line; });
        return publisher;
    }

    // Gives the broker a folder for its files.
    QTemporaryDir m_folder;
    quint16 m_port = 0;
    Broker m_broker;
    QStringList m_said;
};

// Each n gives a distinct, ordered transition: the time grows by n and the value is 1.0 + n. The
// state alternates, so n = 0 is ActiveUnacknowledged and n = 1 is Normal.
AlarmTransition Transition(int n) {
    return {1797181552000 + n,
            AlarmQuantity::VswrHigh,
            AlarmLevel::Warning,
            n % 2 == 0 ? AlarmState::ActiveUnacknowledged : AlarmState::Normal,
            1.0 + n,
            1.5};
}

// More changes than the queue holds while no broker is there: the newest are kept, in order,
// and the loss is told once.
TEST_F(MqttPublisherTest, alarmsWaitingForTheBrokerAreTheNewestInOrder) {
    // The subscriber's session waits at the broker while the broker is away, so it misses
    // nothing however soon the publisher finds the broker again.
    const QString subscriberId = QStringLiteral("vovaze-test-%1").arg(m_port);
    ASSERT_TRUE(m_broker.Start(m_folder.path(), m_port));
    {
        Subscriber early;
        early.Start(m_port, kPrefix + QStringLiteral("/#"), subscriberId);
        ASSERT_TRUE(early.WaitListening(m_port, kPrefix + QStringLiteral("/probe")));
    }
    m_broker.Stop();

    auto publisher = Publisher(0);
    publisher->Start();
    // The first failed connect must be reported before any transitions arrive, so that they are
    // queued while the publisher is disconnected.
    ASSERT_TRUE(WaitUntil(
        [&] { return m_said.join(QLatin1Char('\n')).contains(QStringLiteral("cannot connect")); },
        kBrokerWaitMs))
        << m_said.join(QLatin1Char('\n')).toStdString();
    // Overflows the queue by exactly 100. Values run from 1.0 to capacity + 100, and the oldest
    // 100 of them should be dropped.
    const int total = static_cast<int>(MqttPublisher::kAlarmQueueCapacity) + 100;
    for (int n = 0; n < total; ++n) {
        publisher->OnTransition(Transition(n));
    }
    EXPECT_EQ(publisher->QueuedAlarms(), MqttPublisher::kAlarmQueueCapacity);
    // The loss of 100 transitions gives exactly one "dropped" line, not one line per transition.
    EXPECT_EQ(m_said.filter(QStringLiteral("dropped")).size(), 1)
        << m_said.join('\n').toStdString();
    // Readings while away are not kept at all.
    publisher->OnSample(testsupport::FullReading(meter::kSensor7310));

    ASSERT_TRUE(m_broker.Start(m_folder.path(), m_port));
    Subscriber subscriber;
    // Reuses the same client id, so the broker hands over the messages it held for the earlier
    // session.
    subscriber.Start(m_port, kPrefix + QStringLiteral("/#"), subscriberId);
    ASSERT_TRUE(WaitUntil([&] { return publisher->Connected(); }, kBrokerWaitMs));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return subscriber.On(kPrefix + "/alarm").size() >= MqttPublisher::kAlarmQueueCapacity;
        },
        kBrokerWaitMs));
    const std::vector<mqtt_test::Message> alarms = subscriber.On(kPrefix + "/alarm");
    // Message i should carry the value 1.0 + 100 + i, so the first one received is 101 and they
    // arrive oldest first.
    ASSERT_EQ(alarms.size(), MqttPublisher::kAlarmQueueCapacity);
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        const QJsonObject o = Json(alarms[i].payload);
        EXPECT_EQ(o[QStringLiteral("value")].toDouble(), 1.0 + 100 + static_cast<double>(i))
            << "message " << i;
    }
    EXPECT_EQ(publisher->QueuedAlarms(), 0U);
    // Failed reconnects during the outage are reported once, not on every attempt.
    EXPECT_EQ(m_said.filter(QStringLiteral("cannot connect")).size(), 1);
}

TEST_F(MqttPublisherTest, intervalThinsTheReadingsAndZeroPublishesEach) {
    ASSERT_TRUE(m_broker.Start(m_folder.path(), m_port));
    Subscriber subscriber;
    subscriber.Start(m_port, kPrefix + QStringLiteral("/#"));
    ASSERT_TRUE(subscriber.WaitListening(m_port, kPrefix + QStringLiteral("/probe")));
    // The subscriber and broker are shared by both cases, so counts are taken as deltas from
    // "before".
    struct Case {
        int intervalSeconds;
        std::size_t published;  // of 10 readings given at once
    };
    // Ten readings arrive at once. With interval 0 all ten are published, and the last forward
    // power is 10 + 9 = 19. With 3600 s only the first is published, and its value is 10.
    for (const Case c : {Case{0, 10}, Case{3600, 1}}) {
        const std::size_t before = subscriber.On(kPrefix + "/state").size();
        const std::size_t stopsBefore = subscriber.On(kPrefix + "/availability").size();
        auto publisher = Publisher(c.intervalSeconds);
        publisher->Start();
        ASSERT_TRUE(WaitUntil([&] { return publisher->Connected(); }, kBrokerWaitMs));
        // The state of the connect itself.
        ASSERT_TRUE(WaitUntil(
            [&] { return subscriber.On(kPrefix + "/state").size() >= before + 1; }, kBrokerWaitMs));
        for (int n = 0; n < 10; ++n) {
            publisher->OnSample(
                testsupport::FullReading(meter::kSensor7310, 10.0F + static_cast<float>(n)));
        }
        // Its "offline" comes after every state it published.
        publisher->Stop();
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto availability = subscriber.On(kPrefix + "/availability");
                // Needs more than one new availability message since this case began, and the last
                // of them must be "offline". This stops an "offline" left over from the previous
                // case from passing.
                return availability.size() > stopsBefore + 1 &&
                       availability.back().payload == "offline";
            },
            kBrokerWaitMs));
        const std::vector<mqtt_test::Message> states = subscriber.On(kPrefix + "/state");
        EXPECT_EQ(states.size(), before + 1 + c.published) << "interval " << c.intervalSeconds;
        EXPECT_EQ(Json(states.back().payload)[QStringLiteral("cfwdW")].toDouble(),
                  c.published == 10 ? 19.0 : 10.0)
            << "interval " << c.intervalSeconds;
    }
}

}  // namespace
