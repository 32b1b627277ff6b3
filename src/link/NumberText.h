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
    // As ToDouble; *end receives the number of characters read (0 when nothing was a number).
    static double ToDouble(std::string_view text, std::size_t* used);

    // Truncates toward zero; NaN or a value outside the int range gives `fallback`.
    static std::int32_t TruncateToInt(double value, std::int32_t fallback);
    // Rounds to nearest; NaN or a value outside the int range gives `fallback`.
    static std::int32_t RoundToInt(double value, std::int32_t fallback);
    // Narrows without leaving float's range: a finite value beyond it becomes +-infinity.
    static float ToFloat(double value);
};
