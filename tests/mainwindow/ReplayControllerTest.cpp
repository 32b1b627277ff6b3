// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replay without a window: Open File's load of real recordings in a temporary folder, what a
// failed or cancelled load keeps, the alarm events read with the recording, and the playback steps
// the window's commands take.
#include "support/RecordingFixture.h"

#include "alarms/AlarmEventsFile.h"
#include "link/MeterCodes.h"
#include "mainwindow/ReplayController.h"
#include "session/ReadingClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The date is a yyyymmdd integer, as the span text 2008-03-05 in the status tests shows.
constexpr std::int32_t kDate = 20080305;
constexpr std::int32_t kStart = 10 * 3600000;  // 10:00:00, a reading every half second

// A forward-only sensor from the fourth reading on.
constexpr std::int32_t kForwardOnly = meter::kForwardChannel;

// Counts progress steps through a counter the test owns, and answers Cancel (false) on step
// cancelAt. With cancelAt 3, steps 1 and 2 go on and step 3 stops, leaving the count at 3.
class CountingProgress : public LoadProgress {
public:
    CountingProgress(int* steps, int cancelAt) : m_steps(steps), m_cancelAt(cancelAt) {}
    bool Step(qint64, qint64) override { return ++*m_steps < m_cancelAt; }

private:
    int* m_steps;
    int m_cancelAt;
};

class ReplayControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Replay must work without a window, so a widget left over after any test fails it.
    void TearDown() override {
        EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << "the replay made a widget";
    }

    // `<name>.log` and `.dat` with `count` readings; a sensor change after the third.
    QString Write(const QString& name, int count) {
        const QString base = m_dir.filePath(name);
        CLogFile writer;
        EXPECT_TRUE(writer.Open(base, true));
        // The first configuration uses MakeConfig's default sensor from kStart, and the second,
        // forward-only with 50.0, applies from reading 3's time. So readings 0 to 2 and 3 onward
        // replay under different configurations.
        EXPECT_TRUE(writer.WriteConfig(recording::MakeConfig(kDate, kStart)));
        EXPECT_TRUE(
            writer.WriteConfig(recording::MakeConfig(kDate, TimeOf(3), kForwardOnly, 50.0f)));
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(writer.WriteSample(recording::MakeSample(i, kDate, TimeOf(i))));
        }
        writer.Close();
        // Load takes the .log path, and tests that need the base rebuild it with filePath.
        return base + QStringLiteral(".log");
    }

    // Reading i comes i half-seconds after kStart, e.g. reading 3 is at 10:00:01.500.
    static std::int32_t TimeOf(int i) { return kStart + i * 500; }

    // Builds critical transitions whose value is above the limit, with only the time and state
    // varying between them.
    static AlarmTransition Transition(qint64 timeMs, AlarmState state) {
        AlarmTransition t;
        t.timeMs = timeMs;
        t.level = AlarmLevel::Critical;
        t.state = state;
        t.value = 4.0;
        t.limit = 3.0;
        return t;
    }

    // The events file is written beside the recording, under the same base.
    static void WriteEvents(const QString& base, const std::vector<AlarmTransition>& events) {
        AlarmEventsFile file;
        ASSERT_TRUE(file.Open(base));
        for (const AlarmTransition& t : events) {
            ASSERT_TRUE(file.Write(t));
        }
        file.Close();
    }

    QTemporaryDir m_dir;
    ReplayController m_replay;
};

