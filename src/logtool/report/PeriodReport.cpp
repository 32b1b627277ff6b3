// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/PeriodReport.h"

#include "alarms/AlarmEventsFile.h"
#include "analysis/TimeText.h"
#include "link/AntennaMatch.h"
#include "link/MeterCodes.h"
#include "logtool/report/ReportNumber.h"
#include "platform/RegularFile.h"
#include "recording/CConfigLog.h"
#include "recording/LogLine.h"
#include "recording/LogLineReader.h"
#include "recording/PieceParsers.h"
#include "session/RecordingPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
// Longer stretches without readings are not cut into days (see Line).
constexpr qint64 kLongestListedGapMs = 400 * kDayMs;
// A recording's first time is looked for in this many lines at its start; one whose first
// lines carry no real time is read after the others.
constexpr int kProbeLines = 4096;

bool EndsWith(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

DayAccumulator::Unknown WhyNoReading(bool reading, std::int32_t status) {
    if (reading) {
        return DayAccumulator::Unknown::Gap;
    }
    if (status == meter::kNoMeter) {
        return DayAccumulator::Unknown::MeterLost;
    }
    return status == meter::kNoSensor ? DayAccumulator::Unknown::NoSensor
                                      : DayAccumulator::Unknown::Gap;
}

// A configuration's settings, its time of receipt left out.
bool SameSettings(const MeterConfig& a, const MeterConfig& b) {
    const CConfigLog::RecordBytes x = CConfigLog::EncodeRecord(a);
    const CConfigLog::RecordBytes y = CConfigLog::EncodeRecord(b);
    constexpr std::size_t kSettings = offsetof(MeterConfig, reserved);
    return std::memcmp(x.data() + kSettings, y.data() + kSettings, x.size() - kSettings) == 0;
}

}  // namespace

// A line as the report takes it, found on any thread: whether it is a sample with a real time,
// its wall time, and the values of every quantity of a reading.
struct PeriodReport::ParsedLine {
    enum class Kind : std::uint8_t { Blank, NoRealTime, Sample };
    Kind kind = Kind::Blank;
    bool reading = false;
    std::int32_t status = 0;
    qint64 wallMs = 0;
    // The meter's quantities; the antenna's are found when the line is taken, since the feeder
    // loss in force depends on the reading's time.
    QuantityValues values{};
    MeasurementSample sample;
};

namespace {

// The values of the meter's quantities, as quantity::ValueOf gives them; the antenna's stay NaN
// until the line is taken.
QuantityValues MeterValuesOf(const MeasurementSample& sample) {
    QuantityValues values{};
    values.fill(std::numeric_limits<float>::quiet_NaN());
    for (const Quantity q : quantity::kMeter) {
        values[quantity::Index(q)] = quantity::ValueOf(sample, q);
    }
    return values;
}

}  // namespace

// Hands each line of a recording to the report and keeps its damaged lines as problems. Threads
// parse a batch in pieces cut at line ends, and find each reading's wall time and values, while
// this thread takes the batch before in file order: the figures need the order.
class PeriodReport::LogVisitor : public LogLineReader::Visitor {
public:
    LogVisitor(PeriodReport& report, Recording& recording)
        : m_report(report), m_recording(recording), m_keepSamples(report.m_feeder.Any()) {
        if (const unsigned workers = Workers(); workers > 1) {
            try {
                m_parsers = std::make_unique<PieceParsers<ParsedLine>>(
                    workers, [keep = m_keepSamples](const char* begin, const char* end,
                                                    std::vector<ParsedLine>& parsed) {
                        Parse(begin, end, parsed, keep);
                    });
            } catch (const std::system_error&) {
                m_parsers.reset();  // the system gives no more threads: parse on this one
            }
        }
    }

    static unsigned Workers() { return std::clamp(std::thread::hardware_concurrency(), 1U, 8U); }

    // Two chunks a worker, as replay's loader reads; while the threads parse a batch, the next is
    // read into the other buffer.
    static LogLineReader Reader() {
        return LogLineReader(LogLineReader::kChunk * 2 * Workers(),
                             Workers() > 1 ? LogLineReader::Handing::OverlappedBatches
                                           : LogLineReader::Handing::Batches);
    }

    bool Header(std::string_view line) override { return LogLine::IsHeader(line); }

