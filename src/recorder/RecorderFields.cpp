// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/RecorderFields.h"

#include "link/MeterCodes.h"

#include <string_view>

namespace {

using S = MeasurementSample;
using A = AntennaReading;

// Holds the constant tables that the recorder's JSON and metrics writers walk, and hands them out
// as spans over static arrays. A reading row gets its value in one of three ways: a function for
// whole numbers, a sample member pointer for the meter's floats, or an antenna member pointer for
// values referred through the feeder. RealValue resolves the last two. Presence tells which
// channel rows apply to a sample. A row without a key shows only in the metrics, and a row without
// a metric shows only in the JSON.
QString ModelText(const MeterConfig& c) {
    const std::string_view model = meter::SensorModel(c.features);
    // The model comes as a string_view that need not be terminated, so its size is passed to
    // fromLatin1 explicitly.
    return QString::fromLatin1(model.data(), static_cast<qsizetype>(model.size()));
}

// Rows appear in output order. Whole-number rows carry channel None, so they are shown even
// without a sensor. The match appears twice for both the meter and the antenna: a keyed row for
// the JSON percentage, and a keyless row with divisor 100 for the metric ratio. For example, 95
// percent becomes 0.95.
constexpr ReadingField kReading[] = {
    {.key = "t", .whole = [](const StoredReading& r) -> qint64 { return r.epochMs; }},
    {.key = "date", .whole = [](const StoredReading& r) -> qint64 { return r.sample.date; }},
    {.key = "timeMs", .whole = [](const StoredReading& r) -> qint64 { return r.sample.timeMs; }},
    {.key = "sensor", .whole = [](const StoredReading& r) -> qint64 { return r.sample.status; }},
    {.key = "fwdW", .channel = FieldChannel::Forward, .real = &S::fwdW},
    {.key = "cfwdW",
     .channel = FieldChannel::Forward,
     .real = &S::cfwdW,
     .metric = "vovaze_forward_power_watts",
     .unit = "watts",
     .help = "Forward power corrected by the configured offset, in watts."},
    {.key = "fwdDbm", .channel = FieldChannel::Forward, .real = &S::fwdDbm},
    {.key = "rflW", .channel = FieldChannel::Reflected, .real = &S::rflW},
    {.key = "crflW",
     .channel = FieldChannel::Reflected,
     .real = &S::crflW,
     .metric = "vovaze_reflected_power_watts",
     .unit = "watts",
     .help = "Reflected power corrected by the configured offset, in watts."},
    {.key = "rflDbm", .channel = FieldChannel::Reflected, .real = &S::rflDbm},
    {.key = "matchPct", .channel = FieldChannel::Reflected, .real = &S::matchPct},
    {.key = "rho", .channel = FieldChannel::Reflected, .real = &S::rho},
    {.key = "vswr",
     .channel = FieldChannel::Reflected,
     .real = &S::vswr,
     .metric = "vovaze_vswr",
     .help = "Voltage standing wave ratio."},
    {.key = "returnLoss",
     .channel = FieldChannel::Reflected,
     .real = &S::returnLoss,
     .metric = "vovaze_return_loss_decibels",
     .unit = "decibels",
     .help = "Return loss in dB, 20 log10(rho): negative while rho is below 1."},
    // The metrics give the match as a ratio, the JSON as the percentage above.
    {.channel = FieldChannel::Reflected,
     .real = &S::matchPct,
     .metric = "vovaze_match_efficiency_ratio",
     .unit = "ratio",
     .help = "Match efficiency, the share of forward power not reflected (0 to 1).",
     .divisor = 100.0F},
    // Beside the meter's own values, never instead: the same reading at the antenna end of the
    // feeder. A reflected power below the meter's floor leaves the antenna's match unknown.
    {.key = "antennaFwdW",
     .channel = FieldChannel::Forward,
     .antenna = &A::fwdW,
     .metric = "vovaze_antenna_forward_power_watts",
     .unit = "watts",
     .help = "Forward power at the antenna: the meter's less the feeder loss, in watts."},
    {.key = "antennaRflW",
     .channel = FieldChannel::Reflected,
     .antenna = &A::rflW,
     .metric = "vovaze_antenna_reflected_power_watts",
     .unit = "watts",
     .help = "Reflected power at the antenna: the meter's plus the feeder loss, in watts; none "
             "while the meter's is below its floor."},
    {.key = "antennaVswr",
     .channel = FieldChannel::Reflected,
     .antenna = &A::vswr,
     .metric = "vovaze_antenna_vswr",
     .help = "Voltage standing wave ratio at the antenna, through the feeder loss."},
    {.key = "antennaReturnLoss",
     .channel = FieldChannel::Reflected,
     .antenna = &A::returnLossDb,
     .metric = "vovaze_antenna_return_loss_decibels",
     .unit = "decibels",
     .help = "Return loss at the antenna in dB, 20 log10(rho): the meter's plus twice the feeder "
             "loss."},
    {.key = "antennaMatchPct", .channel = FieldChannel::Reflected, .antenna = &A::matchPct},
    {.channel = FieldChannel::Reflected,
     .antenna = &A::matchPct,
     .metric = "vovaze_antenna_match_efficiency_ratio",
     .unit = "ratio",
     .help = "Match efficiency at the antenna (0 to 1).",
     .divisor = 100.0F},
};

// Initialised by position as key, metric, help and member pointer. Each key matches the name of
// the member it reads.
constexpr CounterField kCounters[] = {
    {"samplesReceived", "vovaze_samples_received_total", "Readings received from the meter.",
     &RecorderCounters::samplesReceived},
    {"meterLosses", "vovaze_meter_losses_total", "Times the meter stopped answering.",
     &RecorderCounters::meterLosses},
    {"deviceLosses", "vovaze_device_losses_total", "Times the serial device went away.",
     &RecorderCounters::deviceLosses},
    {"samplesRecorded", "vovaze_samples_recorded_total",
     "Lines written to the recording: readings and status-only lines.",
     &RecorderCounters::samplesRecorded},
    {"recordingBytes", "vovaze_recording_bytes_total", "Bytes written to the recording files.",
     &RecorderCounters::recordingBytes},
};

// MeterConfig is packed: its members are read by value, never through member pointers.
constexpr ConfigurationField kConfiguration[] = {
    {.key = "date", .whole = [](const MeterConfig& c) -> qint64 { return c.date; }},
    {.key = "timeMs", .whole = [](const MeterConfig& c) -> qint64 { return c.timeMs; }},
    {.key = "sensor", .whole = [](const MeterConfig& c) -> qint64 { return c.features; }},
    {.key = "model", .text = ModelText},
    {.key = "elemType", .whole = [](const MeterConfig& c) -> qint64 { return c.elemType; }},
    {.key = "measType", .whole = [](const MeterConfig& c) -> qint64 { return c.measType; }},
    {.key = "fwdFullScale", .real = [](const MeterConfig& c) { return c.fwdFullScale; }},
    {.key = "rflFullScale", .real = [](const MeterConfig& c) { return c.rflFullScale; }},
    {.key = "offset", .real = [](const MeterConfig& c) { return c.offset; }},
    {.key = "setupNum", .whole = [](const MeterConfig& c) -> qint64 { return c.setupNum; }},
    {.key = "fwdRflRatio", .real = [](const MeterConfig& c) { return c.fwdRflRatio; }},
    {.key = "dynRange", .real = [](const MeterConfig& c) { return c.dynRange; }},
};

// An empty revision, meaning unknown, leaves that label out. qt_version reports the Qt library
// loaded at run time.
constexpr InfoLabel kBuildInfo[] = {
    {"version", [](const ReadingStore& s) { return s.Identity().version; }},
    {"revision", [](const ReadingStore& s) { return s.Identity().revision; }},
    {"qt_version", [](const ReadingStore&) { return QString::fromLatin1(qVersion()); }},
};

// An empty site or port leaves its label out.
constexpr InfoLabel kMeterInfo[] = {
    {"site", [](const ReadingStore& s) { return s.Identity().site; }},
    {"port", [](const ReadingStore& s) { return s.Port(); }},
    {"sensor",
     [](const ReadingStore& s) {
         // Until a configuration arrives, the sensor label is empty and so left out.
         return s.Configuration() ? ModelText(*s.Configuration()) : QString();
     }},
};

}  // namespace