TEST_F(ReplayControllerTest, aLoadedRecordingBringsItsFileSpanAndAlarmEvents) {
    Write(QStringLiteral("first"), 6);
    const QString base = m_dir.filePath(QStringLiteral("first"));
    const std::vector<AlarmTransition> events{
        Transition(1'204'711'200'000, AlarmState::ActiveUnacknowledged),
        Transition(1'204'711'201'500, AlarmState::ClearedUnacknowledged)};
    WriteEvents(base, events);

    // Counts the announcement made just before the loaded lists are replaced.
    QSignalSpy replacing(&m_replay, &ReplayController::replacing);
    // The .dat names the same recording as its .log.
    ASSERT_EQ(m_replay.Load(base + QStringLiteral(".dat")), ReplayController::LoadResult::Loaded);
    EXPECT_EQ(replacing.count(), 1);
    EXPECT_TRUE(m_replay.IsLoaded());
    EXPECT_EQ(m_replay.FileName(), QStringLiteral("first.dat"));
    EXPECT_EQ(m_replay.Base(), base);
    EXPECT_EQ(m_replay.Player().SampleCount(), 6);
    EXPECT_EQ(m_replay.Span().Count(), 6);
    EXPECT_EQ(m_replay.Events(), events);
    EXPECT_FALSE(m_replay.IsPlaying());
    // Nothing is shown until the window asks for the first reading.
    EXPECT_TRUE(m_replay.RewindPending());
    // Position -1 means no reading has been shown yet.
    EXPECT_EQ(m_replay.Player().Position(), -1);
    EXPECT_EQ(m_replay.TimeAt(0), m_replay.Span().TimeOf(m_replay.Player().Samples()[0]));
    // TimeAt gives an empty text for any position outside 0 to count-1.
    EXPECT_TRUE(m_replay.TimeAt(-1).isEmpty());
    EXPECT_TRUE(m_replay.TimeAt(6).isEmpty());

    // A recording without events beside it brings none, rather than keeping the last one's.
    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("second"), 4)),
              ReplayController::LoadResult::Loaded);
    EXPECT_EQ(m_replay.FileName(), QStringLiteral("second.log"));
    EXPECT_TRUE(m_replay.Events().empty());
    EXPECT_EQ(m_replay.Player().SampleCount(), 4);

    // Unload clears the names and times as well as the lists.
    m_replay.Unload();
    EXPECT_FALSE(m_replay.IsLoaded());
    EXPECT_TRUE(m_replay.FileName().isEmpty());
    EXPECT_TRUE(m_replay.Base().isEmpty());
    EXPECT_TRUE(m_replay.TimeAt(0).isEmpty());
}

// The status bar in replay refers each reading through the loss its recording noted for it.
TEST_F(ReplayControllerTest, eachReadingHasTheFeederLossNotedForItsTime) {
    Write(QStringLiteral("fed"), 6);
    const QString base = m_dir.filePath(QStringLiteral("fed"));
    // at(i) is reading i's time in epoch milliseconds.
    const auto at = [](int i) { return *reading_clock::EpochMs(kDate, TimeOf(i)); };
    {
        AlarmEventsFile file;
        ASSERT_TRUE(file.Open(base));
        // Noted just after the first reading, and out of order after a clock set back.
        ASSERT_TRUE(file.Write(FeederLossChange{at(0) + 100, 1.5}));
        ASSERT_TRUE(file.Write(FeederLossChange{at(4), 0.0}));
        ASSERT_TRUE(file.Write(FeederLossChange{at(2), 3.0}));
        file.Close();
    }
    ASSERT_EQ(m_replay.Load(base + QStringLiteral(".log")), ReplayController::LoadResult::Loaded);
    // Changes apply in time order, not file order: readings 2 and 3 get 3.0, and 4 and 5 get 0.0.
    // Reading 0 already gets 1.5, though that change was noted 100 ms after it.
    const double expected[] = {1.5, 1.5, 3.0, 3.0, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m_replay.FeederLossAt(m_replay.Player().Samples()[static_cast<std::size_t>(i)]),
                  expected[i])
            << i;
    }
    MeasurementSample timeless = m_replay.Player().Samples()[0];
    // A reading with date 0 has no time, so it gets no loss.
    timeless.date = 0;
    EXPECT_EQ(m_replay.FeederLossAt(timeless), 0.0);

    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("plain"), 2)),
              ReplayController::LoadResult::Loaded);
    // A recording without an events file brings no losses, not the previous recording's.
    EXPECT_TRUE(m_replay.FeederLosses().empty());
    EXPECT_EQ(m_replay.FeederLossAt(m_replay.Player().Samples()[0]), 0.0);
}

