// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/mqtt/MqttMessages.h"

#include "recorder/ReadingStore.h"
#include "recorder/RecorderFields.h"
#include "recorder/RecorderJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// One Home Assistant entity: its component, object id, name, the template that reads its value
// from the state's JSON, and its classes and unit (nullptr: none).
struct DiscoveryEntity {
    // The first path segment after the discovery prefix in the config topic, such as "sensor" or
    // "binary_sensor".
    const char* component;
    // Joined to the node id to form the unique id, and used as its own segment of the config
    // topic.
    const char* object;
    const char* name;
    // Evaluated by the subscriber against the State payload's JSON, so each key it names must be
    // one that State writes.
    const char* valueTemplate;
    // For this and the next two fields, nullptr leaves the matching key out of the config.
    const char* deviceClass;
    const char* unit;
    const char* stateClass;
};

// The keys are those of the reading's JSON (RecorderFields): the corrected powers, as /metrics.
constexpr DiscoveryEntity kEntities[] = {
    {"sensor", "forward_power", "Forward power", "{{ value_json.cfwdW }}", "power", "W",
     "measurement"},
    {"sensor", "reflected_power", "Reflected power", "{{ value_json.crflW }}", "power", "W",
     "measurement"},
    {"sensor", "vswr", "VSWR", "{{ value_json.vswr }}", nullptr, nullptr, "measurement"},
    {"sensor", "return_loss", "Return loss", "{{ value_json.returnLoss }}", nullptr, "dB",
     "measurement"},
    {"sensor", "match_efficiency", "Match efficiency", "{{ value_json.matchPct }}", nullptr, "%",
     "measurement"},
    {"binary_sensor", "meter_present", "Meter present",
     "{{ 'ON' if value_json.meter == 'present' else 'OFF' }}", "connectivity", nullptr, nullptr},
    {"binary_sensor", "alarm", "Alarm", "{{ 'ON' if value_json.alarm else 'OFF' }}", "problem",
     nullptr, nullptr},
};

// Produces JSON without whitespace, which becomes the message payload bytes.
QByteArray Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

MqttMessages::MqttMessages(const MqttSettings& settings) : m_settings(settings) {}

QByteArray MqttMessages::Topic(const char* leaf) const {
    // The prefix is used as given. For example, "vovaze/shack" with the leaf "state" gives
    // "vovaze/shack/state".
    return m_settings.topicPrefix.toUtf8() + '/' + leaf;
}

QByteArray MqttMessages::StateTopic() const {
    return Topic("state");
}

QByteArray MqttMessages::AlarmTopic() const {
    return Topic("alarm");
}

QByteArray MqttMessages::AvailabilityTopic() const {
    return Topic("availability");
}

QByteArray MqttMessages::DiscoveryStatusTopic() const {
    // Built under the discovery prefix, not the recorder's own topic prefix.
    return m_settings.discoveryPrefix.toUtf8() + "/status";
}

QString MqttMessages::NodeId() const {
    // The character count stays the same. For example, "vovaze/shack.1" becomes "vovaze_shack_1".
    // Letters outside ASCII are replaced too, and so is each half of a surrogate pair, so such a
    // character turns into two underscores.
    QString node = m_settings.topicPrefix;
    for (QChar& c : node) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!kept) {
            c = QLatin1Char('_');
        }
    }
    return node;
}

QString MqttMessages::TimeText(qint64 epochMs) {
    // Takes the local offset in force at that instant, so daylight saving applies per timestamp.
    // It then builds the time with that fixed offset so the text ends in it; an offset of 3600 s
    // gives "+01:00".
    const int offset = QDateTime::fromMSecsSinceEpoch(epochMs).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::OffsetFromUTC, offset)
        .toString(Qt::ISODateWithMs);
}

MqttMessage MqttMessages::Availability(bool online) const {
    // QoS 1 and retained. MqttPublisher also sets Availability(false) as the client's last will.
    return {AvailabilityTopic(), online ? QByteArray("online") : QByteArray("offline"), 1, true};
}

