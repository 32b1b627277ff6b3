// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/TrendChartData.h"

#include "link/NumberText.h"
#include "link/SampleTime.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

namespace display = meter::display;
namespace plot = meter::plot;

// Coordinates far outside the client area are held here so the int clipping arithmetic stays
// exact and in range.
constexpr double kCoordinateLimit = 10000000.0;

// One millisecond count from the sample's date and its time of day, so ages and ordering hold
// across calendar days.
std::int64_t StampMs(const MeasurementSample& s) {
    return sample_time::StampMs(s.date, s.timeMs);
}

// Infinite values are held at the limit, so a reading far beyond its range still gives an int y
// past the plot edge for SegmentClip to cut; PointFor rejects a NaN y before calling this.
int ClampToInt(double value) {
    return NumberText::TruncateToInt(std::clamp(value, -kCoordinateLimit, kCoordinateLimit), 0);
}

// The sample field behind each single-quantity series; the watt series read cfwdW and crflW. Any
// other series gives null, which PointFor reports as kNoRange.
float MeasurementSample::*FieldOf(int series) {
    switch (series) {
        case plot::kFwdWatts:
            return &MeasurementSample::cfwdW;
        case plot::kRflWatts:
            return &MeasurementSample::crflW;
        case plot::kFwdDbm:
            return &MeasurementSample::fwdDbm;
        case plot::kRflDbm:
            return &MeasurementSample::rflDbm;
        case plot::kVswr:
            return &MeasurementSample::vswr;
        case plot::kReturnLoss:
            return &MeasurementSample::returnLoss;
        case plot::kMatchEfficiency:
            return &MeasurementSample::matchPct;
        default:
            return nullptr;
    }
}

// The ten quantities that the finite check covers and that each counted sample widens in the
// running maxima and minima.
constexpr float MeasurementSample::*kQuantities[] = {
    &MeasurementSample::fwdW,       &MeasurementSample::cfwdW,  &MeasurementSample::rflW,
    &MeasurementSample::crflW,      &MeasurementSample::fwdDbm, &MeasurementSample::rflDbm,
    &MeasurementSample::matchPct,   &MeasurementSample::rho,    &MeasurementSample::vswr,
    &MeasurementSample::returnLoss,
};

bool AllFinite(const MeasurementSample& s) {
    return std::all_of(std::begin(kQuantities), std::end(kQuantities),
                       [&](float MeasurementSample::*f) { return std::isfinite(s.*f); });
}

}  // namespace

void TrendChartData::Reset(const QRect& client) {
    m_geometry = ChartGeometry::For(client);

    // Swapping with an empty vector also frees the storage, which ClearSamples keeps.
    std::vector<MeasurementSample>().swap(m_samples);
    m_ordered = true;
    m_newestValid = -1;
    m_showReflected = false;

    // Quantities not named below keep the values of a default-constructed sample in both fixed
    // limits.
    m_defaultMax = MeasurementSample{};
    m_defaultMin = MeasurementSample{};
    m_defaultMin.cfwdW = 0;
    m_defaultMax.cfwdW = 1000;
    m_defaultMin.crflW = 0;
    m_defaultMax.crflW = 1000;
    m_defaultMin.fwdDbm = -60;
    m_defaultMax.fwdDbm = 60;
    m_defaultMin.rflDbm = -60;
    m_defaultMax.rflDbm = 60;
    m_defaultMin.matchPct = 0;
    m_defaultMax.matchPct = 100;
    m_defaultMin.vswr = 1;
    m_defaultMax.vswr = 3;
    m_defaultMin.returnLoss = -45;
    m_defaultMax.returnLoss = 0;

    m_autoPending = false;
    // With no samples this copies the fixed limits into the automatic ones, so both scale sources
    // start alike.
    RecomputeAutoScale(m_showReflected);
}