TEST_F(ReplayControllerTest, aLoadThatFailsOrIsCancelledKeepsTheRecordingLoadedBefore) {
    const QString good = m_dir.filePath(QStringLiteral("good"));
    Write(QStringLiteral("good"), 3);
    WriteEvents(good, {Transition(1'204'711'200'000, AlarmState::ActiveUnacknowledged)});
    ASSERT_EQ(m_replay.Load(good + QStringLiteral(".log")), ReplayController::LoadResult::Loaded);
    m_replay.ShowFirst();

    // Thirty thousand readings make reading the file take at least the three progress steps the
    // later case cancels at.
    const QString big = Write(QStringLiteral("big"), 30'000);
    struct Case {
        const char* name;
        std::function<QString()> make;  // the file chosen
        int cancelAt;                   // the step whose answer is Cancel; 0 for never
        ReplayController::LoadResult result;
        bool progressShown;
    };
    const Case cases[] = {
        {"no .dat",
         [&] {
             const QString log = Write(QStringLiteral("lonely"), 5);
             QFile::remove(m_dir.filePath(QStringLiteral("lonely.dat")));
             return log;
         },
         0, ReplayController::LoadResult::OpenFailed, false},
        {"short .dat header",
         [&] {
             const QString log = Write(QStringLiteral("short"), 5);
             // A two-byte .dat is too short for its header, so the load gets as far as reading and
             // fails there.
             recording::WriteBytes(m_dir.filePath(QStringLiteral("short.dat")),
                                   QByteArray("\x01\x05", 2));
             return log;
         },
         0, ReplayController::LoadResult::ReadFailed, true},
        {"cancelled at the first step", [&] { return big; }, 1,
         ReplayController::LoadResult::Cancelled, true},
        {"cancelled later", [&] { return big; }, 3, ReplayController::LoadResult::Cancelled, true},
    };
    for (const Case& c : cases) {
        QSignalSpy replacing(&m_replay, &ReplayController::replacing);
        int steps = 0;
        bool shown = false;
        const QString chosen = c.make();
        // The factory runs only once reading starts, which the shown flag records. A cancelAt of 0
        // becomes 1 << 30, so the run never cancels.
        const auto result = m_replay.Load(chosen, [&] {
            shown = true;
            return std::make_unique<CountingProgress>(&steps,
                                                      c.cancelAt > 0 ? c.cancelAt : 1 << 30);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(shown, c.progressShown) << c.name;
        if (c.cancelAt > 0) {
            // Equal counts show that reading stopped at the step that answered Cancel.
            EXPECT_EQ(steps, c.cancelAt) << c.name << ": reading went on after Cancel";
        } else {
            EXPECT_FALSE(m_replay.FailedFile().isEmpty()) << c.name;
            EXPECT_FALSE(m_replay.FailureReason().isEmpty()) << c.name;
        }
        // No failed or cancelled load announces a replacement or leaves a file open, and every
        // list of the good recording survives.
        EXPECT_EQ(replacing.count(), 0) << c.name;
        EXPECT_FALSE(m_replay.FilesOpen()) << c.name;
        EXPECT_TRUE(m_replay.IsLoaded()) << c.name;
        EXPECT_EQ(m_replay.FileName(), QStringLiteral("good.log")) << c.name;
        EXPECT_EQ(m_replay.Base(), good) << c.name;
        EXPECT_EQ(m_replay.Player().SampleCount(), 3) << c.name;
        EXPECT_EQ(m_replay.Span().Count(), 3) << c.name;
        EXPECT_EQ(m_replay.Events().size(), 1u) << c.name;
    }
    // And the kept recording still plays to its last reading.
    QSignalSpy samples(&m_replay.Feed(), &ReplayFeed::samplesAdvanced);
    m_replay.SeekLast();
    // Position 2 is the third and last reading of the kept recording, reached in one advance.
    EXPECT_EQ(m_replay.Player().Position(), 2);
    ASSERT_EQ(samples.count(), 1);
}

TEST_F(ReplayControllerTest, whatReadsTheOldListsIsToldBeforeTheyAreReplaced) {
    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("old"), 3)), ReplayController::LoadResult::Loaded);
    const QString fresh = Write(QStringLiteral("new"), 8);
    std::vector<int> countsSeen;
    QObject::connect(&m_replay, &ReplayController::replacing, &m_replay,
                     [&] { countsSeen.push_back(m_replay.Player().SampleCount()); });
    ASSERT_EQ(m_replay.Load(fresh), ReplayController::LoadResult::Loaded);
    EXPECT_EQ(countsSeen, std::vector<int>{3});
    EXPECT_EQ(m_replay.Player().SampleCount(), 8);
}