    void Lines(const char* begin, const char* end, qint64 first) override {
        if (!m_parsers) {
            TakeHere(begin, end, first);
            return;
        }
        m_parsers->Wait();
        if (static_cast<std::size_t>(end - begin) < PieceParsers<ParsedLine>::kMinPiece) {
            // A few lines between two too long to keep: not worth waking the threads for.
            TakeWaited();
            TakeHere(begin, end, first);
            return;
        }
        m_parsers->Start(begin, end);
        TakeWaited();
        m_waitingFirst = first;
    }

    void LongLine(qint64 number) override {
        CatchUp();
        Damaged(number,
                QStringLiteral("skipped: longer than %1 characters").arg(LogLine::kMaxLine));
    }

    void TornLastLine(qint64 number) override {
        CatchUp();
        Damaged(number, QStringLiteral("last line cut short (no line end), not read"));
    }

    void End() noexcept override {
        if (m_parsers) {
            m_parsers->Wait();
        }
    }

    // After a reading: the lines the threads parsed last are taken.
    void Finish() { CatchUp(); }

    void NoteUnlisted() {
        if (m_damaged > kProblemsListedPerFile) {
            m_report.AddProblem(m_recording.path, 0,
                                QStringLiteral("%1 more damaged lines not listed")
                                    .arg(m_damaged - kProblemsListedPerFile));
        }
    }

private:
    // `keepSamples`: a reading's sample is kept for the antenna's values, which only a known
    // feeder loss gives; without one, the copy is left out of every line.
    static void Parse(const char* begin, const char* end, std::vector<ParsedLine>& parsed,
                      bool keepSamples) {
        LogLineReader::ForEachLine(begin, end, [&](std::string_view text) {
            ParsedLine& line = parsed.emplace_back();
            MeasurementSample sample;
            if (!LogLine::Parse(text, &sample)) {
                return;
            }
            line.reading = sample.valid != 0;
            line.status = sample.status;
            const std::optional<qint64> wall = RecordingClock::WallMs(sample.date, sample.timeMs);
            if (!wall) {
                line.kind = ParsedLine::Kind::NoRealTime;
                return;
            }
            line.kind = ParsedLine::Kind::Sample;
            line.wallMs = *wall;
            if (line.reading) {
                line.values = MeterValuesOf(sample);
                if (keepSamples) {
                    line.sample = sample;
                }
            }
        });
    }

    // Lines the threads parsed, when some wait; then those before any later event are told.
    void CatchUp() {
        if (m_parsers) {
            m_parsers->Wait();
            TakeWaited();
        }
    }

    void TakeWaited() {
        qint64 number = m_waitingFirst;
        for (const std::vector<ParsedLine>& piece : m_parsers->TakeWaited()) {
            for (const ParsedLine& line : piece) {
                Take(line, number++);
            }
        }
    }

    void TakeHere(const char* begin, const char* end, qint64 first) {
        m_here.clear();
        Parse(begin, end, m_here, m_keepSamples);
        for (const ParsedLine& line : m_here) {
            Take(line, first++);
        }
    }

    void Take(const ParsedLine& line, qint64 number) {
        switch (line.kind) {
            case ParsedLine::Kind::Blank:
                Damaged(number, QStringLiteral("skipped: blank"));
                return;
            case ParsedLine::Kind::NoRealTime:
                if (line.reading) {
                    Damaged(number, QStringLiteral("a reading without a real date and time"));
                }
                return;
            case ParsedLine::Kind::Sample:
                break;
        }
        const qint64 t = m_report.m_clock.LearnWall(line.wallMs);
        if (m_haveLast && t < m_last) {
            Damaged(
                number,
                QStringLiteral("time runs back by %1 s").arg(report_number::Seconds(m_last - t)));
        }
        m_haveLast = true;
        m_last = t;
        m_report.Sample(line, t, m_recording);
    }

    void Damaged(qint64 number, const QString& text) {
        if (++m_damaged <= kProblemsListedPerFile) {
            m_report.AddProblem(m_recording.path, number, text);
        }
    }

    PeriodReport& m_report;
    Recording& m_recording;
    bool m_keepSamples;
    std::unique_ptr<PieceParsers<ParsedLine>> m_parsers;  // none: parsed on this thread
    qint64 m_waitingFirst = 0;                            // of the batch with the threads
    std::vector<ParsedLine> m_here;                       // kept from batch to batch
    int m_damaged = 0;
    bool m_haveLast = false;
    qint64 m_last = 0;
};

PeriodReport::PeriodReport(RecordingClock clock, qint64 gapMs)
    : m_clock(std::move(clock)),
      m_gaps(gapMs),
      m_settings{std::nullopt, &m_clock, &m_tables},
      m_period(m_settings) {}

