// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/snmp/SnmpValues.h"

#include "alarms/AlarmSettings.h"
#include "link/MeterCodes.h"
#include "recorder/RecorderFields.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Both limits are held as qint64 so that a bound and its negation, such as -kInt32Max - 1, fit
// without overflow.
constexpr qint64 kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr qint64 kUInt32Max = std::numeric_limits<std::uint32_t>::max();

// Rounded to the nearest whole number within [low, high]; NaN: none.
std::optional<qint64> Scaled(double value, double factor, qint64 low, qint64 high) {
    // NaN must be caught before the clamps below, because every comparison with NaN is false, so
    // the first negated test would otherwise turn NaN into `low`.
    if (std::isnan(value)) {
        return std::nullopt;
    }
    const double scaled = std::round(value * factor);
    // The negated comparisons also send infinities to the ends: +inf fails `< high` and gives
    // `high`. Clamping comes before the cast, which is only defined for values in range. For
    // example, -0.4 µW rounds to -0, is not above 0, and reads 0.
    if (!(scaled > static_cast<double>(low))) {
        return low;
    }
    if (!(scaled < static_cast<double>(high))) {
        return high;
    }
    return static_cast<qint64>(scaled);
}

// Unlike Scaled, this makes infinities absent instead of saturating them. AlarmAmount calls Scaled
// directly, so an infinite alarm value still reaches an end of its range.
std::optional<qint64> Finite(double value, double factor, qint64 low, qint64 high) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return Scaled(value, factor, low, high);
}

// The 64-bit number holds any of the three 32-bit kinds; only the type tag tells how it is to be
// encoded.
SnmpValue Integer(qint64 number) {
    return {SnmpType::Integer32, number, {}};
}

SnmpValue Unsigned(qint64 number) {
    return {SnmpType::Unsigned32, number, {}};
}

SnmpValue Gauge(qint64 number) {
    return {SnmpType::Gauge32, number, {}};
}

// The UTF-8 bytes of the text go in `octets`; `number` is unused.
SnmpValue Text(const QString& text) {
    return {SnmpType::OctetString, 0, text.toUtf8()};
}

// An absent number, from a non-finite input, becomes an absent cell (noSuchInstance) rather than a
// zero.
SnmpCell IntegerCell(std::optional<qint64> number) {
    return number ? SnmpCell(Integer(*number)) : std::nullopt;
}

SnmpCell UnsignedCell(std::optional<qint64> number) {
    return number ? SnmpCell(Unsigned(*number)) : std::nullopt;
}

SnmpCell GaugeCell(std::optional<qint64> number) {
    return number ? SnmpCell(Gauge(*number)) : std::nullopt;
}

// The transition that stands for `quantity`: the one not normal, else the latest.
const AlarmTransition* Standing(const ReadingStore& store, AlarmQuantity quantity) {
    const AlarmTransition* latest = nullptr;
    for (const AlarmTransition& entry : store.Alarms()) {
        if (entry.quantity != quantity) {
            continue;
        }
        if (entry.state != AlarmState::Normal) {
            return &entry;
        }
        if (latest == nullptr || entry.timeMs >= latest->timeMs) {
            latest = &entry;
        }
    }
    return latest;
}

// `oid` is taken by value, so each caller's base OID stays as it was.
SnmpOid Append(SnmpOid oid, std::initializer_list<quint32> more) {
    oid.insert(oid.end(), more);
    return oid;
}

}  // namespace

SnmpOid SnmpValues::Module() {
    return {1, 3, 6, 1, 3, 7300};
}

// Column number and instance index are appended after this entry, as in Append(MeterEntry(),
// {kMeterPort, com}).
SnmpOid SnmpValues::MeterEntry() {
    return Append(Module(), {1, 1, 1});
}

SnmpOid SnmpValues::AlarmEntry() {
    return Append(Module(), {1, 2, 1});
}

// For example, 1.5 W gives 1500000. Anything above 4294.967295 W saturates at 4294967295.
std::optional<qint64> SnmpValues::Microwatts(double watts) {
    return Finite(watts, 1e6, 0, kUInt32Max);
}

// For example, a VSWR of 1.2345 gives round(1234.5) = 1235, since std::round rounds halves away
// from zero.
std::optional<qint64> SnmpValues::Thousandths(double ratio) {
    return Finite(ratio, 1e3, 0, kUInt32Max);
}

// The full signed 32-bit range: -12.345 gives round(-1234.5) = -1235.
std::optional<qint64> SnmpValues::Hundredths(double amount) {
    return Finite(amount, 1e2, -kInt32Max - 1, kInt32Max);
}

// NaN comes back from Scaled as nullopt and so gives kNoAmount, while an infinity saturates at
// ±2147483647. For example, 3.25 becomes 3250000.
qint64 SnmpValues::AlarmAmount(double amount) {
    // The lowest number is "none", so a value saturates one above it.
    return Scaled(amount, 1e6, -kInt32Max, kInt32Max).value_or(kNoAmount);
}

