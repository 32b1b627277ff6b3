#include "ui/recording/CTextLog.h"

#include "link/NumberText.h"

#include <QFileInfo>
#include <QIODevice>
#include <QString>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace {

constexpr std::size_t kValueCount = 10;
// Longest line FormatLine can produce: thirteen fields of at most 50 characters and separators.
constexpr std::size_t kMaxFormatted = 1024;

struct StatusEntry {
    std::int32_t code;
    std::string_view word;
};

// Reading tries them in this order.
constexpr std::array<StatusEntry, 6> kStatusWords{{
    {-1, "NO ZUZ"},
    {0, "NO SENSOR"},
    {707, "SENSOR 7310B"},
    {579, "SENSOR 7310"},
    {581, "SENSOR 7311"},
    {5087, "SENSOR 7312"},
}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsSpace(char c) {
    return IsBlank(c) || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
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

// Like ToInt on the text with every '-' removed, so "2008-03-05" reads as 20080305.
std::int32_t ReadDate(std::string_view field) {
    std::size_t i = 0;
    auto current = [&] {
        while (i < field.size() && field[i] == '-') {
            ++i;
        }
        return i < field.size() ? field[i] : '\0';
    };
    while (IsSpace(current())) {
        ++i;
    }
    if (current() == '+') {
        ++i;
    }
    std::int64_t value = 0;
    for (char c = current(); IsDigit(c); c = current()) {
        if (value <= INT32_MAX) {
            value = value * 10 + (c - '0');
        }
        ++i;
    }
    return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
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

// Eight (four) decimal digits at `p` as one number, read a word at a time; false when they are
// not all digits.
bool EightDigits(const char* p, std::uint32_t* value) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) {  // first digit lowest, whatever the host; one load on most
        word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    if ((((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) &
         0x8080808080808080ULL) != 0) {
        return false;
    }
    word -= 0x3030303030303030ULL;
    word = word * 10 + (word >> 8);  // neighbouring digits paired into bytes 0, 2, 4, 6
    word = (((word & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
            (((word >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
           32;
    *value = static_cast<std::uint32_t>(word);
    return true;
}

bool FourDigits(const char* p, std::uint32_t* value) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        word |= std::uint32_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    if ((((word + 0x46464646U) | (word - 0x30303030U)) & 0x80808080U) != 0) {
        return false;
    }
    word -= 0x30303030U;
    word = word * 10 + (word >> 8);
    *value = (word & 0xFFU) * 100 + ((word >> 16) & 0xFFU);
    return true;
}

// Reads a decimal number at the start of `text` as NumberText::ToDouble does. Plain decimals as
// the writer produces them ("-12.34567890") take a short cut: with at most 15 digits and 22
// decimals the quotient of two exact doubles is the correctly rounded value, the same that
// NumberText gives. Everything else (exponents, inf, nan, long digit runs) goes there.
double ReadDecimal(std::string_view text, std::size_t* used) {
    static constexpr std::array<double, 23> kPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p != end && *p == ' ') {
        ++p;
    }
    const bool negative = p != end && *p == '-';
    if (negative) {
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; p != end && IsDigit(*p) && digits <= 15; ++p, ++digits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (p != end && *p == '.') {
        ++p;
        // The writer's decimals come in runs of 8 and 4.
        std::uint32_t run = 0;
        if (digits <= 7 && end - p >= 8 && EightDigits(p, &run)) {
            mantissa = mantissa * 100000000U + run;
            p += 8;
            digits += 8;
            decimals += 8;
        } else if (digits <= 11 && end - p >= 4 && FourDigits(p, &run)) {
            mantissa = mantissa * 10000U + run;
            p += 4;
            digits += 4;
            decimals += 4;
        }
        for (; p != end && IsDigit(*p) && digits <= 15; ++p, ++digits, ++decimals) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    const bool plain = digits > 0 && digits <= 15 && decimals < static_cast<int>(kPowers.size()) &&
                       (p == end || (!IsDigit(*p) && *p != 'e' && *p != 'E' && *p != '.'));
    if (!plain) {
        return NumberText::ToDouble(text, used);
    }
    *used = static_cast<std::size_t>(p - begin);
    const double value =
        static_cast<double>(mantissa) / kPowers[static_cast<std::size_t>(decimals)];
    return negative ? -value : value;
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
        const double value =
            ReadDecimal(std::string_view(m_p, static_cast<std::size_t>(m_end - m_p)), &used);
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
    float seconds = 0;
    std::size_t pos = 0;
    if (ScanInt(field, &pos, &hours) && ScanLiteral(field, &pos, ':') &&
        ScanInt(field, &pos, &minutes) && ScanLiteral(field, &pos, ':')) {
        std::size_t used = 0;
        const double value = ReadDecimal(field.substr(pos), &used);
        if (used > 0) {
            seconds = NumberText::ToFloat(value);
        }
    }
    const double total = static_cast<double>(hours) * 3600000.0 +
                         static_cast<double>(minutes) * 60000.0 +
                         static_cast<double>(seconds) * 1000.0;
    return NumberText::TruncateToInt(total, 0);
}

}  // namespace

CTextLog::~CTextLog() {
    Close();
}

bool CTextLog::Open(const QString& path, bool forWriting) {
    Close();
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
    return QFileInfo(path).isFile() && m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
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

bool CTextLog::ReadAll(SampleList& samples) {
    if (!m_file.isOpen() || !m_file.isReadable()) {
        return false;
    }
    return ReadStream(m_file, samples);
}

std::string_view CTextLog::StatusWord(std::int32_t code) {
    for (const StatusEntry& entry : kStatusWords) {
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
    std::int32_t code = 0;
    bool reading = false;
    for (const StatusEntry& entry : kStatusWords) {
        if (EqualNoCase(word, entry.word)) {
            code = entry.code;
            reading = code != -1 && code != 0;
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

bool CTextLog::ReadStream(QIODevice& in, SampleList& samples) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    static_assert(kChunk > kMaxLine + 1);
    try {
        const std::unique_ptr<char[]> buffer(new char[kChunk]);
        bool headerSeen = false;
        bool skipping = false;  // inside a line too long to keep
        std::size_t carried = 0;

        // False when the first line is not the header.
        auto takeLine = [&](std::string_view line) {
            if (!headerSeen) {
                headerSeen = true;
                if (!line.empty() && line.back() == '\r') {
                    line.remove_suffix(1);
                }
                return line.size() <= kMaxLine && EqualNoCase(line, kHeader);
            }
            MeasurementSample sample;
            if (line.size() <= kMaxLine && ParseLine(line, &sample)) {
                samples.push_back(sample);
            }
            return true;
        };

        for (;;) {
            const qint64 got =
                in.read(buffer.get() + carried, static_cast<qint64>(kChunk - carried));
            if (got < 0) {
                return false;
            }
            const char* p = buffer.get();
            const char* const end = p + carried + static_cast<std::size_t>(got);
            while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
                const char* const lineEnd = static_cast<const char*>(found);
                if (!skipping &&
                    !takeLine(std::string_view(p, static_cast<std::size_t>(lineEnd - p)))) {
                    return false;
                }
                skipping = false;
                p = lineEnd + 1;
            }
            const std::size_t rest = static_cast<std::size_t>(end - p);
            if (got == 0) {
                // The last line may lack its line end.
                if (!skipping && rest > 0 && !takeLine(std::string_view(p, rest))) {
                    return false;
                }
                return headerSeen;
            }
            if (skipping || rest > kMaxLine) {
                if (!headerSeen) {
                    return false;
                }
                skipping = true;
                carried = 0;
            } else {
                std::memmove(buffer.get(), p, rest);
                carried = rest;
            }
        }
    } catch (const std::exception&) {  // out of memory for the lists
        return false;
    }
}
