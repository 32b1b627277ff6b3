// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/BandFiguresText.h"

#include "analysis/TimeText.h"

#include <variant>

// Note is filled on every path, while Band is kept only when LicensedBand::Make accepts the
// settings' band against the forward floor that the recording's meter configs give.
BandFiguresText::BandFiguresText(const std::optional<LicensedBand>& band,
                                 const std::vector<MeterConfig>& configs) {
    // Without a band from the settings, m_band stays empty, so both Rows overloads called through
    // this object give no rows.
    if (!band) {
        m_note = tr("No licensed power is set (Settings, Alarms).");
        return;
    }
    // The settings know no sensor; the recording does.
    const auto checked = LicensedBand::Make(band->LicensedW(), band->LowPct(), band->HighPct(),
                                            LicensedBand::ForwardFloorW(configs));
    // Make returns either a LicensedBand or a Problem; on a problem its text becomes the note and
    // the band stays unset.
    if (const auto* problem = std::get_if<LicensedBand::Problem>(&checked)) {
        m_note = problem->text;
        return;
    }
    m_band = std::get<LicensedBand>(checked);
    m_note = m_band->Text();
}

std::vector<std::pair<QString, QString>> BandFiguresText::Rows(const RecordingSeries& series,
                                                               qint64 from, qint64 to) const {
    if (!m_band) {
        return {};
    }
    // The scan runs here, on the caller's thread, with no stop flag; only the window's worker
    // scans in the background.
    return Rows(BandExcursions::Scan(series, *m_band, from, to, 0), series.Clock());
}

std::vector<std::pair<QString, QString>> BandFiguresText::Rows(const BandFigures& f,
                                                               const RecordingClock& clock) {
    // These five rows are always present and always in this order, even when every figure is zero.
    std::vector<std::pair<QString, QString>> rows{
        {tr("Below the band"), TimeText::Duration(f.belowMs)},
        {tr("Inside the band"), TimeText::Duration(f.insideMs)},
        {tr("Above the band"), TimeText::Duration(f.aboveMs)},
        {tr("Unknown (gaps, meter lost)"), TimeText::Duration(f.unknownMs)},
        {tr("Excursions"), QString::number(f.excursions)},
    };
    // The longest-excursion row is added only when the figures hold one; its value joins the
    // duration, "above" or "below", and the start time as ISO text read through the recording's
    // clock.
    if (f.longest) {
        rows.emplace_back(tr("Longest excursion"),
                          tr("%1 %2 from %3")
                              .arg(TimeText::Duration(f.longest->DurationMs()),
                                   f.longest->above ? tr("above") : tr("below"),
                                   TimeText::Iso(f.longest->start, clock)));
    }
    return rows;
}
