// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder's MQTT topics and payloads, made in process: what Home Assistant's discovery
// needs, and that each entity finds its value in the state the recorder publishes.
#include "support/CaseName.h"
#include "support/FullReading.h"

#include "alarms/AlarmTypes.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingStore.h"
#include "recorder/mqtt/MqttMessages.h"
#include "recorder/mqtt/MqttSettings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds the settings every test starts from, so that only the prefix varies between calls; the
// sameSettings test relies on this to change the topic prefix and nothing else. The software
// version set here is what every discovery device block must report as sw_version.
MqttSettings Settings(const QString& prefix = QStringLiteral("vovaze/rack-1.example/COM7")) {
    MqttSettings s;
    s.host = QStringLiteral("broker");
    s.topicPrefix = prefix;
    s.site = QStringLiteral("rack-1.example");
    s.portName = QStringLiteral("COM7");
    s.softwareVersion = QStringLiteral("9.8.7");
    return s;
}

// Parses a payload and turns a parse error or a non-object document into a test failure that shows
// the raw payload. On such a failure it returns an empty object, so the checks that follow fail on
// missing keys instead of crashing.
QJsonObject Json(const QByteArray& payload) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << payload.constData();
    EXPECT_TRUE(document.isObject()) << payload.constData();
    return document.object();
}

// Only the features field is set, and it is set to the sensor code. That is all the ReadingStore
// needs to decide which channels a sensor has.
MeterConfig Configuration(std::int32_t sensor) {
    MeterConfig c;
    c.features = sensor;
    return c;
}

// A full reading for the given sensor, with a fixed date, time of day and epoch. The fixed epoch
// lets the state test compare the published time and "t" against reading->epochMs exactly.
StoredReading Reading(std::int32_t sensor) {
    MeasurementSample sample = testsupport::FullReading(sensor);
    sample.date = 20261213;
    sample.timeMs = 21600000;
    return {1797181552358, sample};
}

// The key a value template of ours reads from the state ("{{ value_json.vswr }}" -> "vswr").
QString TemplateKey(const QString& valueTemplate) {
    // Built once and reused. The capture takes letters only, so a camelCase state key such as
    // returnLoss is read whole.
    static const QRegularExpression key(QStringLiteral("value_json\\.([A-Za-z]+)"));
    return key.match(valueTemplate).captured(1);
}

// The prefix contains a space and several slashes. This checks that topics keep the prefix
// verbatim, while the node id replaces every slash and space with an underscore ("site/rack
// 2/meter" becomes "site_rack_2_meter").
TEST(MqttTopicsTest, liveUnderThePrefixAndTheDiscoveryPrefix) {
    MqttSettings settings = Settings(QStringLiteral("site/rack 2/meter"));
    settings.discoveryPrefix = QStringLiteral("ha");
    const MqttMessages messages(settings);
    EXPECT_EQ(messages.StateTopic(), "site/rack 2/meter/state");
    EXPECT_EQ(messages.AlarmTopic(), "site/rack 2/meter/alarm");
    EXPECT_EQ(messages.AvailabilityTopic(), "site/rack 2/meter/availability");
    EXPECT_EQ(messages.DiscoveryStatusTopic(), "ha/status");
    EXPECT_EQ(messages.NodeId(), QStringLiteral("site_rack_2_meter"));
    // The empty argument gives a discovery with no hardware version. The topics must still sit
    // under the discovery prefix.
    for (const MqttMessage& config : messages.Discovery({})) {
        EXPECT_TRUE(config.topic.startsWith("ha/")) << config.topic.constData();
        // Five parts: discovery prefix, component, node id, object and "config".
        EXPECT_EQ(config.topic.split('/').size(), 5) << config.topic.constData();
    }
}

// Availability must be retained at QoS 1 for both payloads. A subscriber that arrives later then
// still learns whether the recorder is up.
TEST(MqttTopicsTest, availabilityIsRetainedOnlineOrOffline) {
    const MqttMessages messages(Settings());
    for (const bool online : {true, false}) {
        const MqttMessage m = messages.Availability(online);
        EXPECT_EQ(m.topic, messages.AvailabilityTopic());
        EXPECT_EQ(m.payload, online ? "online" : "offline");
        EXPECT_TRUE(m.retain);
        EXPECT_EQ(m.qos, 1);
    }
}

// A row of the expected entity table. Each nullptr field means the key must be absent from the
// discovery payload, not merely empty; see the expect lambda below.
struct EntityCase {
    const char* component;
    const char* object;
    const char* deviceClass;  // nullptr: none
    const char* unit;         // nullptr: none
    const char* stateClass;   // nullptr: none
    double value;             // what the state of the full reading makes of it
};

