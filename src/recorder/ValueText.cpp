// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/ValueText.h"

#include <charconv>
#include <cmath>

namespace {
template <typename T>
QByteArray Shortest(T value) {
    // The shortest round-trip text of a float or double fits easily in 64 characters.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, static_cast<qsizetype>(result.ptr - text));
}

QByteArray ShortestFixed(double value) {
    // Fixed notation writes every integer digit, so the largest doubles need over 300 characters
    // and the smallest ones more. 512 holds either.
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return QByteArray(text, static_cast<qsizetype>(result.ptr - text));
}
}  // namespace

QByteArray ValueText::FromFloat(float value) {
    return Shortest(value);
}

QByteArray ValueText::FromDouble(double value) {
    return Shortest(value);
}

QByteArray ValueText::FromDoubleFixed(double value) {
    return ShortestFixed(value);
}

double ValueText::Widen(float value) {
    // Infinity and NaN are passed through as they are, without a round trip through text.
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    // The float is printed at its shortest and read back as a double. For example, 0.1f becomes
    // the double 0.1, not 0.100000001490116.
    const QByteArray text = Shortest(value);
    double wide = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), wide);
    return wide;
}