// The spans point at the static tables, so they stay valid for the whole program.
std::span<const InfoLabel> RecorderFields::BuildInfo() {
    return kBuildInfo;
}

std::span<const InfoLabel> RecorderFields::MeterInfo() {
    return kMeterInfo;
}

std::span<const ReadingField> RecorderFields::Reading() {
    return kReading;
}

std::span<const CounterField> RecorderFields::Counters() {
    return kCounters;
}

std::span<const ConfigurationField> RecorderFields::Configuration() {
    return kConfiguration;
}

double RecorderFields::RealValue(const ReadingField& field, const MeasurementSample& sample,
                                 const AntennaReading& antenna) {
    // Only rows with antenna or real set may be passed. An antenna pointer takes precedence;
    // otherwise the float from the sample is widened to double.
    return field.antenna != nullptr ? antenna.*field.antenna
                                    : static_cast<double>(sample.*field.real);
}

FieldPresence RecorderFields::Presence(const ReadingStore& store, const MeasurementSample& sample) {
    FieldPresence presence;
    presence.forward = store.HasForward(sample);
    // Reflected also needs forward: a word with the reflected bit but not the forward bit gives
    // neither, so no channel row is shown.
    presence.reflected = presence.forward && store.HasReflected(sample);
    return presence;
}
