// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/CaseName.h"
#include "support/EventWait.h"
#include "support/RecordingFixture.h"
#include "support/StopRealTimer.h"

#include "replay/CReplayPlayer.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace {

using recording::MakeConfig;
using recording::MakeSample;

// Milliseconds since midnight, the unit of the stamps. Ms(10, 0, 5) is (600 * 60 + 5) * 1000 =
// 36005000.
constexpr std::int32_t Ms(int h, int m, int s, int ms = 0) {
    return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

// Writes every event down as text: "1200 #3", "1201 C1", "1202 [0..2]", "1203 []", "1204".
// Samples are named by their index, configurations by their id (features - 1000).
class EventLog : public CEventListener {
public:
    explicit EventLog(const CReplayPlayer* player) : m_player(player) {}

    // Checks that each event comes from the player and reads data by code: a sample, a
    // configuration or nullptr, or a SampleBatch for the two batch codes. Any other code, such as
    // 1204, must carry nullptr.
    int OnEvent(CEventSource* source, int code, const void* data) override {
        EXPECT_EQ(source, m_player);
        std::string text = std::to_string(code);
        switch (code) {
            case CReplayPlayer::kEventSample:
                text +=
                    " #" + std::to_string(IndexOf(*static_cast<const MeasurementSample*>(data)));
                break;
            case CReplayPlayer::kEventConfig:
                text += data == nullptr
                            ? std::string(" none")
                            : " C" + std::to_string(
                                         static_cast<const MeterConfig*>(data)->features - 1000);
                break;
            case CReplayPlayer::kEventRewind:
            case CReplayPlayer::kEventAdvance:
                text += " " + Batch(*static_cast<const CReplayPlayer::SampleBatch*>(data));
                break;
            default:
                EXPECT_EQ(data, nullptr);
                break;
        }
        m_events.push_back(text);
        return 0;
    }

    // Hands back the events since the last call and empties the list, so each check sees only what
    // one step produced.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    // Inverts the Fwd W the test samples carry, 1 + index / 4, so 1.25 gives index 1.
    static int IndexOf(const MeasurementSample& s) { return static_cast<int>((s.fwdW - 1.0f) * 4); }

    // The items must point into the player's own list, in order and without gaps.
    std::string Batch(const CReplayPlayer::SampleBatch& batch) const {
        // The first item's own Fwd W gives the starting index. Each further item must then be the
        // address of the next entry in Samples().
        if (batch.count == 0) {
            return "[]";
        }
        const int first = IndexOf(*batch.items[0]);
        for (std::size_t i = 0; i < batch.count; ++i) {
            const std::size_t index = static_cast<std::size_t>(first) + i;
            EXPECT_EQ(batch.items[i], &m_player->Samples()[index]) << "item " << i;
        }
        return "[" + std::to_string(first) + ".." +
               std::to_string(first + static_cast<int>(batch.count) - 1) + "]";
    }

    const CReplayPlayer* m_player;
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

// The tests tick the player by hand; its real timer never runs, except where a test says so.
class Player : public ::testing::Test {
protected:
    // The real timer is stopped before any test step unless a subclass asks for it. The log is the
    // player's first listener, so listeners added later hear each event after it.
    void SetUp() override {
        if (!RunsRealTimer()) {
            StopRealTimer(m_player.Timer());
        }
        m_player.AddListener(&m_log);
    }

    virtual bool RunsRealTimer() const { return false; }

    // Samples at the given (date, time) stamps, configurations C0, C1 ... at theirs.
    void Load(const std::vector<std::pair<std::int32_t, std::int32_t>>& samples,
              const std::vector<std::pair<std::int32_t, std::int32_t>>& configs) {
        SampleList sampleList;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            sampleList.push_back(
                MakeSample(static_cast<int>(i), samples[i].first, samples[i].second));
        }
        std::vector<MeterConfig> configList;
        for (std::size_t i = 0; i < configs.size(); ++i) {
            // Features 1000 + i let the log name configuration i as Ci.
            configList.push_back(
                MakeConfig(configs[i].first, configs[i].second, 1000 + static_cast<int>(i)));
        }
        m_player.Load(std::move(sampleList), std::move(configList));
    }

    // Ten samples a second apart from 10:00:00; C0 at the first, C1 at the sixth.
    void LoadTen() {
        std::vector<std::pair<std::int32_t, std::int32_t>> samples;
        for (int i = 0; i < 10; ++i) {
            samples.emplace_back(20080305, Ms(10, 0, i));
        }
        Load(samples, {{20080305, Ms(10, 0, 0)}, {20080305, Ms(10, 0, 5)}});
    }

    // Calls the handler with the player's own timer id, as a real tick would.
    Events Tick() {
        m_player.OnTimer(CReplayPlayer::kTimerId);
        return m_log.Take();
    }

    Events Seek(int index) {
        m_player.Seek(index);
        return m_log.Take();
    }

    CReplayPlayer m_player;
    EventLog m_log{&m_player};
};

// A new player sits at position -1, before the first sample, at speed 3. Its 500 ms tick runs on
// timer 1000, reports to the player and stays off until Play.
TEST_F(Player, startsIdleWithTheTimerSetUp) {
    EXPECT_EQ(m_player.Position(), -1);
    EXPECT_EQ(m_player.SampleCount(), 0);
    EXPECT_EQ(m_player.Speed(), 3);
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_EQ(m_player.Timer().Id(), 1000);
    EXPECT_EQ(m_player.Timer().Interval(), 500u);
    EXPECT_EQ(m_player.Timer().Listener(), &m_player);
    EXPECT_FALSE(m_player.Timer().IsEnabled());
}

// Each tick sends one sample however far apart the stamps are, even across the jump from 10:00:06
// to 10:59:59. C0 at 9:00 precedes #0. C1 shares #2's stamp and is sent with it, since an equal
// stamp counts as reached. C2 at 11:00 comes before #5 at 11:00:00.5.
TEST_F(Player, configurationInForceIsSentBeforeTheSampleThatReachesIt) {
    Load({{20080305, Ms(10, 0, 0)},
          {20080305, Ms(10, 0, 4)},
          {20080305, Ms(10, 0, 5)},
          {20080305, Ms(10, 0, 6)},
          {20080305, Ms(10, 59, 59)},
          {20080305, Ms(11, 0, 0, 500)}},
         {{20080305, Ms(9, 0, 0)}, {20080305, Ms(10, 0, 5)}, {20080305, Ms(11, 0, 0)}});
    EXPECT_EQ(Tick(), Events{});  // not playing yet
    m_player.Play();
    EXPECT_TRUE(m_player.Timer().IsEnabled());
    m_player.OnTimer(1003);  // another timer's id
    EXPECT_EQ(m_log.Take(), Events{});

    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #0"}));
    EXPECT_EQ(Tick(), (Events{"1200 #1"}));
    EXPECT_EQ(Tick(), (Events{"1201 C1", "1200 #2"}));
    EXPECT_EQ(Tick(), (Events{"1200 #3"}));
    EXPECT_EQ(Tick(), (Events{"1200 #4"}));
    EXPECT_EQ(Tick(), (Events{"1201 C2", "1200 #5"}));
    // The tick after the last sample sends only 1204, stops playing and turns the timer off. The
    // position stays on the last sample.
    EXPECT_EQ(Tick(), (Events{"1204"}));
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.Timer().IsEnabled());
    EXPECT_EQ(m_player.Position(), 5);
    EXPECT_EQ(Tick(), Events{});
}

