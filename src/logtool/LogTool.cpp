// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/LogTool.h"

#include "alarms/AlarmEventsFile.h"
#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/LogCheck.h"
#include "analysis/Quantity.h"
#include "analysis/RangeDistribution.h"
#include "analysis/RangeExport.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"
#include "analysis/TimeText.h"
#include "link/AntennaMatch.h"
#include "logtool/ToolOptions.h"
#include "logtool/report/ReportCommand.h"
#include "platform/LocalClock.h"
#include "recording/CConfigLog.h"
#include "recording/CTextLog.h"
#include "recording/LogLine.h"
#include "recording/SampleList.h"
#include "session/RecordingPath.h"

#include <QCommandLineParser>
#include <QFileDevice>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#ifndef VOVAZE_VERSION
// The version --version prints when the build supplies none.
#define VOVAZE_VERSION "0"
#endif

namespace {

// Writes the text as UTF-8 and a line end; write errors are not checked here but surface in
// Delivered when the output is a file.
void Print(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
    device.write("\n");
}

// General notation with `significant` digits through to_chars, so the text does not depend on the
// locale: 1.23456789 prints as 1.23457 and 1e-7 as 1e-07; a NaN or infinity prints as a dash.
QString Number(double value, int significant = 6) {
    if (!std::isfinite(value)) {
        return QStringLiteral("-");
    }
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general, significant);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(result.ptr - text.data()));
}

QString Seconds(qint64 ms) {
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), static_cast<double>(ms) / 1000.0,
                      std::chars_format::fixed, 3);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(result.ptr - text.data())) +
           QStringLiteral(" s");
}

// "vswr=1.5,2.0": levels of one quantity.
bool ParseLevels(const QString& text, bool below, std::vector<TimedLevel>& levels) {
    // A missing '=' (index -1) or an empty key before it (index 0) fails.
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0) {
        return false;
    }
    const std::optional<Quantity> q = quantity::FromKey(text.left(equals).trimmed().toStdString());
    if (!q) {
        return false;
    }
    // Earlier levels of the same quantity and side are dropped first, so a --limit for vswr
    // replaces the default 1.5 and 2.0, a --below for vswr leaves them, and a later option for one
    // quantity and side replaces an earlier one.
    std::erase_if(levels,
                  [&](const TimedLevel& l) { return l.quantity == *q && l.below == below; });
    const QStringList values = text.mid(equals + 1).split(u',');
    for (const QString& value : values) {
        const std::string digits = value.trimmed().toStdString();
        double level = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), level);
        // from_chars must consume the whole trimmed item, so "1.5x" and a leading '+' fail, and
        // isfinite turns away "inf" and "nan"; an empty item, as in "vswr=1.5,", fails too. On
        // failure `levels` may already be partly changed, and the callers then stop.
        if (digits.empty() || result.ec != std::errc() ||
            result.ptr != digits.data() + digits.size() || !std::isfinite(level)) {
            return false;
        }
        levels.push_back({*q, level, below});
    }
    return true;
}

// The text log alone: statistics and export need no configurations.
bool LoadLog(const QString& path, SampleList& samples, QString* error) {
    // Failure to open and failure to read both report the reader's own FailureReason.
    CTextLog log;
    if (!log.Open(path, false) || !log.ReadAll(samples)) {
        *error = log.FailureReason();
        return false;
    }
    return true;
}

// Options shared by the commands; the parser and both devices are references to objects RunCommand
// owns, so a Context must not outlive that call.
struct Context {
    QCommandLineParser& parser;
    QString file;
    QIODevice& out;
    QIODevice& err;
    // Replaced by --gap when given; LogCheck and RecordingSeries both take it.
    qint64 gapMs = RecordingSeries::kDefaultGapMs;
    std::optional<double> feederLossDb;  // --feeder-loss; else the recording's events file
    // Histogram bars for stats, 1 to 1000 once --bars is checked.
    int bars = 10;
};

// Returns kFailed so a caller can report and leave in one statement, as in return Fail(...).
int Fail(QIODevice& err, const QString& text) {
    Print(err, QStringLiteral("vovaze-log: ") + text);
    return LogTool::kFailed;
}

// The local day of the first real time, as the recording writes dates; a garbled first line
// has none of its own. 0 for a recording without readings.
std::int32_t FirstDay(const RecordingSeries& series) {
    if (series.Empty()) {
        return 0;
    }
    // The first time goes through the series clock into local year, month and day, giving the date
    // number TimeText::Parse takes as the day a bare HH:MM time falls on.
    const RecordingClock::Fields first = series.Clock().FieldsOf(series.FirstTime());
    return platform::LocalDateTime{first.year, first.month, first.day}.Date();
}

// The range asked for, or the whole recording.
bool Range(Context& c, const RecordingSeries& series, qint64* from, qint64* to) {
    // Computed once for both options; without --from or --to the range runs from the series'
    // minimum to its maximum time.
    const std::int32_t firstDate = FirstDay(series);
    *from = series.MinTime();
    *to = series.MaxTime();
    // Each pair binds an option name to the bound it sets, so --from and --to share one parse and
    // one error message.
    for (const auto& [name, target] :
         {std::pair{QStringLiteral("from"), from}, std::pair{QStringLiteral("to"), to}}) {
        if (!c.parser.isSet(name)) {
            continue;
        }
        const QString text = c.parser.value(name);
        const std::optional<qint64> t = TimeText::Parse(text, firstDate, series.Clock());
        if (!t) {
            // Fail's return value is dropped because Range answers with a bool; Load turns false
            // into kFailed.
            Fail(c.err, QStringLiteral("--%1: cannot read the time \"%2\" (ISO 8601 or HH:MM[:SS])")
                            .arg(name, text));
            return false;
        }
        *target = *t;
    }
    // Equal bounds pass, giving a range of one instant.
    if (*from > *to) {
        Fail(c.err, QStringLiteral("--from is after --to"));
        return false;
    }
    return true;
}

