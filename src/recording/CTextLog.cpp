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
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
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
        // Unbuffered: every write goes straight to the operating system.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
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
    sample->date = ReadDate(fields.Take());
    sample->timeMs = ReadTime(fields.Take());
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

// Parses the whole lines of [begin, end), the last ending in '\n', in `threads` pieces cut at
// line ends, and appends the samples in file order.
void ParseLines(const char* begin, const char* end, unsigned threads, SampleList& samples) {
    const auto parseInto = [](const char* p, const char* stop, auto&& keep) {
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
    };
    // Below this a thread costs more than it saves.
    constexpr std::size_t kMinPiece = std::size_t{256} << 10;
    const auto length = static_cast<std::size_t>(end - begin);
    threads = static_cast<unsigned>(std::clamp<std::size_t>(length / kMinPiece, 1, threads));
    if (threads <= 1) {
        parseInto(begin, end, [&](const MeasurementSample& s) { samples.push_back(s); });
        return;
    }
    std::vector<const char*> cuts{begin};
    for (unsigned k = 1; k < threads; ++k) {
        const char* cut = std::max(cuts.back(), begin + length / threads * k);
        cut = static_cast<const char*>(std::memchr(cut, '\n', static_cast<std::size_t>(end - cut)));
        cuts.push_back(cut + 1);
    }
    cuts.push_back(end);
    std::vector<std::vector<MeasurementSample>> pieces(threads);
    std::atomic<bool> outOfMemory{false};
    const auto parsePiece = [&](unsigned k) {
        try {
            pieces[k].reserve(static_cast<std::size_t>(cuts[k + 1] - cuts[k]) / 64);
            parseInto(cuts[k], cuts[k + 1],
                      [&](const MeasurementSample& s) { pieces[k].push_back(s); });
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned k = 1; k < threads; ++k) {
            workers.emplace_back(parsePiece, k);
        }
        parsePiece(0);
    }
    if (outOfMemory) {
        throw std::bad_alloc();
    }
    for (const std::vector<MeasurementSample>& piece : pieces) {
        for (const MeasurementSample& sample : piece) {
            samples.push_back(sample);
        }
    }
}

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
    // Lines are parsed a batch at a time, two chunks per thread.
    const std::size_t capacity = kChunk * (workers == 1 ? 1 : 2 * std::size_t{workers});
    const qint64 total = in.isSequential() ? -1 : in.size();
    qint64 done = 0;
    try {
        const std::unique_ptr<char[]> buffer(new char[capacity]);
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
            const qint64 got = in.read(buffer.get() + filled,
                                       static_cast<qint64>(std::min(kChunk, capacity - filled)));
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
            const char* p = buffer.get();
            const char* const end = p + filled;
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
                ParseLines(p, last, workers, samples);
                p = last;
            }
            const std::size_t rest = static_cast<std::size_t>(end - p);
            if (got == 0) {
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
                std::memmove(buffer.get(), p, rest);
                filled = rest;
            }
        }
    } catch (const std::exception&) {  // out of memory for the lists
        return fail(QStringLiteral("not enough memory for its readings"));
    }
}