// Layout: a two-octet big-endian year, then month, day, hour, minute, second and tenths of a
// second, then the '+' direction. The offset's hours and minutes are octets 9 and 10, left at zero
// for UTC. For example, 1234 ms into a second gives octet 7 = 2.
QByteArray SnmpValues::DateAndTime(qint64 epochMs) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC);
    const QDate date = t.date();
    const QTime time = t.time();
    QByteArray octets(11, '\0');
    octets[0] = static_cast<char>((date.year() >> 8) & 0xff);
    octets[1] = static_cast<char>(date.year() & 0xff);
    octets[2] = static_cast<char>(date.month());
    octets[3] = static_cast<char>(date.day());
    octets[4] = static_cast<char>(time.hour());
    octets[5] = static_cast<char>(time.minute());
    octets[6] = static_cast<char>(time.second());
    octets[7] = static_cast<char>(time.msec() / 100);
    octets[8] = '+';
    return octets;
}

// Each of these numberings is the enum's underlying value plus one, since the MIB's numbers start
// at 1.
quint32 SnmpValues::QuantityNumber(AlarmQuantity quantity) {
    return static_cast<quint32>(quantity) + 1;
}

std::optional<AlarmQuantity> SnmpValues::QuantityOfNumber(quint32 number) {
    // 0, and anything past the count of quantities, names no quantity.
    if (number < 1 || number > static_cast<quint32>(kAlarmQuantityCount)) {
        return std::nullopt;
    }
    return kAlarmQuantities[number - 1];
}

quint32 SnmpValues::LevelNumber(AlarmLevel level) {
    return static_cast<quint32>(level) + 1;
}

quint32 SnmpValues::StateNumber(AlarmState state) {
    return static_cast<quint32>(state) + 1;
}

quint32 SnmpValues::MeterStateNumber(MeterStatus status) {
    return static_cast<quint32>(status) + 1;
}

// Columns in the first switch exist whenever the row does, whether or not readings are arriving.
// The rest fall through to the second switch and need a live reading.
SnmpCell SnmpValues::MeterCell(const ReadingStore& store, quint32 column, qint64 nowMs) {
    const std::optional<MeterConfig>& config = store.Configuration();
    switch (column) {
        case kMeterPort:
            return Text(store.Port());
        case kMeterSensorModel: {
            if (!config) {
                return std::nullopt;
            }
            const std::string_view model = meter::SensorModel(config->features);
            return Text(QString::fromLatin1(model.data(), static_cast<qsizetype>(model.size())));
        }
        case kMeterState:
            // A device that is not present reads Lost whatever Status holds. If it is present but
            // has no Status yet, the cell is absent.
            if (!store.DevicePresent()) {
                return Integer(MeterStateNumber(MeterStatus::Lost));
            }
            return store.Status() ? SnmpCell(Integer(MeterStateNumber(*store.Status())))
                                  : std::nullopt;
        case kMeterOffset:
            // The float offset in hundredths: an offset of 0.5 gives 50.
            return config ? IntegerCell(Hundredths(static_cast<double>(config->offset)))
                          : std::nullopt;
        case kMeterLastReading: {
            const std::optional<StoredReading> last = store.LastReading();
            return last ? SnmpCell(SnmpValue{SnmpType::OctetString, 0, DateAndTime(last->epochMs)})
                        : std::nullopt;
        }
        default:
            break;
    }
    // With no reading, or with MeterUp false, every measurement column is absent, so a stopped
    // meter never serves its last numbers as current.
    const std::optional<StoredReading> last = store.LastReading();
    if (!last || !store.MeterUp(nowMs)) {
        return std::nullopt;
    }
    const MeasurementSample& s = last->sample;
    // Forward power needs the forward channel. Reflected power and the values derived from it
    // (VSWR, return loss, match efficiency) need the reflected channel.
    const FieldPresence presence = RecorderFields::Presence(store, s);
    switch (column) {
        case kMeterForwardPower:
            return presence.forward ? GaugeCell(Microwatts(static_cast<double>(s.cfwdW)))
                                    : std::nullopt;
        case kMeterReflectedPower:
            return presence.reflected ? GaugeCell(Microwatts(static_cast<double>(s.crflW)))
                                      : std::nullopt;
        case kMeterVswr:
            return presence.reflected ? UnsignedCell(Thousandths(static_cast<double>(s.vswr)))
                                      : std::nullopt;
        case kMeterReturnLoss:
            return presence.reflected ? IntegerCell(Hundredths(static_cast<double>(s.returnLoss)))
                                      : std::nullopt;
        case kMeterMatchEfficiency:
            return presence.reflected ? IntegerCell(Hundredths(static_cast<double>(s.matchPct)))
                                      : std::nullopt;
        default:
            return std::nullopt;
    }
}

