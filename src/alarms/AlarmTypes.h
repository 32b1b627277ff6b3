// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <optional>
#include <span>

// What an alarm watches. The order is the order of the settings table and of the file.
enum class AlarmQuantity {
    VswrHigh,
    ForwardHigh,
    ForwardLow,
    ReflectedHigh,
    MeterLost,  // "No ZUZ"
    NoSensor,   // "No Sensor"
};
inline constexpr int kAlarmQuantityCount = 6;
inline constexpr std::array<AlarmQuantity, kAlarmQuantityCount> kAlarmQuantities = {
    AlarmQuantity::VswrHigh,      AlarmQuantity::ForwardHigh, AlarmQuantity::ForwardLow,
    AlarmQuantity::ReflectedHigh, AlarmQuantity::MeterLost,   AlarmQuantity::NoSensor};

enum class AlarmLevel { None, Warning, Critical };

// The life of one alarm: Normal -> ActiveUnacknowledged -> ActiveAcknowledged -> Normal, or
// ActiveUnacknowledged -> ClearedUnacknowledged -> Normal when it clears before anyone saw it.
enum class AlarmState { Normal, ActiveUnacknowledged, ActiveAcknowledged, ClearedUnacknowledged };

// One change of one alarm, as the events file, the command and the bar see it. `value` and
// `limit` are NaN where they do not apply (meter lost, no sensor).
struct AlarmTransition {
    qint64 timeMs = 0;  // ms since the epoch
    AlarmQuantity quantity = AlarmQuantity::VswrHigh;
    AlarmLevel level = AlarmLevel::None;
    AlarmState state = AlarmState::Normal;
    double value = std::nan("");
    double limit = std::nan("");

    bool operator==(const AlarmTransition& other) const;
};

// An alarm as it stands: what the bar shows.
struct AlarmStatus {
    AlarmQuantity quantity = AlarmQuantity::VswrHigh;
    AlarmLevel level = AlarmLevel::None;
    AlarmState state = AlarmState::Normal;
    double value = std::nan("");  // the reading that raised it
    double limit = std::nan("");
    qint64 sinceMs = 0;    // when it was raised (or escalated)
    qint64 clearedMs = 0;  // when it cleared, for ClearedUnacknowledged
};

inline constexpr std::array<AlarmLevel, 3> kAlarmLevels = {AlarmLevel::None, AlarmLevel::Warning,
                                                           AlarmLevel::Critical};
inline constexpr std::array<AlarmState, 4> kAlarmStates = {
    AlarmState::Normal, AlarmState::ActiveUnacknowledged, AlarmState::ActiveAcknowledged,
    AlarmState::ClearedUnacknowledged};

// The levels an alarm of `quantity` can stand at: warning and critical for a limit on a value,
// critical alone for one raised by the meter's status.
std::span<const AlarmLevel> AlarmLevelsOf(AlarmQuantity quantity);

// The one set of machine names ("vswr_high", "critical", "active_unacknowledged"), written by the
// events file, the settings file, the command's environment, the JSON API and the metrics.
QString AlarmQuantityKey(AlarmQuantity quantity);
QString AlarmLevelKey(AlarmLevel level);
QString AlarmStateKey(AlarmState state);
// The spelling files written before used ("vswr-high"); levels kept theirs.
QString AlarmQuantityOlderKey(AlarmQuantity quantity);
// Either spelling.
std::optional<AlarmQuantity> AlarmQuantityFromKey(const QString& key);
std::optional<AlarmLevel> AlarmLevelFromKey(const QString& key);
std::optional<AlarmState> AlarmStateFromKey(const QString& key);
// What people read, untranslated (AlarmText translates it): "VSWR high", "No ZUZ", "warning",
// "active, unacknowledged"; empty for AlarmLevel::None.
const char* AlarmQuantityCaption(AlarmQuantity quantity);
const char* AlarmLevelCaption(AlarmLevel level);
const char* AlarmStateCaption(AlarmState state);

// Limits above which the alarm rises (high) or below which it rises (low), and alarms raised by
// the meter's status rather than by a value.
bool IsLowLimit(AlarmQuantity quantity);
bool IsStatusAlarm(AlarmQuantity quantity);
// VSWR and reflected power need a reflected channel.
bool NeedsReflectedChannel(AlarmQuantity quantity);
