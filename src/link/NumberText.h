// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>

// Decimal conversions that read a number at the start of a text and stop at the first character
// that cannot belong to it, as the C library's do, but always with '.' as the decimal point
// whatever the user's locale. Text without digits gives 0.
class NumberText {
public:
    // Leading white space, an optional sign, digits, fraction and exponent; "inf" and "nan" too.
    // A value too large for a double gives +-infinity, one too small 0.
    static double ToDouble(std::string_view text);
    // Leading white space, an optional sign and digits; saturates at the int range.
    static std::int32_t ToInt(std::string_view text);
    // As ToInt, with every `ignored` character passed over wherever it stands: "2008-03-05"
    // ignoring '-' reads as 20080305.
    static std::int32_t ToIntIgnoring(std::string_view text, char ignored);
    // As ToDouble; *end receives the number of characters read (0 when nothing was a number).
    static double ToDouble(std::string_view text, std::size_t* used);
    // The same value and count as ToDouble(text, used), with a short cut for plain decimals as
    // recordings hold them ("-12.34567890"), for reading long files.
    static double ReadDecimal(std::string_view text, std::size_t* used);

    // Character classes of the C locale, whatever the user's.
    static constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // The blanks that pad a field: space, tab, carriage return and line feed.
    static constexpr bool IsBlank(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }
    static constexpr bool IsSpace(char c) { return IsBlank(c) || c == '\v' || c == '\f'; }

    // Truncates toward zero; NaN or a value outside the int range gives `fallback`.
    static std::int32_t TruncateToInt(double value, std::int32_t fallback);
    // Rounds to nearest; NaN or a value outside the int range gives `fallback`.
    static std::int32_t RoundToInt(double value, std::int32_t fallback);
    // Narrows without leaving float's range: a finite value beyond it becomes +-infinity.
    static float ToFloat(double value);
};
