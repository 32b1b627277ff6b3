// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/ReportWriter.h"

#include "analysis/TimeText.h"
#include "logtool/report/PeriodReport.h"
#include "logtool/report/ReportNumber.h"
#include "recording/LogLine.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Turns a date packed as yyyymmdd into "yyyy-mm-dd": dividing by 10000 gives the year, by 100 then
// modulo 100 the month, and modulo 100 the day, each padded with zeros to 4, 2 and 2 digits.
QString DayText(std::int32_t date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date / 10000, 4, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

// Column name for the seconds an alarm quantity spent in one state, in the form "alarm_<quantity
// key>_<state key>_s"; Row emits one per quantity and state.
QString AlarmColumn(AlarmQuantity alarm, AlarmState state) {
    return QStringLiteral("alarm_%1_%2_s").arg(AlarmQuantityKey(alarm), AlarmStateKey(state));
}

// The day's part of the report's range.
std::pair<qint64, qint64> Span(const PeriodReport& report, const DayAccumulator& day) {
    // Starts from the day's own bounds and narrows them to the report's From and To where those
    // are set; e.g. a day of 0 to 86400000 ms in a report starting at 3600000 gives 3600000 to
    // 86400000.
    qint64 from = day.Start();
    qint64 to = day.End();
    if (const std::optional<qint64> f = report.From()) {
        from = std::max(from, *f);
    }
    if (const std::optional<qint64> t = report.To()) {
        to = std::min(to, *t);
    }
    return {from, to};
}

// An absent bound becomes an empty string, so its CSV cell stays blank; the JSON side uses IsoJson
// and writes null instead.
QString Iso(const PeriodReport& report, const std::optional<qint64>& t) {
    return t ? TimeText::Iso(*t, report.Clock()) : QString();
}

// Appends a column name and its cell in step, so `names` and `cells` grow by the same count. Csv
// takes the header only from the period's call and throws away each day's names, so every day's
// figures must add the same columns in the same order as the period's, or day cells drift under
// the wrong header.
void Row(const DayAccumulator& day, QStringList& names, QStringList& cells) {
    names << QStringLiteral("readings") << QStringLiteral("covered_s") << QStringLiteral("gap_s")
          << QStringLiteral("gaps") << QStringLiteral("meter_lost_s")
          << QStringLiteral("no_sensor_s") << QStringLiteral("config_changes");
    cells << QString::number(day.Readings()) << report_number::Seconds(day.CoveredMs())
          << report_number::Seconds(day.GapMs()) << QString::number(day.Gaps())
          << report_number::Seconds(day.MeterLostMs()) << report_number::Seconds(day.NoSensorMs())
          << QString::number(day.ConfigChanges());
    // Each figure adds its own columns; one that adds a name without a cell, or the reverse,
    // shifts every later column.
    for (const auto& figure : day.Figures()) {
        figure->AddCsv(names, cells);
    }
    // Alarm columns come last, quantity by quantity and, within each quantity, in the state order
    // StateAt gives for 0 to kAlarmStates - 1.
    for (const AlarmQuantity alarm : kAlarmQuantities) {
        for (int s = 0; s < DayAccumulator::kAlarmStates; ++s) {
            const AlarmState state = DayAccumulator::StateAt(s);
            names << AlarmColumn(alarm, state);
            cells << report_number::Seconds(day.AlarmMs(alarm, state));
        }
    }
}

// Quotes a field only when it holds a comma, a double quote, LF or CR, and doubles any quote
// inside; e.g. a,b becomes "a,b" and a"b becomes "a""b", while plain text passes unchanged.
QString CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Joins the escaped fields with commas, encodes as UTF-8 and ends the line with a bare LF.
QByteArray CsvLine(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) {
        out << CsvField(f);
    }
    return out.join(u',').toUtf8() + "\n";
}