// C0 and C1 are passed over before the first sample, so only C2, the latest at or before it, is
// sent.
TEST_F(Player, firstSampleGetsTheLatestConfigurationBeforeIt) {
    Load({{20080305, Ms(12, 0, 0)}, {20080305, Ms(12, 0, 1)}},
         {{20080305, Ms(9, 0, 0)}, {20080305, Ms(10, 0, 0)}, {20080305, Ms(11, 0, 0)}});
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1201 C2", "1200 #0"}));
    EXPECT_EQ(Tick(), (Events{"1200 #1"}));
}

// Date is compared before time, so 00:00:00.5 on the 6th follows 23:59:59.5 on the 5th. C1 at
// 00:00:01 on the 6th comes before #3 at 00:00:01.5.
TEST_F(Player, recordingAcrossMidnightSwitchesInDateThenTimeOrder) {
    Load({{20080305, Ms(23, 59, 58)},
          {20080305, Ms(23, 59, 59, 500)},
          {20080306, Ms(0, 0, 0, 500)},
          {20080306, Ms(0, 0, 1, 500)}},
         {{20080305, Ms(23, 59, 59)}, {20080306, Ms(0, 0, 1)}});
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1200 #0"}));
    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #1"}));
    EXPECT_EQ(Tick(), (Events{"1200 #2"}));
    EXPECT_EQ(Tick(), (Events{"1201 C1", "1200 #3"}));
    EXPECT_EQ(Tick(), (Events{"1204"}));
}

