#include "link/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipSpaceAndSign(const char* p, const char* last, bool* negative) {
    while (p != last && IsSpace(*p)) {
        ++p;
    }
    if (p != last && (*p == '+' || *p == '-')) {
        *negative = *p == '-';
        ++p;
    }
    return p;
}

// For a number from_chars found out of range: does it overflow (true) or underflow (false)?
bool Overflows(const char* begin, const char* end) {
    // Decimal magnitude = position of the first non-zero digit relative to the point + exponent.
    long long magnitude = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    long long integerDigits = 0;
    long long leadingFractionZeros = 0;
    const char* p = begin;
    for (; p != end && (IsDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (!seenPoint) {
            if (seenNonZero || *p != '0') {
                seenNonZero = true;
                ++integerDigits;
            }
        } else if (!seenNonZero) {
            if (*p == '0') {
                ++leadingFractionZeros;
            } else {
                seenNonZero = true;
            }
        }
    }
    magnitude = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        long long exponent = 0;
        for (; p != end && IsDigit(*p); ++p) {
            if (exponent < 1'000'000'000LL) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

}  // namespace

double NumberText::ToDouble(std::string_view text, std::size_t* used) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    bool negative = false;
    const char* p = SkipSpaceAndSign(first, last, &negative);
    // from_chars takes no sign of its own here; a second sign is not a number.
    if (p == last || *p == '+' || *p == '-') {
        *used = 0;
        return 0.0;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(p, last, value, std::chars_format::general);
    if (ptr == p) {
        *used = 0;
        return 0.0;
    }
    if (ec == std::errc::result_out_of_range) {
        value = Overflows(p, ptr) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    *used = static_cast<std::size_t>(ptr - first);
    return negative ? -value : value;
}

double NumberText::ToDouble(std::string_view text) {
    std::size_t used = 0;
    return ToDouble(text, &used);
}

std::int32_t NumberText::ToInt(std::string_view text) {
    const char* const last = text.data() + text.size();
    bool negative = false;
    const char* p = SkipSpaceAndSign(text.data(), last, &negative);
    long long value = 0;
    for (; p != last && IsDigit(*p); ++p) {
        if (value <= std::numeric_limits<std::int32_t>::max() + 1LL) {
            value = value * 10 + (*p - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t NumberText::TruncateToInt(double value, std::int32_t fallback) {
    // Both limits are exact in a double; anything strictly between them truncates into range.
    constexpr double kBelow = static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1.0;
    constexpr double kAbove = static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0;
    if (!(value > kBelow && value < kAbove)) {
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t NumberText::RoundToInt(double value, std::int32_t fallback) {
    return TruncateToInt(std::isnan(value) ? value : std::round(value), fallback);
}

float NumberText::ToFloat(double value) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