// Carries the same figures as Row, as JSON numbers and seconds, with the alarm times nested as an
// "alarms" object keyed by quantity, each holding "<state>_s" keys.
QJsonObject DayJson(const DayAccumulator& day) {
    QJsonObject object{
        {QStringLiteral("readings"), static_cast<double>(day.Readings())},
        {QStringLiteral("covered_s"), report_number::SecondsJson(day.CoveredMs())},
        {QStringLiteral("gap_s"), report_number::SecondsJson(day.GapMs())},
        {QStringLiteral("gaps"), static_cast<double>(day.Gaps())},
        {QStringLiteral("meter_lost_s"), report_number::SecondsJson(day.MeterLostMs())},
        {QStringLiteral("no_sensor_s"), report_number::SecondsJson(day.NoSensorMs())},
        {QStringLiteral("config_changes"), static_cast<double>(day.ConfigChanges())}};
    for (const auto& figure : day.Figures()) {
        figure->AddJson(object);
    }
    QJsonObject alarms;
    for (const AlarmQuantity alarm : kAlarmQuantities) {
        QJsonObject states;
        for (int s = 0; s < DayAccumulator::kAlarmStates; ++s) {
            const AlarmState state = DayAccumulator::StateAt(s);
            states.insert(AlarmStateKey(state) + QStringLiteral("_s"),
                          report_number::SecondsJson(day.AlarmMs(alarm, state)));
        }
        alarms.insert(AlarmQuantityKey(alarm), states);
    }
    object.insert(QStringLiteral("alarms"), alarms);
    return object;
}

// Like Iso, but an absent bound becomes JSON null rather than an empty string.
QJsonValue IsoJson(const PeriodReport& report, const std::optional<qint64>& t) {
    return t ? QJsonValue(TimeText::Iso(*t, report.Clock())) : QJsonValue(QJsonValue::Null);
}

}  // namespace

// Builds the whole text in memory and writes it once. The period row is filled first because its
// names become the header, yet it is written after the day rows; then a blank line separates the
// problems table.
bool ReportWriter::Csv(const PeriodReport& report, QIODevice& out) {
    QByteArray text;
    QStringList names{QStringLiteral("day"), QStringLiteral("from"), QStringLiteral("to")};
    QStringList periodCells{QStringLiteral("period"), Iso(report, report.From()),
                            Iso(report, report.To())};
    Row(report.Period(), names, periodCells);
    text += CsvLine(names);
    // Days come in the order report.Days() yields them, each with its span clipped to the report's
    // range.
    for (const auto& [date, day] : report.Days()) {
        const auto [from, to] = Span(report, day);
        QStringList dayNames;
        QStringList cells{DayText(date), TimeText::Iso(from, report.Clock()),
                          TimeText::Iso(to, report.Clock())};
        // dayNames is only there to satisfy Row; the header already came from the period.
        Row(day, dayNames, cells);
        text += CsvLine(cells);
    }
    text += CsvLine(periodCells);
    text += "\n";
    text += CsvLine({QStringLiteral("file"), QStringLiteral("line"), QStringLiteral("problem")});
    for (const PeriodReport::Problem& p : report.Problems()) {
        text += CsvLine({p.file, QString::number(p.line), p.text});
    }
    // A short write or a failed one, which returns -1, both differ from the size and give false.
    return out.write(text) == text.size();
}

