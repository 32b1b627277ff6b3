// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingSeries.h"
#include "link/MeterConfig.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

// What the analysis window's "Licensed band" box says, without widgets: the band of the settings
// checked against the floor of the recording's sensors, and its figures between the markers.
// Figures are asked for A-B only: they count excursions, so they scan the readings, which a
// marker move may afford (on a worker, BandFiguresWorker) but every step of a pan need not.
class BandFiguresText {
    Q_DECLARE_TR_FUNCTIONS(BandFiguresText)

public:
    BandFiguresText(const std::optional<LicensedBand>& band,
                    const std::vector<MeterConfig>& configs);

    // The band drawn and judged by: none when none is set or the recording's sensor cannot
    // measure it (Note says why).
    const std::optional<LicensedBand>& Band() const { return m_band; }
    const QString& Note() const { return m_note; }

    // (label, value) rows for the readings of [from, to]; none without a band.
    std::vector<std::pair<QString, QString>> Rows(const RecordingSeries& series, qint64 from,
                                                  qint64 to) const;
    // The rows of figures found already (BandExcursions::Scan without a list).
    static std::vector<std::pair<QString, QString>> Rows(const BandFigures& figures,
                                                         const RecordingClock& clock);

private:
    std::optional<LicensedBand> m_band;
    QString m_note;
};
