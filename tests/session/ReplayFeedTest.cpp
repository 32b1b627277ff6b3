// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The replay player's events as the typed signals its subscribers get.
#include "replay/CReplayPlayer.h"
#include "session/ReplayFeed.h"
#include "support/RecordingFixture.h"
#include "support/StopRealTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Heard = std::vector<std::string>;

// Wires a CReplayPlayer to a ReplayFeed and turns each feed signal into one text line in m_heard.
// A test can then compare what subscribers heard, in order, with a list of strings.
class Feed : public ::testing::Test {
protected:
    void SetUp() override {
        StopRealTimer(m_player.Timer());
        // Four samples a second apart; a 7311 in force from the start, a 7310 from the third.
        SampleList samples;
        // Sample i has time 1000 * (i + 1), so the four carry 1000, 2000, 3000 and 4000 ms, the
        // values the expected lines print.
        for (int i = 0; i < 4; ++i) {
            samples.push_back(recording::MakeSample(i, 20080305, 1000 * (i + 1)));
        }
        m_player.Load(std::move(samples), {recording::MakeConfig(20080305, 1000, 581),
                                           recording::MakeConfig(20080305, 3000, 579)});
        // Every connection uses m_feed as its context object, so Qt drops it when the feed is
        // destroyed.
        QObject::connect(&m_feed, &ReplayFeed::configReceived, &m_feed,
                         [this](const MeterConfig& c) { Add("config " + Int(c.features)); });
        QObject::connect(&m_feed, &ReplayFeed::positionChanged, &m_feed,
                         [this](int p) { Add("position " + Int(p)); });
        QObject::connect(&m_feed, &ReplayFeed::sampleReceived, &m_feed,
                         [this](const MeasurementSample& s) { Add("sample " + Int(s.timeMs)); });
        QObject::connect(&m_feed, &ReplayFeed::samplesRewound, &m_feed,
                         [this](ReplayFeed::Samples s) { Add("rewound " + Times(s)); });
        QObject::connect(&m_feed, &ReplayFeed::samplesAdvanced, &m_feed,
                         [this](ReplayFeed::Samples s) { Add("advanced " + Times(s)); });
        QObject::connect(&m_feed, &ReplayFeed::ended, &m_feed, [this] { Add("ended"); });
    }

    Heard Tick() {
        // Drives one playback step by calling OnTimer with the player's timer id directly. It then
        // hands back what was heard and empties the list for the next step.
        m_player.OnTimer(CReplayPlayer::kTimerId);
        return std::exchange(m_heard, {});
    }
    Heard Seek(int index) {
        m_player.Seek(index);
        return std::exchange(m_heard, {});
    }

    static std::string Int(std::int64_t v) { return std::to_string(v); }
    static std::string Times(ReplayFeed::Samples samples) {
        std::string text = "[";
        for (const MeasurementSample* s : samples) {
            // The first entry goes in without a blank, since text is still just "[". So two
            // samples print as [2000 3000] and none as [].
            text += (text.size() > 1 ? " " : "") + Int(s->timeMs);
        }
        return text + "]";
    }
    void Add(std::string line) { m_heard.push_back(std::move(line)); }

    CReplayPlayer m_player;
    // Declared after m_player, so the player exists before the feed is built on it and is
    // destroyed after it.
    ReplayFeed m_feed{m_player};
    Heard m_heard;
};

// Seeking back re-sends the configuration in force and a rewound list ending at the target.
// Seeking forward sends the samples after the old position up to the new one. It adds the
// configuration only when that changes, so the second Seek(2) has no config line. Reaching the
// last sample adds a second position line and ended, and playing again at the end only repeats
// those two.
TEST_F(Feed, playbackSeeksAndTheEndArriveTyped) {
    m_player.Play();
    EXPECT_EQ(Tick(), (Heard{"config 581", "position 0", "sample 1000"}));
    EXPECT_EQ(Tick(), (Heard{"position 1", "sample 2000"}));
    EXPECT_EQ(Tick(), (Heard{"config 579", "position 2", "sample 3000"}));
    EXPECT_EQ(Seek(0), (Heard{"config 581", "position 0", "rewound [1000]"}));
    EXPECT_EQ(Seek(2), (Heard{"config 579", "position 2", "advanced [2000 3000]"}));
    EXPECT_EQ(Seek(2), (Heard{"position 2", "advanced []"}));
    EXPECT_EQ(Seek(3), (Heard{"position 3", "advanced [4000]", "position 3", "ended"}));
    m_player.Play();
    EXPECT_EQ(Tick(), (Heard{"position 3", "ended"}));
}

// Notify with null data: sample, config and unknown codes produce nothing. Rewind and advance
// still report position -1 and an empty list.
TEST_F(Feed, eventsWithoutTheirDataSayOnlyWhatTheyCan) {
    struct Case {
        int code;
        Heard heard;
    };
    const Case cases[] = {
        {CReplayPlayer::kEventSample, {}},
        {CReplayPlayer::kEventConfig, {}},
        {CReplayPlayer::kEventRewind, {"position -1", "rewound []"}},
        {CReplayPlayer::kEventAdvance, {"position -1", "advanced []"}},
        {4711, {}},
    };
    for (const auto& c : cases) {
        m_player.Notify(c.code, nullptr);
        EXPECT_EQ(std::exchange(m_heard, {}), c.heard) << c.code;
    }
}

// A second feed on the same player hears the same sample, after the fixture's feed. Once it goes
// out of scope, the next tick reaches only the fixture's feed.
TEST_F(Feed, aFeedThatIsGoneHearsNothing) {
    {
        ReplayFeed second(m_player);
        QObject::connect(&second, &ReplayFeed::sampleReceived, &second,
                         [this](const MeasurementSample&) { Add("second"); });
        m_player.Play();
        EXPECT_EQ(Tick(), (Heard{"config 581", "position 0", "sample 1000", "second"}));
    }
    EXPECT_EQ(Tick(), (Heard{"position 1", "sample 2000"}));
}

}  // namespace
