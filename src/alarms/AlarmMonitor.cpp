// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmMonitor.h"

#include "link/MeterCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// Both active states count as a standing alarm. ClearedUnacknowledged only waits for
// acknowledgement: it holds no level for Settle or for the hysteresis in Desired.
bool IsActive(AlarmState state) {
    return state == AlarmState::ActiveUnacknowledged || state == AlarmState::ActiveAcknowledged;
}

// Slot of `level` in Track::heldSince, which has three entries. Only the Warning and Critical
// slots are ever set to a time.
std::size_t Index(AlarmLevel level) {
    return static_cast<std::size_t>(level);
}

// Higher shows first.
int Rank(const AlarmStatus& status) {
    // Worked ranks: active unacknowledged critical 7, active acknowledged critical 6, active
    // unacknowledged warning 5, active acknowledged warning 4, cleared critical 2, cleared warning
    // 1, normal 0. An acknowledged critical alarm therefore outranks an unacknowledged warning.
    const int critical = status.level == AlarmLevel::Critical ? 1 : 0;
    switch (status.state) {
        case AlarmState::ActiveUnacknowledged:
            return 5 + 2 * critical;
        case AlarmState::ActiveAcknowledged:
            return 4 + 2 * critical;
        case AlarmState::ClearedUnacknowledged:
            return 1 + critical;
        case AlarmState::Normal:
            break;
    }
    return 0;
}

}  // namespace

// Gives every track its quantity, which Status, Highest and every transition read from the track's
// status.
AlarmMonitor::AlarmMonitor(QObject* parent) : QObject(parent) {
    Reset();
}

void AlarmMonitor::SetSettings(const AlarmSettings& settings, qint64 timeMs) {
    m_settings = settings;
    for (const AlarmQuantity q : kAlarmQuantities) {
        Track& track = TrackOf(q);
        // Status tracks keep statusHolds, so replaying it applies a newly disabled limit at once,
        // clearing it, and judges a delay already running against the new delay.
        if (IsStatusAlarm(q)) {
            // The status still holds; only whether it counts, and its delay, may have changed.
            ObserveStatus(q, track.statusHolds, timeMs);
        } else {
            // Readings are judged anew against the new levels.
            track.heldSince.fill(-1);
            track.lastWasNumber = false;
            // A disabled limit must clear now, not on the next reading. lastWasNumber is raised
            // only around this Settle so that it is not skipped. The transition carries the last
            // reading, which is NaN if none came.
            if (!settings.Limit(q).enabled) {
                track.desired = AlarmLevel::None;
                track.lastWasNumber = true;
                Settle(q, track.lastValue, timeMs);
                track.lastWasNumber = false;
            }
        }
    }
    emit alarmsChanged();
}

AlarmMonitor::Track& AlarmMonitor::TrackOf(AlarmQuantity quantity) {
    return m_tracks[static_cast<std::size_t>(quantity)];
}

const AlarmMonitor::Track& AlarmMonitor::TrackOf(AlarmQuantity quantity) const {
    return m_tracks[static_cast<std::size_t>(quantity)];
}

// m_sensorCode starts at -1, whose bits are all set, so the reflected channel counts as present
// until OnSensorType names a configuration.
bool AlarmMonitor::HasReflectedChannel() const {
    return (m_sensorCode & meter::kReflectedChannel) != 0;
}

// Status alarms have no numeric level, so their transitions carry NaN as the limit. Any level
// other than Critical yields the warning level.
double AlarmMonitor::LevelValue(AlarmQuantity quantity, AlarmLevel level) const {
    const AlarmLimit& limit = m_settings.Limit(quantity);
    if (IsStatusAlarm(quantity)) {
        return std::nan("");
    }
    return level == AlarmLevel::Critical ? limit.critical : limit.warning;
}

void AlarmMonitor::OnSample(const MeasurementSample& sample, qint64 timeMs) {
    if (sample.valid == 0) {
        return;  // status-only: the status arrives by OnMeterStatus
    }
    if (HasReflectedChannel()) {
        double vswr = static_cast<double>(sample.vswr);
        const double rho = static_cast<double>(sample.rho);
        // More reflected than forward power gives a negative VSWR; it is beyond any limit.
        bool beyond = std::isfinite(rho) && rho > 1;
        if (m_settings.VswrAtAntenna()) {
            // Where the antenna has no VSWR of its own the meter's rule stands: 1 for a reflected
            // power below its floor or no forward power.
            const AntennaReading antenna = m_feeder.Of(sample);
            if (antenna.state == AntennaState::Measured) {
                vswr = antenna.vswr;
            } else if (antenna.state == AntennaState::BeyondFeeder) {
                beyond = true;
            }
        }
        // When the limit is enabled, `beyond` makes Desired ask for Critical whatever the value.
        Observe(AlarmQuantity::VswrHigh, vswr, beyond, timeMs);
        Observe(AlarmQuantity::ReflectedHigh, static_cast<double>(sample.crflW), false, timeMs);
    }
    // The same forward reading feeds both forward limits; each is judged by its own settings.
    Observe(AlarmQuantity::ForwardHigh, static_cast<double>(sample.cfwdW), false, timeMs);
    Observe(AlarmQuantity::ForwardLow, static_cast<double>(sample.cfwdW), false, timeMs);
    emit alarmsChanged();
}