void TrendChartData::AddSample(const MeasurementSample& sample) {
    // The last add was made under another reflected-channel flag: settle its ranges first.
    if (m_autoPending && m_pendingShowReflected != m_showReflected) {
        RecomputeAutoScale(m_pendingShowReflected);
        m_autoPending = false;
    }
    const bool finite = AllFinite(sample);
    // A value that is not finite can leave limits unchanged, so the ranges before it count.
    if (!finite) {
        UpdateAutoScale();
    }

    // After a clear the interval is measured again from the first two samples of the new list.
    if (m_samples.empty()) {
        m_interval = -1;
    }
    const std::int64_t stamp = StampMs(sample);
    // One stamp earlier than its predecessor marks the list unordered until ClearSamples or Reset,
    // which turns off the early stops of the walks.
    if (!m_samples.empty() && stamp < m_tailStamp) {
        m_ordered = false;
    }
    m_samples.push_back(sample);
    m_tailStamp = stamp;
    // The newest sample with a nonzero valid flag is the reference the automatic ranges are
    // measured back from.
    if (sample.valid != 0) {
        m_newestValid = static_cast<std::ptrdiff_t>(m_samples.size()) - 1;
    }
    // Only the first two samples set the interval; e.g. stamps 1000 ms apart give 1000, while a
    // zero or negative gap makes PointFor answer kNoInterval.
    if (m_interval == -1 && m_samples.size() > 1) {
        const std::int64_t elapsed = ElapsedMs(m_samples[0], m_samples[1]);
        m_interval = static_cast<int>(std::clamp<std::int64_t>(
            elapsed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    // An in-order finite add only marks the ranges stale, so a run of adds costs one recompute at
    // the next read; the first sample, a non-finite one or an unordered list are settled at once.
    if (m_samples.size() == 1 || !finite || !m_ordered) {
        RecomputeAutoScale(m_showReflected);
        m_autoPending = false;
    } else {
        m_autoPending = true;
        m_pendingShowReflected = m_showReflected;
    }
}

void TrendChartData::ClearSamples() {
    // The ranges stay as the last sample left them.
    UpdateAutoScale();
    // m_interval is left as is; the next AddSample sees the empty list and measures it afresh.
    m_samples.clear();
    m_ordered = true;
    m_newestValid = -1;
}

void TrendChartData::SetScaleSource(int source) {
    m_scaleSource = source;
    // Any other source value is stored but leaves the limits in force as they were.
    if (source == plot::kFixedScale) {
        m_scaleMax = &m_defaultMax;
        m_scaleMin = &m_defaultMin;
    } else if (source == plot::kAutoScale) {
        m_scaleMax = &m_autoMax;
        m_scaleMin = &m_autoMin;
    }
}

void TrendChartData::SetLevelsToFit(const std::vector<AlarmLevelLine>& levels) {
    m_levelsToFit = levels;
    // A pending recompute is folded in under the flag of the last add, not the current one.
    RecomputeAutoScale(m_autoPending ? m_pendingShowReflected : m_showReflected);
    m_autoPending = false;
}

const MeasurementSample& TrendChartData::ScaleMax() const {
    UpdateAutoScale();
    return *m_scaleMax;
}

const MeasurementSample& TrendChartData::ScaleMin() const {
    UpdateAutoScale();
    return *m_scaleMin;
}

const MeasurementSample& TrendChartData::AutoMax() const {
    UpdateAutoScale();
    return m_autoMax;
}

const MeasurementSample& TrendChartData::AutoMin() const {
    UpdateAutoScale();
    return m_autoMin;
}

void TrendChartData::UpdateAutoScale() const {
    if (m_autoPending) {
        RecomputeAutoScale(m_pendingShowReflected);
        m_autoPending = false;
    }
}

std::int64_t TrendChartData::ElapsedMs(const MeasurementSample& from, const MeasurementSample& to) {
    return StampMs(to) - StampMs(from);
}

// Measures back from the newest valid sample over 120 intervals, e.g. 1000 ms samples give a
// 120000 ms window, skipping invalid samples and those with status kNoMeter or kNoSensor; a lone
// sample is taken even when invalid.
void TrendChartData::RecomputeAutoScale(bool showReflected) const {
    if (m_samples.empty()) {
        m_autoMax = m_defaultMax;
        m_autoMin = m_defaultMin;
        return;
    }
    MeasurementSample high;
    MeasurementSample low;
    if (m_samples.size() == 1) {
        high = low = m_samples.front();
    } else {
        // Several samples and none valid: the automatic ranges keep their last values.
        if (m_newestValid < 0) {
            return;
        }
        const auto ref = static_cast<std::size_t>(m_newestValid);
        high = low = m_samples[ref];
        const std::int64_t refStamp = StampMs(m_samples[ref]);
        const std::int64_t window = 120 * static_cast<std::int64_t>(m_interval);
        for (std::size_t i = ref; i-- > 0;) {
            const MeasurementSample& s = m_samples[i];
            const bool tooOld = refStamp - StampMs(s) > window;
            if (s.valid == 0 || s.status == meter::kNoMeter || s.status == meter::kNoSensor) {
                // In time order every older sample is too old as well.
                if (m_ordered && tooOld) {
                    break;
                }
                continue;
            }
            if (tooOld) {
                break;
            }
            for (float MeasurementSample::*f : kQuantities) {
                if (s.*f > high.*f) {
                    high.*f = s.*f;
                }
                if (s.*f < low.*f) {
                    low.*f = s.*f;
                }
            }
        }
    }
    // Levels only widen a range, and one that is not finite is ignored.
    const auto take = [&](float MeasurementSample::*f, double value) {
        if (std::isfinite(value)) {
            high.*f = std::max(high.*f, static_cast<float>(value));
            low.*f = std::min(low.*f, static_cast<float>(value));
        }
    };
    // A forward or reflected watt level widens the watt range and, through its dBm value, the dBm
    // range of the same channel; levels of other series are not fitted.
    for (const AlarmLevelLine& level : m_levelsToFit) {
        const double dbm = level.Dbm();
        switch (level.series) {
            case plot::kVswr:
                take(&MeasurementSample::vswr, level.value);
                break;
            case plot::kFwdWatts:
                take(&MeasurementSample::cfwdW, level.value);
                take(&MeasurementSample::fwdDbm, dbm);
                break;
            case plot::kRflWatts:
                take(&MeasurementSample::crflW, level.value);
                take(&MeasurementSample::rflDbm, dbm);
                break;
            default:
                break;
        }
    }
    // RoundRange leaves the cached limit untouched for a range it rejects.
    const auto round = [&](float MeasurementSample::*f, bool power) {
        RoundRange(high.*f, low.*f, power, &(m_autoMax.*f), &(m_autoMin.*f));
    };
    round(&MeasurementSample::cfwdW, true);
    round(&MeasurementSample::fwdDbm, true);
    // Without the reflected channel these limits keep whatever the last recompute with the flag
    // set left.
    if (showReflected) {
        round(&MeasurementSample::crflW, true);
        round(&MeasurementSample::rflDbm, true);
        round(&MeasurementSample::rho, false);
        round(&MeasurementSample::vswr, false);
        round(&MeasurementSample::matchPct, false);
        round(&MeasurementSample::returnLoss, false);
    }
}

// E.g. a power range of 12 to 75: the step 2.1 gives n = 0 and half = 5, so the limits become 7
// and 80.
void TrendChartData::RoundRange(float max, float min, bool power, float* upper, float* lower) {
    float range = max - min;
    // Negative, infinite or not a number: nothing sensible to round to.
    if (!(range >= 0.0f) || std::isinf(range)) {
        return;
    }
    if (range == 0.0f) {
        range = 1.0f;
    }
    const float step = range * kThirtieth;
    const double hi = static_cast<double>(max);
    const double lo = static_cast<double>(min);
    // Narrow non-power ranges round to hundredths with a 0.01 pad: VSWR 1.2 to 1.504 becomes 1.19
    // to 1.52.
    if (!power && step < 0.03f) {
        *upper = NumberText::ToFloat(std::ceil((hi + 0.01) * 100.0) * 0.01);
        *lower = NumberText::ToFloat(std::floor((lo - 0.01) * 100.0) * 0.01);
        return;
    }
    // The bounds only matter for a step that underflowed to 0; they keep the loop finite.
    int n = 0;
    const double s = static_cast<double>(step);
    // n is chosen so that the step times ten to the n lies between 1 and 10.
    while (s * std::pow(10.0, n) > 10.0 && n > -60) {
        --n;
    }
    while (s * std::pow(10.0, n) < 1.0 && n < 60) {
        ++n;
    }
    // For power the decimal places are capped by the size of the maximum, e.g. at most two above
    // one watt.
    if (power) {
        if (max > 1.0f) {
            n = std::min(n, 2);
        } else if (max > 0.001f) {
            n = std::min(n, 5);
        } else if (max > 0.000001f) {
            n = std::min(n, 8);
        } else if (max > 0.000000001f) {
            n = std::min(n, 11);
        }
    }
    // half is half a unit of the decimal place just coarser than n; both ends are padded by it and
    // rounded outward to n decimal places.
    const double half = static_cast<double>(NumberText::ToFloat(0.5 * std::pow(10.0, 1 - n)));
    const double scale = std::pow(10.0, n);
    *upper = NumberText::ToFloat(std::ceil((hi + half) * scale) / scale);
    *lower = NumberText::ToFloat(std::floor((lo - half) * scale) / scale);
}

// E.g. an upper limit of 0.5 W gives milliwatts and 0.0005 W gives microwatts; the reflected unit
// keeps its last value while that channel is hidden.
void TrendChartData::ChooseAxisUnits() {
    UpdateAutoScale();
    const auto unitFor = [](float watts) {
        if (watts > 1.0f) {
            return display::kWatt;
        }
        if (watts > 0.001f) {
            return display::kMilliWatt;
        }
        return display::kMicroWatt;
    };
    m_fwdUnit = unitFor(m_scaleMax->cfwdW);
    if (m_showReflected) {
        m_rflUnit = unitFor(m_scaleMax->crflW);
    }
}

// The newest sample sits at the right edge and each interval of age moves one cell left: with 1000
// ms, 9-pixel cells and the right edge at 393, an age of 2500 ms gives 370.5 before conversion.
int TrendChartData::ColumnFor(const MeasurementSample& sample) const {
    const auto age = static_cast<double>(ElapsedMs(sample, m_samples.back()));
    return ClampToInt(m_geometry.PlotRight() -
                      age / static_cast<double>(m_interval) * m_geometry.CellWidth());
}

// The order of the checks decides which code a sample gets: no samples, then unplotted or invalid,
// then no interval, no reflected channel, no field, no usable range.
int TrendChartData::PointFor(int series, const MeasurementSample& sample, QPoint* point) const {
    if (m_samples.empty()) {
        return kEmpty;
    }
    if (series == plot::kNone || series == plot::kPowerWatts || series == plot::kPowerDbm ||
        sample.valid == 0) {
        return kNotPlotted;
    }
    if (m_interval <= 0) {
        return kNoInterval;
    }
    const bool reflected = series == plot::kRflWatts || series == plot::kRflDbm;
    if (reflected && (sample.status & meter::kReflectedChannel) == 0) {
        return kNoReflectedChannel;
    }
    const auto field = FieldOf(series);
    if (field == nullptr) {
        return kNoRange;
    }
    UpdateAutoScale();
    const float upper = m_scaleMax->*field;
    const float lower = m_scaleMin->*field;
    if (!(upper > lower)) {
        return kNoRange;
    }
    int bottom = m_geometry.PlotBottom();
    int height = m_geometry.PlotHeight();
    // With the reflected channel shown, forward series take the upper 20 cells and reflected ones
    // the lower 10; other series keep the full height.
    if (m_showReflected) {
        if (series == plot::kFwdWatts || series == plot::kFwdDbm) {
            bottom = m_geometry.RowY(10);
            height = m_geometry.PlotHeight() - 10 * m_geometry.CellHeight();
        } else if (reflected) {
            height = 10 * m_geometry.CellHeight();
        }
    }
    const double v = static_cast<double>(sample.*field);
    const double lo = static_cast<double>(lower);
    // E.g. VSWR 2 on fixed limits 1 to 3 over a 270-pixel plot with bottom 294 gives y = 294 - 135
    // = 159; values beyond the limits land outside the plot.
    const double y = bottom - (v - lo) * height / (static_cast<double>(upper) - lo);
    // A reading that is not a number has no place on the plot.
    if (std::isnan(y)) {
        return kNoRange;
    }
    point->setX(ColumnFor(sample));
    point->setY(ClampToInt(y));
    return kPlaced;
}