void PeriodReport::SetBand(const LicensedBand& band) {
    m_settings.band = band;
    m_period = DayAccumulator(m_settings);
    m_band.emplace(band);
}

void PeriodReport::SetFeederLoss(double lossDb) {
    m_feeder.Give(lossDb);
}

void PeriodReport::SetRange(std::optional<qint64> from, std::optional<qint64> to) {
    m_from = from;
    m_to = to;
}

std::optional<qint64> PeriodReport::From() const {
    if (m_from) {
        return m_from;
    }
    return m_period.Readings() > 0 ? std::optional<qint64>(m_period.FirstReading()) : std::nullopt;
}

std::optional<qint64> PeriodReport::To() const {
    if (m_to) {
        return m_to;
    }
    return m_period.Readings() > 0 ? std::optional<qint64>(m_period.LastReading()) : std::nullopt;
}

bool PeriodReport::InRange(qint64 t) const {
    return (!m_from || t >= *m_from) && (!m_to || t <= *m_to);
}

void PeriodReport::AddProblem(const QString& file, qint64 line, const QString& text) {
    m_problems.push_back({file, line, text});
}

void PeriodReport::Run(const QStringList& paths) {
    Find(paths);
    ReadFound();
}

void PeriodReport::Find(const QStringList& paths) {
    std::vector<Candidate>& candidates = m_found;
    for (const QString& path : paths) {
        Collect(path, candidates);
    }
    // Those without a first time go last; the path decides between equal times.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         if (a.first.has_value() != b.first.has_value()) {
                             return a.first.has_value();
                         }
                         if (a.first && *a.first != *b.first) {
                             return *a.first < *b.first;
                         }
                         return a.path < b.path;
                     });
}

std::vector<MeterConfig> PeriodReport::FoundConfigurations() const {
    std::vector<MeterConfig> configs;
    for (const Candidate& candidate : m_found) {
        CConfigLog dat;
        if (dat.Open(recording_path::DatOfChosen(candidate.path), false)) {
            dat.ReadAll(configs);  // a short .dat still names the sensors it holds
        }
    }
    return configs;
}

void PeriodReport::ReadFound() {
    for (const Candidate& candidate : m_found) {
        if (candidate.first && m_end && *candidate.first < *m_end) {
            AddProblem(candidate.path, 0,
                       QStringLiteral("overlaps %1 (begins %2 s before it ends); left out")
                           .arg(m_endFile, report_number::Seconds(*m_end - *candidate.first)));
            continue;
        }
        Read(candidate);
    }
    m_found.clear();
    if (m_band) {
        BandEnded(m_band->Break(false, m_bandCutAtEnd));
    }
    if (m_streamDay != nullptr) {
        m_streamDay->Seal();
    }
}

// The readings have moved on to `next`: the day they leave keeps only what it needs.
void PeriodReport::LeaveDay(DayAccumulator& next) {
    if (m_streamDay != nullptr) {
        m_streamDay->Seal();
    }
    m_streamDay = &next;
}

void PeriodReport::Collect(const QString& path, std::vector<Candidate>& candidates) {
    const QFileInfo info(path);
    if (info.isDir()) {
        CollectFolder(path, candidates);
        return;
    }
    if (!info.exists()) {
        AddProblem(path, 0, QStringLiteral("no such file or folder"));
        return;
    }
    if (std::optional<Candidate> candidate = Probe(path)) {
        candidates.push_back(std::move(*candidate));
    }
}

void PeriodReport::CollectFolder(const QString& folder, std::vector<Candidate>& candidates) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (EndsWith(name, ".log")) {
            if (std::optional<Candidate> candidate = Probe(path)) {
                candidates.push_back(std::move(*candidate));
            }
            continue;
        }
        // A recording's other files are read with its .log.
        const char* companion = EndsWith(name, ".events.csv") ? ".events.csv"
                                : EndsWith(name, ".dat")      ? ".dat"
                                                              : nullptr;
        if (companion != nullptr) {
            const QString base = path.left(path.size() - qsizetype(std::strlen(companion)));
            if (QFileInfo::exists(base + QStringLiteral(".log"))) {
                continue;
            }
            AddProblem(path, 0, QStringLiteral("no recording (.log) beside it; skipped"));
            continue;
        }
        AddProblem(path, 0, QStringLiteral("not a recording; skipped"));
    }
}

