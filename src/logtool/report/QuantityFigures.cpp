// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/QuantityFigures.h"

#include "logtool/report/ReportNumber.h"

#include <algorithm>
#include <cmath>

// Only steps of kind Reading count; each one updates, for every quantity at once, the count of
// finite values, the sum of their differences from the reference, and the minimum and maximum.
void QuantityFigures::Take(std::span<const FigureStep> steps) {
    for (const FigureStep& step : steps) {
        if (step.kind != FigureStep::Kind::Reading) {
            continue;
        }
        const QuantityValues& values = step.values;
        // m_withoutReference counts the quantities that have not yet seen a finite value; once it
        // reaches 0 this call is skipped for the rest of the readings.
        if (m_withoutReference > 0) {
            SetReferences(values);
        }
        // Without a branch a quantity: a value that is not finite adds +0, which leaves every sum
        // as it was (a sum is never -0: it starts at +0, and x - x is +0).
        for (std::size_t q = 0; q < quantity::kCount; ++q) {
            const float v = values[q];
            const bool finite = std::isfinite(v);
            m_count[q] += finite ? 1U : 0U;
            // Example: with a reference of 100.0, readings 100.5 and 99.5 add +0.5 and -0.5, so
            // the sum is 0 and Of gives a mean of exactly 100.0.
            m_sum[q] += finite ? static_cast<double>(v) - m_reference[q] : 0.0;
            // m_min starts at +infinity and m_max at -infinity, so the first finite value replaces
            // both.
            m_min[q] = finite && v < m_min[q] ? v : m_min[q];
            m_max[q] = finite && v > m_max[q] ? v : m_max[q];
        }
    }
}

void QuantityFigures::SetReferences(const QuantityValues& values) {
    for (std::size_t q = 0; q < quantity::kCount; ++q) {
        // Runs before Take adds the reading, so a quantity with a count of 0 takes this reading's
        // own value as reference and its first difference is 0.
        if (m_count[q] == 0 && std::isfinite(values[q])) {
            m_reference[q] = static_cast<double>(values[q]);
            --m_withoutReference;
        }
    }
}

QuantityFigures::Figures QuantityFigures::Of(Quantity q) const {
    const std::size_t i = quantity::Index(q);
    Figures f;
    f.count = m_count[i];
    // With no finite value, min, max and mean keep their NaN defaults, which report_number writes
    // as empty in CSV and null in JSON.
    if (f.count > 0) {
        f.min = m_min[i];
        f.max = m_max[i];
        // The mean is the reference plus the average difference, e.g. reference 100, sum 1.0 over
        // 4 readings gives 100.25; the clamp keeps rounding from putting it outside the minimum
        // and maximum.
        f.mean = std::clamp(m_reference[i] + m_sum[i] / static_cast<double>(f.count),
                            static_cast<double>(f.min), static_cast<double>(f.max));
    }
    return f;
}

void QuantityFigures::AddJson(QJsonObject& object) const {
    QJsonObject quantities;
    for (const Quantity q : quantity::kAll) {
        const Figures f = Of(q);
        // One member per quantity under its key, in the order of quantity::kAll.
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
        // Four columns per quantity, named by its key with a suffix; the cells follow in the same
        // order.
        names << key + QStringLiteral("_count") << key + QStringLiteral("_min")
              << key + QStringLiteral("_max") << key + QStringLiteral("_mean");
        cells << QString::number(f.count) << report_number::Value(f.min)
              << report_number::Value(f.max) << report_number::Computed(f.mean);
    }
}
