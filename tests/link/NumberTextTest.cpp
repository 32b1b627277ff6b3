// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/NumberText.h"
#include "support/DecimalTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

struct DoubleCase {
    const char* text;
    double value;
    std::size_t used;
};

class DoubleConversions : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleConversions, readTheLeadingNumberWithAPoint) {
    std::size_t used = 99;
    const double value = NumberText::ToDouble(GetParam().text, &used);
    // NaN never equals itself, so it is checked with isnan.
    if (std::isnan(GetParam().value)) {
        EXPECT_TRUE(std::isnan(value));
    } else {
        EXPECT_EQ(value, GetParam().value);
    }
    EXPECT_EQ(used, GetParam().used);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Reading stops at the first character that cannot extend the number: "2,5" reads 2 from 1
// character. Leading whitespace counts as used. "+-1" and a lone "-" read nothing. Too large
// exponents give ±infinity and too small ones give 0, with every character counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleConversions,
    ::testing::Values(DoubleCase{"2.5", 2.5, 3}, DoubleCase{"  -12.5,0.5", -12.5, 7},
                      DoubleCase{"+3e2x", 300.0, 4}, DoubleCase{"2,5", 2.0, 1},
                      DoubleCase{"\t\r\n 7\r\n", 7.0, 5}, DoubleCase{"", 0.0, 0},
                      DoubleCase{"abc", 0.0, 0}, DoubleCase{"-", 0.0, 0}, DoubleCase{"+-1", 0.0, 0},
                      DoubleCase{".5", 0.5, 2}, DoubleCase{"1e999", kInf, 5},
                      DoubleCase{"-1e999", -kInf, 6}, DoubleCase{"1e-999", 0.0, 6},
                      DoubleCase{"0.0000001e-400", 0.0, 14}, DoubleCase{"inf", kInf, 3},
                      DoubleCase{"nan", std::nan(""), 3}));

// The ignored character is skipped wherever it stands, even before a sign, so "-2008-03-05" is
// positive. With ':' ignored, "-1:2" is −12. '\xff' works as the ignored character only when
// passed as such.
TEST(IntConversions, passOverTheIgnoredCharacterWhereverItStands) {
    struct Case {
        const char* text;
        char ignored;
        std::int32_t value;
    };
    for (const Case& c :
         {Case{"2008-03-05", '-', 20080305}, Case{"-2008-03-05", '-', 20080305},
          Case{" --+12-3", '-', 123}, Case{"- 7", '-', 7}, Case{"7--", '-', 7}, Case{"+-", '-', 0},
          Case{"99999999999999", '-', std::numeric_limits<std::int32_t>::max()},
          Case{"12:34", ':', 1234}, Case{"-1:2", ':', -12},
          Case{"1\xff"
               "2",
               '\xff', 12},
          Case{"1\xff"
               "2",
               '-', 1}}) {
        EXPECT_EQ(NumberText::ToIntIgnoring(c.text, c.ignored), c.value) << c.text;
    }
    // Nothing ignored in ToInt, not even a character of value -1 as char.
    EXPECT_EQ(NumberText::ToInt("1\xff"
                                "2"),
              1);
}

// Leading blanks and a sign are accepted, and reading stops at the first non-digit, so "3.9" is 3.
// Values beyond int32 saturate in both directions, and "-2147483648" is exactly the minimum.
TEST(IntConversions, saturateAndStopAtTheFirstNonDigit) {
    EXPECT_EQ(NumberText::ToInt(" 579\r\n"), 579);
    EXPECT_EQ(NumberText::ToInt("-12abc"), -12);
    EXPECT_EQ(NumberText::ToInt("+7"), 7);
    EXPECT_EQ(NumberText::ToInt("x1"), 0);
    EXPECT_EQ(NumberText::ToInt("3.9"), 3);
    EXPECT_EQ(NumberText::ToInt("99999999999999999999"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(NumberText::ToInt("-99999999999999999999"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(NumberText::ToInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
}

// TruncateToInt cuts toward zero and returns the fallback for NaN, infinity or a value whose
// integer part lies outside int32. 2147483647.9 still fits, 2147483648.0 does not. RoundToInt
// takes 2.5 to 3. ToFloat turns values beyond float's range into ±infinity.
TEST(FloatToInt, outOfRangeAndNotANumberGiveTheFallback) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(NumberText::TruncateToInt(5.9, -1), 5);
    EXPECT_EQ(NumberText::TruncateToInt(-5.9, -1), -5);
    EXPECT_EQ(NumberText::TruncateToInt(2147483647.9, -1), 2147483647);
    EXPECT_EQ(NumberText::TruncateToInt(2147483648.0, -1), -1);
    EXPECT_EQ(NumberText::TruncateToInt(-2147483648.9, -1),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(NumberText::TruncateToInt(-2147483649.0, -1), -1);
    EXPECT_EQ(NumberText::TruncateToInt(nan, -1), -1);
    EXPECT_EQ(NumberText::TruncateToInt(kInf, -1), -1);
    EXPECT_EQ(NumberText::RoundToInt(2.5, -1), 3);
    EXPECT_EQ(NumberText::RoundToInt(nan, -1), -1);
    EXPECT_EQ(NumberText::ToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(NumberText::ToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(NumberText::ToFloat(1.5), 1.5f);
}

// The short cut for plain decimals must give exactly what the general conversion gives: the same
// bits and the same number of characters read.
void ExpectSameAsGeneral(const std::string& text) {
    // The two presets differ, so matching counts prove that both functions wrote them.
    std::size_t fastUsed = 99;
    std::size_t generalUsed = 77;
    const double fast = NumberText::ReadDecimal(text, &fastUsed);
    const double general = NumberText::ToDouble(text, &generalUsed);
    if (std::isnan(general)) {
        EXPECT_TRUE(std::isnan(fast)) << text;
    } else {
        // Bits are compared, so +0.0 and −0.0 or any last-bit difference would show.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(general))
            << text << ": " << fast << " vs " << general;
    }
    EXPECT_EQ(fastUsed, generalUsed) << text;
}

// After the fixed texts, seed 7 repeats the same 20000 values each run. Magnitudes run from 10^−9
// to 10^12 and every third value is negative. Each is rounded to float and printed with 8 and then
// 4 fixed decimals, and each text is also tried between a blank and ", 1" so stopping at the comma
// is compared too.
TEST(FastDecimals, readExactlyAsTheGeneralConversion) {
    for (const std::string& text : DecimalTexts()) {
        ExpectSameAsGeneral(text);
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-9.0, 12.0);
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        const double value = (i % 3 == 0 ? -magnitude : magnitude);
        for (const int decimals : {8, 4}) {
            std::array<char, 64> buffer{};
            // 64 characters hold the longest of these texts: sign, 13 integer digits, point and 8
            // decimals.
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           static_cast<double>(static_cast<float>(value)),
                                           std::chars_format::fixed, decimals)
                                 .ptr;
            const std::string text(buffer.data(), end);
            ExpectSameAsGeneral(text);
            ExpectSameAsGeneral(" " + text + ", 1");
        }
    }
}

}  // namespace