// Forward 12.5 W, reflected 0.5 W: VSWR 1.5, return loss -13.98 dB, match 96 %.
const EntityCase kEntities[] = {
    {"sensor", "forward_power", "power", "W", "measurement", 12.5},
    {"sensor", "reflected_power", "power", "W", "measurement", 0.5},
    {"sensor", "vswr", nullptr, nullptr, "measurement", 1.5},
    {"sensor", "return_loss", nullptr, "dB", "measurement", -13.98},
    {"sensor", "match_efficiency", nullptr, "%", "measurement", 96},
};

// The first loop checks what every discovery config shares. The second loop checks each sensor's
// own device_class, unit and state_class against kEntities.
TEST(MqttDiscoveryTest, everyEntityHasWhatHomeAssistantRequiresAndOneDevice) {
    const MqttMessages messages(Settings());
    const std::vector<MqttMessage> configs = messages.Discovery(QStringLiteral("7310"));
    // The five sensors of kEntities plus the two binary sensors, meter_present and alarm, that the
    // next test looks up.
    ASSERT_EQ(configs.size(), std::size(kEntities) + 2);
    QSet<QString> uniqueIds;
    std::optional<QJsonObject> device;
    for (const MqttMessage& config : configs) {
        SCOPED_TRACE(config.topic.toStdString());
        EXPECT_TRUE(config.retain);
        const QJsonObject o = Json(config.payload);
        // Each of these keys must be present and hold a non-empty string.
        for (const char* key :
             {"name", "unique_id", "state_topic", "value_template", "availability_topic"}) {
            EXPECT_FALSE(o[QLatin1String(key)].toString().isEmpty()) << key;
        }
        EXPECT_EQ(o[QStringLiteral("state_topic")].toString().toUtf8(), messages.StateTopic());
        EXPECT_EQ(o[QStringLiteral("availability_topic")].toString().toUtf8(),
                  messages.AvailabilityTopic());
        EXPECT_EQ(o[QStringLiteral("payload_available")].toString(), QStringLiteral("online"));
        EXPECT_EQ(o[QStringLiteral("payload_not_available")].toString(), QStringLiteral("offline"));
        const QString uniqueId = o[QStringLiteral("unique_id")].toString();
        // Collecting the ids in a set makes any repeated unique_id across configs fail at its
        // second occurrence.
        EXPECT_FALSE(uniqueIds.contains(uniqueId)) << uniqueId.toStdString();
        uniqueIds.insert(uniqueId);
        // The unique id may contain only letters, digits, underscore and hyphen. A character from
        // the site or port names outside that set would have to be replaced before it reaches the
        // id.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(uniqueId).hasMatch())
            << uniqueId.toStdString();
        const QJsonObject d = o[QStringLiteral("device")].toObject();
        EXPECT_FALSE(d[QStringLiteral("identifiers")].toArray().isEmpty());
        EXPECT_EQ(d[QStringLiteral("sw_version")].toString(), QStringLiteral("9.8.7"));
        EXPECT_EQ(d[QStringLiteral("model")].toString(), QStringLiteral("ZUZ"));
        // The hardware argument given to Discovery must appear in hw_version.
        EXPECT_TRUE(d[QStringLiteral("hw_version")].toString().contains(QStringLiteral("7310")));
        // Each device block is compared with the previous one. Because equality carries along the
        // chain, all configs end up required to share a single identical device block.
        if (device) {
            EXPECT_EQ(d, *device) << "one device block for all";
        }
        device = d;
    }
    // The topic is rebuilt from its parts, homeassistant/sensor/<node id>/<object>/config. This
    // pins the default discovery prefix and the component for each entity.
    for (const EntityCase& entity : kEntities) {
        const QByteArray topic = QByteArray("homeassistant/") + entity.component + '/' +
                                 messages.NodeId().toUtf8() + '/' + entity.object + "/config";
        const auto config = std::find_if(configs.begin(), configs.end(),
                                         [&](const MqttMessage& m) { return m.topic == topic; });
        ASSERT_NE(config, configs.end()) << topic.constData();
        const QJsonObject o = Json(config->payload);
        // A nullptr value asserts that the key is absent. Otherwise the key's string must equal
        // the given value.
        const auto expect = [&](const char* key, const char* value) {
            if (value == nullptr) {
                EXPECT_FALSE(o.contains(QLatin1String(key))) << topic.constData() << " " << key;
            } else {
                EXPECT_EQ(o[QLatin1String(key)].toString(), QLatin1String(value))
                    << topic.constData() << " " << key;
            }
        };
        expect("device_class", entity.deviceClass);
        expect("unit_of_measurement", entity.unit);
        expect("state_class", entity.stateClass);
    }
}

