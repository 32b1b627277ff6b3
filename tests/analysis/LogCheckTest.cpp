// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The line check frames a recording as loading does: across the edges of its chunks it numbers
// every line, reports each one too long to keep and the torn last line, and counts exactly the
// samples that loading keeps.
#include "support/RecordingFixture.h"

#include "analysis/LogCheck.h"
#include "recording/CTextLog.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <string>
#include <vector>

namespace {

TEST(LogCheckLines, areNumberedSkippedAndCountedAsLoadingReadsThem) {
    // More than two chunks, with lines too long to keep of many lengths, some longer than what
    // is left of a chunk.
    std::string text = std::string(LogLine::kHeader) + "\r\n";
    qint64 number = 1;
    std::vector<qint64> longLines;
    std::uint64_t blanks = 0;
    for (int i = 0; text.size() < (std::size_t{5} << 19); ++i) {
        ++number;
        if (i % 89 == 7) {
            text += std::string(LogLine::kMaxLine + 1 + static_cast<std::size_t>(i % 5000), 'x');
            text += "\r\n";
            longLines.push_back(number);
        } else if (i % 89 == 13) {
            text += "\r\n";
            ++blanks;
        } else {
            text += LogLine::Format(recording::MakeSample(i, 20080305, 36'000'000 + i * 500), {});
        }
    }
    text += "2008-03-05, 10:00:00.000, SENSOR 7310, 1.0";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mixed.log"));
    QByteArray bytes = QByteArray::fromStdString(text);
    ASSERT_TRUE(recording::WriteBytes(path, bytes));

    LogCheck check(RecordingClock(QTimeZone::utc()), 10'000);
    ASSERT_TRUE(check.Run(path)) << check.Error().toStdString();
    QBuffer in(&bytes);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    SampleList loaded;
    ASSERT_TRUE(CTextLog::ReadStream(in, loaded));

    EXPECT_EQ(check.Samples(), loaded.size());
    EXPECT_EQ(check.Lines(), number + 1);
    EXPECT_EQ(check.Count(LogCheck::Kind::BlankLine), blanks);
    std::vector<qint64> reportedLong;
    std::vector<qint64> reportedTorn;
    for (const LogCheck::Finding& finding : check.Findings()) {
        if (finding.kind == LogCheck::Kind::LongLine) {
            reportedLong.push_back(finding.line);
        } else if (finding.kind == LogCheck::Kind::TornLastLine) {
            reportedTorn.push_back(finding.line);
        }
    }
    EXPECT_EQ(reportedLong, longLines);
    EXPECT_EQ(reportedTorn, std::vector<qint64>{number + 1});
}

}  // namespace