std::optional<PeriodReport::Candidate> PeriodReport::Probe(const QString& path) {
    QFile file;
    QString reason;
    if (!platform::RegularFile::OpenForReading(file, path, &reason,
                                               platform::RegularFile::Buffering::Buffered)) {
        AddProblem(path, 0, QStringLiteral("cannot be read: ") + reason);
        return std::nullopt;
    }
    const QByteArray header = file.readLine(qint64(LogLine::kMaxLine) + 2);
    if (header.isEmpty()) {
        AddProblem(path, 0, QStringLiteral("empty; not a recording"));
        return std::nullopt;
    }
    std::string_view first(header.constData(), std::size_t(header.size()));
    while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) {
        first.remove_suffix(1);
    }
    if (!header.endsWith('\n') || !LogLine::IsHeader(first)) {
        AddProblem(path, 0,
                   QStringLiteral("not a recording: its first line is not the recording header"));
        return std::nullopt;
    }
    Candidate candidate{path, std::nullopt};
    for (int i = 0; i < kProbeLines && !file.atEnd(); ++i) {
        const QByteArray line = file.readLine(qint64(LogLine::kMaxLine) + 2);
        MeasurementSample sample;
        if (!line.endsWith('\n') ||
            !LogLine::Parse(std::string_view(line.constData(), std::size_t(line.size())),
                            &sample)) {
            continue;
        }
        if (const std::optional<qint64> t = m_clock.EpochMs(sample.date, sample.timeMs)) {
            candidate.first = *t;
            break;
        }
    }
    return candidate;
}

void PeriodReport::Read(const Candidate& candidate) {
    Recording recording{candidate.path};
    m_file = candidate.path;
    QFile file;
    QString reason;
    if (!platform::RegularFile::OpenForReading(file, candidate.path, &reason)) {
        AddProblem(candidate.path, 0, QStringLiteral("cannot be read: ") + reason);
        return;
    }
    const QString base = recording_path::BaseOfChosen(candidate.path);
    ReadEvents(base);
    // Made before the visitor, so its batches outlive the threads.
    LogLineReader reader = LogVisitor::Reader();
    LogVisitor visitor(*this, recording);
    LogLineReader::Outcome outcome = LogLineReader::Outcome::ReadFailed;
    try {
        outcome = reader.Read(file, visitor);
        visitor.Finish();
    } catch (const std::exception&) {
        AddProblem(candidate.path, 0, QStringLiteral("out of memory; read in part"));
    }
    visitor.NoteUnlisted();
    if (outcome == LogLineReader::Outcome::ReadFailed) {
        AddProblem(candidate.path, 0,
                   QStringLiteral("read failed: %1; read in part").arg(file.errorString()));
    }
    if (recording.samples == 0) {
        m_recordings.push_back(recording);
        return;
    }
    if (!m_end || recording.last > *m_end) {
        m_end = recording.last;
        m_endFile = candidate.path;
    }
    Alarms(recording);
    Configurations(candidate.path);
    m_recordings.push_back(recording);
}

void PeriodReport::Sample(const ParsedLine& line, qint64 t, Recording& recording) {
    const bool reading = line.reading;
    if (recording.samples++ == 0) {
        recording.first = t;
        recording.last = t;
    }
    recording.last = std::max(recording.last, t);
    if (m_havePrevious) {
        const qint64 dt = t - m_previousTime;
        const bool joined = m_gaps.Joins(m_previousReading, reading, dt);
        if (dt > 0) {
            Line(m_previousTime, t, joined);
        } else if (joined) {
            m_inGap = false;
        }
    }
    QuantityValues values = line.values;
    if (reading) {
        ReferToAntenna(line.sample, t, values);
    }
    if (reading && InRange(t)) {
        ++recording.readings;
        DayAccumulator& day = DayOf(t);
        if (&day != m_streamDay) {
            LeaveDay(day);
        }
        day.Reading(t, values);
        m_period.Reading(t, values);
    }
    if (m_band && InRange(t)) {
        BandSample(reading ? static_cast<double>(values[quantity::Index(Quantity::FwdW)])
                           : std::numeric_limits<double>::quiet_NaN(),
                   t);
    }
    m_havePrevious = true;
    m_previousReading = reading;
    m_previousStatus = line.status;
    m_previousValues = values;
    m_previousTime = t;
}