// The two binary sensors are found by their topic, and each must carry its device class.
TEST(MqttDiscoveryTest, binarySensorsTellTheMeterAndAnyAlarm) {
    const MqttMessages messages(Settings());
    const std::vector<MqttMessage> configs = messages.Discovery({});
    struct Case {
        const char* object;
        const char* deviceClass;
    };
    for (const Case c : {Case{"meter_present", "connectivity"}, Case{"alarm", "problem"}}) {
        const QByteArray topic = "homeassistant/binary_sensor/" + messages.NodeId().toUtf8() + '/' +
                                 c.object + "/config";
        const auto config = std::find_if(configs.begin(), configs.end(),
                                         [&](const MqttMessage& m) { return m.topic == topic; });
        ASSERT_NE(config, configs.end()) << topic.constData();
        EXPECT_EQ(Json(config->payload)[QStringLiteral("device_class")].toString(),
                  QLatin1String(c.deviceClass));
    }
}

// A unique id that changed with each start would leave Home Assistant a new entity each time.
TEST(MqttDiscoveryTest, sameSettingsGiveTheSameIdsAndAnotherPrefixOthers) {
    // Collects every config's unique_id in publication order, for one fresh MqttMessages built
    // from the settings.
    const auto ids = [](const MqttSettings& settings) {
        QStringList list;
        for (const MqttMessage& m : MqttMessages(settings).Discovery(QStringLiteral("7310"))) {
            list << Json(m.payload)[QStringLiteral("unique_id")].toString();
        }
        return list;
    };
    // Two separate builds from equal settings must yield the same ids in the same order.
    EXPECT_EQ(ids(Settings()), ids(Settings()));
    // The prefix differs only in the port, COM8 instead of COM7. No id may appear in both lists.
    const QStringList other = ids(Settings(QStringLiteral("vovaze/rack-1.example/COM8")));
    for (const QString& id : ids(Settings())) {
        EXPECT_FALSE(other.contains(id)) << id.toStdString();
    }
}

// Checks discovery and state together. The key each value_template reads must exist in a real
// state, and its number must be the one kEntities expects for the full reading.
TEST(MqttDiscoveryTest, eachSensorsTemplateReadsItsValueFromTheState) {
    const MqttMessages messages(Settings());
    ReadingStore store;
    store.SetConfiguration(Configuration(meter::kSensor7310));
    const QJsonObject state = Json(
        messages.State(store, Reading(meter::kSensor7310), MeterStatus::Present, false).payload);
    const std::vector<MqttMessage> configs = messages.Discovery({});
    for (const EntityCase& entity : kEntities) {
        const auto config = std::find_if(configs.begin(), configs.end(), [&](const MqttMessage& m) {
            // Configs are matched by the "/<object>/config" suffix, which is independent of the
            // node id.
            return m.topic.endsWith(QByteArray("/") + entity.object + "/config");
        });
        ASSERT_NE(config, configs.end()) << entity.object;
        const QString key =
            TemplateKey(Json(config->payload)[QStringLiteral("value_template")].toString());
        ASSERT_TRUE(state.contains(key)) << entity.object << " reads " << key.toStdString();
        // A tolerance of 1e-4 absorbs rounding of the derived values, such as the return loss of
        // -13.98.
        EXPECT_NEAR(state[key].toDouble(), entity.value, 1e-4) << entity.object;
    }
}

// A row of the state table. reflectedShown says whether the four reflected-channel values must be
// numbers (true) or null (false).
struct StateCase {
    std::string name;
    std::int32_t sensor;
    bool withReading;
    MeterStatus meter;
    bool alarm;
    bool reflectedShown;
};

class MqttStateTest : public ::testing::TestWithParam<StateCase> {};