// Assembles one object with the recordings, days, configurations, problems, licensed band and
// feeder-loss range, then writes it as indented JSON in one write.
bool ReportWriter::Json(const PeriodReport& report, QIODevice& out) {
    QJsonArray recordings;
    for (const PeriodReport::Recording& r : report.Recordings()) {
        // A recording with no samples gets null for "first" and "last", since its times carry
        // nothing.
        recordings.append(QJsonObject{
            {QStringLiteral("file"), r.path},
            {QStringLiteral("first"),
             r.samples > 0 ? QJsonValue(TimeText::Iso(r.first, report.Clock())) : QJsonValue()},
            {QStringLiteral("last"),
             r.samples > 0 ? QJsonValue(TimeText::Iso(r.last, report.Clock())) : QJsonValue()},
            {QStringLiteral("readings"), static_cast<double>(r.readings)}});
    }
    QJsonArray days;
    for (const auto& [date, day] : report.Days()) {
        const auto [from, to] = Span(report, day);
        QJsonObject object = DayJson(day);
        object.insert(QStringLiteral("day"), DayText(date));
        object.insert(QStringLiteral("from"), TimeText::Iso(from, report.Clock()));
        object.insert(QStringLiteral("to"), TimeText::Iso(to, report.Clock()));
        days.append(object);
    }
    QJsonArray configurations;
    for (const PeriodReport::Configuration& c : report.Configurations()) {
        // The sensor is named by the status word for the feature bits, read as Latin-1.
        const std::string_view sensor = LogLine::StatusWord(c.config.features);
        // Copied out: the record is packed, and a reference to its fields would be misaligned.
        const std::int32_t measurement = c.config.measType;
        const std::int32_t setup = c.config.setupNum;
        configurations.append(QJsonObject{
            {QStringLiteral("time"), TimeText::Iso(c.timeMs, report.Clock())},
            {QStringLiteral("change"), c.change},
            {QStringLiteral("sensor"),
             QString::fromLatin1(sensor.data(), static_cast<qsizetype>(sensor.size()))},
            {QStringLiteral("measurement"), measurement},
            {QStringLiteral("offset_dB"), report_number::ValueJson(c.config.offset)},
            {QStringLiteral("fwd_full_scale_W"), report_number::ValueJson(c.config.fwdFullScale)},
            {QStringLiteral("setup"), setup}});
    }
    QJsonArray problems;
    for (const PeriodReport::Problem& p : report.Problems()) {
        problems.append(QJsonObject{{QStringLiteral("file"), p.file},
                                    {QStringLiteral("line"), static_cast<double>(p.line)},
                                    {QStringLiteral("problem"), p.text}});
    }
    // Lowest and highest feeder loss are null when the timeline has none.
    const FeederLossTimeline& feeder = report.FeederLosses();
    const std::optional<double> lowest = feeder.LowestDb();
    const std::optional<double> highest = feeder.HighestDb();
    const std::optional<LicensedBand>& band = report.Band();
    // The percentile and weighting entries are fixed labels telling a reader how the figures were
    // computed; "licensed_band" is null when no band is set.
    const QJsonObject root{
        {QStringLiteral("from"), IsoJson(report, report.From())},
        {QStringLiteral("to"), IsoJson(report, report.To())},
        {QStringLiteral("gap_s"), report_number::SecondsJson(report.GapMs())},
        {QStringLiteral("percentile_method"), QStringLiteral("nearest_rank")},
        {QStringLiteral("percentiles_weighted_by"), QStringLiteral("time")},
        {QStringLiteral("mean_weighted_by"), QStringLiteral("count")},
        {QStringLiteral("licensed_band"),
         band ? QJsonValue(QJsonObject{{QStringLiteral("licensed_W"), band->LicensedW()},
                                       {QStringLiteral("low_pct"), band->LowPct()},
                                       {QStringLiteral("high_pct"), band->HighPct()},
                                       {QStringLiteral("low_W"), band->LowW()},
                                       {QStringLiteral("high_W"), band->HighW()}})
              : QJsonValue()},
        {QStringLiteral("feeder_loss"),
         QJsonObject{
             {QStringLiteral("given"), feeder.Given()},
             {QStringLiteral("lowest_dB"), lowest ? QJsonValue(*lowest) : QJsonValue()},
             {QStringLiteral("highest_dB"), highest ? QJsonValue(*highest) : QJsonValue()}}},
        {QStringLiteral("recordings"), recordings},
        {QStringLiteral("period"), DayJson(report.Period())},
        {QStringLiteral("days"), days},
        {QStringLiteral("configurations"), configurations},
        {QStringLiteral("problems"), problems}};
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // True only when the device took every byte, as in Csv.
    return out.write(text) == text.size();
}
