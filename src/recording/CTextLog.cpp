// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/CTextLog.h"

#include "link/MeterCodes.h"
#include "link/NumberText.h"
#include "platform/RegularFile.h"

#include <QIODevice>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kValueCount = 10;
// Longest line FormatLine can produce: thirteen fields of at most 50 characters and separators.
constexpr std::size_t kMaxFormatted = 1024;

struct StatusEntry {
    std::int32_t code;
    std::string word;
};

// Reading tries them in this order; a sensor's word is "SENSOR " and its model.
const std::vector<StatusEntry>& StatusWords() {
    static const std::vector<StatusEntry> words = [] {
        std::vector<StatusEntry> list{{meter::kNoMeter, "NO ZUZ"}, {meter::kNoSensor, "NO SENSOR"}};
        for (const std::int32_t code : meter::kSensorCodes) {
            list.push_back({code, "SENSOR " + std::string(meter::SensorModel(code))});
        }
        return list;
    }();
    return words;
}

constexpr bool IsBlank(char c) {
    return NumberText::IsBlank(c);
}
constexpr bool IsSpace(char c) {
    return NumberText::IsSpace(c);
}
constexpr bool IsDigit(char c) {
    return NumberText::IsDigit(c);
}

char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpper(a[i]) != ToUpper(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Appends to a buffer that FormatLine sized for the longest line.
class LineBuilder {
public:
    void Text(std::string_view text) {
        if (!text.empty()) {  // an empty view may hold no pointer at all
            std::memcpy(m_end, text.data(), text.size());
            m_end += text.size();
        }
    }
    void Char(char c) { *m_end++ = c; }
    // At least `digits` digits, zero-padded, with a '-' before negative values.
    void Padded(std::int64_t value, int digits) {
        if (value < 0) {
            Char('-');
            value = -value;
        }
        std::array<char, 24> text{};
        const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
        const auto length = result.ptr - text.data();
        for (auto i = length; i < digits; ++i) {
            Char('0');
        }
        Text(std::string_view(text.data(), static_cast<std::size_t>(length)));
    }
    void Fixed(float value, int decimals) {
        m_end = std::to_chars(m_end, m_buffer.data() + m_buffer.size(), static_cast<double>(value),
                              std::chars_format::fixed, decimals)
                    .ptr;
    }
    std::string Result() const {
        return std::string(m_buffer.data(), static_cast<std::size_t>(m_end - m_buffer.data()));
    }

private:
    std::array<char, kMaxFormatted> m_buffer{};
    char* m_end = m_buffer.data();
};

// The date integer's digits split as characters 0-3, 4-5 and 6-7: 20080305 -> 2008-03-05.
void AppendDate(LineBuilder& line, std::int32_t date) {
    std::array<char, 16> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), date);
    const std::string_view digits(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    line.Text(digits.substr(0, 4));
    line.Char('-');
    line.Text(digits.substr(std::min<std::size_t>(4, digits.size()), 2));
    line.Char('-');
    line.Text(digits.substr(std::min<std::size_t>(6, digits.size()), 2));
}

// Milliseconds since midnight as hh:mm:ss.fff, the count read as unsigned.
void AppendTime(LineBuilder& line, std::int32_t timeMs) {
    const std::uint32_t ms = static_cast<std::uint32_t>(timeMs);
    line.Padded(ms / 3600000U, 2);
    line.Char(':');
    line.Padded((ms % 3600000U) / 60000U, 2);
    line.Char(':');
    line.Padded((ms % 60000U) / 1000U, 2);
    line.Char('.');
    line.Padded(ms % 1000U, 3);
}

// The date's digits with its dashes passed over: "2008-03-05" reads as 20080305.
std::int32_t ReadDate(std::string_view field) {
    return NumberText::ToIntIgnoring(field, '-');
}

// Reads "%d" at `pos`: blanks, an optional sign and at least one digit.
bool ScanInt(std::string_view text, std::size_t* pos, std::int32_t* value) {
    std::size_t i = *pos;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    if (i == digits) {
        return false;
    }
    *value = NumberText::ToInt(text.substr(start, i - start));
    *pos = i;
    return true;
}