// The file's readings and the range the command line asks for in them.
struct LoadedRange {
    SampleList samples;
    std::optional<RecordingSeries> series;  // reads `samples` in place
    // Bounds filled by Range, in the series' own time.
    qint64 from = 0;
    qint64 to = 0;
};

// Loads the log, builds the series, applies feeder losses and fixes the range, in that order; each
// failure has printed its message before kFailed comes back.
int Load(Context& c, LoadedRange& loaded) {
    QString error;
    // Samples must be filled before the series is built over them, since the series reads them
    // where they lie; that is why the series is optional and emplaced only after loading.
    if (!LoadLog(c.file, loaded.samples, &error)) {
        return Fail(c.err, c.file + QStringLiteral(": ") + error);
    }
    loaded.series.emplace(loaded.samples, RecordingClock(), c.gapMs);
    // The loss given wins over the one the recording noted, for a feeder measured since.
    if (c.feederLossDb) {
        // A given loss becomes one change at the recording's first time, so it holds for the whole
        // of it.
        loaded.series->SetFeederLosses({{loaded.series->MinTime(), *c.feederLossDb}});
    } else {
        std::vector<AlarmTransition> transitions;
        std::vector<FeederLossChange> losses;
        // The events file is found from the chosen log's base path; if it cannot be read, no
        // losses are set from here.
        if (AlarmEventsFile::Read(recording_path::BaseOfChosen(c.file), &transitions, &losses)) {
            loaded.series->SetFeederLosses(std::move(losses));
        }
    }
    // Range prints its own message, so only the code is passed on.
    return Range(c, *loaded.series, &loaded.from, &loaded.to) ? LogTool::kDone : LogTool::kFailed;
}

// --licensed-power and --band, checked against the floor of the sensors the .dat names; none
// when no licensed power is given.
int BandOptions(Context& c, std::optional<LicensedBand>* band) {
    CConfigLog dat;
    std::vector<MeterConfig> configs;
    // The .dat is opened only when a licensed power is asked for; otherwise, or when it cannot be
    // opened, `configs` stays empty and tool_options::Band gets no configurations.
    if (c.parser.isSet(QStringLiteral("licensed-power")) &&
        dat.Open(recording_path::DatOfChosen(c.file), false)) {
        dat.ReadAll(configs);  // a short .dat still names the sensors it holds
    }
    QString error;
    return tool_options::Band(c.parser, configs, band, &error) ? LogTool::kDone
                                                               : Fail(c.err, error);
}

// The word both the text and the JSON use for an excursion's side.
QString Side(const BandExcursion& e) {
    return e.above ? QStringLiteral("above") : QStringLiteral("below");
}

// The band's times over the range, its excursions counted and the longest named.
void PrintBandFigures(Context& c, const RecordingSeries& series, const LicensedBand& band,
                      const BandFigures& f) {
    // Each time is printed in seconds with three decimals; the longest excursion line appears only
    // when there was one.
    Print(c.out, QStringLiteral("Licensed band: %1").arg(band.Text()));
    Print(c.out, QStringLiteral("time below the band: %1").arg(Seconds(f.belowMs)));
    Print(c.out, QStringLiteral("time inside the band: %1").arg(Seconds(f.insideMs)));
    Print(c.out, QStringLiteral("time above the band: %1").arg(Seconds(f.aboveMs)));
    Print(c.out, QStringLiteral("time unknown (gaps, meter lost): %1").arg(Seconds(f.unknownMs)));
    Print(c.out, QStringLiteral("excursions: %1").arg(f.excursions));
    if (f.longest) {
        Print(c.out, QStringLiteral("longest excursion: %1 %2 from %3 to %4")
                         .arg(Seconds(f.longest->DurationMs()), Side(*f.longest),
                              TimeText::Iso(f.longest->start, series.Clock()),
                              TimeText::Iso(f.longest->end, series.Clock())));
    }
}

// The band figures as the JSON of `stats --json` carries them.
QJsonObject BandJson(const RecordingSeries& series, const LicensedBand& band,
                     const BandFigures& f) {
    // One excursion as an object; used for the longest, which is null when there was none.
    const auto excursion = [&](const BandExcursion& e) {
        QJsonObject o;
        o.insert(QStringLiteral("side"), Side(e));
        o.insert(QStringLiteral("start"), TimeText::Iso(e.start, series.Clock()));
        o.insert(QStringLiteral("end"), TimeText::Iso(e.end, series.Clock()));
        o.insert(QStringLiteral("duration_ms"), e.DurationMs());
        o.insert(QStringLiteral("extreme_W"), e.extreme);
        return o;
    };
    QJsonObject o;
    o.insert(QStringLiteral("licensed_W"), band.LicensedW());
    o.insert(QStringLiteral("low_pct"), band.LowPct());
    o.insert(QStringLiteral("high_pct"), band.HighPct());
    o.insert(QStringLiteral("below_ms"), f.belowMs);
    o.insert(QStringLiteral("inside_ms"), f.insideMs);
    o.insert(QStringLiteral("above_ms"), f.aboveMs);
    o.insert(QStringLiteral("unknown_ms"), f.unknownMs);
    o.insert(QStringLiteral("excursions"), static_cast<qint64>(f.excursions));
    o.insert(QStringLiteral("longest"),
             f.longest ? QJsonValue(excursion(*f.longest)) : QJsonValue());
    return o;
}

