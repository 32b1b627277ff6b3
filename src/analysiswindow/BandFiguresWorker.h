#pragma once

#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingSeries.h"

#include <QObject>
#include <QThreadPool>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <memory>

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
    void Deliver(std::uint64_t generation, const BandFigures& figures);

    const RecordingSeries& m_series;
    LicensedBand m_band;
    std::uint64_t m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_stop;  // of the scan running now
    bool m_pending = false;
    QThreadPool m_pool;
};
