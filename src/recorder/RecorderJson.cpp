// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/RecorderJson.h"

#include "link/MeterCodes.h"
#include "recorder/ReadingStore.h"
#include "recorder/ValueText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <vector>

namespace {
QJsonValue Number(float value, bool present) {
    if (!present || !std::isfinite(value)) {
        return QJsonValue::Null;
    }
    return ValueText::Widen(value);
}

QJsonValue Number(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QString Model(std::int32_t code) {
    const std::string_view model = meter::SensorModel(code);
    return QString::fromLatin1(model.data(), static_cast<qsizetype>(model.size()));
}
}  // namespace

QByteArray RecorderJson::Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<int> RecorderJson::ParseSeconds(const QString& text) {
    bool ok = false;
    const int seconds = text.toInt(&ok, 10);
    // toInt takes a sign and surrounding blanks; the API takes digits only.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    if (!ok || seconds < 1 || seconds > kMaxSeconds) {
        return std::nullopt;
    }
    return seconds;
}

QByteArray RecorderJson::ReadingText(const ReadingStore& store, const StoredReading& reading) {
    // Written directly rather than through QJsonObject: an hour of readings is 7200 of these, made
    // on the thread that also takes the readings in.
    const MeasurementSample& s = reading.sample;
    const bool fwd = store.HasForward(s);
    const bool rfl = fwd && store.HasReflected(s);
    QByteArray o;
    o.reserve(256);
    o += "{\"t\":" + QByteArray::number(reading.epochMs);
    o += ",\"date\":" + QByteArray::number(s.date);
    o += ",\"timeMs\":" + QByteArray::number(s.timeMs);
    o += ",\"sensor\":" + QByteArray::number(s.status);
    const auto number = [&o](const char* key, float value, bool present) {
        o += ",\"";
        o += key;
        o += "\":";
        o += present && std::isfinite(value) ? ValueText::FromFloat(value) : QByteArray("null");
    };
    number("fwdW", s.fwdW, fwd);
    number("cfwdW", s.cfwdW, fwd);
    number("fwdDbm", s.fwdDbm, fwd);
    number("rflW", s.rflW, rfl);
    number("crflW", s.crflW, rfl);
    number("rflDbm", s.rflDbm, rfl);
    number("matchPct", s.matchPct, rfl);
    number("rho", s.rho, rfl);
    number("vswr", s.vswr, rfl);
    number("returnLoss", s.returnLoss, rfl);
    o += '}';
    return o;
}

QJsonObject RecorderJson::Reading(const ReadingStore& store, const StoredReading& reading) {
    return QJsonDocument::fromJson(ReadingText(store, reading)).object();
}

QJsonObject RecorderJson::Configuration(const MeterConfig& c) {
    QJsonObject o;
    o[QStringLiteral("date")] = c.date;
    o[QStringLiteral("timeMs")] = c.timeMs;
    o[QStringLiteral("sensor")] = c.features;
    o[QStringLiteral("model")] = Model(c.features);
    o[QStringLiteral("elemType")] = c.elemType;
    o[QStringLiteral("measType")] = c.measType;
    o[QStringLiteral("fwdFullScale")] = Number(c.fwdFullScale, true);
    o[QStringLiteral("rflFullScale")] = Number(c.rflFullScale, true);
    o[QStringLiteral("offset")] = Number(c.offset, true);
    o[QStringLiteral("setupNum")] = c.setupNum;
    o[QStringLiteral("fwdRflRatio")] = Number(c.fwdRflRatio, true);
    o[QStringLiteral("dynRange")] = Number(c.dynRange, true);
    return o;
}

QJsonObject RecorderJson::Alarm(const AlarmTransition& a) {
    QJsonObject o;
    o[QStringLiteral("quantity")] = AlarmQuantityKey(a.quantity);
    o[QStringLiteral("level")] = AlarmLevelKey(a.level);
    o[QStringLiteral("state")] = AlarmStateKey(a.state);
    o[QStringLiteral("value")] = Number(a.value);
    o[QStringLiteral("limit")] = Number(a.limit);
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
    counters[QStringLiteral("samplesReceived")] = static_cast<double>(c.samplesReceived);
    counters[QStringLiteral("meterLosses")] = static_cast<double>(c.meterLosses);
    counters[QStringLiteral("deviceLosses")] = static_cast<double>(c.deviceLosses);
    counters[QStringLiteral("samplesRecorded")] = static_cast<double>(c.samplesRecorded);
    counters[QStringLiteral("recordingBytes")] = static_cast<double>(c.recordingBytes);

    QJsonObject o;
    o[QStringLiteral("meter")] = meterObject;
    o[QStringLiteral("port")] = store.Port();
    o[QStringLiteral("configuration")] = store.Configuration()
                                             ? QJsonValue(Configuration(*store.Configuration()))
                                             : QJsonValue(QJsonValue::Null);
    const std::optional<StoredReading> last = store.LastReading();
    o[QStringLiteral("lastReading")] =
        last ? QJsonValue(Reading(store, *last)) : QJsonValue(QJsonValue::Null);
    o[QStringLiteral("alarms")] = alarms;
    o[QStringLiteral("recordingFile")] = store.RecordingFile().isEmpty()
                                             ? QJsonValue(QJsonValue::Null)
                                             : QJsonValue(store.RecordingFile());
    o[QStringLiteral("counters")] = counters;
    o[QStringLiteral("t")] = static_cast<double>(nowEpochMs);
    return o;
}

QByteArray RecorderJson::Status(const ReadingStore& store, qint64 nowEpochMs) {
    return QJsonDocument(StatusObject(store, nowEpochMs)).toJson(QJsonDocument::Indented);
}

QByteArray RecorderJson::Readings(const ReadingStore& store, int seconds, qint64 nowEpochMs) {
    const std::vector<StoredReading> readings =
        store.Readings().Since(nowEpochMs - static_cast<qint64>(seconds) * 1000);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(readings.size()) * 200 + 64);
    out += "{\"seconds\":" + QByteArray::number(seconds) +
           ",\"t\":" + QByteArray::number(nowEpochMs) + ",\"readings\":[";
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += ReadingText(store, readings[i]);
    }
    out += "]}";
    return out;
}
