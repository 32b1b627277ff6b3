// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/QuantityFigures.h"

#include "logtool/report/ReportNumber.h"

#include <algorithm>
#include <cmath>

void QuantityFigures::Reading(const ReadingValues& reading, qint64 t) {
    static_cast<void>(t);
    for (const Quantity q : quantity::kAll) {
        const float v = reading.Of(q);
        if (!std::isfinite(v)) {
            continue;
        }
        Sums& s = m_sums[quantity::Index(q)];
        if (s.count == 0) {
            s.reference = static_cast<double>(v);
        }
        ++s.count;
        s.sum += static_cast<double>(v) - s.reference;
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
    }
}

void QuantityFigures::Held(const ReadingValues& reading, qint64 from, qint64 to) {
    static_cast<void>(reading);
    static_cast<void>(from);
    static_cast<void>(to);
}

void QuantityFigures::Unknown(qint64 from, qint64 to) {
    static_cast<void>(from);
    static_cast<void>(to);
}

QuantityFigures::Figures QuantityFigures::Of(Quantity q) const {
    const Sums& s = m_sums[quantity::Index(q)];
    Figures f;
    f.count = s.count;
    if (s.count > 0) {
        f.min = s.min;
        f.max = s.max;
        f.mean = std::clamp(s.reference + s.sum / static_cast<double>(s.count),
                            static_cast<double>(s.min), static_cast<double>(s.max));
    }
    return f;
}

void QuantityFigures::AddJson(QJsonObject& object) const {
    QJsonObject quantities;
    for (const Quantity q : quantity::kAll) {
        const Figures f = Of(q);
        quantities.insert(
            QString::fromLatin1(quantity::Key(q)),
            QJsonObject{{QStringLiteral("count"), static_cast<double>(f.count)},
                        {QStringLiteral("min"), report_number::ValueJson(f.min)},
                        {QStringLiteral("max"), report_number::ValueJson(f.max)},
                        {QStringLiteral("mean"), report_number::ComputedJson(f.mean)}});
    }
    object.insert(QStringLiteral("quantities"), quantities);
}

void QuantityFigures::AddCsv(QStringList& names, QStringList& cells) const {
    for (const Quantity q : quantity::kAll) {
        const QString key = QString::fromLatin1(quantity::Key(q));
        const Figures f = Of(q);
        names << key + QStringLiteral("_count") << key + QStringLiteral("_min")
              << key + QStringLiteral("_max") << key + QStringLiteral("_mean");
        cells << QString::number(f.count) << report_number::Value(f.min)
              << report_number::Value(f.max) << report_number::Computed(f.mean);
    }
}
