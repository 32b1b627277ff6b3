// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingRing.h"

#include <QByteArray>
#include <QJsonObject>
#include <QtGlobal>

class ReadingStore;

// The JSON of the API and of the stream's events. A quantity without a value is null.
class RecorderJson {
public:
    // GET /api/v1/status: the meter's state, the configuration, the last reading, the alarms,
    // the recording and the port.
    static QByteArray Status(const ReadingStore& store, qint64 nowEpochMs);
    // GET /api/v1/readings?seconds=N: the readings that arrived in the last N seconds.
    static QByteArray Readings(const ReadingStore& store, int seconds, qint64 nowEpochMs);
    // The same answer in pieces: the head, the readings that arrived after ReadingsFrom, each
    // as ReadingText and separated by commas, and the tail.
    static QByteArray ReadingsHead(int seconds, qint64 nowEpochMs);
    static qint64 ReadingsFrom(int seconds, qint64 nowEpochMs);
    static constexpr const char* kReadingsTail = "]}";

    // One reading as compact JSON (also the stream's "reading" event), and as an object.
    static QByteArray ReadingText(const ReadingStore& store, const StoredReading& reading);
    static QJsonObject Reading(const ReadingStore& store, const StoredReading& reading);
    static QJsonObject Configuration(const MeterConfig& config);
    static QJsonObject Alarm(const AlarmTransition& alarm);
    static QJsonObject StatusObject(const ReadingStore& store, qint64 nowEpochMs);
    static QByteArray Compact(const QJsonObject& object);
};
