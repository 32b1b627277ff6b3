// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/AlarmTypes.h"

namespace {

// Two NaNs count as equal here because NaN never compares equal with ==. Without this, a
// transition whose value or limit is NaN would not equal its own copy.
bool SameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Linear search that returns the first listed value whose key equals `key` exactly; the comparison
// is case-sensitive. An unknown or empty key gives nullopt.
template <class E, std::size_t N>
std::optional<E> FromKey(const QString& key, const std::array<E, N>& values, QString (*name)(E)) {
    for (const E value : values) {
        if (name(value) == key) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

// Every field takes part in the comparison; the two doubles go through SameNumber so NaN readings
// still match.
bool AlarmTransition::operator==(const AlarmTransition& other) const {
    return timeMs == other.timeMs && quantity == other.quantity && level == other.level &&
           state == other.state && SameNumber(value, other.value) && SameNumber(limit, other.limit);
}

QString AlarmQuantityKey(AlarmQuantity quantity) {
    switch (quantity) {
        case AlarmQuantity::VswrHigh:
            return QStringLiteral("vswr-high");
        case AlarmQuantity::ForwardHigh:
            return QStringLiteral("forward-high");
        case AlarmQuantity::ForwardLow:
            return QStringLiteral("forward-low");
        case AlarmQuantity::ReflectedHigh:
            return QStringLiteral("reflected-high");
        case AlarmQuantity::MeterLost:
            return QStringLiteral("meter-lost");
        case AlarmQuantity::NoSensor:
            return QStringLiteral("no-sensor");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from a number; the
    // key is then empty.
    return {};
}

QString AlarmLevelKey(AlarmLevel level) {
    switch (level) {
        case AlarmLevel::None:
            return QStringLiteral("none");
        case AlarmLevel::Warning:
            return QStringLiteral("warning");
        case AlarmLevel::Critical:
            return QStringLiteral("critical");
    }
    return {};
}

QString AlarmStateKey(AlarmState state) {
    switch (state) {
        case AlarmState::Normal:
            return QStringLiteral("normal");
        case AlarmState::ActiveUnacknowledged:
            return QStringLiteral("active-unacknowledged");
        case AlarmState::ActiveAcknowledged:
            return QStringLiteral("active-acknowledged");
        case AlarmState::ClearedUnacknowledged:
            return QStringLiteral("cleared-unacknowledged");
    }
    return {};
}

std::optional<AlarmQuantity> AlarmQuantityFromKey(const QString& key) {
    // Quantities are looked up in the shared kAlarmQuantities list. Levels and states use the
    // local arrays below, so a new enumerator must be added to its array as well as to its key
    // switch.
    return FromKey(key, kAlarmQuantities, &AlarmQuantityKey);
}

std::optional<AlarmLevel> AlarmLevelFromKey(const QString& key) {
    constexpr std::array levels = {AlarmLevel::None, AlarmLevel::Warning, AlarmLevel::Critical};
    return FromKey(key, levels, &AlarmLevelKey);
}

std::optional<AlarmState> AlarmStateFromKey(const QString& key) {
    constexpr std::array states = {AlarmState::Normal, AlarmState::ActiveUnacknowledged,
                                   AlarmState::ActiveAcknowledged,
                                   AlarmState::ClearedUnacknowledged};
    return FromKey(key, states, &AlarmStateKey);
}

// True only for ForwardLow; every other quantity gives false.
bool IsLowLimit(AlarmQuantity quantity) {
    return quantity == AlarmQuantity::ForwardLow;
}

// MeterLost and NoSensor are the only quantities that count as status alarms.
bool IsStatusAlarm(AlarmQuantity quantity) {
    return quantity == AlarmQuantity::MeterLost || quantity == AlarmQuantity::NoSensor;
}

// VswrHigh and ReflectedHigh are the only quantities for which this is true.
bool NeedsReflectedChannel(AlarmQuantity quantity) {
    return quantity == AlarmQuantity::VswrHigh || quantity == AlarmQuantity::ReflectedHigh;
}