// One distribution per quantity the table shows (the antenna's only where a feeder loss is in
// force), exact: the tool reads every value anyway, and a report must not depend on the
// summary's bins.
std::vector<RangeDistribution> Distributions(const RecordingSummary& summary, qint64 from,
                                             qint64 to) {
    // Columns come from the summary's series, the same quantities the stats table lists.
    return RangeDistribution::Of(summary, RangeExport::Columns(summary.Series()), from, to,
                                 RangeDistribution::Path::Exact);
}

QString PercentText(double fraction) {
    // Four significant digits after scaling to percent: 0.25 gives "25 %" and 1/3 gives "33.33 %";
    // NaN or infinity gives a dash.
    return std::isfinite(fraction) ? Number(fraction * 100.0, 4) + QStringLiteral(" %")
                                   : QStringLiteral("-");
}

QString PercentileRow(Quantity q, const RangeDistribution& d, bool byTime) {
    // A negative field width left-aligns in QString::arg: key in 16 columns, unit in 4, then each
    // percentile right-aligned in 12.
    QString row = QStringLiteral("%1 %2")
                      .arg(QString::fromLatin1(quantity::Key(q)), -16)
                      .arg(QString::fromLatin1(quantity::Unit(q)), -4);
    for (const double p : RangeDistribution::kPercents) {
        row += QStringLiteral(" %1").arg(
            Number(byTime ? d.TimePercentile(p) : d.CountPercentile(p)), 12);
    }
    return row;
}

bool SameFigures(const RangeDistribution& d) {
    for (const double p : RangeDistribution::kPercents) {
        const double a = d.TimePercentile(p);
        const double b = d.CountPercentile(p);
        // NaN compares unequal even to itself, so two NaN figures are taken as equal here; with ==
        // alone a NaN row would always count as differing.
        if (!(a == b || (std::isnan(a) && std::isnan(b)))) {
            return false;
        }
    }
    return true;
}

void PrintDistributions(QIODevice& out, const std::vector<RangeDistribution>& all, int bars) {
    QString header = QStringLiteral("%1 %2")
                         .arg(QStringLiteral("percentile"), -16)
                         .arg(QStringLiteral("unit"), -4);
    for (const double p : RangeDistribution::kPercents) {
        // Headers read p followed by the percent, such as p50.
        header += QStringLiteral(" %1").arg(QStringLiteral("p") + Number(p), 12);
    }
    Print(out, QStringLiteral("percentiles weighted by time (nearest rank):"));
    Print(out, header);
    for (const RangeDistribution& d : all) {
        Print(out, PercentileRow(d.Of(), d, true));
    }
    // Rows are collected first so the count-weighted table, with its heading, appears only when at
    // least one quantity differs.
    std::vector<const RangeDistribution*> differing;
    for (const RangeDistribution& d : all) {
        if (!SameFigures(d)) {
            differing.push_back(&d);
        }
    }
    if (!differing.empty()) {
        Print(out, QStringLiteral("percentiles weighted by count, where they differ:"));
        Print(out, header);
        for (const RangeDistribution* d : differing) {
            Print(out, PercentileRow(d->Of(), *d, false));
        }
    }
    for (const RangeDistribution& d : all) {
        // A quantity without readings gets no histogram.
        if (d.Count() == 0) {
            continue;
        }
        Print(out, QStringLiteral("distribution of %1 (%2):")
                       .arg(QString::fromLatin1(quantity::Key(d.Of())),
                            QString::fromLatin1(quantity::Name(d.Of()))));
        Print(out, QStringLiteral("  %1 %2 %3 %4 %5")
                       .arg(QStringLiteral("from"), -12)
                       .arg(QStringLiteral("to"), -12)
                       .arg(QStringLiteral("count"), 9)
                       .arg(QStringLiteral("of the time"), 12)
                       .arg(QStringLiteral("time at or above from"), 22));
        for (const RangeDistribution::Bin& bar : d.Histogram(bars)) {
            // Each bar's share of the distribution's total time; with no time at all the share is
            // NaN and prints as a dash.
            const double share =
                d.TotalMs() > 0 ? static_cast<double>(bar.ms) / static_cast<double>(d.TotalMs())
                                : std::numeric_limits<double>::quiet_NaN();
            Print(out, QStringLiteral("  %1 %2 %3 %4 %5")
                           .arg(Number(bar.low), -12)
                           .arg(Number(bar.high), -12)
                           .arg(bar.count, 9)
                           .arg(PercentText(share), 12)
                           .arg(PercentText(d.FractionOfTimeAtOrAbove(bar.low)), 22));
        }
    }
}

QJsonValue JsonNumber(double value) {
    // JSON has no NaN or infinity, so those become null.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue();
}

QJsonObject JsonPercentiles(const RangeDistribution& d, bool byTime) {
    QJsonObject o;
    for (const double p : RangeDistribution::kPercents) {
        // Keys match the text header, such as p50.
        o.insert(QStringLiteral("p") + Number(p),
                 JsonNumber(byTime ? d.TimePercentile(p) : d.CountPercentile(p)));
    }
    return o;
}

