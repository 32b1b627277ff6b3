// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/snmp/SnmpAgent.h"

#include "recorder/snmp/SnmpSubagent.h"
#include "recorder/snmp/SnmpValues.h"

#include <QDateTime>

// The subagent is made without a parent so it can be moved to m_thread, and deleteLater deletes it
// there once that thread finishes. Its lines reach `said` through a queued connection, so they
// arrive on this object's thread.
SnmpAgent::SnmpAgent(const SnmpSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {
    m_store.SetPort(settings.portName);
    m_subagent = new SnmpSubagent(settings);
    m_subagent->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_subagent, &QObject::deleteLater);
    connect(m_subagent, &SnmpSubagent::said, this, &SnmpAgent::said, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("snmp"));
}

// After Stop the thread is not running either, but m_subagent is then null, so the delete below
// does nothing.
SnmpAgent::~SnmpAgent() {
    Stop();
    if (!m_thread.isRunning()) {
        // Never started: the subagent never left this thread's reach.
        delete m_subagent;
    }
}

void SnmpAgent::SetAlarmSettings(const AlarmSettings& settings) {
    m_store.SetAlarmSettings(settings);
    Publish();
}

void SnmpAgent::Start() {
    if (m_started) {
        return;
    }
    m_started = true;
    // The store goes to the subagent before its thread starts, so the first request it answers
    // already sees it.
    Publish();
    m_thread.start();
    QMetaObject::invokeMethod(m_subagent, &SnmpSubagent::Start, Qt::QueuedConnection);
}

void SnmpAgent::Stop() {
    if (!m_started) {
        return;
    }
    m_started = false;
    // Blocks until the subagent's Stop has run on its own thread, so the library's session is shut
    // before that thread's loop quits.
    QMetaObject::invokeMethod(m_subagent, &SnmpSubagent::Stop, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_subagent = nullptr;  // deleted with the thread's end
}

void SnmpAgent::Publish() {
    if (m_subagent != nullptr) {
        m_subagent->Publish(m_store);
    }
}

std::optional<MeterStatus> SnmpAgent::Effective() const {
    if (!m_store.DevicePresent()) {
        return MeterStatus::Lost;
    }
    return m_store.Status();
}

// Callers take `before` ahead of changing the store, so ForMeterStatus gets the state on both
// sides of the change. Nothing is sent when the state is unknown or after Stop has cleared the
// subagent.
void SnmpAgent::AfterStateChange(std::optional<MeterStatus> before) {
    Publish();
    const std::optional<MeterStatus> now = Effective();
    if (!now || m_subagent == nullptr) {
        return;
    }
    if (auto n = SnmpValues::ForMeterStatus(before, *now, m_settings.com, m_settings.portName)) {
        m_subagent->Notify(*n);
    }
}

void SnmpAgent::OnSample(const MeasurementSample& sample) {
    m_store.AddReading(QDateTime::currentMSecsSinceEpoch(), sample);
    Publish();
}

void SnmpAgent::OnConfiguration(const MeterConfig& config) {
    m_store.SetConfiguration(config);
    Publish();
}

void SnmpAgent::OnMeterStatus(MeterStatus status) {
    const std::optional<MeterStatus> before = Effective();
    m_store.SetMeterStatus(status);
    AfterStateChange(before);
}

void SnmpAgent::OnDeviceLost() {
    const std::optional<MeterStatus> before = Effective();
    m_store.SetDevicePresent(false);
    AfterStateChange(before);
}

void SnmpAgent::OnDeviceBack() {
    const std::optional<MeterStatus> before = Effective();
    m_store.SetDevicePresent(true);
    AfterStateChange(before);
}

void SnmpAgent::OnTransition(const AlarmTransition& transition) {
    // Read before SetAlarm, so ForTransition sees the alarm's previous state beside the
    // transition.
    const AlarmState before = m_store.AlarmStateOf(transition.quantity, transition.level);
    m_store.SetAlarm(transition);
    Publish();
    if (m_subagent == nullptr) {
        return;
    }
    if (auto n =
            SnmpValues::ForTransition(transition, before, m_settings.com, m_settings.portName)) {
        m_subagent->Notify(*n);
    }
}
