// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/AntennaMatch.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingRing.h"
#include "recorder/ReadingStore.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <span>

// The sensor channel a value of a reading comes from: without that channel the value is absent
// (null in the JSON, no sample line in the metrics), as it is when it is not a finite number.
enum class FieldChannel { None, Forward, Reflected };

// The channels a reading has values of.
struct FieldPresence {
    bool forward = false;
    bool reflected = false;

    bool Of(FieldChannel channel) const {
        return channel == FieldChannel::None ||
               (channel == FieldChannel::Forward ? forward : reflected);
    }
};

// One field of a reading as the recorder's outputs show it. Exactly one of `whole`, `real` and
// `antenna` reads it; `antenna` reads the reading referred to the antenna through the feeder
// loss in force (NaN where the antenna has no such value).
struct ReadingField {
    const char* key = nullptr;  // in the JSON of a reading; nullptr: not there
    FieldChannel channel = FieldChannel::None;
    qint64 (*whole)(const StoredReading&) = nullptr;
    float MeasurementSample::*real = nullptr;
    double AntennaReading::*antenna = nullptr;
    // The gauge family that shows it; nullptr: not in the metrics. The name ends in the unit.
    const char* metric = nullptr;
    const char* unit = "";  // the base unit ("watts"), or "" for a pure number
    const char* help = "";
    float divisor = 1.0F;  // the metric is the field divided by this
};

// One running total: in the status' "counters" and as a counter family.
struct CounterField {
    const char* key;
    const char* metric;  // ends in "_total"
    const char* help;
    std::uint64_t RecorderCounters::*value;
};

// One field of the configuration in force, in the JSON. Exactly one of the three reads it.
struct ConfigurationField {
    const char* key;
    qint64 (*whole)(const MeterConfig&) = nullptr;
    float (*real)(const MeterConfig&) = nullptr;  // not a finite number: null
    QString (*text)(const MeterConfig&) = nullptr;
};

// One label of an info family (value 1, the facts in its labels). An empty text leaves the label
// out, as Prometheus reads an empty label.
struct InfoLabel {
    const char* label;
    QString (*text)(const ReadingStore&);
};

// The fields of the recorder's JSON and metrics, each written once here, in the order the
// outputs show them: the JSON writer and the metrics writer both go through these tables, so a
// new field is one more row.
class RecorderFields {
public:
    static std::span<const ReadingField> Reading();
    static std::span<const CounterField> Counters();
    static std::span<const ConfigurationField> Configuration();
    // vovaze_build_info: the program. vovaze_meter_info: the site, the port and the sensor of the
    // configuration in force, the one place the site is shown, for queries to join on.
    static std::span<const InfoLabel> BuildInfo();
    static std::span<const InfoLabel> MeterInfo();

    // As the store's sensor tells them; the reflected side needs the forward one too.
    static FieldPresence Presence(const ReadingStore& store, const MeasurementSample& sample);
    // The value of a `real` or `antenna` field of a reading.
    static double RealValue(const ReadingField& field, const MeasurementSample& sample,
                            const AntennaReading& antenna);
};
