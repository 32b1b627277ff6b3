// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "recorder/ReadingRing.h"
#include "recorder/mqtt/MqttSettings.h"
#include "session/MeterStatus.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class ReadingStore;

// One message as it goes to the broker.
struct MqttMessage {
    QByteArray topic;
    QByteArray payload;
    int qos = 0;
    bool retain = false;
};

// The topics and payloads the recorder publishes, made without a broker: the state of each
// reading, each alarm transition, the availability and the Home Assistant discovery, whose
// entities are one table.
class MqttMessages {
public:
    explicit MqttMessages(const MqttSettings& settings);

    QByteArray StateTopic() const;
    QByteArray AlarmTopic() const;
    QByteArray AvailabilityTopic() const;
    // Home Assistant says "online" here when it (re)starts; the discovery is sent again then.
    QByteArray DiscoveryStatusTopic() const;
    // Names the node in the discovery topics and the unique ids: the topic prefix with every
    // character Home Assistant does not take there replaced by '_'.
    QString NodeId() const;

    // Retained, so a subscriber that comes later sees whether the recorder is there.
    MqttMessage Availability(bool online) const;
    // A reading, with the meter's state and whether any alarm stands. `reading` absent: the
    // meter's state alone, every value null.
    MqttMessage State(const ReadingStore& store, const std::optional<StoredReading>& reading,
                      std::optional<MeterStatus> meter, bool alarmActive) const;
    MqttMessage Alarm(const AlarmTransition& transition) const;
    // One retained config per entity; `sensorModel` ("7310", empty when not known yet) goes into
    // the shared device block.
    std::vector<MqttMessage> Discovery(const QString& sensorModel) const;

    // "2026-12-13T18:00:00.500+01:00": the local time with its offset from UTC.
    static QString TimeText(qint64 epochMs);

private:
    QByteArray Topic(const char* leaf) const;

    MqttSettings m_settings;
};