bool ScanLiteral(std::string_view text, std::size_t* pos, char c) {
    if (*pos < text.size() && text[*pos] == c) {
        ++*pos;
        return true;
    }
    return false;
}

float NarrowValue(double value) {
    constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
    return value >= -kFloatMax && value <= kFloatMax ? static_cast<float>(value)
                                                     : NumberText::ToFloat(value);
}

// The fields of one line, taken from left to right. A field the line does not supply is empty.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : m_p(line.data()), m_end(m_p + line.size()) {}

    bool More() const { return m_more; }

    std::string_view Take() {
        const char* comma = m_p;
        while (comma != m_end && *comma != ',') {
            ++comma;
        }
        const std::string_view field(m_p, static_cast<std::size_t>(comma - m_p));
        MovePast(comma);
        return field;
    }

    // A number never holds a comma, so it is read from the rest of the line, and the field ends
    // at the first comma after it: one pass over the characters instead of two.
    float TakeValue() {
        if (!m_more) {
            return 0;
        }
        std::size_t used = 0;
        const double value = NumberText::ReadDecimal(
            std::string_view(m_p, static_cast<std::size_t>(m_end - m_p)), &used);
        const char* comma = m_p + used;
        while (comma != m_end && *comma != ',') {
            ++comma;
        }
        MovePast(comma);
        return NarrowValue(value);
    }

private:
    void MovePast(const char* comma) {
        if (comma == m_end) {
            m_p = m_end;
            m_more = false;
        } else {
            m_p = comma + 1;
        }
    }

    const char* m_p;
    const char* m_end;
    bool m_more = true;
};

// hours:minutes:seconds with fractional seconds; the parts that match count, the rest stay 0.
std::int32_t ReadTime(std::string_view field) {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    double seconds = 0;
    std::size_t pos = 0;
    if (ScanInt(field, &pos, &hours) && ScanLiteral(field, &pos, ':') &&
        ScanInt(field, &pos, &minutes) && ScanLiteral(field, &pos, ':')) {
        std::size_t used = 0;
        const double value = NumberText::ReadDecimal(field.substr(pos), &used);
        if (used > 0) {
            seconds = value;
        }
    }
    // To the nearest millisecond, so that the time written comes back exactly; truncating a
    // binary fraction such as 15.999 would lose a millisecond.
    const double total = static_cast<double>(hours) * 3600000.0 +
                         static_cast<double>(minutes) * 60000.0 + seconds * 1000.0;
    return NumberText::RoundToInt(total, 0);
}

// The writer's "YYYY-MM-DD, HH:MM:SS.fff," read at fixed places: most lines of a long recording
// take this way. Any other shape goes the general way, which reads the same digits to the same
// numbers.
constexpr std::string_view kStampShape = "dddd-dd-dd, dd:dd:dd.ddd,";

bool ReadStamp(std::string_view line, std::int32_t* date, std::int32_t* timeMs) {
    if (line.size() < kStampShape.size()) {
        return false;
    }
    // Misfits gathered without a branch a character: the shape is the same on every line.
    bool misfit = false;
    for (const std::size_t at : {4U, 7U, 10U, 11U, 14U, 17U, 20U, 24U}) {
        misfit |= line[at] != kStampShape[at];
    }
    // Unsigned, so a misfit's arithmetic wraps harmlessly before it is thrown away.
    const auto number = [&](std::size_t at, std::size_t length) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            const unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
            misfit |= digit > 9;
            value = value * 10 + digit;
        }
        return value;
    };
    const std::uint32_t day = number(0, 4) * 10000 + number(5, 2) * 100 + number(8, 2);
    const std::uint32_t ms =
        number(12, 2) * 3600000 + number(15, 2) * 60000 + number(18, 2) * 1000 + number(21, 3);
    if (misfit) {
        return false;
    }
    // At most 99999999 and 359999999: both fit.
    *date = static_cast<std::int32_t>(day);
    *timeMs = static_cast<std::int32_t>(ms);
    return true;
}

}  // namespace

CTextLog::~CTextLog() {
    Close();
}

