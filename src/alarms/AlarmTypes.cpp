// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmTypes.h"

#include <QCoreApplication>

namespace {

// NaN never equals NaN, so without this, two transitions of a status alarm (value and limit both
// NaN) would never compare equal.
bool SameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Every name of an alarm's quantity, level and state. `name` is written everywhere a machine
// reads it (events file, settings file, command, JSON, metrics); `older` is how events and
// settings files written before spelt it, still read. `caption` is what people read, translated
// in the context AlarmText; the meter's own words ("No ZUZ") stay as they are.
template <class E>
struct Names {
    E value;
    const char* name;
    // For levels and states this repeats `name`, so matching either column costs nothing.
    const char* older;
    const char* caption;
};

// Six rows, one per AlarmQuantity. The two status captions are not marked with QT_TRANSLATE_NOOP,
// so they are not collected for translation and appear as written.
constexpr Names<AlarmQuantity> kQuantityNames[] = {
    {AlarmQuantity::VswrHigh, "vswr_high", "vswr-high",
     QT_TRANSLATE_NOOP("AlarmText", "VSWR high")},
    {AlarmQuantity::ForwardHigh, "forward_high", "forward-high",
     QT_TRANSLATE_NOOP("AlarmText", "Forward power high")},
    {AlarmQuantity::ForwardLow, "forward_low", "forward-low",
     QT_TRANSLATE_NOOP("AlarmText", "Forward power low")},
    {AlarmQuantity::ReflectedHigh, "reflected_high", "reflected-high",
     QT_TRANSLATE_NOOP("AlarmText", "Reflected power high")},
    {AlarmQuantity::MeterLost, "meter_lost", "meter-lost", "No ZUZ"},
    {AlarmQuantity::NoSensor, "no_sensor", "no-sensor", "No Sensor"},
};

// None's caption is empty, matching what AlarmLevelCaption promises.
constexpr Names<AlarmLevel> kLevelNames[] = {
    {AlarmLevel::None, "none", "none", ""},
    {AlarmLevel::Warning, "warning", "warning", QT_TRANSLATE_NOOP("AlarmText", "warning")},
    {AlarmLevel::Critical, "critical", "critical", QT_TRANSLATE_NOOP("AlarmText", "critical")},
};

constexpr Names<AlarmState> kStateNames[] = {
    {AlarmState::Normal, "normal", "normal", QT_TRANSLATE_NOOP("AlarmText", "normal")},
    {AlarmState::ActiveUnacknowledged, "active_unacknowledged", "active-unacknowledged",
     QT_TRANSLATE_NOOP("AlarmText", "active, unacknowledged")},
    {AlarmState::ActiveAcknowledged, "active_acknowledged", "active-acknowledged",
     QT_TRANSLATE_NOOP("AlarmText", "active, acknowledged")},
    {AlarmState::ClearedUnacknowledged, "cleared_unacknowledged", "cleared-unacknowledged",
     QT_TRANSLATE_NOOP("AlarmText", "cleared, unacknowledged")},
};

// Linear search over a table of at most six rows. The fallback to the first row is reached only
// for a value missing from the table, and it returns that row instead of failing.
template <class E, std::size_t N>
const Names<E>& Find(const Names<E> (&table)[N], E value) {
    for (const Names<E>& entry : table) {
        if (entry.value == value) {
            return entry;
        }
    }
    return table[0];  // every value is in its table
}

// Exact, case-sensitive match on either spelling: "vswr_high" and "vswr-high" both give VswrHigh,
// while "VSWR_HIGH" gives nullopt.
template <class E, std::size_t N>
std::optional<E> FromName(const Names<E> (&table)[N], const QString& key) {
    for (const Names<E>& entry : table) {
        if (key == QLatin1String(entry.name) || key == QLatin1String(entry.older)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

}  // namespace

// Compares every field; value and limit compare through SameNumber so that NaN matches NaN.
bool AlarmTransition::operator==(const AlarmTransition& other) const {
    return timeMs == other.timeMs && quantity == other.quantity && level == other.level &&
           state == other.state && SameNumber(value, other.value) && SameNumber(limit, other.limit);
}

// The names are plain ASCII literals, so QLatin1String converts them without loss.
QString AlarmQuantityKey(AlarmQuantity quantity) {
    return QLatin1String(Find(kQuantityNames, quantity).name);
}

QString AlarmLevelKey(AlarmLevel level) {
    return QLatin1String(Find(kLevelNames, level).name);
}

QString AlarmStateKey(AlarmState state) {
    return QLatin1String(Find(kStateNames, state).name);
}

// For example, ForwardLow gives "forward-low".
QString AlarmQuantityOlderKey(AlarmQuantity quantity) {
    return QLatin1String(Find(kQuantityNames, quantity).older);
}

std::optional<AlarmQuantity> AlarmQuantityFromKey(const QString& key) {
    return FromName(kQuantityNames, key);
}

std::optional<AlarmLevel> AlarmLevelFromKey(const QString& key) {
    return FromName(kLevelNames, key);
}

std::optional<AlarmState> AlarmStateFromKey(const QString& key) {
    return FromName(kStateNames, key);
}

// Returns a pointer into a static table, valid for the whole run and untranslated; AlarmText
// translates it.
const char* AlarmQuantityCaption(AlarmQuantity quantity) {
    return Find(kQuantityNames, quantity).caption;
}

const char* AlarmLevelCaption(AlarmLevel level) {
    return Find(kLevelNames, level).caption;
}

const char* AlarmStateCaption(AlarmState state) {
    return Find(kStateNames, state).caption;
}

// The arrays are function-static, so the span stays valid after return. MeterLost gives
// {Critical}; VswrHigh gives {Warning, Critical}. None is never listed.
std::span<const AlarmLevel> AlarmLevelsOf(AlarmQuantity quantity) {
    static constexpr AlarmLevel kValueLevels[] = {AlarmLevel::Warning, AlarmLevel::Critical};
    static constexpr AlarmLevel kStatusLevels[] = {AlarmLevel::Critical};
    if (IsStatusAlarm(quantity)) {
        return kStatusLevels;
    }
    return kValueLevels;
}

// Only ForwardLow rises at or below its level. Status alarms also return false here, though they
// have no level.
bool IsLowLimit(AlarmQuantity quantity) {
    return quantity == AlarmQuantity::ForwardLow;
}

bool IsStatusAlarm(AlarmQuantity quantity) {
    return quantity == AlarmQuantity::MeterLost || quantity == AlarmQuantity::NoSensor;
}

bool NeedsReflectedChannel(AlarmQuantity quantity) {
    return quantity == AlarmQuantity::VswrHigh || quantity == AlarmQuantity::ReflectedHigh;
}
