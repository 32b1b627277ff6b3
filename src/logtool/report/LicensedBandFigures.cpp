// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/LicensedBandFigures.h"

#include "analysis/TimeText.h"
#include "logtool/report/ReportNumber.h"

#include <QJsonArray>

void LicensedBandFigures::Take(std::span<const FigureStep> steps) {
    // Without a band nothing is added, so every total stays 0.
    if (!m_band) {
        return;
    }
    for (const FigureStep& step : steps) {
        switch (step.kind) {
            case FigureStep::Kind::Held:
                // Held time goes to the side its forward power falls on, as BandTracker::SideOf
                // decides. Unknown steps add to the unknown time, and Reading steps carry no time.
                m_figures.AddTime(
                    BandTracker::SideOf(
                        static_cast<double>(step.values[quantity::Index(Quantity::FwdW)]), *m_band),
                    step.to - step.from);
                break;
            case FigureStep::Kind::Unknown:
                m_figures.unknownMs += step.to - step.from;
                break;
            case FigureStep::Kind::Reading:
                break;
        }
    }
}

void LicensedBandFigures::Excursion(const BandExcursion& excursion) {
    // The period's figures use the same limit, so the period also lists at most kListedPerDay
    // excursions.
    m_figures.Count(excursion, kListedPerDay);
}

QString LicensedBandFigures::Time(qint64 t) const {
    // Without a clock the time is written as its millisecond number, not as ISO text.
    return m_clock != nullptr ? TimeText::Iso(t, *m_clock) : QString::number(t);
}

void LicensedBandFigures::AddJson(QJsonObject& object) const {
    // Without a band the key is written as null rather than left out, so "licensed_band" is always
    // present.
    if (!m_band) {
        object.insert(QStringLiteral("licensed_band"), QJsonValue());
        return;
    }
    // Each excursion gives its whole duration and its extreme at the precision of a recorded
    // value, and shows whether it was cut by the range's start, a gap or the range's end.
    const auto excursion = [this](const BandExcursion& e) {
        return QJsonObject{
            {QStringLiteral("side"), e.above ? QStringLiteral("above") : QStringLiteral("below")},
            {QStringLiteral("start"), Time(e.start)},
            {QStringLiteral("end"), Time(e.end)},
            {QStringLiteral("duration_s"), report_number::SecondsJson(e.DurationMs())},
            {QStringLiteral("extreme_W"), report_number::ValueJson(static_cast<float>(e.extreme))},
            {QStringLiteral("starts_before_range"), e.startsBeforeRange},
            {QStringLiteral("ends_at_gap"), e.endsAtGap},
            {QStringLiteral("ends_after_range"), e.endsAfterRange}};
    };
    QJsonArray listed;
    for (const BandExcursion& e : m_figures.listed) {
        listed.append(excursion(e));
    }
    // The excursion count is written as a double, as JSON numbers are. "longest" is null when no
    // excursion began here.
    object.insert(
        QStringLiteral("licensed_band"),
        QJsonObject{{QStringLiteral("below_s"), report_number::SecondsJson(m_figures.belowMs)},
                    {QStringLiteral("inside_s"), report_number::SecondsJson(m_figures.insideMs)},
                    {QStringLiteral("above_s"), report_number::SecondsJson(m_figures.aboveMs)},
                    {QStringLiteral("unknown_s"), report_number::SecondsJson(m_figures.unknownMs)},
                    {QStringLiteral("excursions"), static_cast<double>(m_figures.excursions)},
                    {QStringLiteral("longest"),
                     m_figures.longest ? QJsonValue(excursion(*m_figures.longest)) : QJsonValue()},
                    {QStringLiteral("listed"), listed}});
}

void LicensedBandFigures::AddCsv(QStringList& names, QStringList& cells) const {
    // Without a band there are no names and no cells, so the two lists stay the same length.
    if (!m_band) {
        return;
    }
    names << QStringLiteral("band_below_s") << QStringLiteral("band_inside_s")
          << QStringLiteral("band_above_s") << QStringLiteral("band_unknown_s")
          << QStringLiteral("band_excursions") << QStringLiteral("band_longest_s")
          << QStringLiteral("band_longest_side") << QStringLiteral("band_longest_start")
          << QStringLiteral("band_longest_extreme_W");
    // The nine cells follow the nine names in order. When there is no longest excursion, its four
    // cells are empty strings, the empty cell DayFigure asks for a missing value.
    const std::optional<BandExcursion>& longest = m_figures.longest;
    cells << report_number::Seconds(m_figures.belowMs) << report_number::Seconds(m_figures.insideMs)
          << report_number::Seconds(m_figures.aboveMs)
          << report_number::Seconds(m_figures.unknownMs) << QString::number(m_figures.excursions)
          << (longest ? report_number::Seconds(longest->DurationMs()) : QString())
          << (longest ? (longest->above ? QStringLiteral("above") : QStringLiteral("below"))
                      : QString())
          << (longest ? Time(longest->start) : QString())
          << (longest ? report_number::Value(static_cast<float>(longest->extreme)) : QString());
}
