// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/LogLine.h"

#include "link/MeterCodes.h"
#include "link/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t kValueCount = 10;
// Longest line Format can produce: thirteen fields of at most 50 characters and separators.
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

// Appends to a buffer that Format sized for the longest line.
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

bool LogLine::IsHeader(std::string_view line) {
    return EqualNoCase(line, kHeader);
}

std::optional<std::int32_t> LogLine::StatusCode(std::string_view word) {
    word = Trim(word);
    for (const StatusEntry& entry : StatusWords()) {
        // The writer's own spelling matches byte for byte: no letter to fold on most lines.
        if (word == entry.word || EqualNoCase(word, entry.word)) {
            return entry.code;
        }
    }
    return std::nullopt;
}

std::string_view LogLine::StatusWord(std::int32_t code) {
    for (const StatusEntry& entry : StatusWords()) {
        if (entry.code == code) {
            return entry.word;
        }
    }
    return {};
}

std::string LogLine::Format(const MeasurementSample& sample, const platform::LocalDateTime& now) {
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

bool LogLine::Parse(std::string_view line, MeasurementSample* sample) {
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
    const std::int32_t code = StatusCode(fields.Take()).value_or(meter::kNoSensor);
    sample->status = code;
    if (code == meter::kNoMeter || code == meter::kNoSensor) {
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