MqttMessage MqttMessages::State(const ReadingStore& store,
                                const std::optional<StoredReading>& reading,
                                std::optional<MeterStatus> meter, bool alarmActive) const {
    QJsonObject o;
    if (reading) {
        o = RecorderJson::Reading(store, *reading);
    } else {
        // With no reading, every keyed field is set to null. The payload then has the same keys as
        // with a reading, and templates find null rather than a missing key.
        for (const ReadingField& field : RecorderFields::Reading()) {
            if (field.key != nullptr) {
                o[QLatin1String(field.key)] = QJsonValue(QJsonValue::Null);
            }
        }
    }
    // With no reading the current time is used. The value is stored as a double because JSON
    // numbers are doubles, which hold epoch milliseconds exactly.
    const qint64 epochMs = reading ? reading->epochMs : QDateTime::currentMSecsSinceEpoch();
    o[QStringLiteral("t")] = static_cast<double>(epochMs);
    o[QStringLiteral("time")] = TimeText(epochMs);
    o[QStringLiteral("meter")] = meter ? MeterStatusName(*meter) : QStringLiteral("unknown");
    o[QStringLiteral("alarm")] = alarmActive;
    // QoS 0 and not retained, so a subscriber that joins later is not shown an old reading as
    // current.
    return {StateTopic(), Compact(o), 0, false};
}

MqttMessage MqttMessages::Alarm(const AlarmTransition& transition) const {
    QJsonObject o = RecorderJson::Alarm(transition);
    o[QStringLiteral("time")] = TimeText(transition.timeMs);
    // Alarm transitions go out at QoS 1 but are not retained.
    return {AlarmTopic(), Compact(o), 1, false};
}

std::vector<MqttMessage> MqttMessages::Discovery(const QString& sensorModel) const {
    const QString node = NodeId();
    QJsonObject device;
    // Using the node id as the device identifier ties all entities to one device.
    device[QStringLiteral("identifiers")] = QJsonArray{node};
    device[QStringLiteral("name")] =
        QStringLiteral("ZUZ %1 on %2").arg(m_settings.portName, m_settings.site);
    device[QStringLiteral("model")] = QStringLiteral("ZUZ");
    // hw_version appears only once the model is known. MqttPublisher sends the discovery again
    // when the model changes.
    if (!sensorModel.isEmpty()) {
        device[QStringLiteral("hw_version")] = QStringLiteral("sensor %1").arg(sensorModel);
    }
    device[QStringLiteral("sw_version")] = m_settings.softwareVersion;

    std::vector<MqttMessage> messages;
    for (const DiscoveryEntity& entity : kEntities) {
        QJsonObject o;
        o[QStringLiteral("name")] = QLatin1String(entity.name);
        // For example, node "vovaze_shack" and object "vswr" give "vovaze_shack_vswr", which
        // serves as both unique id and object id.
        const QString uniqueId = node + QLatin1Char('_') + QLatin1String(entity.object);
        o[QStringLiteral("unique_id")] = uniqueId;
        o[QStringLiteral("object_id")] = uniqueId;
        o[QStringLiteral("state_topic")] = QString::fromUtf8(StateTopic());
        o[QStringLiteral("value_template")] = QLatin1String(entity.valueTemplate);
        o[QStringLiteral("availability_topic")] = QString::fromUtf8(AvailabilityTopic());
        o[QStringLiteral("payload_available")] = QStringLiteral("online");
        o[QStringLiteral("payload_not_available")] = QStringLiteral("offline");
        if (entity.deviceClass != nullptr) {
            o[QStringLiteral("device_class")] = QLatin1String(entity.deviceClass);
        }
        if (entity.unit != nullptr) {
            o[QStringLiteral("unit_of_measurement")] = QLatin1String(entity.unit);
        }
        if (entity.stateClass != nullptr) {
            o[QStringLiteral("state_class")] = QLatin1String(entity.stateClass);
        }
        o[QStringLiteral("device")] = device;
        // Gives "<discovery prefix>/<component>/<node>/<object>/config". The message is retained
        // at QoS 1, so the subscriber finds each config even if it starts after the recorder.
        messages.push_back({m_settings.discoveryPrefix.toUtf8() + '/' + entity.component + '/' +
                                node.toUtf8() + '/' + entity.object + "/config",
                            Compact(o), 1, true});
    }
    return messages;
}