QJsonObject JsonQuantity(const QuantityStats& s, const RangeDistribution& d, int bars) {
    QJsonObject o;
    o.insert(QStringLiteral("unit"), QString::fromLatin1(quantity::Unit(d.Of())));
    o.insert(QStringLiteral("count"), static_cast<qint64>(s.count));
    // The count comes from the range statistics and the time from the distribution; both cover the
    // same from and to.
    o.insert(QStringLiteral("time_ms"), d.TotalMs());
    o.insert(QStringLiteral("min"), JsonNumber(s.min));
    o.insert(QStringLiteral("max"), JsonNumber(s.max));
    o.insert(QStringLiteral("mean"), JsonNumber(s.mean));
    o.insert(QStringLiteral("std"), JsonNumber(s.stdDev));
    o.insert(QStringLiteral("exact"), d.Exact());
    o.insert(QStringLiteral("percentiles_by_time"), JsonPercentiles(d, true));
    o.insert(QStringLiteral("percentiles_by_count"), JsonPercentiles(d, false));
    // The histogram and the complementary distribution come from one Histogram call with the same
    // bar count as the text report.
    QJsonArray histogram;
    QJsonArray ccdf;
    for (const RangeDistribution::Bin& bar : d.Histogram(bars)) {
        histogram.append(QJsonObject{{QStringLiteral("low"), bar.low},
                                     {QStringLiteral("high"), bar.high},
                                     {QStringLiteral("count"), static_cast<qint64>(bar.count)},
                                     {QStringLiteral("time_ms"), bar.ms}});
        // The complementary distribution gets one point per bar's lower edge, taken in the same
        // loop so both arrays line up.
        ccdf.append(QJsonObject{{QStringLiteral("value"), bar.low},
                                {QStringLiteral("fraction_at_or_above"),
                                 JsonNumber(d.FractionOfTimeAtOrAbove(bar.low))}});
    }
    // A last point at the maximum closes the curve; it is left out when the distribution holds no
    // readings.
    if (d.Count() > 0) {
        ccdf.append(QJsonObject{{QStringLiteral("value"), d.Max()},
                                {QStringLiteral("fraction_at_or_above"),
                                 JsonNumber(d.FractionOfTimeAtOrAbove(d.Max()))}});
    }
    o.insert(QStringLiteral("histogram"), histogram);
    o.insert(QStringLiteral("ccdf"), ccdf);
    return o;
}