bool CTextLog::Open(const QString& path, bool forWriting) {
    Close();
    m_failure.clear();
    m_path = path;
    m_file.setFileName(path);
    if (forWriting) {
        // Unbuffered: every write goes straight to the operating system. NewOnly: another
        // recording of the same name is never cut short.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            return false;
        }
        std::string header(kHeader);
        header += "\r\n";
        return m_file.write(header.data(), static_cast<qint64>(header.size())) ==
                   static_cast<qint64>(header.size()) &&
               m_file.flush();
    }
    return platform::RegularFile::OpenForReading(m_file, path, &m_failure);
}

bool CTextLog::WriteLine(const MeasurementSample& sample) {
    if (!m_file.isOpen() || !m_file.isWritable()) {
        return false;
    }
    const platform::LocalDateTime now =
        sample.valid != 0 ? platform::LocalDateTime{} : platform::LocalClock::Now();
    const std::string line = FormatLine(sample, now);
    // A write cut short (the disk or the size limit reached) is tried on once, so that the file's
    // error names the system's reason.
    qint64 done = 0;
    const auto size = static_cast<qint64>(line.size());
    while (done < size) {
        const qint64 n = m_file.write(line.data() + done, size - done);
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return m_file.flush();
}

void CTextLog::Close() {
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

bool CTextLog::ReadAll(SampleList& samples, const Progress& progress) {
    m_failure.clear();
    if (!m_file.isOpen() || !m_file.isReadable()) {
        m_failure = QStringLiteral("the file is not open for reading");
        return false;
    }
    return ReadStream(m_file, samples, progress, &m_failure);
}

std::string_view CTextLog::StatusWord(std::int32_t code) {
    for (const StatusEntry& entry : StatusWords()) {
        if (entry.code == code) {
            return entry.word;
        }
    }
    return {};
}

std::string CTextLog::FormatLine(const MeasurementSample& sample,
                                 const platform::LocalDateTime& now) {
    LineBuilder line;
    const std::string_view word = StatusWord(sample.status);
    if (sample.valid != 0) {
        AppendDate(line, sample.date);
        line.Text(", ");
        AppendTime(line, sample.timeMs);
        line.Text(", ");
        line.Text(word);
        const std::array<float, kValueCount> values{
            sample.fwdW,   sample.cfwdW,    sample.fwdDbm, sample.rflW, sample.crflW,
            sample.rflDbm, sample.matchPct, sample.rho,    sample.vswr, sample.returnLoss};
        for (std::size_t i = 0; i < values.size(); ++i) {
            line.Text(", ");
            line.Fixed(values[i], i < 4 ? 8 : 4);
        }
    } else {
        line.Padded(now.year, 4);
        line.Char('-');
        line.Padded(now.month, 2);
        line.Char('-');
        line.Padded(now.day, 2);
        line.Char(',');
        line.Padded(now.hour, 2);
        line.Char(':');
        line.Padded(now.minute, 2);
        line.Char(':');
        line.Padded(now.second, 2);
        line.Char('.');
        line.Padded(now.millisecond, 3);
        line.Char(',');
        line.Text(word);
        line.Text(",,,,,,,,,,");
    }
    line.Text("\r\n");
    return line.Result();
}

bool CTextLog::ParseLine(std::string_view line, MeasurementSample* sample) {
    *sample = MeasurementSample{};
    // A line with nothing on it (a blank line, stray carriage returns) is no sample.
    if (Trim(line).empty()) {
        return false;
    }
    FieldCursor fields(line);
    if (ReadStamp(line, &sample->date, &sample->timeMs)) {
        fields = FieldCursor(line.substr(kStampShape.size()));
    } else {
        sample->date = ReadDate(fields.Take());
        sample->timeMs = ReadTime(fields.Take());
    }
    const std::string_view word = Trim(fields.Take());
    std::int32_t code = meter::kNoSensor;
    bool reading = false;
    for (const StatusEntry& entry : StatusWords()) {
        if (EqualNoCase(word, entry.word)) {
            code = entry.code;
            reading = code != meter::kNoMeter && code != meter::kNoSensor;
            break;
        }
    }
    sample->status = code;
    if (!reading) {
        return true;
    }
    sample->valid = 1;
    // Column order, which is not the order of the record.
    for (float* value :
         {&sample->fwdW, &sample->cfwdW, &sample->fwdDbm, &sample->rflW, &sample->crflW,
          &sample->rflDbm, &sample->matchPct, &sample->rho, &sample->vswr, &sample->returnLoss}) {
        *value = fields.TakeValue();
    }
    return true;
}

namespace {

// Calls keep(sample) for each sample among the whole lines of [p, stop), the last ending in '\n'.
template <class Keep>
void ParseInto(const char* p, const char* stop, Keep&& keep) {
    while (p != stop) {
        const char* const lineEnd =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
        MeasurementSample sample;
        if (line.size() <= CTextLog::kMaxLine && CTextLog::ParseLine(line, &sample)) {
            keep(sample);
        }
        p = lineEnd + 1;
    }
}

// Threads that parse a batch of whole lines in pieces cut at line ends while the caller reads
// the next batch and appends the samples of the one before, in file order. The lists of two
// batches are kept and reused, so no batch allocates.
class LineParsers {
public:
    explicit LineParsers(unsigned threads)
        : m_sets{std::vector<Piece>(threads), std::vector<Piece>(threads)}, m_cuts(threads + 1) {
        try {
            for (unsigned k = 0; k < threads; ++k) {
                m_threads.emplace_back([this, k] { Run(k); });
            }
        } catch (...) {  // no thread to be had: the ones started must not outlive this
            Stop();
            throw;
        }
    }
    ~LineParsers() { Stop(); }
    LineParsers(const LineParsers&) = delete;
    LineParsers& operator=(const LineParsers&) = delete;

    // [begin, end) must stay unchanged until Wait; the batch before must have been waited for.
    void Start(const char* begin, const char* end) {
        // Below this a piece costs more in waking a thread than it saves.
        constexpr std::size_t kMinPiece = std::size_t{64} << 10;
        const auto length = static_cast<std::size_t>(end - begin);
        const auto pieces = std::clamp<std::size_t>(length / kMinPiece, 1, m_threads.size());
        m_cuts.front() = begin;
        for (std::size_t k = 1; k < m_cuts.size(); ++k) {
            const char* cut =
                k < pieces ? std::max(m_cuts[k - 1], begin + length / pieces * k) : end;
            if (cut != end) {
                cut = static_cast<const char*>(
                          std::memchr(cut, '\n', static_cast<std::size_t>(end - cut))) +
                      1;
            }
            m_cuts[k] = cut;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_pending = static_cast<unsigned>(m_threads.size());
            ++m_batch;
        }
        m_wake.notify_all();
    }

    void Wait() {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        if (m_outOfMemory) {
            throw std::bad_alloc();
        }
        m_waited = m_batch;
    }

    // The samples of the batch waited for last, while the threads may parse the next.
    void AppendWaited(SampleList& samples) {
        for (const Piece& piece : m_sets[m_waited % 2]) {
            samples.Append(piece.data(), piece.size());
        }
    }

private:
    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
    }

    void Run(unsigned k) {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || m_batch != seen; });
                if (m_stopping) {
                    return;
                }
                seen = m_batch;
            }
            Piece& piece = m_sets[seen % 2][k];
            piece.clear();
            try {
                ParseInto(m_cuts[k], m_cuts[k + 1],
                          [&](const MeasurementSample& sample) { piece.push_back(sample); });
            } catch (const std::bad_alloc&) {
                m_outOfMemory = true;
            }
            bool last = false;
            {
                const std::lock_guard lock(m_mutex);
                last = --m_pending == 0;
            }
            if (last) {
                m_done.notify_one();
            }
        }
    }

    using Piece = std::vector<MeasurementSample>;
    std::array<std::vector<Piece>, 2> m_sets;
    std::vector<const char*> m_cuts;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::uint64_t m_batch = 0;
    std::uint64_t m_waited = 0;
    unsigned m_pending = 0;
    bool m_stopping = false;
    std::atomic<bool> m_outOfMemory{false};
};

}  // namespace

