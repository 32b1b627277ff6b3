#include "analysiswindow/BandFiguresWorker.h"

#include <QMetaObject>

#include <optional>
#include <utility>

BandFiguresWorker::BandFiguresWorker(const RecordingSeries& series, const LicensedBand& band,
                                     QObject* parent)
    : QObject(parent), m_series(series), m_band(band) {
    // One scan at a time: a new one waits only for the stop of the one before.
    m_pool.setMaxThreadCount(1);
}

BandFiguresWorker::~BandFiguresWorker() {
    Cancel();
    // The scan reads the series; it must be over before the owner lets the series go.
    m_pool.waitForDone();
}

void BandFiguresWorker::Request(qint64 from, qint64 to) {
    Cancel();
    const std::uint64_t generation = ++m_generation;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_pending = true;
    m_pool.start([this, generation, stop = m_stop, from, to] {
        const std::optional<BandFigures> figures =
            BandExcursions::Scan(m_series, m_band, from, to, 0, *stop);
        if (!figures) {
            return;
        }
        // Queued to this object's thread; dropped by Qt if the worker is gone by then.
        QMetaObject::invokeMethod(
            this, [this, generation, f = *figures] { Deliver(generation, f); },
            Qt::QueuedConnection);
    });
}

void BandFiguresWorker::Cancel() {
    ++m_generation;
    m_pending = false;
    if (m_stop) {
        m_stop->store(true);
        m_stop.reset();
    }
}

void BandFiguresWorker::Deliver(std::uint64_t generation, const BandFigures& figures) {
    if (generation != m_generation) {
        return;
    }
    m_pending = false;
    emit ready(figures);
}