TEST_F(Player, seeksSendTheSamplesToRedrawOrToAppend) {
    LoadTen();
    // From -1 to 3 is a forward seek. 1203 carries the samples passed, 0 to 3, and follows the
    // configuration in force at #3.
    EXPECT_EQ(Seek(3), (Events{"1201 C0", "1203 [0..3]"}));
    EXPECT_EQ(m_player.Position(), 3);
    // A seek to the current position still sends 1203, with an empty batch.
    EXPECT_EQ(Seek(3), (Events{"1203 []"}));
    EXPECT_EQ(Seek(7), (Events{"1201 C1", "1203 [4..7]"}));
    // Going back sends 1202 with every sample from 0 to the target, and sends C0 again because C1
    // is no longer in force. The next seek back keeps C0 and sends no configuration.
    EXPECT_EQ(Seek(2), (Events{"1201 C0", "1202 [0..2]"}));
    EXPECT_EQ(Seek(1), (Events{"1202 [0..1]"}));
    // Positions outside 0 to 9 send nothing and leave the position at 1.
    EXPECT_EQ(Seek(-1), Events{});
    EXPECT_EQ(Seek(10), Events{});
    EXPECT_EQ(m_player.Position(), 1);

    // Playback goes on from the seek, switching configurations as the timeline passes them.
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1200 #2"}));
    EXPECT_EQ(Tick(), (Events{"1200 #3"}));
    EXPECT_EQ(Tick(), (Events{"1200 #4"}));
    // C1 is sent again at #5 because the seek back made C0 the configuration in force.
    EXPECT_EQ(Tick(), (Events{"1201 C1", "1200 #5"}));
}

TEST_F(Player, seekToTheLastSampleWhilePlayingEndsPlayback) {
    LoadTen();
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #0"}));
    // The forward batch starts after the sample already played. Since the seek lands on the last
    // sample, playback ends at once with 1204.
    EXPECT_EQ(Seek(9), (Events{"1201 C1", "1203 [1..9]", "1204"}));
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.Timer().IsEnabled());
    EXPECT_EQ(Tick(), Events{});
    // The next start after a rewind plays from the second sample on.
    EXPECT_EQ(Seek(0), (Events{"1201 C0", "1202 [0..0]"}));
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1200 #1"}));
}

TEST_F(Player, seekBeforeTheFirstConfigurationSendsItAgainWhenReached) {
    Load({{20080305, Ms(10, 0, 0)}, {20080305, Ms(10, 0, 1)}, {20080305, Ms(10, 0, 2)}},
         {{20080305, Ms(10, 0, 1)}});
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1200 #0"}));
    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #1"}));
    // The only configuration has #1's stamp. Going back before it sends no configuration event at
    // all, not even a null one, yet C0 is sent again on reaching #1.
    EXPECT_EQ(Seek(0), (Events{"1202 [0..0]"}));
    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #1"}));
}