QByteArray StatsJson(const Context& c, const RecordingSeries& series, qint64 from, qint64 to,
                     const std::vector<TimedLevel>& levels, const RangeStats& stats,
                     const std::vector<RangeDistribution>& all, const QJsonValue& licensedBand) {
    QJsonObject root;
    // Names the layout of this object so a reader can tell which fields to expect.
    root.insert(QStringLiteral("format"), QStringLiteral("vovaze-log stats 1"));
    root.insert(QStringLiteral("file"), c.file);
    // From and to are null for a recording without samples.
    root.insert(QStringLiteral("from"),
                series.Empty() ? QJsonValue() : QJsonValue(TimeText::Iso(from, series.Clock())));
    root.insert(QStringLiteral("to"),
                series.Empty() ? QJsonValue() : QJsonValue(TimeText::Iso(to, series.Clock())));
    root.insert(QStringLiteral("percentile_method"), QStringLiteral("nearest_rank"));
    root.insert(QStringLiteral("gap_ms"), c.gapMs);
    root.insert(QStringLiteral("samples"), static_cast<qint64>(stats.samples));
    root.insert(QStringLiteral("readings"), static_cast<qint64>(stats.readings));
    root.insert(QStringLiteral("time_with_readings_ms"), stats.coveredMs);
    root.insert(QStringLiteral("gaps"), static_cast<qint64>(stats.gaps));
    root.insert(QStringLiteral("gap_time_ms"), stats.gapMs);
    root.insert(QStringLiteral("time_running_backwards"), static_cast<qint64>(stats.backwardSteps));
    QJsonArray timed;
    // levels[l] pairs with stats.msAbove[l], so the statistics must come from a summary built over
    // these same levels in this order; msAbove holds the time for below levels too.
    for (std::size_t l = 0; l < levels.size(); ++l) {
        timed.append(QJsonObject{
            {QStringLiteral("quantity"), QString::fromLatin1(quantity::Key(levels[l].quantity))},
            {QStringLiteral("side"),
             levels[l].below ? QStringLiteral("below") : QStringLiteral("above")},
            {QStringLiteral("level"), levels[l].level},
            {QStringLiteral("time_ms"), stats.msAbove[l]}});
    }
    root.insert(QStringLiteral("levels"), timed);
    QJsonObject quantities;
    // Each quantity is keyed by its short name and carries its statistics and distribution
    // together.
    for (const RangeDistribution& d : all) {
        quantities.insert(QString::fromLatin1(quantity::Key(d.Of())),
                          JsonQuantity(stats.Of(d.Of()), d, c.bars));
    }
    root.insert(QStringLiteral("quantities"), quantities);
    root.insert(QStringLiteral("licensed_band"), licensedBand);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int Stats(Context& c) {
    // VSWR levels 1.5 and 2.0, both counted above, stand until a --limit for vswr replaces them;
    // --below levels join the same list marked below.
    std::vector<TimedLevel> levels{{Quantity::Vswr, 1.5, false}, {Quantity::Vswr, 2.0, false}};
    // All level options are checked before the file is read, so a bad command line fails without
    // loading anything.
    for (const QString& text : c.parser.values(QStringLiteral("limit"))) {
        if (!ParseLevels(text, false, levels)) {
            return Fail(c.err,
                        QStringLiteral("--limit: expected QUANTITY=LEVEL[,LEVEL...], not \"%1\"")
                            .arg(text));
        }
    }
    for (const QString& text : c.parser.values(QStringLiteral("below"))) {
        if (!ParseLevels(text, true, levels)) {
            return Fail(c.err,
                        QStringLiteral("--below: expected QUANTITY=LEVEL[,LEVEL...], not \"%1\"")
                            .arg(text));
        }
    }
    std::optional<LicensedBand> band;
    // The licensed band is checked before the log is loaded too, reading only the .dat.
    if (const int code = BandOptions(c, &band); code != LogTool::kDone) {
        return code;
    }
    LoadedRange loaded;
    // Load prints its own failure, so the code is passed straight on.
    if (const int code = Load(c, loaded); code != LogTool::kDone) {
        return code;
    }
    const RecordingSeries& series = *loaded.series;
    const qint64 from = loaded.from;
    const qint64 to = loaded.to;
    // The summary carries the levels, and its Statistics and the distributions both use the one
    // range from Load.
    const RecordingSummary summary(series, levels);
    const RangeStats stats = summary.Statistics(from, to);
    const std::vector<RangeDistribution> all = Distributions(summary, from, to);
    if (c.parser.isSet(QStringLiteral("json"))) {
        // The band figures are scanned only when a band was asked for; otherwise the field is JSON
        // null.
        const QJsonValue bandJson =
            band ? QJsonValue(
                       BandJson(series, *band, BandExcursions::Scan(series, *band, from, to, 0)))
                 : QJsonValue();
        c.out.write(StatsJson(c, series, from, to, levels, stats, all, bandJson));
        // The JSON form replaces the text report entirely.
        return LogTool::kDone;
    }
    Print(c.out, QStringLiteral("file: %1").arg(c.file));
    // With no samples the range line says so instead of printing bounds.
    if (series.Empty()) {
        Print(c.out, QStringLiteral("range: none (no samples)"));
    } else {
        Print(c.out,
              QStringLiteral("range: %1 to %2")
                  .arg(TimeText::Iso(from, series.Clock()), TimeText::Iso(to, series.Clock())));
    }
    Print(c.out,
          QStringLiteral("samples: %1, readings: %2").arg(stats.samples).arg(stats.readings));
    Print(c.out, QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(QStringLiteral("quantity"), -16)
                     .arg(QStringLiteral("unit"), -4)
                     .arg(QStringLiteral("count"), 9)
                     .arg(QStringLiteral("min"), 12)
                     .arg(QStringLiteral("max"), 12)
                     .arg(QStringLiteral("mean"), 12)
                     .arg(QStringLiteral("std"), 12));
    for (const Quantity q : RangeExport::Columns(series)) {
        const QuantityStats& s = stats.Of(q);
        // Negative widths left-align the name and unit; the numbers are right-aligned in 12
        // columns, with a dash for values that are not finite.
        Print(c.out, QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(QString::fromLatin1(quantity::Key(q)), -16)
                         .arg(QString::fromLatin1(quantity::Unit(q)), -4)
                         .arg(s.count, 9)
                         .arg(Number(s.min), 12)
                         .arg(Number(s.max), 12)
                         .arg(Number(s.mean), 12)
                         .arg(Number(s.stdDev), 12));
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
        // Each level's time comes from msAbove at the same index, whichever side the level counts.
        Print(c.out, QStringLiteral("time %1 %2 %3: %4")
                         .arg(levels[l].below ? QStringLiteral("below") : QStringLiteral("above"),
                              QString::fromLatin1(quantity::Key(levels[l].quantity)),
                              Number(levels[l].level), Seconds(stats.msAbove[l])));
    }
    Print(c.out, QStringLiteral("time with readings: %1").arg(Seconds(stats.coveredMs)));
    Print(c.out, QStringLiteral("gaps: %1 (%2)").arg(stats.gaps).arg(Seconds(stats.gapMs)));
    Print(c.out, QStringLiteral("time running backwards: %1").arg(stats.backwardSteps));
    // Percentile tables and histograms follow the summary, and the band figures come last when a
    // band was given.
    PrintDistributions(c.out, all, c.bars);
    if (band) {
        PrintBandFigures(c, series, *band, BandExcursions::Scan(series, *band, from, to, 0));
    }
    return LogTool::kDone;
}

int Band(Context& c) {
    std::optional<LicensedBand> band;
    if (const int code = BandOptions(c, &band); code != LogTool::kDone) {
        return code;
    }
    // BandOptions leaves no band without --licensed-power, which this command needs.
    if (!band) {
        return Fail(c.err, QStringLiteral("band needs --licensed-power W"));
    }
    LoadedRange loaded;
    if (const int code = Load(c, loaded); code != LogTool::kDone) {
        return code;
    }
    const RecordingSeries& series = *loaded.series;
    const BandFigures f = BandExcursions::Scan(series, *band, loaded.from, loaded.to);
    Print(c.out, QStringLiteral("file: %1").arg(c.file));
    // The range line is left out for an empty recording.
    if (!series.Empty()) {
        Print(c.out, QStringLiteral("range: %1 to %2")
                         .arg(TimeText::Iso(loaded.from, series.Clock()),
                              TimeText::Iso(loaded.to, series.Clock())));
    }
    PrintBandFigures(c, series, *band, f);
    // Without listed excursions the figures above are the whole output.
    if (f.listed.empty()) {
        return LogTool::kDone;
    }
    // Column widths match the rows below: side 5, start and end 29 left-aligned, duration 14 and
    // extreme 12 right-aligned.
    Print(c.out, QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(QStringLiteral("side"), -5)
                     .arg(QStringLiteral("start"), -29)
                     .arg(QStringLiteral("end"), -29)
                     .arg(QStringLiteral("duration"), 14)
                     .arg(QStringLiteral("extreme_W"), 12)
                     .arg(QStringLiteral("note")));
    for (const BandExcursion& e : f.listed) {
        QStringList notes;
        // An excursion may carry several notes, listed in this fixed order.
        if (e.startsBeforeRange) {
            notes << QStringLiteral("began before the range");
        }
        if (e.endsAtGap) {
            notes << QStringLiteral("ended at a gap");
        }
        if (e.endsAfterRange) {
            notes << QStringLiteral("goes on after the range");
        }
        // Notes are joined with "; " and the row is trimmed, so a row without notes ends at the
        // extreme power instead of a trailing blank.
        Print(c.out, QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(Side(e), -5)
                         .arg(TimeText::Iso(e.start, series.Clock()), -29)
                         .arg(TimeText::Iso(e.end, series.Clock()), -29)
                         .arg(Seconds(e.DurationMs()), 14)
                         .arg(Number(e.extreme), 12)
                         .arg(notes.join(QStringLiteral("; ")))
                         .trimmed());
    }
    return LogTool::kDone;
}

int Export(Context& c) {
    RangeExport::Format format = RangeExport::Format::Csv;
    // An empty or absent --format means CSV; any name other than csv and json fails before the
    // file is read.
    const QString name = c.parser.value(QStringLiteral("format"));
    if (name == QStringLiteral("json")) {
        format = RangeExport::Format::Json;
    } else if (!name.isEmpty() && name != QStringLiteral("csv")) {
        return Fail(c.err, QStringLiteral("--format: csv or json, not \"%1\"").arg(name));
    }
    LoadedRange loaded;
    if (const int code = Load(c, loaded); code != LogTool::kDone) {
        return code;
    }
    const RecordingSeries& series = *loaded.series;
    const qint64 from = loaded.from;
    const qint64 to = loaded.to;
    // A failed write is reported with the output device's own error text.
    if (!RangeExport::Write(series, from, to, format, c.out)) {
        return Fail(c.err, QStringLiteral("cannot write: ") + c.out.errorString());
    }
    return LogTool::kDone;
}

QString Lines(const LogCheck::Finding& f) {
    return f.lastLine > f.line ? QStringLiteral("lines %1-%2").arg(f.line).arg(f.lastLine)
                               : QStringLiteral("line %1").arg(f.line);
}

QString Describe(const LogCheck::Finding& f) {
    switch (f.kind) {
        case LogCheck::Kind::BlankLine:
            return Lines(f) + QStringLiteral(": skipped: blank");
        case LogCheck::Kind::LongLine:
            return Lines(f) +
                   QStringLiteral(": skipped: longer than %1 characters").arg(LogLine::kMaxLine);
        case LogCheck::Kind::UnknownStatus:
            return Lines(f) + QStringLiteral(": unknown status word, read as no sensor");
        case LogCheck::Kind::NoRealTime:
            return Lines(f) + QStringLiteral(": a reading without a real date and time");
        case LogCheck::Kind::TornLastLine:
            return Lines(f) + QStringLiteral(": last line cut short (no line end), not loaded");
        case LogCheck::Kind::NoReadings:
            // A gap without readings shows its status text, or "unknown status" when the check
            // found none.
            return Lines(f) +
                   QStringLiteral(": gap: no readings (%1)")
                       .arg(f.text.isEmpty() ? QStringLiteral("unknown status") : f.text);
        case LogCheck::Kind::TimeJump:
            return Lines(f) + QStringLiteral(": gap: %1 without readings").arg(Seconds(f.ms));
        case LogCheck::Kind::TimeBackwards:
            return Lines(f) + QStringLiteral(": time runs backwards by %1").arg(Seconds(f.ms));
    }
    // For a kind not handled above, an empty line is printed.
    return {};
}

int Check(Context& c) {
    // The check reads the file itself, with the same --gap as the other commands.
    LogCheck check(RecordingClock(), c.gapMs);
    if (!check.Run(c.file)) {
        return Fail(c.err, c.file + QStringLiteral(": ") + check.Error());
    }
    // Problems count from Total, not from the listed findings, because the list may stop short;
    // the rest is reported as a count.
    bool problems = check.Total() > 0;
    for (const LogCheck::Finding& f : check.Findings()) {
        Print(c.out, Describe(f));
    }
    if (check.Findings().size() < check.Total()) {
        Print(c.out, QStringLiteral("... %1 more findings not listed")
                         .arg(check.Total() - check.Findings().size()));
    }
    // The .dat is found beside the chosen log the same way BandOptions finds it.
    const QString datPath = recording_path::DatOfChosen(c.file);
    CConfigLog dat;
    std::vector<MeterConfig> configs;
    // A missing or short .dat makes the result a problem even when the log itself has no findings,
    // because replay refuses such a recording.
    if (!dat.Open(datPath, false)) {
        Print(
            c.out,
            QStringLiteral("%1: missing or unreadable; replay refuses the recording").arg(datPath));
        problems = true;
    } else if (!dat.ReadAll(configs)) {
        Print(c.out, QStringLiteral("%1: cut short: fewer configurations than its header counts "
                                    "(%2 read); replay refuses the recording")
                         .arg(datPath)
                         .arg(configs.size()));
        problems = true;
    }
    // Status-only lines are the samples that carry no reading, Samples minus Readings.
    Print(c.out, QStringLiteral("%1 lines, %2 readings, %3 status-only, %4 configurations: %5")
                     .arg(check.Lines())
                     .arg(check.Readings())
                     .arg(check.Samples() - check.Readings())
                     .arg(configs.size())
                     .arg(problems ? QStringLiteral("problems found") : QStringLiteral("clean")));
    // kProblems, not kFailed, so a script can tell findings from an unreadable file.
    return problems ? LogTool::kProblems : LogTool::kDone;
}

// Qt holds back up to 16 KiB, so a lost output (a full disk, a closed standard output) often
// shows only here; a script must not take it for done.
int Delivered(int code, QIODevice& out, QIODevice& err) {
    // Only file-backed outputs can be flushed and checked this way; other devices, and runs that
    // already failed, keep their code.
    auto* file = qobject_cast<QFileDevice*>(&out);
    if (file == nullptr || code == LogTool::kFailed) {
        return code;
    }
    // The earlier error and its text are taken before flush, which may replace them; the earlier
    // one is reported in preference.
    const bool lost = file->error() != QFileDevice::NoError;
    const QString earlier = file->errorString();
    if (!file->flush() || lost) {
        return Fail(err, QStringLiteral("cannot write the output: ") +
                             (lost ? earlier : file->errorString()));
    }
    // A successful flush keeps kProblems or kDone as they were.
    return code;
}

}  // namespace

