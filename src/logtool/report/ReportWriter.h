// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class PeriodReport;
class QIODevice;

// A report as CSV or JSON, the same in every locale.
//
// CSV: a header row, one row per day and a last row "period"; then an empty line and the
// problems as "file,line,problem" (line 0: the file as a whole).
// JSON: one object with "from", "to", "gap_s", "recordings", "period", "days",
// "configurations" and "problems".
class ReportWriter {
public:
    // False when the output did not take it all.
    static bool Csv(const PeriodReport& report, QIODevice& out);
    static bool Json(const PeriodReport& report, QIODevice& out);
};
