// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/BandFiguresWorker.h"

#include <QMetaObject>

#include <utility>

BandFiguresWorker::BandFiguresWorker(const RecordingSeries& series, const LicensedBand& band,
                                     QObject* parent)
    : QObject(parent), m_series(series), m_band(band), m_thread([this] { Run(); }) {}

BandFiguresWorker::~BandFiguresWorker() {
    {
        // The quit flag and the stop are set under the lock, so Run either sees quit before it
        // takes another job, or finds its running scan told to stop.
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        StopCurrent();
    }
    m_wake.notify_one();
    // The scan reads the series; it must be over before the owner lets the series go.
    m_thread.join();
}

void BandFiguresWorker::Request(qint64 from, qint64 to) {
    m_pending = true;
    {
        const std::lock_guard lock(m_mutex);
        // Stopping the running scan and dropping any waiting job means only the newest range is
        // scanned; the new generation makes Deliver drop any stale result already queued.
        StopCurrent();
        m_next = Job{from, to, ++m_generation, std::make_shared<std::atomic<bool>>(false)};
    }
    m_wake.notify_one();
}

void BandFiguresWorker::Cancel() {
    m_pending = false;
    const std::lock_guard lock(m_mutex);
    // Cancel posts no new job, so bumping the generation alone is enough to make Deliver discard
    // figures that are already on their way.
    ++m_generation;
    StopCurrent();
}

void BandFiguresWorker::StopCurrent() {
    m_next.reset();
    // The stop flag is shared with the running Job, so setting it reaches the scan, which reads it
    // without taking the mutex.
    if (m_runStop) {
        m_runStop->store(true);
    }
}

void BandFiguresWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers spurious wake-ups, and quit is checked first, so a waiting job
            // is never started once destruction has begun.
            m_wake.wait(lock, [this] { return m_quit || m_next.has_value(); });
            if (m_quit) {
                return;
            }
            job = std::move(*m_next);
            m_next.reset();
            // The flag is published under the lock so that StopCurrent, on the window's thread,
            // can reach the scan that is now running.
            m_runStop = job.stop;
        }
        // The scan runs outside the lock, so new requests and cancels can arrive while it reads
        // the series.
        const std::optional<BandFigures> figures =
            BandExcursions::Scan(m_series, m_band, job.from, job.to, 0, *job.stop);
        {
            const std::lock_guard lock(m_mutex);
            m_runStop.reset();
        }
        if (figures) {
            // Queued to this object's thread, which drops it if the generation moved on.
            QMetaObject::invokeMethod(
                this, [this, generation = job.generation, f = *figures] { Deliver(generation, f); },
                Qt::QueuedConnection);
        }
    }
}

void BandFiguresWorker::Deliver(std::uint64_t generation, const BandFigures& figures) {
    // Both this check and the bumps of m_generation run on the window's thread, so the counter
    // needs no lock.
    if (generation != m_generation) {
        return;
    }
    m_pending = false;
    emit ready(figures);
}
