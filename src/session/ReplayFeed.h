// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "replay/CEventListener.h"

#include <QObject>

#include <span>

class CReplayPlayer;

// The replay player's events as typed signals, so that replayed readings reach a subscriber by the
// same kinds of call as live ones (configReceived, sampleReceived). Listens to the player for its
// own lifetime; everything passed is valid only during the call.
class ReplayFeed : public QObject, private CEventListener {
    Q_OBJECT

public:
    using Samples = std::span<const MeasurementSample* const>;

    explicit ReplayFeed(CReplayPlayer& player, QObject* parent = nullptr);
    ~ReplayFeed() override;
    ReplayFeed(const ReplayFeed&) = delete;
    ReplayFeed& operator=(const ReplayFeed&) = delete;

signals:
    // This configuration is in force from the next sample on.
    void configReceived(const MeterConfig& config);
    // The player moved to `position` (a sample or a seek follows in the same event).
    void positionChanged(int position);
    // The next sample during playback.
    void sampleReceived(const MeasurementSample& sample);
    // A seek went backwards: these are the samples from the first one up to the new position.
    void samplesRewound(ReplayFeed::Samples samples);
    // A seek went forwards (or stayed): the samples after the old position up to the new one.
    void samplesAdvanced(ReplayFeed::Samples samples);
    // The end was reached and playback stopped; the position is the last sample.
    void ended();

private:
    int OnEvent(CEventSource* source, int code, const void* data) override;

    CReplayPlayer& m_player;
};
