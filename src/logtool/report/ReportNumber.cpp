// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/ReportNumber.h"

#include <array>
#include <charconv>
#include <cmath>

namespace report_number {

namespace {

// Writes into a 64-character buffer and takes the text up to result.ptr; with no format arguments
// to_chars gives the shortest form that reads back to the same value.
template <class T, class... Format>
QString Text(T value, Format... format) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format...);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(result.ptr - text.data()));
}

// The double a text stands for, so JSON shows the same digits as CSV.
QJsonValue Json(const QString& text) {
    // Empty text stands for a value that was not finite, which JSON shows as null.
    if (text.isEmpty()) {
        return QJsonValue(QJsonValue::Null);
    }
    const QByteArray bytes = text.toLatin1();
    double value = 0;
    // Reads the printed text back, so JSON holds the rounded number: a computed 1/3 prints as
    // 0.333333333 and JSON gets that value, not the full double.
    std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    return value;
}

}  // namespace

QString Value(float value) {
    return std::isfinite(value) ? Text(value) : QString();
}

QString Computed(double value) {
    return std::isfinite(value) ? Text(value, std::chars_format::general, 9) : QString();
}

// Milliseconds as seconds to three decimals: 1500 gives "1.500".
QString Seconds(qint64 ms) {
    return Text(static_cast<double>(ms) / 1000.0, std::chars_format::fixed, 3);
}

QJsonValue ValueJson(float value) {
    return Json(Value(value));
}

QJsonValue ComputedJson(double value) {
    return Json(Computed(value));
}

QJsonValue SecondsJson(qint64 ms) {
    return Json(Seconds(ms));
}

}  // namespace report_number
