// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SoakObserver.h"

#include "session/MeterSession.h"

SoakObserver::SoakObserver(MeterSession& session) {
    // Each connection uses the session as its context, so it ends with the session. Because the
    // lambdas capture this, the observer must stay alive while the session can still emit.
    QObject::connect(&session, &MeterSession::sampleReceived, &session,
                     [this](const MeasurementSample&) { ++m_readings; });
    QObject::connect(&session, &MeterSession::configReceived, &session,
                     [this](const MeterConfig&) { OnConfig(); });
    QObject::connect(&session, &MeterSession::statusReported, &session,
                     [this](MeterStatus status) { OnStatus(status); });
}

// NoSensor is counted on its own and never opens a loss. Every other status is a loss message, but
// only the first one since the last configuration starts an episode.
void SoakObserver::OnStatus(MeterStatus status) {
    if (status == MeterStatus::NoSensor) {
        ++m_sensorErrors;
        return;
    }
    ++m_lossMessages;
    if (!m_lost) {
        m_lost = true;
        ++m_lossEpisodes;
    }
}

// A configuration that arrives while lost closes the episode as one recovery. Other configurations
// only add to m_configs.
void SoakObserver::OnConfig() {
    ++m_configs;
    if (m_lost) {
        m_lost = false;
        ++m_recoveries;
    }
}