bool CTextLog::ReadStream(QIODevice& in, SampleList& samples, const Progress& progress,
                          QString* reason, int threads) {
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    const QString notAHeader = QStringLiteral("the first line is not the recording header");
    // Progress is told once a chunk: a few milliseconds of parsing.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    static_assert(kChunk > kMaxLine + 1);
    const unsigned workers = threads > 0 ? static_cast<unsigned>(threads)
                                         : std::clamp(std::thread::hardware_concurrency(), 1U, 32U);
    // Lines are parsed a batch at a time, two chunks per thread, while the next batch is read.
    const std::size_t capacity = kChunk * (workers == 1 ? 1 : 2 * std::size_t{workers});
    const qint64 total = in.isSequential() ? -1 : in.size();
    qint64 done = 0;
    try {
        // Declared before the threads, so they are stopped before the batches are freed.
        const std::unique_ptr<char[]> batches(new char[workers == 1 ? capacity : 2 * capacity]);
        std::optional<LineParsers> parsers;
        if (workers > 1) {
            try {
                parsers.emplace(workers);
            } catch (const std::system_error&) {
                parsers.reset();  // the system gives no more threads: parse on this one
            }
        }
        char* buffer = batches.get();
        char* spare = workers == 1 ? buffer : buffer + capacity;
        bool parsing = false;     // a batch is with the threads
        bool unappended = false;  // the batch waited for last has samples not yet kept
        const auto wait = [&] {
            if (parsing) {
                parsing = false;
                parsers->Wait();
                unappended = true;
            }
        };
        const auto append = [&] {
            if (unappended) {
                parsers->AppendWaited(samples);
                unappended = false;
            }
        };
        bool headerSeen = false;
        bool skipping = false;  // inside a line too long to keep
        std::size_t filled = 0;

        // False when the line is not the header.
        auto takeHeader = [&](std::string_view line) {
            headerSeen = true;
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            return line.size() <= kMaxLine && EqualNoCase(line, kHeader);
        };

        for (;;) {
            const qint64 got =
                in.read(buffer + filled, static_cast<qint64>(std::min(kChunk, capacity - filled)));
            if (got < 0) {
                return fail(in.errorString());
            }
            done += got;
            if (progress && !progress(done, total)) {
                return fail(QStringLiteral("the reading was stopped"));
            }
            filled += static_cast<std::size_t>(got);
            if (got != 0 && filled < capacity) {
                continue;
            }
            const char* p = buffer;
            const char* const end = p + filled;
            bool startedNow = false;  // this batch went to the threads: go on in the other one
            const auto nextLineEnd = [&] {
                return static_cast<const char*>(
                    std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            };
            if (skipping) {
                if (const char* lineEnd = nextLineEnd()) {
                    skipping = false;
                    p = lineEnd + 1;
                }
            }
            if (!skipping && !headerSeen) {
                if (const char* lineEnd = nextLineEnd()) {
                    if (!takeHeader(std::string_view(p, static_cast<std::size_t>(lineEnd - p)))) {
                        return fail(notAHeader);
                    }
                    p = lineEnd + 1;
                }
            }
            if (!skipping && headerSeen) {
                const char* last = end;
                while (last != p && last[-1] != '\n') {
                    --last;
                }
                wait();
                if (parsers) {
                    if (last != p) {
                        parsers->Start(p, last);
                        parsing = startedNow = true;
                    }
                    append();
                } else {
                    ParseInto(p, last, [&](const MeasurementSample& s) { samples.push_back(s); });
                }
                p = last;
            }
            const std::size_t rest = static_cast<std::size_t>(end - p);
            if (got == 0) {
                wait();
                append();
                // Every line is written with its line end, so a last line without one was cut by
                // a crash: its values may be wrong and it is dropped. Only a lone header line is
                // still judged, as a cut header cannot match.
                if (!skipping && rest > 0 && !headerSeen &&
                    !takeHeader(std::string_view(p, rest))) {
                    return fail(notAHeader);
                }
                return headerSeen || fail(QStringLiteral("the file is empty"));
            }
            if (skipping || rest > kMaxLine) {
                if (!headerSeen) {
                    return fail(notAHeader);
                }
                skipping = true;
                filled = 0;
            } else {
                std::memmove(startedNow ? spare : buffer, p, rest);
                filled = rest;
            }
            if (startedNow) {
                std::swap(buffer, spare);
            }
        }
    } catch (const std::exception&) {  // out of memory for the lists
        return fail(QStringLiteral("not enough memory for its readings"));
    }
}
