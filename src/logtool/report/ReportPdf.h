// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class PeriodReport;
class QIODevice;
class QPainter;
class QRect;

// A report as a PDF for people: a summary page of the period, then a page per day with its
// forward power and VSWR over the day, drawn in black and greys so it prints and copies in black
// and white. Needs a QGuiApplication (fonts).
class ReportPdf {
public:
    // False when the PDF could not be drawn or written.
    static bool Write(const PeriodReport& report, QIODevice& out);
    // Page 0 is the summary, page n the n-th day; for a picture of a page as well as the PDF.
    static int Pages(const PeriodReport& report);
    static void DrawPage(QPainter& painter, const PeriodReport& report, int page);

private:
    static void SummaryPage(QPainter& painter, const PeriodReport& report);
    static void DayPage(QPainter& painter, const PeriodReport& report, std::int32_t date);
};