// Stop goes back to -1 but keeps the ten samples, so the next Play starts over from C0 and #0.
TEST_F(Player, stopRewindsSoTheNextPlayStartsWithTheFirstConfiguration) {
    LoadTen();
    m_player.Play();
    for (int i = 0; i < 7; ++i) {
        Tick();
    }
    m_player.Stop();
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.Timer().IsEnabled());
    EXPECT_EQ(m_player.Position(), -1);
    EXPECT_EQ(m_player.SampleCount(), 10);
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #0"}));
}

// Pause leaves the timer enabled and the position unchanged, and Play then continues with the next
// sample.
TEST_F(Player, pauseKeepsTheTimerRunningButIgnoresItsTicks) {
    LoadTen();
    m_player.Play();
    Tick();
    m_player.Pause();
    EXPECT_TRUE(m_player.Timer().IsEnabled());
    EXPECT_EQ(Tick(), Events{});
    EXPECT_EQ(m_player.Position(), 0);
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1200 #1"}));
}

// speed is the setting and interval the tick in ms expected for it. Each step up halves the tick,
// and values outside 1 to 5 give 500 ms, as speed 3 does.
struct SpeedCase {
    const char* name;
    int speed;
    unsigned interval;
};

class Speed : public Player, public ::testing::WithParamInterface<SpeedCase> {};

