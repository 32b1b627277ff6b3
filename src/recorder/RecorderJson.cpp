// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/RecorderJson.h"

#include "recorder/ReadingStore.h"
#include "recorder/RecorderFields.h"
#include "recorder/ValueText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <vector>

namespace {
// JSON cannot hold NaN or infinity, so a non-finite float becomes null; a finite one is widened
// through ValueText::Widen before it is stored, since a QJsonValue number is a double.
QJsonValue Number(float value) {
    return std::isfinite(value) ? QJsonValue(ValueText::Widen(value))
                                : QJsonValue(QJsonValue::Null);
}

// The double overload only turns NaN and infinity into null. Configuration reals and alarm values
// and limits pass through one of these two overloads, chosen by their type.
QJsonValue Number(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}
}  // namespace

QByteArray RecorderJson::Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Each key of the RecorderFields::Reading table is written in the table's order, and entries
// without a key are skipped. The result is the same compact JSON that Reading parses back and that
// Readings joins into the readings answer.
QByteArray RecorderJson::ReadingText(const ReadingStore& store, const StoredReading& reading) {
    // Written directly rather than through QJsonObject: an hour of readings is 7200 of these, made
    // on the thread that also takes the readings in.
    const FieldPresence presence = RecorderFields::Presence(store, reading.sample);
    // The antenna-side values are worked out once per reading from the store's feeder, then handed
    // to RealValue for every real field.
    const AntennaReading antenna = store.Feeder().Of(reading.sample);
    QByteArray o;
    o.reserve(256);
    // The first written field is preceded by '{' and every later one by ','. This opens the object
    // and separates the fields in one step.
    char separator = '{';
    for (const ReadingField& field : RecorderFields::Reading()) {
        if (field.key == nullptr) {
            continue;
        }
        o += separator;
        separator = ',';
        o += '"';
        o += field.key;
        o += "\":";
        // Whole-number fields come straight from the stored reading and are never null.
        if (field.whole != nullptr) {
            o += QByteArray::number(field.whole(reading));
            continue;
        }
        // As a float, the precision of the meter's own values.
        const auto value =
            static_cast<float>(RecorderFields::RealValue(field, reading.sample, antenna));
        // A real field is null when the sample lacks its channel, or when its value is not finite
        // after the narrowing to float. For example, a double above the float range becomes
        // infinity and so null.
        o += presence.Of(field.channel) && std::isfinite(value) ? ValueText::FromFloat(value)
                                                                : QByteArray("null");
    }
    o += '}';
    return o;
}

// The object is parsed from ReadingText, so the object form and the streamed text share the same
// keys and null rules. Text that fails to parse yields an empty object.
QJsonObject RecorderJson::Reading(const ReadingStore& store, const StoredReading& reading) {
    return QJsonDocument::fromJson(ReadingText(store, reading)).object();
}

// For each configuration field, the first accessor present is used, in the order whole, real,
// text.
QJsonObject RecorderJson::Configuration(const MeterConfig& c) {
    QJsonObject o;
    for (const ConfigurationField& field : RecorderFields::Configuration()) {
        const QString key = QLatin1String(field.key);
        if (field.whole != nullptr) {
            o[key] = field.whole(c);
        } else if (field.real != nullptr) {
            o[key] = Number(field.real(c));
        } else {
            o[key] = field.text(c);
        }
    }
    return o;
}

QJsonObject RecorderJson::Alarm(const AlarmTransition& a) {
    QJsonObject o;
    o[QStringLiteral("quantity")] = AlarmQuantityKey(a.quantity);
    o[QStringLiteral("level")] = AlarmLevelKey(a.level);
    o[QStringLiteral("state")] = AlarmStateKey(a.state);
    o[QStringLiteral("value")] = Number(a.value);
    o[QStringLiteral("limit")] = Number(a.limit);
    // Milliseconds are stored as a double, which holds every whole number up to 2^53 exactly.
    o[QStringLiteral("t")] = static_cast<double>(a.timeMs);
    return o;
}

QJsonObject RecorderJson::StatusObject(const ReadingStore& store, qint64 nowEpochMs) {
    QJsonObject meterObject;
    const std::optional<MeterStatus> status = store.Status();
    meterObject[QStringLiteral("state")] =
        status ? MeterStatusName(*status) : QStringLiteral("unknown");
    meterObject[QStringLiteral("up")] = store.MeterUp(nowEpochMs);
    meterObject[QStringLiteral("device")] =
        store.DevicePresent() ? QStringLiteral("present") : QStringLiteral("lost");

    QJsonArray alarms;
    for (const AlarmTransition& alarm : store.Alarms()) {
        alarms.append(Alarm(alarm));
    }
    const RecorderCounters& c = store.Counters();
    QJsonObject counters;
    for (const CounterField& field : RecorderFields::Counters()) {
        // Each counter is read through the table's pointer to a member of RecorderCounters.
        counters[QLatin1String(field.key)] = static_cast<double>(c.*field.value);
    }

    QJsonObject o;
    o[QStringLiteral("meter")] = meterObject;
    o[QStringLiteral("port")] = store.Port();
    // The configuration stays null until the store holds one.
    o[QStringLiteral("configuration")] = store.Configuration()
                                             ? QJsonValue(Configuration(*store.Configuration()))
                                             : QJsonValue(QJsonValue::Null);
    const std::optional<StoredReading> last = store.LastReading();
    o[QStringLiteral("lastReading")] =
        last ? QJsonValue(Reading(store, *last)) : QJsonValue(QJsonValue::Null);
    o[QStringLiteral("alarms")] = alarms;
    // An empty file name means nothing is being recorded, and is written as null.
    o[QStringLiteral("recordingFile")] = store.RecordingFile().isEmpty()
                                             ? QJsonValue(QJsonValue::Null)
                                             : QJsonValue(store.RecordingFile());
    o[QStringLiteral("counters")] = counters;
    o[QStringLiteral("feederLossDb")] = store.Feeder().LossDb();
    o[QStringLiteral("t")] = static_cast<double>(nowEpochMs);
    return o;
}

QByteArray RecorderJson::Status(const ReadingStore& store, qint64 nowEpochMs) {
    return QJsonDocument(StatusObject(store, nowEpochMs)).toJson(QJsonDocument::Indented);
}

// The head leaves the readings array open. A caller appends readings separated by commas, then
// kReadingsTail closes the array and the object.
QByteArray RecorderJson::ReadingsHead(int seconds, qint64 nowEpochMs) {
    return "{\"seconds\":" + QByteArray::number(seconds) +
           ",\"t\":" + QByteArray::number(nowEpochMs) + ",\"readings\":[";
}

qint64 RecorderJson::ReadingsFrom(int seconds, qint64 nowEpochMs) {
    // The cutoff is `seconds` before now. For example, 60 s at now = 1,000,000 ms gives 940,000
    // ms. The cast happens before the multiplication, so a large `seconds` cannot overflow int.
    return nowEpochMs - static_cast<qint64>(seconds) * 1000;
}

QByteArray RecorderJson::Readings(const ReadingStore& store, int seconds, qint64 nowEpochMs) {
    const std::vector<StoredReading> readings =
        store.Readings().Since(ReadingsFrom(seconds, nowEpochMs));
    QByteArray out;
    // The buffer is sized at about 200 bytes per reading plus 64 for the head and tail, so it
    // rarely grows while being filled.
    out.reserve(static_cast<qsizetype>(readings.size()) * 200 + 64);
    out += ReadingsHead(seconds, nowEpochMs);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += ReadingText(store, readings[i]);
    }
    out += kReadingsTail;
    return out;
}