// Without a reading, cfwdW and sensor are not numbers, and the reflected keys are required to be
// JSON null. A missing key reads as undefined, not null, so the keys must be present with a null
// value.
TEST_P(MqttStateTest, carriesTheValuesTheSensorHasTheMeterAndTheAlarm) {
    const StateCase& c = GetParam();
    const MqttMessages messages(Settings());
    ReadingStore store;
    store.SetConfiguration(Configuration(c.sensor));
    const std::optional<StoredReading> reading =
        c.withReading ? std::optional(Reading(c.sensor)) : std::nullopt;
    const MqttMessage m = messages.State(store, reading, c.meter, c.alarm);
    EXPECT_EQ(m.topic, messages.StateTopic());
    // The state goes out at QoS 0 and is not retained.
    EXPECT_EQ(m.qos, 0);
    EXPECT_FALSE(m.retain);
    const QJsonObject o = Json(m.payload);
    EXPECT_EQ(o[QStringLiteral("meter")].toString(), MeterStatusName(c.meter));
    EXPECT_EQ(o[QStringLiteral("alarm")].toBool(), c.alarm);
    EXPECT_EQ(o[QStringLiteral("cfwdW")].isDouble(), c.withReading);
    EXPECT_EQ(o[QStringLiteral("sensor")].isDouble(), c.withReading);
    for (const char* key : {"crflW", "vswr", "returnLoss", "matchPct"}) {
        EXPECT_EQ(o[QLatin1String(key)].isDouble(), c.reflectedShown) << key;
        if (!c.reflectedShown) {
            EXPECT_TRUE(o[QLatin1String(key)].isNull()) << key;
        }
    }
    // The time must parse as an ISO date with milliseconds even when there is no reading. With a
    // reading, both the text and the numeric "t" must carry the reading's epoch.
    const QString time = o[QStringLiteral("time")].toString();
    const QDateTime parsed = QDateTime::fromString(time, Qt::ISODateWithMs);
    ASSERT_TRUE(parsed.isValid()) << time.toStdString();
    if (c.withReading) {
        EXPECT_EQ(parsed.toMSecsSinceEpoch(), reading->epochMs) << time.toStdString();
        EXPECT_EQ(o[QStringLiteral("t")].toDouble(), static_cast<double>(reading->epochMs));
    }
}

// Covers two channels, a standing alarm, a forward-only sensor whose reflected values are null
// despite a reading, and two cases without a reading: a lost meter with an alarm and a missing
// sensor.
INSTANTIATE_TEST_SUITE_P(
    Table, MqttStateTest,
    ::testing::Values(
        StateCase{"bothChannels", meter::kSensor7310, true, MeterStatus::Present, false, true},
        StateCase{"alarmStanding", meter::kSensor7310, true, MeterStatus::Present, true, true},
        StateCase{"forwardOnlySensor", meter::kSensor7311, true, MeterStatus::Present, false,
                  false},
        StateCase{"meterLost", meter::kSensor7310, false, MeterStatus::Lost, true, false},
        StateCase{"noSensor", meter::kSensor7310, false, MeterStatus::NoSensor, false, false}),
    CaseName());

// The time names its offset from UTC, so a reader abroad places it right.
TEST(MqttStateTest, timeCarriesItsUtcOffset) {
    // Zero and two later instants. The last one has a millisecond part of 1, so the round trip
    // also checks that ".001" survives.
    for (const qint64 ms : {qint64{0}, qint64{1797181552358}, qint64{1782000000001}}) {
        const QString text = MqttMessages::TimeText(ms);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}"
                                              "(Z|[+-]\\d\\d:\\d\\d)$"))
                .match(text)
                .hasMatch())
            << text.toStdString();
        // Parsing the text back must give the same milliseconds. That only holds if the offset
        // written into the text is the one actually applied.
        EXPECT_EQ(QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch(), ms)
            << text.toStdString();
    }
}

// Two transitions are checked. One carries numeric values; the other carries NaN values, which
// must appear as JSON null since JSON has no NaN.
TEST(MqttAlarmTest, namesTheTransitionByTheAlarmTableAtQosOne) {
    const MqttMessages messages(Settings());
    const AlarmTransition transitions[] = {
        {1797181552358, AlarmQuantity::VswrHigh, AlarmLevel::Critical,
         AlarmState::ActiveUnacknowledged, 3.2, 3.0},
        {1797181553000, AlarmQuantity::MeterLost, AlarmLevel::Warning, AlarmState::Normal,
         std::nan(""), std::nan("")},
    };
    for (const AlarmTransition& t : transitions) {
        const MqttMessage m = messages.Alarm(t);
        EXPECT_EQ(m.topic, messages.AlarmTopic());
        EXPECT_EQ(m.qos, 1);
        EXPECT_FALSE(m.retain);
        const QJsonObject o = Json(m.payload);
        EXPECT_EQ(o[QStringLiteral("quantity")].toString(), AlarmQuantityKey(t.quantity));
        EXPECT_EQ(o[QStringLiteral("level")].toString(), AlarmLevelKey(t.level));
        EXPECT_EQ(o[QStringLiteral("state")].toString(), AlarmStateKey(t.state));
        // value is null exactly when the transition's value is NaN.
        EXPECT_EQ(o[QStringLiteral("value")].isNull(), std::isnan(t.value));
        EXPECT_EQ(QDateTime::fromString(o[QStringLiteral("time")].toString(), Qt::ISODateWithMs)
                      .toMSecsSinceEpoch(),
                  t.timeMs);
    }
}

}  // namespace
