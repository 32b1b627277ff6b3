// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/NumberText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr bool IsSpace(char c) {
    return NumberText::IsSpace(c);
}

constexpr bool IsDigit(char c) {
    return NumberText::IsDigit(c);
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

// Eight (four) decimal digits at `p` as one number, read a word at a time; false when they are
// not all digits.
bool EightDigits(const char* p, std::uint32_t* value) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);  // one load; the first digit lowest, whatever the host
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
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
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap32(word);
    }
    if ((((word + 0x46464646U) | (word - 0x30303030U)) & 0x80808080U) != 0) {
        return false;
    }
    word -= 0x30303030U;
    word = word * 10 + (word >> 8);
    *value = (word & 0xFFU) * 100 + ((word >> 16) & 0xFFU);
    return true;
}

}  // namespace

// Plain decimals take a short cut: with at most 15 digits and 22 decimals the quotient of two
// exact doubles is the correctly rounded value, the same that ToDouble gives. Everything else
// (exponents, inf, nan, long digit runs) goes to ToDouble.
double NumberText::ReadDecimal(std::string_view text, std::size_t* used) {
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
        return ToDouble(text, used);
    }
    *used = static_cast<std::size_t>(p - begin);
    const double value =
        static_cast<double>(mantissa) / kPowers[static_cast<std::size_t>(decimals)];
    return negative ? -value : value;
}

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

namespace {

// The characters of a text with one character, when given, passed over wherever it stands.
class IntCursor {
public:
    IntCursor(std::string_view text, int ignored)
        : m_p(text.data()), m_last(m_p + text.size()), m_ignored(ignored) {}

    // The current character, '\0' at the end.
    char Peek() {
        while (m_p != m_last && static_cast<unsigned char>(*m_p) == m_ignored) {
            ++m_p;
        }
        return m_p != m_last ? *m_p : '\0';
    }
    bool AtEnd() {
        Peek();
        return m_p == m_last;
    }
    void Next() { ++m_p; }

private:
    const char* m_p;
    const char* m_last;
    int m_ignored;  // -1 for none
};

std::int32_t ReadInt(std::string_view text, int ignored) {
    IntCursor in(text, ignored);
    while (!in.AtEnd() && IsSpace(in.Peek())) {
        in.Next();
    }
    bool negative = false;
    if (!in.AtEnd() && (in.Peek() == '+' || in.Peek() == '-')) {
        negative = in.Peek() == '-';
        in.Next();
    }
    long long value = 0;
    for (; !in.AtEnd() && IsDigit(in.Peek()); in.Next()) {
        if (value <= std::numeric_limits<std::int32_t>::max() + 1LL) {
            value = value * 10 + (in.Peek() - '0');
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

}  // namespace

std::int32_t NumberText::ToInt(std::string_view text) {
    return ReadInt(text, -1);
}

std::int32_t NumberText::ToIntIgnoring(std::string_view text, char ignored) {
    return ReadInt(text, static_cast<unsigned char>(ignored));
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