// SetSpeed alone, before any Play, does not turn the timer on.
TEST_P(Speed, choosesTheTickInterval) {
    m_player.SetSpeed(GetParam().speed);
    EXPECT_EQ(m_player.Timer().Interval(), GetParam().interval);
    EXPECT_FALSE(m_player.Timer().IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Settings, Speed,
                         ::testing::Values(SpeedCase{"slowest", 1, 2000u},
                                           SpeedCase{"slow", 2, 1000u}, SpeedCase{"fast", 4, 250u},
                                           SpeedCase{"fastest", 5, 125u},
                                           SpeedCase{"outOfRange", 9, 500u},
                                           SpeedCase{"negative", -2, 500u}),
                         CaseName());

// A changed speed while paused turns the timer off, so only Play starts ticking again. No tick had
// run, so the first one still sends C0 and #0.
TEST_F(Player, speedChangeWhilePausedDoesNotStartTheTicks) {
    LoadTen();
    m_player.Play();
    m_player.Pause();
    ASSERT_TRUE(m_player.Timer().IsEnabled());
    m_player.SetSpeed(3);  // the current speed: nothing changes, the timer keeps running
    EXPECT_TRUE(m_player.Timer().IsEnabled());
    m_player.SetSpeed(5);
    EXPECT_EQ(m_player.Timer().Interval(), 125u);
    EXPECT_FALSE(m_player.Timer().IsEnabled());
    EXPECT_EQ(Tick(), Events{});
    m_player.Play();
    EXPECT_TRUE(m_player.Timer().IsEnabled());
    EXPECT_EQ(Tick(), (Events{"1201 C0", "1200 #0"}));
}

// While playing, a new speed changes the interval and leaves the timer running.
TEST_F(Player, speedChangeWhilePlayingKeepsTicking) {
    LoadTen();
    m_player.Play();
    m_player.SetSpeed(1);
    EXPECT_EQ(m_player.Timer().Interval(), 2000u);
    EXPECT_TRUE(m_player.Timer().IsEnabled());
}

// With no samples, the first tick ends playback, the position stays -1 and Seek(0) is out of
// range.
TEST_F(Player, headerOnlyRecordingEndsAtTheFirstTick) {
    Load({}, {{20080305, Ms(10, 0, 0)}});
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1204"}));
    EXPECT_EQ(m_player.Position(), -1);
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_EQ(Seek(0), Events{});
}

// With no configurations, no 1201 is ever sent, neither on a seek nor on a tick.
TEST_F(Player, recordingWithoutConfigurationsPlaysEverySampleAlone) {
    Load({{20080305, Ms(10, 0, 0)}, {20080305, Ms(10, 0, 1)}}, {});
    EXPECT_EQ(Seek(0), (Events{"1203 [0..0]"}));
    m_player.Play();
    EXPECT_EQ(Tick(), (Events{"1200 #1"}));
    EXPECT_EQ(Tick(), (Events{"1204"}));
}

// Clear drops samples and configurations, rewinds to -1 and stops playing, and NextConfig becomes
// nullptr.
TEST_F(Player, clearEmptiesAndRewinds) {
    LoadTen();
    m_player.Play();
    Tick();
    m_player.Clear();
    EXPECT_EQ(m_player.SampleCount(), 0);
    EXPECT_EQ(m_player.Configs().size(), 0u);
    EXPECT_EQ(m_player.Position(), -1);
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_EQ(m_player.NextConfig(), nullptr);
    EXPECT_EQ(Tick(), Events{});
}

// The timer stays enabled and the position at -1, which shows that StopRealTimer kept it from
// ticking.
TEST_F(Player, handDrivenPlayerGetsNoRealTicks) {
    LoadTen();
    m_player.SetSpeed(5);
    m_player.Play();
    // Several periods of 125 ms with the event loop running: only the test ticks.
    IdlePeriods(125, 4);
    EXPECT_EQ(m_log.Take(), Events{});
    EXPECT_EQ(m_player.Position(), -1);
    EXPECT_TRUE(m_player.Timer().IsEnabled());
}

// Keeps the real timer, for the test that plays by it.
class PlayerOnItsTimer : public Player {
protected:
    bool RunsRealTimer() const override { return true; }
};

// Speed 5 ticks every 125 ms, and position 2 is reached after three ticks, from -1 to 0, 1 and 2.
TEST_F(PlayerOnItsTimer, realTimerDrivesPlayback) {
    LoadTen();
    m_player.SetSpeed(5);
    m_player.Play();
    // Generous bound: three ticks of 125 ms on a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_player.Position() >= 2; }, 30000));
    m_player.Stop();
}

// A listener that empties or replaces the player's recording when the configuration changes, as
// a window closing a replay or opening another one would.
class ReloadOnConfig : public CEventListener {
public:
    enum class Action { kClear, kLoadShorter };

    ReloadOnConfig(CReplayPlayer* player, Action action) : m_player(player), m_action(action) {}

    // Acts on the first configuration event only. m_done keeps it from clearing or loading again
    // on any later configuration event.
    int OnEvent(CEventSource*, int code, const void*) override {
        if (code != CReplayPlayer::kEventConfig || m_done) {
            return 0;
        }
        m_done = true;
        if (m_action == Action::kClear) {
            m_player->Clear();
        } else {
            SampleList samples;
            samples.push_back(MakeSample(0, 20080306, Ms(8, 0, 0)));
            // The new recording has one sample at 08:00 on the 6th and configuration 1009, which
            // the log shows as C9, at 07:00.
            m_player->Load(std::move(samples), {MakeConfig(20080306, Ms(7, 0, 0), 1009)});
        }
        return 0;
    }

private:
    CReplayPlayer* m_player;
    Action m_action;
    bool m_done = false;
};

struct ReloadCase {
    const char* name;
    ReloadOnConfig::Action action;
    bool beforeTheLog;  // the reloading listener hears the event first
};

class ReloadDuringSeek : public Player, public ::testing::WithParamInterface<ReloadCase> {};

// Without the reload, Seek(7) would send C1 and the batch 0 to 7. Here the reload stops it after
// C1, and position, play state and sample count are those of the emptied or new recording.
TEST_P(ReloadDuringSeek, stopsTheSeekWithoutTouchingTheOldRecording) {
    const ReloadCase& c = GetParam();
    LoadTen();
    ReloadOnConfig reloader(&m_player, c.action);
    // AddListener appends, so taking the log out and adding it back puts the reloader ahead of it.
    if (c.beforeTheLog) {
        m_player.RemoveListener(&m_log);
        m_player.AddListener(&reloader);
        m_player.AddListener(&m_log);
    } else {
        m_player.AddListener(&reloader);
    }
    // Every listener still hears the configuration, from a copy that outlives the reload.
    EXPECT_EQ(Seek(7), (Events{"1201 C1"}));
    EXPECT_EQ(m_player.Position(), -1);
    EXPECT_FALSE(m_player.IsPlaying());
    const int count = c.action == ReloadOnConfig::Action::kClear ? 0 : 1;
    EXPECT_EQ(m_player.SampleCount(), count);

    // The new recording plays from its start.
    m_player.RemoveListener(&reloader);
    m_player.Play();
    // An empty recording ends at the first tick. The new one sends C9, at 07:00, before its sample
    // at 08:00.
    EXPECT_EQ(Tick(), count == 0 ? (Events{"1204"}) : (Events{"1201 C9", "1200 #0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, ReloadDuringSeek,
    ::testing::Values(
        ReloadCase{"clearAfterTheLog", ReloadOnConfig::Action::kClear, false},
        ReloadCase{"clearBeforeTheLog", ReloadOnConfig::Action::kClear, true},
        ReloadCase{"loadShorterAfterTheLog", ReloadOnConfig::Action::kLoadShorter, false},
        ReloadCase{"loadShorterBeforeTheLog", ReloadOnConfig::Action::kLoadShorter, true}),
    CaseName());

// start is where the search begins and index receives where it stopped. features 0 means no
// configuration was found.
struct LookupCase {
    const char* name;
    std::int32_t date;
    std::int32_t timeMs;
    int start;
    int index;     // result index
    int features;  // of the result, 0 for none
};

class ConfigLookup : public Player, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ConfigLookup, findsTheLastRecordNotLaterThanTheSample) {
    const LookupCase& c = GetParam();
    // The configurations are C0 at 10:00 and C1 at 11:00 on the 5th, and C2 at 01:00 on the 6th.
    Load({}, {{20080305, Ms(10, 0, 0)}, {20080305, Ms(11, 0, 0)}, {20080306, Ms(1, 0, 0)}});
    int index = c.start;
    const MeterConfig* found = m_player.FindConfigAt(c.date, c.timeMs, &index);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(found == nullptr ? 0 : found->features, c.features);
    if (found != nullptr) {
        // A found configuration is the entry of Configs() at the index given back.
        EXPECT_EQ(found, &m_player.Configs()[static_cast<std::size_t>(index)]);
    }
}

// 23:00 on the 5th comes before C2 at 01:00 on the 6th, so C1 is found. A start of 1 never looks
// at C0, and since C1 is already later, the index drops to 0 with no result. A start past the end
// gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLookup,
    ::testing::Values(LookupCase{"equalStampCounts", 20080305, Ms(11, 0, 0), 0, 1, 1001},
                      LookupCase{"betweenRecords", 20080305, Ms(10, 30, 0), 0, 0, 1000},
                      LookupCase{"afterTheLastByDate", 20080307, 0, 0, 2, 1002},
                      LookupCase{"laterTimeOnAnEarlierDate", 20080305, Ms(23, 0, 0), 0, 1, 1001},
                      LookupCase{"beforeTheFirst", 20080305, Ms(9, 0, 0), 0, -1, 0},
                      LookupCase{"negativeStartCountsAsZero", 20080305, Ms(10, 30, 0), -5, 0, 1000},
                      LookupCase{"firstExaminedAlreadyLater", 20080305, Ms(10, 30, 0), 1, 0, 0},
                      LookupCase{"startPastTheList", 20080310, 0, 3, -1, 0},
                      // Compared as unsigned numbers: a negative date is later than every real one.
                      LookupCase{"negativeDateIsLatest", -1, 0, 0, 2, 1002}),
    CaseName());

}  // namespace