// Both status alarms are observed on every status, so one clears when the meter moves to the other
// state or to any other status.
void AlarmMonitor::OnMeterStatus(MeterStatus status, qint64 timeMs) {
    ObserveStatus(AlarmQuantity::MeterLost, status == MeterStatus::Lost, timeMs);
    ObserveStatus(AlarmQuantity::NoSensor, status == MeterStatus::NoSensor, timeMs);
    emit alarmsChanged();
}

void AlarmMonitor::OnSensorType(std::int32_t code, qint64 timeMs) {
    m_sensorCode = code;
    // Only the absence of a reflected channel acts here: its quantities clear as a disabled limit
    // does in SetSettings. A channel that returns changes nothing until readings arrive.
    if (!HasReflectedChannel()) {
        for (const AlarmQuantity q : kAlarmQuantities) {
            if (NeedsReflectedChannel(q)) {
                Track& track = TrackOf(q);
                track.heldSince.fill(-1);
                track.desired = AlarmLevel::None;
                track.lastWasNumber = true;
                Settle(q, track.lastValue, timeMs);
                track.lastWasNumber = false;
            }
        }
        emit alarmsChanged();
    }
}

// Settle skips tracks whose last input was not a finite number. Status tracks pass NaN here, since
// they never set lastValue.
void AlarmMonitor::OnTime(qint64 timeMs) {
    for (const AlarmQuantity q : kAlarmQuantities) {
        Settle(q, TrackOf(q).lastValue, timeMs);
    }
    emit alarmsChanged();
}

AlarmLevel AlarmMonitor::Desired(AlarmQuantity quantity, const Track& track, double value,
                                 bool beyond) const {
    const AlarmLimit& limit = m_settings.Limit(quantity);
    if (!limit.enabled) {
        return AlarmLevel::None;
    }
    const bool active = IsActive(track.status.state);
    const bool low = IsLowLimit(quantity);
    const auto meets = [&](AlarmLevel level) {
        if (beyond) {
            return true;
        }
        const double at = LevelValue(quantity, level);
        // Once standing, the alarm holds until the value is back inside by the hysteresis.
        const double margin =
            active && track.status.level >= level ? at * limit.hysteresisPercent / 100 : 0;
        return low ? value <= at + margin : value >= at - margin;
    };
    // Critical is tried first, so a value past both levels asks for Critical.
    if (meets(AlarmLevel::Critical)) {
        return AlarmLevel::Critical;
    }
    if (meets(AlarmLevel::Warning)) {
        return AlarmLevel::Warning;
    }
    return AlarmLevel::None;
}

void AlarmMonitor::Observe(AlarmQuantity quantity, double value, bool beyond, qint64 timeMs) {
    Track& track = TrackOf(quantity);
    // A NaN or infinite reading leaves desired, heldSince and lastValue as they were. Settle and
    // OnTime then skip this track until a finite reading returns.
    if (!std::isfinite(value)) {
        track.lastWasNumber = false;
        return;
    }
    track.lastWasNumber = true;
    track.lastValue = value;
    track.desired = Desired(quantity, track, value, beyond);
    // A Critical condition also keeps the Warning clock running, since desired is then at least
    // Warning. Each clock returns to -1 as soon as its condition lapses.
    for (const AlarmLevel level : {AlarmLevel::Warning, AlarmLevel::Critical}) {
        qint64& since = track.heldSince[Index(level)];
        if (track.desired >= level) {
            // (A clock set back restarts the delay rather than stretching it.)
            if (since < 0 || since > timeMs) {
                since = timeMs;
            }
        } else {
            since = -1;
        }
    }
    Settle(quantity, value, timeMs);
}

void AlarmMonitor::ObserveStatus(AlarmQuantity quantity, bool holds, qint64 timeMs) {
    Track& track = TrackOf(quantity);
    track.statusHolds = holds;
    track.lastWasNumber = true;
    // Status alarms rise only to Critical, and only its clock is used.
    track.desired =
        holds && m_settings.Limit(quantity).enabled ? AlarmLevel::Critical : AlarmLevel::None;
    qint64& since = track.heldSince[Index(AlarmLevel::Critical)];
    if (track.desired == AlarmLevel::Critical) {
        if (since < 0 || since > timeMs) {
            since = timeMs;
        }
    } else {
        since = -1;
    }
    Settle(quantity, std::nan(""), timeMs);
}