QString LogTool::Usage() {
    // The report command's usage is spliced between the command list and the shared notes on times
    // and options.
    return QStringLiteral(
               "Usage: vovaze-log COMMAND FILE.log [options]\n"
               "\n"
               "Commands:\n"
               "  stats FILE.log [--from T] [--to T] [--limit Q=L[,L...]] [--below Q=L[,L...]]\n"
               "        [--bars N] [--json]\n"
               "        minimum, maximum, mean and standard deviation of each quantity, the time\n"
               "        spent above (or below) each level, and the gaps. Without --limit the VSWR\n"
               "        levels are 1.5 and 2.0. Then the percentiles p1, p5, p50, p95, p99 of\n"
               "        each quantity weighted by time (each reading counts for the time until\n"
               "        the next one, gaps left out; nearest rank), weighted by count where that\n"
               "        differs, and a histogram of --bars N bars (default 10) from minimum to\n"
               "        maximum with the share of time at or above each bar. --json prints all\n"
               "        of it as one JSON object.\n"
               "  band FILE.log --licensed-power W [--band LOW,HIGH] [--from T] [--to T]\n"
               "        the time below, inside and above the licensed band and every excursion\n"
               "        out of it: side, start, end, duration and the extreme forward power.\n"
               "  export FILE.log [--from T] [--to T] [--format csv|json]\n"
               "        the samples of the range to standard output.\n"
               "  check FILE.log\n"
               "        skipped lines, a last line cut short, a missing or short .dat, gaps and\n"
               "        time running backwards. Exit code 0 clean, 1 problems found.\n") +
           ReportCommand::Usage() +
           QStringLiteral(
               "\n"
               "Times T: ISO 8601 (2008-03-05T14:07:09.250, a date alone, an optional offset) or\n"
               "HH:MM[:SS[.mmm]] on the recording's first day; without an offset they are local.\n"
               "Quantities Q: fwd_W, rfl_W, fwd_dBm, rfl_dBm, vswr, return_loss_dB, match_pct, "
               "and\n"
               "at the antenna ant_vswr, ant_return_loss_dB, ant_match_pct.\n"
               "\n"
               "Options:\n"
               "  --gap S        readings further apart than S seconds make a gap (default 10)\n"
               "  --licensed-power W   the licensed forward power: stats adds the licensed band\n"
               "  --band LOW,HIGH      the band in percent of it (default 90,105; edges inside)\n"
               "  --feeder-loss DB\n"
               "                 the feeder's loss between the meter and the antenna, 0 to 20 dB,\n"
               "                 instead of the losses the recording's .events.csv noted; stats\n"
               "                 and export add the antenna's VSWR, return loss and match where\n"
               "                 a loss above 0 is in force\n"
               "  -h, --help     this text\n"
               "  -v, --version  the version\n"
               "\n"
               "Exit codes: 0 done, 1 check or report found problems, 2 unreadable file, wrong\n"
               "command line or output that could not be written.");
}

