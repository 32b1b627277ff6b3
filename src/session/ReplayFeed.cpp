// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/ReplayFeed.h"

#include "replay/CReplayPlayer.h"

#include <QtGlobal>

#include <cstring>
#include <exception>

ReplayFeed::ReplayFeed(CReplayPlayer& player, QObject* parent) : QObject(parent), m_player(player) {
    // The feed registers with the player here and unregisters in its destructor, so the player
    // must outlive it.
    m_player.AddListener(this);
}

ReplayFeed::~ReplayFeed() {
    m_player.RemoveListener(this);
}

int ReplayFeed::OnEvent(CEventSource*, int code, const void* data) {
    using Batch = CReplayPlayer::SampleBatch;
    // Called from the player's tick inside the event loop: nothing may escape.
    try {
        switch (code) {
            case CReplayPlayer::kEventSample:
                if (data != nullptr) {
                    // The position is emitted before the sample, so subscribers see the new index
                    // first.
                    emit positionChanged(m_player.Position());
                    emit sampleReceived(*static_cast<const MeasurementSample*>(data));
                }
                break;
            case CReplayPlayer::kEventConfig:
                // A seek may announce no record at all.
                if (data != nullptr) {
                    MeterConfig config;
                    // The record is copied byte for byte into a local MeterConfig, and subscribers
                    // receive a reference to that copy.
                    std::memcpy(&config, data, sizeof config);
                    emit configReceived(config);
                }
                break;
            case CReplayPlayer::kEventRewind:
            case CReplayPlayer::kEventAdvance: {
                // Null data gives an empty batch, so the signal still fires with an empty span.
                const Batch batch = data != nullptr ? *static_cast<const Batch*>(data) : Batch{};
                const Samples samples(batch.items, batch.count);
                emit positionChanged(m_player.Position());
                if (code == CReplayPlayer::kEventRewind) {
                    emit samplesRewound(samples);
                } else {
                    emit samplesAdvanced(samples);
                }
                break;
            }
            case CReplayPlayer::kEventEnd:
                // The end reports the last index; for an empty recording this is -1.
                emit positionChanged(m_player.SampleCount() - 1);
                emit ended();
                break;
            default:
                break;
        }
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
    // The return value is always 0, whatever the code.
    return 0;
}
