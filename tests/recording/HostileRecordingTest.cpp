// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recordings nobody should open, opened anyway: each ends in the message it deserves or in a
// loaded recording, without crash or hang, and with memory bounded by what is loaded.
#include "recording/HostileRecordings.h"
#include "support/CaseName.h"
#include "support/RecordingFixture.h"

#include "recording/CLogFile.h"
#include "recording/CTextLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

using hostile::HostileCase;
using hostile::Outcome;
using recording::MakeSample;

class HostileRecording : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRecording, endsInItsMessageOrLoads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("hostile"));
    ASSERT_TRUE(GetParam().make(base));

    CLogFile log;
    SampleList samples;
    std::vector<MeterConfig> configs;
    // A refusal names the file and says what was wrong with it.
    const auto expectReason = [&] {
        EXPECT_EQ(log.FailedFile(), base + QString::fromLatin1(GetParam().failedFile));
        EXPECT_TRUE(log.FailureReason().contains(QString::fromLatin1(GetParam().reason)))
            << qPrintable(log.FailureReason());
    };
    const bool opened = log.Open(base, false);
    if (GetParam().outcome == Outcome::CannotOpen) {
        EXPECT_FALSE(opened);
        expectReason();
        return;
    }
    ASSERT_TRUE(opened);
    const bool read = log.ReadAll(samples, configs);
    EXPECT_EQ(read, GetParam().outcome == Outcome::Loads);
    if (!read) {
        expectReason();
        return;
    }
    EXPECT_TRUE(log.FailureReason().isEmpty());
    if (GetParam().exactly) {
        EXPECT_EQ(samples.size(), GetParam().samples);
    } else {
        EXPECT_GE(samples.size(), GetParam().samples);
    }
    for (std::size_t i = 0; i < std::min(samples.size(), GetParam().samples); ++i) {
        EXPECT_TRUE(recording::SameSample(samples[i], MakeSample(static_cast<int>(i)))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileRecording, ::testing::ValuesIn(hostile::kCases),
                         CaseName());

}  // namespace