TEST_F(ReplayControllerTest, theReplayedSensorsArithmeticFollowsTheConfigurationInForce) {
    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("sensors"), 6)),
              ReplayController::LoadResult::Loaded);
    m_replay.ShowFirst();
    // Reading 0 falls under the first configuration, which has a reflected channel. The last
    // reading falls under the forward-only one, and seeking back to the start restores the first.
    EXPECT_NE(m_replay.Arithmetic().HasFeature(meter::kReflectedChannel), 0);
    m_replay.SeekLast();
    EXPECT_EQ(m_replay.Arithmetic().HasFeature(meter::kReflectedChannel), 0);
    EXPECT_NE(m_replay.Arithmetic().HasFeature(meter::kForwardChannel), 0);
    m_replay.SeekFirst();
    EXPECT_NE(m_replay.Arithmetic().HasFeature(meter::kReflectedChannel), 0);
}

TEST_F(ReplayControllerTest, startAfterTheEndPlaysFromTheFirstReadingWithItsConfigurationAgain) {
    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("play"), 5)),
              ReplayController::LoadResult::Loaded);
    m_replay.ShowFirst();
    EXPECT_FALSE(m_replay.RewindPending());
    // Speed 5 is eight readings a second, so five readings end well within the wait below.
    m_replay.SetSpeed(5);

    QSignalSpy ended(&m_replay.Feed(), &ReplayFeed::ended);
    std::vector<std::int32_t> configs;
    QObject::connect(&m_replay.Feed(), &ReplayFeed::configReceived, &m_replay,
                     [&](const MeterConfig& config) {
                         const std::int32_t features = config.features;  // a packed record's field
                         configs.push_back(features);
                     });
    m_replay.Start();
    EXPECT_TRUE(m_replay.IsPlaying());
    // Runs the event loop for up to 20 s until the end signal arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 20000));
    EXPECT_FALSE(m_replay.IsPlaying());
    EXPECT_TRUE(m_replay.RewindPending());
    // The player stops on its last reading, with a rewind pending for the next Start.
    EXPECT_EQ(m_replay.Player().Position(), 4);

    // Stopped at the end, Start goes back to the first reading and announces its configuration,
    // since the displays were cleared for the new run.
    configs.clear();
    QSignalSpy positions(&m_replay.Feed(), &ReplayFeed::positionChanged);
    m_replay.Start();
    EXPECT_TRUE(m_replay.IsPlaying());
    EXPECT_FALSE(m_replay.RewindPending());
    ASSERT_GE(positions.count(), 1);
    // The first position reported after restarting is 0.
    EXPECT_EQ(positions.first().at(0).toInt(), 0);
    ASSERT_FALSE(configs.empty());
    EXPECT_EQ(configs.front(), meter::kSensor7310);

    // Pause holds the position; Start goes on from it instead of rewinding.
    m_replay.Pause();
    EXPECT_FALSE(m_replay.IsPlaying());
    const int held = m_replay.Player().Position();
    positions.clear();
    m_replay.Start();
    // After Pause, Start reports no position, which shows it resumed rather than rewound.
    EXPECT_TRUE(positions.isEmpty());
    EXPECT_EQ(m_replay.Player().Position(), held);
    // Paused again, so playback is not left running when the test ends.
    m_replay.Pause();
}

TEST_F(ReplayControllerTest, seekingToWhereThePlayerStandsTellsNothing) {
    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("seek"), 5)),
              ReplayController::LoadResult::Loaded);
    m_replay.ShowFirst();
    QSignalSpy positions(&m_replay.Feed(), &ReplayFeed::positionChanged);
    m_replay.SeekTo(0);
    // ShowFirst already stands at 0, so seeking there sends nothing.
    EXPECT_TRUE(positions.isEmpty());
    m_replay.SeekTo(3);
    ASSERT_EQ(positions.count(), 1);
    EXPECT_EQ(positions.first().at(0).toInt(), 3);
}

TEST_F(ReplayControllerTest, closingTheFilesLeavesTheReplayInMemory) {
    ASSERT_EQ(m_replay.Load(Write(QStringLiteral("keep"), 5)),
              ReplayController::LoadResult::Loaded);
    EXPECT_TRUE(m_replay.FilesOpen());
    // CloseFiles closes only the files; the readings stay in memory and can still be sought.
    m_replay.CloseFiles();
    EXPECT_FALSE(m_replay.FilesOpen());
    EXPECT_TRUE(m_replay.IsLoaded());
    m_replay.SeekLast();
    EXPECT_EQ(m_replay.Player().Position(), 4);
}

}  // namespace
