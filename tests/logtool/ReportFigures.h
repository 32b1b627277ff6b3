// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "logtool/ToolRun.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// The figures of a period report, flat: for "period" and each day ("YYYY-MM-DD") its CSV
// columns by name, as the report's CSV and JSON give them and as report_oracle.py computes them.
namespace report_figures {

using Flat = std::map<QString, std::map<QString, QJsonValue>>;

// The oracle over `folder` with the report's gap rule of 10 s, in `environment`'s zone; `range`
// is empty or the first and last millisecond since the epoch.
inline Flat Oracle(const QString& oracle, const QString& folder, const ToolEnvironment& environment,
                   const QStringList& range = {}) {
    const ToolRun run =
        RunProgram(QStringLiteral(VOVAZE_DEBIAN_PYTHON3),
                   QStringList{oracle, folder, QStringLiteral("10000")} + range, environment);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    Flat flat;
    const QJsonObject root = QJsonDocument::fromJson(run.bytes).object();
    for (auto day = root.begin(); day != root.end(); ++day) {
        const QJsonObject columns = day.value().toObject();
        for (auto c = columns.begin(); c != columns.end(); ++c) {
            flat[day.key()][c.key()] = c.value();
        }
    }
    return flat;
}

// The CSV's rows by their first cell; the day's "from" and "to" are left out.
inline Flat FromCsv(const QByteArray& text) {
    Flat flat;
    const QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> names = lines.value(0).split(',');
    for (qsizetype i = 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QList<QByteArray> cells = lines[i].split(',');
        EXPECT_EQ(cells.size(), names.size()) << lines[i].toStdString();
        for (qsizetype c = 3; c < std::min(cells.size(), names.size()); ++c) {
            bool ok = false;
            const double value = cells[c].toDouble(&ok);
            flat[QString::fromLatin1(cells[0])][QString::fromLatin1(names[c])] =
                cells[c].isEmpty() ? QJsonValue() : QJsonValue(ok ? value : std::nan(""));
        }
    }
    return flat;
}

// One day of the JSON with its quantities, alarms and band spelt as the CSV's columns.
inline std::map<QString, QJsonValue> FlatDay(const QJsonObject& day) {
    std::map<QString, QJsonValue> out;
    for (auto m = day.begin(); m != day.end(); ++m) {
        if (m.key() == QStringLiteral("quantities")) {
            const QJsonObject quantities = m.value().toObject();
            for (auto q = quantities.begin(); q != quantities.end(); ++q) {
                const QJsonObject f = q.value().toObject();
                for (auto v = f.begin(); v != f.end(); ++v) {
                    out[q.key() + u'_' + v.key()] = v.value();
                }
            }
        } else if (m.key() == QStringLiteral("alarms")) {
            const QJsonObject alarms = m.value().toObject();
            for (auto a = alarms.begin(); a != alarms.end(); ++a) {
                const QJsonObject states = a.value().toObject();
                for (auto s = states.begin(); s != states.end(); ++s) {
                    out[QStringLiteral("alarm_") + a.key() + u'_' + s.key()] = s.value();
                }
            }
        } else if (m.key() == QStringLiteral("licensed_band") && m.value().isObject()) {
            const QJsonObject band = m.value().toObject();
            for (auto b = band.begin(); b != band.end(); ++b) {
                if (b.value().isDouble()) {
                    out[QStringLiteral("band_") + b.key()] = b.value();
                }
            }
            const QJsonValue longest = band.value(QStringLiteral("longest"));
            out[QStringLiteral("band_longest_s")] =
                longest.isObject() ? longest.toObject().value(QStringLiteral("duration_s"))
                                   : QJsonValue();
        } else if (m.value().isDouble() || m.value().isNull()) {
            out[m.key()] = m.value();
        }
    }
    return out;
}

inline Flat FromJson(const QJsonObject& root) {
    Flat flat;
    flat[QStringLiteral("period")] = FlatDay(root.value(QStringLiteral("period")).toObject());
    for (const QJsonValue day : root.value(QStringLiteral("days")).toArray()) {
        flat[day.toObject().value(QStringLiteral("day")).toString()] = FlatDay(day.toObject());
    }
    return flat;
}

// Every figure of the oracle, in the report; values read as single precision and means of
// them agree to that precision, counts and times (whole milliseconds) exactly.
inline void ExpectSame(const Flat& report, const Flat& oracle, const char* what) {
    ASSERT_EQ(report.size(), oracle.size()) << what << ": days";
    for (const auto& [day, columns] : oracle) {
        ASSERT_TRUE(report.count(day)) << what << ": no " << day.toStdString();
        const auto& got = report.at(day);
        for (const auto& [name, expected] : columns) {
            const std::string where =
                std::string(what) + " " + day.toStdString() + " " + name.toStdString();
            ASSERT_TRUE(got.count(name)) << where << ": missing";
            const QJsonValue actual = got.at(name);
            if (expected.isNull()) {
                EXPECT_TRUE(actual.isNull()) << where;
                continue;
            }
            ASSERT_TRUE(actual.isDouble()) << where;
            const double e = expected.toDouble();
            const double a = actual.toDouble();
            static const QRegularExpression percentile(QStringLiteral("_p[0-9]+$"));
            const bool valueLike =
                name.endsWith(QStringLiteral("_min")) || name.endsWith(QStringLiteral("_max")) ||
                name.endsWith(QStringLiteral("_mean")) || percentile.match(name).hasMatch();
            EXPECT_NEAR(a, e, valueLike ? 1e-6 * std::max(1.0, std::abs(e)) : 1e-9) << where;
        }
    }
}

}  // namespace report_figures
