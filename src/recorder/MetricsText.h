// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QtGlobal>

class ReadingStore;

// The store as Prometheus text exposition (format 0.0.4). Every family has its HELP and TYPE;
// a quantity without a value (no meter, no reflected channel, not a finite number) has no sample
// line rather than a 0.
class MetricsText {
public:
    static constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";

    static QByteArray Render(const ReadingStore& store, qint64 nowEpochMs);
    // A label value with backslash, double quote and line feed escaped.
    static QByteArray EscapeLabel(const QString& value);
};
