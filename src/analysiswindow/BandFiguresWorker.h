// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingSeries.h"

#include <QObject>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The licensed band's figures of a range, scanned on a thread of its own so that the window
// never waits for the readings of a long range. Only the figures of the latest range asked for
// are handed on: a new request or Cancel stops the scan before it (a generation count drops a
// result already on its way), and none is handed on once the worker is gone, which waits for its
// scan to stop. The series must outlive the worker and not change meanwhile.
class BandFiguresWorker : public QObject {
    Q_OBJECT

public:
    BandFiguresWorker(const RecordingSeries& series, const LicensedBand& band,
                      QObject* parent = nullptr);
    ~BandFiguresWorker() override;

    // The figures of [from, to] (counted, not listed) follow as `ready`, from the event loop.
    void Request(qint64 from, qint64 to);
    // No figures are wanted any more.
    void Cancel();
    // A request whose figures have not been handed on yet.
    bool Pending() const { return m_pending; }

signals:
    void ready(const BandFigures& figures);

private:
    struct Job {
        qint64 from = 0;
        qint64 to = 0;
        std::uint64_t generation = 0;
        std::shared_ptr<std::atomic<bool>> stop;
    };

    // The scanning thread: one job at a time, until told to quit. std::thread and the standard
    // lock rather than a Qt pool, so that the thread sanitizer sees every hand-over.
    void Run();
    void StopCurrent();  // with m_mutex held
    void Deliver(std::uint64_t generation, const BandFigures& figures);

    const RecordingSeries& m_series;
    const LicensedBand m_band;
    std::uint64_t m_generation = 0;  // of the request wanted now; the window's thread only
    bool m_pending = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;                     // waiting for the thread
    std::shared_ptr<std::atomic<bool>> m_runStop;  // of the job scanning now
    bool m_quit = false;
    std::thread m_thread;  // last: started once everything it reads is made
};