// Every column except Since has a value for every quantity. When nothing is raised, these are the
// "none" or normal numbers rather than an absent cell.
SnmpCell SnmpValues::AlarmCell(const ReadingStore& store, AlarmQuantity quantity, quint32 column) {
    const AlarmTransition* standing = Standing(store, quantity);
    const bool raised = standing != nullptr && standing->state != AlarmState::Normal;
    // Gives kNoAmount when no limits are loaded, when the quantity is a status alarm, or when its
    // limit is disabled. Otherwise it gives the warning or critical limit in millionths.
    const auto level = [&](bool critical) -> SnmpCell {
        if (!store.AlarmLimits() || IsStatusAlarm(quantity)) {
            return Integer(kNoAmount);
        }
        const AlarmLimit& limit = store.AlarmLimits()->Limit(quantity);
        if (!limit.enabled) {
            return Integer(kNoAmount);
        }
        return Integer(AlarmAmount(critical ? limit.critical : limit.warning));
    };
    switch (column) {
        case kAlarmQuantity:
            return Integer(QuantityNumber(quantity));
        case kAlarmWarningLimit:
            return level(false);
        case kAlarmCriticalLimit:
            return level(true);
        case kAlarmLevel:
            // When the standing transition is Normal, or there is none, the level reads None and
            // the state Normal. Value and limit both read kNoAmount.
            return Integer(LevelNumber(raised ? standing->level : AlarmLevel::None));
        case kAlarmState:
            return Integer(StateNumber(raised ? standing->state : AlarmState::Normal));
        case kAlarmValue:
            return Integer(raised ? AlarmAmount(standing->value) : kNoAmount);
        case kAlarmLimit:
            return Integer(raised ? AlarmAmount(standing->limit) : kNoAmount);
        // This uses the standing transition even when it is Normal, so it tells when the alarm
        // last returned to normal. It is absent only when the quantity has no transition.
        case kAlarmSince:
            return standing != nullptr ? SnmpCell(SnmpValue{SnmpType::OctetString, 0,
                                                            DateAndTime(standing->timeMs)})
                                       : std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<SnmpNotification> SnmpValues::ForTransition(const AlarmTransition& transition,
                                                          AlarmState before, quint32 com,
                                                          const QString& port) {
    // The cases: ActiveUnacknowledged from any non-active state raises. An active state moving to
    // ClearedUnacknowledged or Normal clears. Any other pair gives nothing, including an
    // acknowledgement (ActiveUnacknowledged to ActiveAcknowledged) and ActiveAcknowledged reached
    // from a non-active state.
    const bool wasActive =
        before == AlarmState::ActiveUnacknowledged || before == AlarmState::ActiveAcknowledged;
    quint32 number = 0;
    if (transition.state == AlarmState::ActiveUnacknowledged && !wasActive) {
        number = kAlarmRaised;
    } else if (wasActive && (transition.state == AlarmState::ClearedUnacknowledged ||
                             transition.state == AlarmState::Normal)) {
        number = kAlarmCleared;
    } else {
        return std::nullopt;
    }
    // Meter columns are indexed by `com` alone. Alarm columns are indexed by `com` and then the
    // quantity's number, matching the rows that AlarmCell answers.
    const quint32 q = QuantityNumber(transition.quantity);
    const SnmpOid alarm = AlarmEntry();
    SnmpNotification n;
    // The notification OID is the module, then 0, then the notification's number.
    n.trapOid = Append(Module(), {0, number});
    n.varbinds = {
        {Append(MeterEntry(), {kMeterPort, com}), Text(port)},
        {Append(alarm, {kAlarmQuantity, com, q}), Integer(q)},
        {Append(alarm, {kAlarmLevel, com, q}), Integer(LevelNumber(transition.level))},
        {Append(alarm, {kAlarmValue, com, q}), Integer(AlarmAmount(transition.value))},
        {Append(alarm, {kAlarmLimit, com, q}), Integer(AlarmAmount(transition.limit))},
    };
    return n;
}

std::optional<SnmpNotification> SnmpValues::ForMeterStatus(std::optional<MeterStatus> before,
                                                           MeterStatus now, quint32 com,
                                                           const QString& port) {
    quint32 number = 0;
    // A `before` of nullopt counts as not Lost. So a first status of Lost sends meterLost, while a
    // first status that is not Lost sends nothing.
    if (now == MeterStatus::Lost && before != MeterStatus::Lost) {
        number = kMeterLost;
    } else if (now != MeterStatus::Lost && before == MeterStatus::Lost) {
        number = kMeterBack;
    } else {
        return std::nullopt;
    }
    SnmpNotification n;
    n.trapOid = Append(Module(), {0, number});
    n.varbinds = {
        {Append(MeterEntry(), {kMeterPort, com}), Text(port)},
        {Append(MeterEntry(), {kMeterState, com}), Integer(MeterStateNumber(now))},
    };
    return n;
}
