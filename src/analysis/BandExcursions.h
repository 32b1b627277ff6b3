// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/LicensedBand.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"

#include <QtGlobal>

#include <atomic>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// A stretch of readings outside the licensed band, all on one side of it.
struct BandExcursion {
    bool above = false;
    qint64 start = 0;    // time of its first reading
    qint64 end = 0;      // time of the reading back in the band, or of its last one before a gap
    double extreme = 0;  // the lowest forward power below the band, the highest above it
    bool startsBeforeRange = false;  // the range begins inside it
    bool endsAtGap = false;          // a gap or a lost meter cut it short
    bool endsAfterRange = false;     // the range ends inside it

    qint64 DurationMs() const { return end - start; }
    friend bool operator==(const BandExcursion&, const BandExcursion&) = default;
};

// Where a forward power stands against the band: a value on an edge is inside, one that is no
// number (no reading, no forward value) unknown.
enum class BandSide { Unknown, Below, Inside, Above };

// Where the forward power stood against the band over a time range, with the conventions of
// RecordingSummary::Statistics: a reading lasts until the next one unless the line between them is
// broken (GapRule). Time no reading stands for (gaps, a lost meter, a reading without a forward
// value) is unknown, never inside the band. A value on an edge is inside.
struct BandFigures {
    qint64 belowMs = 0;
    qint64 insideMs = 0;
    qint64 aboveMs = 0;
    qint64 unknownMs = 0;
    std::uint64_t excursions = 0;
    std::optional<BandExcursion> longest;  // the earliest of equally long ones
    std::vector<BandExcursion> listed;     // in file order, at most the number asked for

    void AddTime(BandSide side, qint64 ms);
    // An excursion that ended: counted, the longest kept, listed while fewer than `listLimit`.
    void Count(const BandExcursion& excursion, std::size_t listLimit);
};

// The excursions of a stream of samples in time order, the one home of their rule: an excursion
// ends where the power comes back into the band, where it jumps to the other side (a new one
// starts there), or where the line to the next sample is broken; its extreme is the lowest power
// below the band or the highest above it.
class BandTracker {
public:
    explicit BandTracker(const LicensedBand& band) : m_band(band) {}

    static BandSide SideOf(double w, const LicensedBand& band);
    BandSide SideOf(double w) const { return SideOf(w, m_band); }

    // A sample at `t` with forward power `w` (NaN when it is no reading or has none). Returns the
    // excursion it ended. `startsBeforeRange`: an excursion opened here began earlier.
    std::optional<BandExcursion> Sample(double w, qint64 t, bool startsBeforeRange = false);
    // The last sample's power stood until `t` (the line to the next sample is joined).
    void StandsUntil(qint64 t);
    // The line from the last sample is broken, by a gap or a lost meter (`atGap`) or by the end
    // of the range (`afterRange`); an open excursion ends at its last reading.
    std::optional<BandExcursion> Break(bool atGap, bool afterRange);
    bool Open() const { return m_open; }

private:
    LicensedBand m_band;
    bool m_open = false;
    BandSide m_openSide = BandSide::Unknown;
    BandExcursion m_excursion;
};

// The band figures of a range. An excursion ends where the power comes back into the band, where
// it jumps to the other side (a new excursion starts there), or at a gap: the gap's time is
// unknown, so an excursion across it is ended at its last reading before it, and a reading out of
// the band after the gap starts a new one. A lone reading out of the band between two gaps is an
// excursion of no duration.
class BandExcursions {
public:
    static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

    // Every reading of [from, to]: the times, the count, the longest and up to `listLimit`
    // excursions.
    static BandFigures Scan(const RecordingSeries& series, const LicensedBand& band, qint64 from,
                            qint64 to, std::size_t listLimit = kAll);
    // The same, for a scan on a worker: none once `stop` is set, which is looked at every
    // kStopStride readings.
    static constexpr std::size_t kStopStride = 65536;
    static std::optional<BandFigures> Scan(const RecordingSeries& series, const LicensedBand& band,
                                           qint64 from, qint64 to, std::size_t listLimit,
                                           const std::atomic<bool>& stop);
    // The four times alone, from the summary's running totals: whole blocks on one side of an edge
    // are not read. Excursions are left empty.
    static BandFigures Times(const RecordingSummary& summary, const LicensedBand& band, qint64 from,
                             qint64 to);
};