int LogTool::Run(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    // Every command goes through Delivered, so buffered output is flushed and a lost write turns
    // into a failure exit.
    return Delivered(RunCommand(arguments, out, err), out, err);
}

int LogTool::RunCommand(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    // The report takes many paths and options of its own.
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("report")) {
        // Everything after the word report goes to ReportCommand unparsed.
        return ReportCommand::Run(arguments.mid(1), out, err);
    }
    QCommandLineParser parser;
    // Lets a single dash take a long name, so -from reads as --from.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    parser.addOption(help);
    parser.addOption(version);
    // Every option with a value name takes an argument; json is a plain switch.
    parser.addOption({QStringLiteral("from"), {}, QStringLiteral("T")});
    parser.addOption({QStringLiteral("to"), {}, QStringLiteral("T")});
    parser.addOption({QStringLiteral("format"), {}, QStringLiteral("F")});
    parser.addOption({QStringLiteral("limit"), {}, QStringLiteral("Q=L")});
    parser.addOption({QStringLiteral("below"), {}, QStringLiteral("Q=L")});
    parser.addOption({QStringLiteral("gap"), {}, QStringLiteral("S")});
    parser.addOption({QStringLiteral("licensed-power"), {}, QStringLiteral("W")});
    parser.addOption({QStringLiteral("band"), {}, QStringLiteral("LOW,HIGH")});
    parser.addOption({QStringLiteral("json"), {}});
    // --bars and --json are accepted by the parser for every command and rejected later for all
    // but stats.
    parser.addOption({QStringLiteral("bars"), {}, QStringLiteral("N")});
    parser.addOption({QStringLiteral("feeder-loss"), {}, QStringLiteral("DB")});
    // QCommandLineParser::parse takes the first entry as the program name, so one is put in front
    // of the arguments.
    if (!parser.parse(QStringList{QStringLiteral("vovaze-log")} + arguments)) {
        Print(err, QStringLiteral("vovaze-log: ") + parser.errorText());
        Print(err, QStringLiteral("Try 'vovaze-log --help'."));
        return kFailed;
    }
    if (parser.isSet(help)) {
        Print(out, Usage());
        return kDone;
    }
    if (parser.isSet(version)) {
        Print(out, QStringLiteral("vovaze-log " VOVAZE_VERSION));
        return kDone;
    }
    const QStringList positional = parser.positionalArguments();
    // Exactly a command and a file; any extra or missing positional argument fails.
    if (positional.size() != 2) {
        Print(err, QStringLiteral("vovaze-log: expected a command and one file"));
        Print(err, QStringLiteral("Try 'vovaze-log --help'."));
        return kFailed;
    }
    // gapMs and feederLossDb start at their defaults, then tool_options fills them from --gap and
    // --feeder-loss; bars keeps its member default.
    Context context{parser, positional[1], out, err, RecordingSeries::kDefaultGapMs, {}};
    QString error;
    if (!tool_options::GapMs(parser, &context.gapMs, &error) ||
        !tool_options::FeederLoss(parser, &context.feederLossDb, &error)) {
        // The first failing option's message is printed; --feeder-loss is not read when --gap
        // fails.
        return Fail(err, error);
    }
    if (parser.isSet(QStringLiteral("bars"))) {
        bool ok = false;
        // toInt fails on anything but a whole number, so "10.5" and "ten" both give the --bars
        // error.
        const int bars = parser.value(QStringLiteral("bars")).toInt(&ok);
        if (!ok || bars < 1 || bars > 1000) {
            return Fail(err, QStringLiteral("--bars: a whole number from 1 to 1000"));
        }
        context.bars = bars;
    }
    const QString command = positional[0];
    // Checked before the command is dispatched, so misuse of --json or --bars fails even for an
    // unknown command.
    if (command != QStringLiteral("stats") &&
        (parser.isSet(QStringLiteral("json")) || parser.isSet(QStringLiteral("bars")))) {
        return Fail(err, QStringLiteral("only stats takes --json and --bars"));
    }
    // Computed before dispatch; only check uses it.
    const bool rangeOptions =
        parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"));
    if (command == QStringLiteral("stats")) {
        // Stats rejects --format but takes the range, levels, band and feeder loss.
        if (parser.isSet(QStringLiteral("format"))) {
            return Fail(err, QStringLiteral("stats takes no --format"));
        }
        return Stats(context);
    }
    const bool bandOptions =
        parser.isSet(QStringLiteral("licensed-power")) || parser.isSet(QStringLiteral("band"));
    if (command == QStringLiteral("band")) {
        // Band rejects the format and level options; the range and feeder loss stay allowed.
        if (parser.isSet(QStringLiteral("format")) || parser.isSet(QStringLiteral("limit")) ||
            parser.isSet(QStringLiteral("below"))) {
            return Fail(err, QStringLiteral("band takes no format or levels"));
        }
        return Band(context);
    }
    // Reached for export, check and unknown commands, since stats and band have returned; an
    // unknown command with band options gets this message rather than the unknown-command one.
    if (bandOptions && command != QStringLiteral("stats")) {
        return Fail(err, QStringLiteral("only stats and band take a licensed band"));
    }
    if (command == QStringLiteral("export")) {
        if (parser.isSet(QStringLiteral("limit")) || parser.isSet(QStringLiteral("below"))) {
            return Fail(err, QStringLiteral("export takes no levels"));
        }
        return Export(context);
    }
    if (command == QStringLiteral("check")) {
        // --gap is the only shared option check still accepts, since LogCheck uses it.
        if (rangeOptions || parser.isSet(QStringLiteral("format")) ||
            parser.isSet(QStringLiteral("limit")) || parser.isSet(QStringLiteral("below")) ||
            parser.isSet(QStringLiteral("feeder-loss"))) {
            return Fail(err, QStringLiteral("check takes no range, format, levels or feeder loss"));
        }
        return Check(context);
    }
    // Any other command word ends here, after the option checks above have passed.
    return Fail(err,
                QStringLiteral("unknown command \"%1\"; try 'vovaze-log --help'").arg(command));
}
