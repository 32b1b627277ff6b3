// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Parsing on several threads gives exactly the readings, in the same order, and the same verdict
// as one thread, whatever lines the batches and pieces are cut between.
#include "recording/HostileRecordings.h"
#include "support/RecordingFixture.h"

#include "platform/RegularFile.h"
#include "recording/CTextLog.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

struct Outcome {
    bool read = false;
    QString reason;
    SampleList samples;
};

Outcome ReadWith(QIODevice& in, int threads) {
    Outcome outcome;
    in.seek(0);
    outcome.read = CTextLog::ReadStream(in, outcome.samples, {}, &outcome.reason, threads);
    return outcome;
}

void ExpectSame(const Outcome& single, const Outcome& parallel, int threads) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(parallel.read, single.read);
    EXPECT_EQ(parallel.reason, single.reason);
    ASSERT_EQ(parallel.samples.size(), single.samples.size());
    for (std::size_t i = 0; i < single.samples.size(); ++i) {
        // Byte for byte: NaN and -0 included.
        ASSERT_EQ(std::memcmp(&parallel.samples[i], &single.samples[i], sizeof(MeasurementSample)),
                  0)
            << "sample " << i;
    }
}

TEST(ParallelRead, hostileRecordingsLoadTheSameOnAnyNumberOfThreads) {
    for (const hostile::HostileCase& shape : hostile::kCases) {
        SCOPED_TRACE(shape.name);
        if (shape.outcome == hostile::Outcome::CannotOpen) {
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString base = dir.filePath(QStringLiteral("hostile"));
        ASSERT_TRUE(shape.make(base));
        QFile file;
        QString why;
        if (!platform::RegularFile::OpenForReading(file, base + ".log", &why)) {
            continue;  // refused before reading (a FIFO), on every path alike
        }
        const Outcome single = ReadWith(file, 1);
        if (single.read && shape.exactly && shape.outcome == hostile::Outcome::Loads) {
            EXPECT_EQ(single.samples.size(), shape.samples);
        }
        for (const int threads : {2, 3, 8}) {
            ExpectSame(single, ReadWith(file, threads), threads);
        }
    }
}

// Several MiB of lines with the awkward ones everywhere: lines longer than the limit (some
// spanning batch edges), blank lines, bare CRs, garbled and status-only lines, and a torn last
// line.
QByteArray MixedLog(std::size_t* wellFormed) {
    QByteArray text = QByteArray(LogLine::kHeader.data(), LogLine::kHeader.size()) + "\r\n";
    *wellFormed = 0;
    const QByteArray longLine(LogLine::kMaxLine + 7, 'x');
    for (int i = 0; text.size() < (qsizetype{9} << 20); ++i) {
        switch (i % 97) {
            case 5:
                text += longLine + "\r\n";
                break;
            case 11:
                text += "\r\n\r\r\n   \n";
                break;
            case 23:
                text += QByteArray(3000 + i % 5000, ',') + "\n";
                break;
            case 41:
                text += "garbage, 12:00, SENSOR\r\n";  // a sample, if not a reading
                ++*wellFormed;
                break;
            default:
                text += QByteArray::fromStdString(LogLine::Format(recording::MakeSample(i), {}));
                ++*wellFormed;
        }
    }
    text += QByteArray::fromStdString(LogLine::Format(recording::MakeSample(1), {})).chopped(2);
    return text;
}

TEST(ParallelRead, mixedLinesLoadTheSameOnAnyNumberOfThreads) {
    std::size_t wellFormed = 0;
    QByteArray text = MixedLog(&wellFormed);
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const Outcome single = ReadWith(buffer, 1);
    ASSERT_TRUE(single.read) << qPrintable(single.reason);
    EXPECT_EQ(single.samples.size(), wellFormed);
    for (const int threads : {2, 4, 7, 16}) {
        ExpectSame(single, ReadWith(buffer, threads), threads);
    }
}

TEST(ParallelRead, stoppingByProgressFailsOnEveryPath) {
    std::size_t wellFormed = 0;
    QByteArray text = MixedLog(&wellFormed);
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    for (const int threads : {1, 4}) {
        SampleList samples;
        QString why;
        int calls = 0;
        const bool read = CTextLog::ReadStream(
            buffer, samples, [&](qint64, qint64) { return ++calls < 3; }, &why, threads);
        EXPECT_FALSE(read);
        EXPECT_EQ(why, QStringLiteral("the reading was stopped"));
        EXPECT_EQ(calls, 3);
        buffer.seek(0);
    }
}

}  // namespace
