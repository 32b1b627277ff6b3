// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Export of a range: the rows are the .log's lines in that range, in any locale.
#include "support/RecordingFixture.h"

#include "analysis/RangeExport.h"
#include "analysis/RecordingSeries.h"
#include "recording/CTextLog.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <clocale>

namespace {

// 23:59:50 local on 2008-03-05 at +01:00, so the range crosses midnight.
constexpr std::int32_t kFirstMs = (23 * 3600 + 59 * 60 + 50) * 1000;
constexpr qint64 kFirstEpoch = 1204757990000;  // 22:59:50Z

// Fixture that writes a 60-line .log, reads it back and builds a series on a +01:00 clock, so the
// export, the log text and the expected ISO offsets all agree.
class Export : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("r.log"));
        // Written as the recorder writes, with the status-only line stamped 00:00:05.
        QByteArray text = QByteArray(LogLine::kHeader.data(), LogLine::kHeader.size()) + "\r\n";
        // Sixty samples 500 ms apart, starting ten seconds before midnight. Sample 20 reaches
        // 86400000 ms, so samples 20 to 59 take the next date and their time wraps modulo a day;
        // sample 21, for example, becomes 500 ms.
        for (int i = 0; i < 60; ++i) {
            const std::int32_t ms = kFirstMs + i * 500;
            MeasurementSample s =
                recording::MakeSample(i, ms >= 86400000 ? 20080306 : 20080305, ms % 86400000);
            // Sample 30 becomes the one status-only line. It is the row whose values must come out
            // empty in CSV and null in JSON.
            if (i == 30) {
                s.valid = 0;
                s.status = -1;
            }
            text += QByteArray::fromStdString(
                LogLine::Format(s, platform::LocalDateTime{2008, 3, 6, 0, 0, 5, 0}));
        }
        // Reading back through CTextLog means the series holds what parsing the written text
        // gives, which is exactly what the CSV rows are compared with below.
        ASSERT_TRUE(recording::WriteBytes(path, text));
        CTextLog reader;
        ASSERT_TRUE(reader.Open(path, false));
        ASSERT_TRUE(reader.ReadAll(samples));
        // The fixed +3600 s zone makes every exported time end in +01:00. kFirstEpoch is the epoch
        // of sample 0 under this clock.
        series = std::make_unique<RecordingSeries>(samples, RecordingClock(QTimeZone(3600)));
    }

    QTemporaryDir dir;
    QString path;
    SampleList samples;
    std::unique_ptr<RecordingSeries> series;
};

TEST_F(Export, csvRowsAreTheLogLinesOfTheRange) {
    // Another locale must not turn points into commas.
    const QLocale saved;
    // Both Qt's default locale and the C library locale are switched, because number formatting
    // could go through either. Both are restored right after Write.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // At 500 ms per sample, +5000 is sample 10 and +20000 is sample 40. Both ends count, so 31
    // rows are expected.
    const qint64 from = kFirstEpoch + 5000;  // samples 10 .. 40
    const qint64 to = kFirstEpoch + 20000;
    ASSERT_TRUE(RangeExport::Write(*series, from, to, RangeExport::Format::Csv, out));
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);

    // Splitting on '\n' leaves the '\r' of each CRLF row in place, hence the '\r' closing the
    // expected header and the trimmed() calls below.
    const QList<QByteArray> rows = out.data().split('\n');
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], QByteArray("Time (ISO 8601 local),Status,Forward power (W),Reflected power "
                                  "(W),Forward power (dBm),Reflected power (dBm),VSWR,Return loss "
                                  "(dB),Match efficiency (%)\r"));
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Line 1 is the header, sample i is line i + 2.
    int row = 1;
    for (int i = 10; i <= 40; ++i, ++row) {
        SCOPED_TRACE(i);
        ASSERT_LT(row, rows.size());
        const QList<QByteArray> fields = rows[row].trimmed().split(',');
        // The 1-based line i + 2 is index i + 1 in this list.
        const QList<QByteArray> logFields = lines[i + 1].trimmed().split(',');
        ASSERT_EQ(fields.size(), 9);
        const QByteArray date = logFields[0].trimmed();
        const QByteArray time = logFields[1].trimmed();
        if (i == 30) {
            // A status-only line is stamped when written, not with the sample's time.
            EXPECT_EQ(fields[1], QByteArray("NO ZUZ"));
            EXPECT_TRUE(fields[2].isEmpty());
            continue;
        }
        // The exported time is the log's date and time joined by 'T', followed by the clock's
        // offset.
        EXPECT_EQ(fields[0], date + 'T' + time + "+01:00");
        EXPECT_EQ(fields[1], logFields[2].trimmed());
        // Columns: cfwdW, crflW, fwdDbm, rflDbm, vswr, RL, match; in the log 5, 8, 6, 9, 12,
        // 13, 10.
        const int logColumn[] = {4, 7, 5, 8, 11, 12, 9};
        for (int k = 0; k < 7; ++k) {
            // Comparing through toFloat lets different digit counts of one value agree. A comma
            // decimal would already have split the row into more than 9 fields and failed the size
            // check.
            EXPECT_EQ(fields[2 + k].toFloat(), logFields[logColumn[k]].trimmed().toFloat())
                << "column " << k;
        }
    }
    // After the loop, row is one past the last range row. The export's final newline leaves an
    // empty element there, so anything else means extra rows.
    EXPECT_TRUE(rows[row].isEmpty());  // nothing after the range
}

TEST_F(Export, jsonIsValidWithNullsForStatusOnly) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // 100 s is wider than the 30 s the 60 samples span, so every row must appear.
    ASSERT_TRUE(RangeExport::Write(*series, kFirstEpoch, kFirstEpoch + 100000,
                                   RangeExport::Format::Json, out));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.data(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = doc.object().value(QStringLiteral("samples")).toArray();
    ASSERT_EQ(rows.size(), 60);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("time")).toString(),
              QStringLiteral("2008-03-05T23:59:50.000+01:00"));
    // Row 21 is 10.5 s after row 0, past midnight: the date rolls over and the time is 500 ms into
    // the day.
    EXPECT_EQ(rows[21].toObject().value(QStringLiteral("time")).toString(),
              QStringLiteral("2008-03-06T00:00:00.500+01:00"));
    EXPECT_DOUBLE_EQ(rows[1].toObject().value(QStringLiteral("vswr")).toDouble(), 9.25);
    // The status-only sample gives an explicit JSON null rather than a number.
    EXPECT_TRUE(rows[30].toObject().value(QStringLiteral("vswr")).isNull());
    EXPECT_EQ(
        doc.object().value(QStringLiteral("units")).toObject().value(QStringLiteral("fwd_dBm")),
        QStringLiteral("dBm"));
}

TEST_F(Export, anEmptyRangeGivesOnlyTheHeader) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The range ends 1 ms before the first sample, so nothing falls in it and the output is the
    // header alone.
    ASSERT_TRUE(RangeExport::Write(*series, kFirstEpoch - 10000, kFirstEpoch - 1,
                                   RangeExport::Format::Csv, out));
    EXPECT_EQ(out.data(), QByteArray::fromStdString(RangeExport::CsvHeader()));
}

}  // namespace