// The antenna's quantities of a reading through the feeder loss in force at its time; they stay
// NaN where none is known.
void PeriodReport::ReferToAntenna(const MeasurementSample& sample, qint64 t,
                                  QuantityValues& values) {
    const AntennaMatch* feeder = m_feeder.At(t);
    if (feeder == nullptr) {
        return;
    }
    const AntennaReading antenna = feeder->Of(sample);
    for (const Quantity q :
         {Quantity::AntennaVswr, Quantity::AntennaReturnLoss, Quantity::AntennaMatchPct}) {
        values[quantity::Index(q)] = quantity::ValueOf(antenna, q);
    }
}

void PeriodReport::BandSample(double w, qint64 t) {
    // A power that stood on the same side since before the range began an excursion earlier.
    const bool before = m_bandEntering && *m_bandEntering == m_band->SideOf(w);
    m_bandEntering.reset();
    BandEnded(m_band->Sample(w, t, before));
}

// The line from the sample before, [from, to) before it is cut to the range.
void PeriodReport::BandLine(qint64 from, qint64 to, bool joined) {
    const bool startsInRange = InRange(from);
    const qint64 a = m_from ? std::max(from, *m_from) : from;
    const qint64 b = m_to ? std::min(to, *m_to) : to;
    if (!joined) {
        if (startsInRange) {
            // A gap that runs past the range's end does not cut the excursion: the range does.
            BandEnded(m_band->Break(!m_to || to <= *m_to, false));
        }
        return;
    }
    if (!startsInRange && a == b && to == a) {
        // The line ends at the range's first time, on a reading.
        m_bandEntering =
            m_band->SideOf(static_cast<double>(m_previousValues[quantity::Index(Quantity::FwdW)]));
    }
    if (a < b) {
        if (!startsInRange) {
            // The range begins on this line: the power standing then is its first.
            BandEnded(m_band->Sample(
                static_cast<double>(m_previousValues[quantity::Index(Quantity::FwdW)]), a, true));
        }
        m_band->StandsUntil(b);
    }
    if (m_to && from <= *m_to && to > *m_to) {
        m_bandCutAtEnd = true;
    }
}

void PeriodReport::BandEnded(const std::optional<BandExcursion>& excursion) {
    if (excursion) {
        DayOf(excursion->start).Excursion(*excursion);
        m_period.Excursion(*excursion);
    }
}

void PeriodReport::Line(qint64 from, qint64 to, bool joined) {
    if (m_band) {
        BandLine(from, to, joined);
    }
    if (m_from) {
        from = std::max(from, *m_from);
    }
    if (m_to) {
        to = std::min(to, *m_to);
    }
    if (joined) {
        m_inGap = false;
        ForEachDay(from, to, [&](DayAccumulator& day, qint64 a, qint64 b) {
            day.Held(m_previousValues, a, b);
            m_period.Held(m_previousValues, a, b);
            if (b < to) {
                day.Seal();  // the line goes on into the next day: the readings have left this one
            }
        });
        return;
    }
    const DayAccumulator::Unknown why = WhyNoReading(m_previousReading, m_previousStatus);
    const auto add = [&](DayAccumulator& day, qint64 a, qint64 b) {
        // A stretch without readings counts once in the period and once in each day it touches.
        const bool startsPeriodGap = !m_inGap;
        const bool startsDayGap = !m_inGap || m_gapDay != day.Date();
        m_inGap = true;
        m_gapDay = day.Date();
        day.NoReading(a, b, why, startsDayGap);
        m_period.NoReading(a, b, why, startsPeriodGap);
    };
    if (to - from <= kLongestListedGapMs) {
        ForEachDay(from, to, add);
        return;
    }
    // A clock set years ahead would list every day between; only its first and last day are,
    // the time between counts in the period alone.
    const qint64 firstEnd = DayOf(from).End();
    const qint64 lastStart = DayOf(to - 1).Start();
    AddProblem(m_file, 0,
               QStringLiteral("no readings for %1 days from %2; the days between are not listed")
                   .arg((to - from) / kDayMs)
                   .arg(TimeText::Iso(from, m_clock)));
    ForEachDay(from, firstEnd, add);
    m_period.NoReading(firstEnd, lastStart, why, false);
    ForEachDay(lastStart, to, add);
}

template <class Add>
void PeriodReport::ForEachDay(qint64 from, qint64 to, const Add& add) {
    while (from < to) {
        DayAccumulator& day = DayOf(from);
        const qint64 end = std::min(to, day.End());
        add(day, from, end);
        from = end;
    }
}