void AlarmMonitor::Settle(AlarmQuantity quantity, double value, qint64 timeMs) {
    Track& track = TrackOf(quantity);
    // Nothing moves on a track whose last input was not a finite number, not even a clearing.
    if (!track.lastWasNumber) {
        return;
    }
    AlarmStatus& status = track.status;
    const bool active = IsActive(status.state);
    const AlarmLevel standing = active ? status.level : AlarmLevel::None;

    // A fall takes effect at once, with no delay; the hysteresis was already applied in Desired.
    if (track.desired < standing) {
        if (track.desired == AlarmLevel::None) {
            // An alarm nobody acknowledged stays visible as cleared until AcknowledgeAll; an
            // acknowledged one goes straight to Normal. Level, limit and value are kept for
            // display.
            status.state = status.state == AlarmState::ActiveUnacknowledged
                               ? AlarmState::ClearedUnacknowledged
                               : AlarmState::Normal;
            status.clearedMs = timeMs;
        } else {
            // Down a level: still the same alarm, acknowledged or not as it was.
            status.level = track.desired;
            status.limit = LevelValue(quantity, track.desired);
        }
        Emit(status, value, timeMs);
        return;
    }

    // Settings are checked when read or edited; a value past those checks still rounds safely.
    const double delay = m_settings.Limit(quantity).delaySeconds;
    // Example: 2 s gives 2000 ms. A negative delay clamps to 0, and NaN or infinity means no
    // delay.
    const qint64 delayMs =
        std::isfinite(delay)
            ? std::llround(std::clamp(delay, 0.0, AlarmLimit::kMaxDelaySeconds) * 1000)
            : 0;
    AlarmLevel ready = AlarmLevel::None;
    // The highest level whose delay has run wins. Example: with a delay of 2000 ms, Warning held
    // since 1000 and Critical since 2500, at 3200 Critical has 700 ms and Warning 2200 ms, so
    // Warning rises. Critical follows at 4500.
    for (const AlarmLevel level : {AlarmLevel::Critical, AlarmLevel::Warning}) {
        const qint64 since = track.heldSince[Index(level)];
        if (track.desired >= level && since >= 0 && timeMs - since >= delayMs) {
            ready = level;
            break;
        }
    }
    // Only a rise above the standing level changes the status. A rise from an acknowledged Warning
    // to Critical becomes unacknowledged again and restarts sinceMs. An unchanged level updates
    // nothing, not even status.value.
    if (ready > standing) {
        status.quantity = quantity;
        status.level = ready;
        status.state = AlarmState::ActiveUnacknowledged;
        status.value = value;
        status.limit = LevelValue(quantity, ready);
        status.sinceMs = timeMs;
        status.clearedMs = 0;
        Emit(status, value, timeMs);
    }
}

void AlarmMonitor::Emit(const AlarmStatus& status, double value, qint64 timeMs) {
    AlarmTransition t;
    t.timeMs = timeMs;
    t.quantity = status.quantity;
    t.level = status.level;
    t.state = status.state;
    t.value = value;
    t.limit = status.limit;
    emit transition(t);
}

void AlarmMonitor::AcknowledgeAll(qint64 timeMs) {
    for (Track& track : m_tracks) {
        AlarmStatus& status = track.status;
        if (status.state == AlarmState::ActiveUnacknowledged) {
            status.state = AlarmState::ActiveAcknowledged;
        } else if (status.state == AlarmState::ClearedUnacknowledged) {
            status.state = AlarmState::Normal;
        } else {
            continue;
        }
        // The transition carries the latest reading when there is one, otherwise the value stored
        // when the alarm rose.
        Emit(status, std::isfinite(track.lastValue) ? track.lastValue : status.value, timeMs);
    }
    // Emitted even when nothing was left to acknowledge.
    emit alarmsChanged();
}

void AlarmMonitor::Reset() {
    for (const AlarmQuantity q : kAlarmQuantities) {
        // A fresh Track has no standing alarm and no running delay. The settings, sensor code and
        // feeder stay as they were set.
        Track fresh;
        fresh.status.quantity = q;
        TrackOf(q) = fresh;
    }
    emit alarmsChanged();
}

AlarmStatus AlarmMonitor::Status(AlarmQuantity quantity) const {
    return TrackOf(quantity).status;
}

std::optional<AlarmStatus> AlarmMonitor::Highest() const {
    std::optional<AlarmStatus> best;
    for (const Track& track : m_tracks) {
        // Normal alarms never show. The strict comparison keeps the earliest track among equal
        // ranks.
        if (track.status.state != AlarmState::Normal &&
            (!best || Rank(track.status) > Rank(*best))) {
            best = track.status;
        }
    }
    return best;
}

bool AlarmMonitor::CriticalUnacknowledged() const {
    for (const Track& track : m_tracks) {
        // Acknowledged critical alarms and cleared ones do not count.
        if (track.status.state == AlarmState::ActiveUnacknowledged &&
            track.status.level == AlarmLevel::Critical) {
            return true;
        }
    }
    return false;
}
