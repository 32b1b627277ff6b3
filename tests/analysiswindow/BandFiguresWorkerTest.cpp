// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The licensed band's figures found on a worker: the same as the scan on the spot, only those of
// the latest range asked for, and nothing touched once the worker is gone.
#include "support/RecordingFixture.h"

#include "analysis/BandExcursions.h"
#include "analysiswindow/BandFiguresWorker.h"
#include "link/MeterCodes.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <memory>
#include <variant>
#include <vector>

namespace {

constexpr std::int32_t kDate = 20080305;
constexpr int kWaitMs = 30000;

LicensedBand Band100() {
    return std::get<LicensedBand>(LicensedBand::Make(100, 90, 105));
}

// `count` readings a second apart wandering across the band, the meter lost for ten samples in
// every 500 and a two-minute gap after every 1000th.
SampleList Wandering(int count) {
    SampleList samples;
    std::int32_t ms = 0;
    for (int i = 0; i < count; ++i) {
        MeasurementSample s = recording::MakeSample(0, kDate, ms % 86'400'000);
        s.date = kDate + ms / 86'400'000;
        s.cfwdW = 100.0f + 12.0f * static_cast<float>((i * 7) % 23 - 11) / 11.0f;
        if (i % 500 >= 490) {
            s.valid = 0;
            s.status = meter::kNoMeter;
        }
        samples.push_back(s);
        ms += i % 1000 == 999 ? 120'000 : 1000;
    }
    return samples;
}

void ExpectSame(const BandFigures& found, const BandFigures& scanned) {
    EXPECT_EQ(found.belowMs, scanned.belowMs);
    EXPECT_EQ(found.insideMs, scanned.insideMs);
    EXPECT_EQ(found.aboveMs, scanned.aboveMs);
    EXPECT_EQ(found.unknownMs, scanned.unknownMs);
    EXPECT_EQ(found.excursions, scanned.excursions);
    EXPECT_EQ(found.longest, scanned.longest);
    EXPECT_TRUE(found.listed.empty());
}

class BandFiguresWorkerTest : public ::testing::Test {
protected:
    BandFiguresWorkerTest()
        : m_samples(Wandering(5000)), m_series(m_samples, RecordingClock(QTimeZone::utc())) {}

    // The figures handed on until the one for the last request arrives.
    std::vector<BandFigures> WaitForFigures(BandFiguresWorker& worker) {
        std::vector<BandFigures> got;
        const auto connection = QObject::connect(
            &worker, &BandFiguresWorker::ready, [&got](const BandFigures& f) { got.push_back(f); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !worker.Pending(); }, kWaitMs));
        QObject::disconnect(connection);
        return got;
    }

    SampleList m_samples;
    RecordingSeries m_series;
};

TEST_F(BandFiguresWorkerTest, findsWhatTheScanFindsOverExcursionsGapsAndALostMeter) {
    const BandFigures all =
        BandExcursions::Scan(m_series, Band100(), m_series.MinTime(), m_series.MaxTime(), 0);
    ASSERT_GT(all.excursions, 100u);
    ASSERT_GT(all.unknownMs, 0);
    BandFiguresWorker worker(m_series, Band100());
    // Whole, and cut inside an excursion, a gap and a lost stretch.
    const std::pair<qint64, qint64> ranges[] = {
        {m_series.MinTime(), m_series.MaxTime()},
        {m_series.TimeAt(17) + 300, m_series.TimeAt(3495)},
        {m_series.TimeAt(995), m_series.TimeAt(1494)},
    };
    for (const auto& [from, to] : ranges) {
        worker.Request(from, to);
        EXPECT_TRUE(worker.Pending());
        const std::vector<BandFigures> got = WaitForFigures(worker);
        ASSERT_EQ(got.size(), 1u);
        ExpectSame(got[0], BandExcursions::Scan(m_series, Band100(), from, to, 0));
    }
}

// One scan runs at a time, so the figures of a range asked for before come, if at all, before
// those of the last: none of them may be handed on, not even those found already and on their
// way to the event loop.
TEST_F(BandFiguresWorkerTest, onlyTheLatestRangeIsHandedOn) {
    BandFiguresWorker worker(m_series, Band100());
    const qint64 middle = m_series.TimeAt(2500);
    worker.Request(m_series.MinTime(), m_series.MaxTime());
    // Long enough for so short a scan to end and post its figures; the event loop does not run.
    QThread::msleep(300);
    worker.Request(m_series.MinTime(), middle);
    worker.Cancel();
    EXPECT_FALSE(worker.Pending());
    worker.Request(middle, m_series.MaxTime());
    const std::vector<BandFigures> got = WaitForFigures(worker);
    ASSERT_EQ(got.size(), 1u);
    ExpectSame(got[0], BandExcursions::Scan(m_series, Band100(), middle, m_series.MaxTime(), 0));
    // Nothing later either.
    int more = 0;
    QObject::connect(&worker, &BandFiguresWorker::ready, [&more] { ++more; });
    QTest::qWait(50);
    EXPECT_EQ(more, 0);
}

// The worker stops its scan and waits for it as it goes, so the readings may go right after it
// (under the address sanitizer a read after that is an error).
TEST(BandFiguresWorkerGone, aScanUnderWayTouchesNothingOnceTheWorkerIsGone) {
    auto samples = std::make_unique<SampleList>(Wandering(1'000'000));
    auto series = std::make_unique<RecordingSeries>(*samples, RecordingClock(QTimeZone::utc()));
    int handed = 0;
    {
        BandFiguresWorker worker(*series, Band100());
        QObject::connect(&worker, &BandFiguresWorker::ready, [&handed] { ++handed; });
        worker.Request(series->MinTime(), series->MaxTime());
    }
    series.reset();
    samples.reset();
    QTest::qWait(50);
    EXPECT_EQ(handed, 0);
}

}  // namespace
