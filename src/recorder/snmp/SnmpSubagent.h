// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "recorder/ReadingStore.h"
#include "recorder/snmp/SnmpSettings.h"
#include "recorder/snmp/SnmpValues.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

// net-snmp's AgentX subagent, on a thread of its own: it registers the meter's rows with the
// host's agent and answers its requests from the latest copy of the recorder's store, and sends
// the notifications handed to it. The library's socket and timers are driven by this thread's
// event loop (socket notifiers and a single-shot timer armed from snmp_select_info2), so a master
// that is slow, gone or never answers holds up only this thread, never the recorder's polls and
// writes; the hand-over is a copy of a one-reading store and a bounded queue, under one lock.
// The library keeps global state: one subagent per process.
class SnmpSubagent : public QObject {
    Q_OBJECT

public:
    // How often the library pings the master, and tries again to reach one that is gone.
    static constexpr int kPingIntervalSeconds = 1;
    // How long the master has to answer one request of ours.
    static constexpr int kMasterTimeoutSeconds = 1;
    static constexpr std::size_t kQueueCapacity = 512;

    explicit SnmpSubagent(const SnmpSettings& settings, QObject* parent = nullptr);
    ~SnmpSubagent() override;

    // Any thread.
    void Publish(const ReadingStore& store);
    void Notify(const SnmpNotification& notification);

    // On the subagent's own thread.
    void Start();
    void Stop();
    void SendPending();

    // Called back by the library; public only for its C callbacks.
    void OnMasterChanged(bool connected);
    void Answer(void* handler, void* reginfo, void* reqinfo, void* requests);

signals:
    // A line for the recorder's output (queued to its thread).
    void said(const QString& line);

private:
    void Register(const SnmpOid& root, const char* name);
    void Arm();
    void OnReadable(int fd);
    void OnTimeout();
    void AfterLibrary();

    SnmpSettings m_settings;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_readWatch;
    QTimer m_timer{this};  // a child, so that it moves to the subagent's thread with it
    bool m_started = false;
    bool m_connected = false;
    bool m_everConnected = false;
    bool m_absenceTold = false;

    std::mutex m_lock;  // guards the two below
    ReadingStore m_store{1};
    std::deque<SnmpNotification> m_pending;
    bool m_dropTold = false;
};