DayAccumulator& PeriodReport::DayOf(qint64 t) {
    if (m_day != nullptr && t >= m_day->Start() && t < m_day->End()) {
        return *m_day;
    }
    if (m_day != nullptr) {
        m_day->Flush();  // the stream seldom comes back to a day it has left
    }
    const RecordingClock::Fields f = m_clock.FieldsOf(t);
    const std::int32_t date = f.year * 10000 + f.month * 100 + f.day;
    auto found = m_days.find(date);
    if (found == m_days.end()) {
        const qint64 midnight = *RecordingClock::WallMs(date, 0);
        qint64 start = m_clock.EpochOfWall(midnight);
        qint64 end = m_clock.EpochOfWall(midnight + kDayMs);
        // A zone whose midnight does not exist (a change of offset at 00:00): the day is the
        // 24 hours around the time asked for.
        if (t < start || t >= end) {
            start = t - (((f.hour * 60 + f.minute) * 60 + f.second) * 1000LL + f.millisecond);
            end = start + kDayMs;
        }
        found = m_days.try_emplace(date, date, start, end, m_settings).first;
    }
    m_day = &found->second;
    return *m_day;
}

// Before the recording's readings: its feeder losses are needed for them.
void PeriodReport::ReadEvents(const QString& base) {
    m_transitions.reset();
    std::vector<FeederLossChange> losses;
    const QString path = recording_path::EventsFile(base);
    if (QFileInfo::exists(path)) {
        std::vector<AlarmTransition> transitions;
        if (AlarmEventsFile::Read(base, &transitions, &losses)) {
            m_transitions = std::move(transitions);
        } else {
            losses.clear();
            AddProblem(path, 0,
                       QStringLiteral("not an events file (its first line is not the header); "
                                      "the recording's alarm times and feeder losses are left "
                                      "out"));
        }
    }
    m_feeder.Note(std::move(losses));
}

void PeriodReport::Alarms(const Recording& recording) {
    if (!m_transitions) {
        return;
    }
    std::vector<AlarmTransition> transitions = std::move(*m_transitions);
    m_transitions.reset();
    std::stable_sort(
        transitions.begin(), transitions.end(),
        [](const AlarmTransition& a, const AlarmTransition& b) { return a.timeMs < b.timeMs; });
    // Each file tells its alarms from its own start, so its time is its recording's alone.
    const qint64 lo = m_from ? std::max(recording.first, *m_from) : recording.first;
    const qint64 hi = m_to ? std::min(recording.last, *m_to) : recording.last;
    std::array<AlarmState, kAlarmQuantityCount> state{};
    std::array<qint64, kAlarmQuantityCount> since{};
    const auto standUntil = [&](AlarmQuantity alarm, qint64 until) {
        const auto a = static_cast<std::size_t>(alarm);
        const qint64 from = std::max(since[a], lo);
        const qint64 to = std::min(until, hi);
        if (state[a] == AlarmState::Normal) {
            return;
        }
        ForEachDay(from, to, [&](DayAccumulator& day, qint64 x, qint64 y) {
            day.AlarmTime(alarm, state[a], y - x);
            m_period.AlarmTime(alarm, state[a], y - x);
        });
    };
    for (const AlarmTransition& t : transitions) {
        standUntil(t.quantity, t.timeMs);
        const auto a = static_cast<std::size_t>(t.quantity);
        state[a] = t.state;
        since[a] = t.timeMs;
    }
    for (const AlarmQuantity alarm : kAlarmQuantities) {
        standUntil(alarm, recording.last);
    }
}

void PeriodReport::Configurations(const QString& logPath) {
    const QString datPath = recording_path::DatOfChosen(logPath);
    CConfigLog dat;
    std::vector<MeterConfig> configs;
    if (!dat.Open(datPath, false)) {
        AddProblem(datPath, 0,
                   QStringLiteral("missing or unreadable (%1); the recording's configuration "
                                  "changes are left out")
                       .arg(dat.FailureReason()));
        return;
    }
    if (!dat.ReadAll(configs)) {
        AddProblem(datPath, 0,
                   QStringLiteral("cut short: %1 configurations read").arg(configs.size()));
    }
    for (const MeterConfig& config : configs) {
        const std::optional<qint64> t = m_clock.EpochMs(config.date, config.timeMs);
        if (!t) {
            continue;
        }
        const bool change = m_configInForce && !SameSettings(*m_configInForce, config);
        const bool first = !m_configInForce;
        if ((change && InRange(*t)) || (first && (!m_to || *t <= *m_to))) {
            m_configurations.push_back({*t, config, change});
        }
        if (change && InRange(*t)) {
            DayOf(*t).ConfigChange();
            m_period.ConfigChange();
        }
        m_configInForce = config;
    }
}
