// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/AlarmSettingsForm.h"

#include "alarms/AlarmText.h"
#include "link/AntennaMatch.h"

#include <QLocale>

#include <optional>
#include <variant>

namespace {

QString Number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

// When no band is set, the power text is empty, which means none, while the edges show the default
// band. Typing only a power then uses those default edges.
AlarmSettingsForm::AlarmSettingsForm(const AlarmSettings& settings)
    : m_vswrAtAntenna(settings.VswrAtAntenna()),
      m_feederLoss(Number(settings.FeederLossDb())),
      m_soundOn(settings.SoundOn()),
      m_command(settings.Command()),
      m_licensedPower(settings.Band() ? Number(settings.Band()->LicensedW()) : QString()),
      m_bandEdges(settings.Band() ? settings.Band()->BandText() : LicensedBand::DefaultBandText()) {
    for (const AlarmQuantity q : kAlarmQuantities) {
        const AlarmLimit& limit = settings.Limit(q);
        Row& row = m_rows[static_cast<std::size_t>(q)];
        row.enabled = limit.enabled;
        row.delay = Number(limit.delaySeconds);
        // For status alarms the level texts stay empty and are never read.
        if (!IsStatusAlarm(q)) {
            row.warning = Number(limit.warning);
            row.critical = Number(limit.critical);
            row.hysteresis = Number(limit.hysteresisPercent);
        }
    }
}

const AlarmSettingsForm::Row& AlarmSettingsForm::RowOf(AlarmQuantity quantity) const {
    return m_rows[static_cast<std::size_t>(quantity)];
}

void AlarmSettingsForm::SetRow(AlarmQuantity quantity, const Row& row) {
    m_rows[static_cast<std::size_t>(quantity)] = row;
}

// Works on a copy and writes *settings only at the end, so every early return leaves the caller's
// settings unchanged.
QString AlarmSettingsForm::Read(AlarmSettings* settings) const {
    AlarmSettings read = *settings;
    for (const AlarmQuantity q : kAlarmQuantities) {
        const Row& row = RowOf(q);
        // Starts from the stored limit, so any members the form does not show keep their values.
        AlarmLimit limit = read.Limit(q);
        limit.enabled = row.enabled;
        const bool levels = !IsStatusAlarm(q);
        // text refers to the row, which outlives the loop body. For status alarms the unused
        // fields are skipped, so their empty texts are never refused.
        const struct {
            bool used;
            const QString& text;
            double* value;
            QString name;
        } fields[] = {{levels, row.warning, &limit.warning, tr("warning level")},
                      {levels, row.critical, &limit.critical, tr("critical level")},
                      {true, row.delay, &limit.delaySeconds, tr("delay")},
                      {levels, row.hysteresis, &limit.hysteresisPercent, tr("hysteresis")}};
        for (const auto& f : fields) {
            if (!f.used) {
                continue;
            }
            bool ok = false;
            // Written with a decimal point in every language, as in the settings file.
            const double value = f.text.trimmed().toDouble(&ok);
            if (!ok) {
                return tr("%1, %2: \"%3\" is not a number (write it like 1.5)")
                    .arg(AlarmText::LimitName(q), f.name, f.text);
            }
            *f.value = value;
        }
        // The one rule for limits, shared with the settings file.
        const QString refusal = AlarmSettings::Validate(q, limit);
        // Validate runs only after all the fields of this limit have parsed; the first quantity
        // that fails ends Read.
        if (!refusal.isEmpty()) {
            return refusal;
        }
        read.SetLimit(q, limit);
    }
    read.SetVswrAtAntenna(m_vswrAtAntenna);
    // The feeder loss is checked after all the limits, so a bad limit is reported before a bad
    // loss.
    QString lossProblem;
    const std::optional<double> loss =
        AntennaMatch::Parse(m_feederLoss, tr("Feeder loss"), &lossProblem);
    if (!loss) {
        return lossProblem;
    }
    read.SetFeederLossDb(*loss);
    // Cleared first, so an empty power removes any band that was stored before.
    read.SetBand(std::nullopt);
    // A power made only of spaces counts as empty, and then the band edges are not checked.
    if (!m_licensedPower.trimmed().isEmpty()) {
        // The one rule for a band, shared with the settings file and the command line.
        const auto band = LicensedBand::Parse(m_licensedPower, m_bandEdges);
        if (const auto* problem = std::get_if<LicensedBand::Problem>(&band)) {
            return problem->text;
        }
        read.SetBand(std::get<LicensedBand>(band));
    }
    read.SetSoundOn(m_soundOn);
    // The command is stored trimmed.
    read.SetCommand(m_command.trimmed());
    *settings = read;
    return {};
}
