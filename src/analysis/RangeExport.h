// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RecordingSeries.h"

#include <QtGlobal>

#include <string>
#include <vector>

class QIODevice;

// Writes the samples of a time range in file order: ISO 8601 local times with milliseconds and
// numbers with '.' whatever the locale. A status-only sample is a row with its status and no
// values; a value that is not finite is left empty (CSV) or null (JSON). The antenna's match
// has columns when the series has a feeder loss.
class RangeExport {
public:
    enum class Format { Csv, Json };

    // False when the device did not take every byte.
    static bool Write(const RecordingSeries& series, qint64 from, qint64 to, Format format,
                      QIODevice& out);
    // The CSV header line, units in brackets, with its line end.
    static std::string CsvHeader(bool antenna = false);
    // The quantities written: the meter's own, and the antenna's where a feeder loss is given.
    static std::vector<Quantity> Columns(const RecordingSeries& series);
};
