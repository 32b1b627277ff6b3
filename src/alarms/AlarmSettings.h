// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "analysis/LicensedBand.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One limit. Levels are in the quantity's unit (VSWR, W); for a high limit the alarm rises at or
// above a level, for a low limit at or below it. Limits raised by the meter's status use only
// `enabled` and `delaySeconds` and are always critical.
struct AlarmLimit {
    static constexpr double kMaxDelaySeconds = 86400;
    // 1 MW: far beyond what any sensor of the meter reads.
    static constexpr double kMaxPowerW = 1e6;

    bool enabled = false;
    double warning = 0;
    double critical = 0;
    double delaySeconds = 2;       // the condition must hold this long before the alarm rises
    double hysteresisPercent = 5;  // clears only this far (in % of the level) back inside

    bool operator==(const AlarmLimit&) const = default;
};

// The alarm settings of the program, kept between runs in alarms.ini.
class AlarmSettings {
    Q_DECLARE_TR_FUNCTIONS(AlarmSettings)

public:
    AlarmSettings();  // the defaults

    static AlarmLimit DefaultLimit(AlarmQuantity quantity);

    const AlarmLimit& Limit(AlarmQuantity quantity) const;
    void SetLimit(AlarmQuantity quantity, const AlarmLimit& limit);
    bool SoundOn() const { return m_soundOn; }
    void SetSoundOn(bool on) { m_soundOn = on; }
    // The VSWR limit judges the antenna's VSWR (through the feeder loss in force) rather than the
    // meter's; kept as "at" in the VSWR section, absent in files written before (the meter's).
    bool VswrAtAntenna() const { return m_vswrAtAntenna; }
    void SetVswrAtAntenna(bool atAntenna) { m_vswrAtAntenna = atAntenna; }
    // The station's feeder between the meter and the antenna, in dB (0: none), for the antenna's
    // match live and the VSWR limit at the antenna; checked by the caller (AntennaMatch).
    double FeederLossDb() const { return m_feederLossDb; }
    void SetFeederLossDb(double lossDb) { m_feederLossDb = lossDb; }
    // Run on every alarm change; empty runs nothing.
    const QString& Command() const { return m_command; }
    void SetCommand(const QString& command) { m_command = command; }
    // The station's licensed forward power and its band, kept beside the limits on forward power;
    // none until a station sets one.
    const std::optional<LicensedBand>& Band() const { return m_band; }
    void SetBand(const std::optional<LicensedBand>& band) { m_band = band; }

    // Empty when the limit makes sense; otherwise a message that names the limit, the field and
    // why it is refused. Levels are finite; VSWR levels are above 1 and the hysteresis lets a
    // VSWR alarm clear above 1; power levels are above 0 W and at most kMaxPowerW; the critical
    // level lies beyond the warning level (above it for a high limit, below for a low one); the
    // hysteresis is from 0 to below 100 %; the delay from 0 to a day.
    static QString Validate(AlarmQuantity quantity, const AlarmLimit& limit);
    // The first refusal over all limits, or empty.
    QString Validate() const;

    // Reads `path`. A missing file gives the defaults quietly. An unreadable, oversized or
    // malformed one gives the defaults, and a limit whose values Validate refuses gets its
    // defaults: each such problem is one message in *problems (when given, for the user) and in
    // the debug category. A licensed band LicensedBand refuses is left unset, and a feeder loss
    // AntennaMatch refuses is 0 dB, each with a message.
    static AlarmSettings Load(const QString& path, QStringList* problems = nullptr);
    // Writes `path`, creating its folder. On failure returns false with the reason.
    bool Save(const QString& path, QString* reason = nullptr) const;
    // $XDG_CONFIG_HOME/vovaze/alarms.ini.
    static QString DefaultFile();

    bool operator==(const AlarmSettings&) const = default;

private:
    std::array<AlarmLimit, kAlarmQuantityCount> m_limits;
    bool m_soundOn = true;
    bool m_vswrAtAntenna = false;
    double m_feederLossDb = 0.0;
    QString m_command;
    std::optional<LicensedBand> m_band;
};
