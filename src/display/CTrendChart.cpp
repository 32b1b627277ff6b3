#include "display/CTrendChart.h"

#include "link/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kThirtieth = 0.033333335f;
// Coordinates far outside the client area are held here so the int clipping arithmetic stays
// exact and in range.
constexpr double kCoordinateLimit = 10000000.0;

const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kGreen(0, 255, 0);
const QColor kCyan(0, 255, 255);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date; month 1 to 12.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Milliseconds since 1970 of a YYYYMMDD date and a time of day. Fields out of their calendar
// range (a damaged file) still give a defined, ordered number.
std::int64_t StampMs(const MeasurementSample& s) {
    const std::int64_t date = s.date;
    std::int64_t year = FloorDiv(date, 10000);
    const std::int64_t monthDay = date - year * 10000;
    const std::int64_t month0 = monthDay / 100 - 1;
    const std::int64_t day = monthDay % 100;
    year += FloorDiv(month0, 12);
    const std::int64_t month = month0 - FloorDiv(month0, 12) * 12 + 1;
    const std::int64_t days = DaysFromCivil(year, month, 1) + day - 1;
    return days * 86400000 + s.timeMs;
}

int ClampToInt(double value) {
    return NumberText::TruncateToInt(std::clamp(value, -kCoordinateLimit, kCoordinateLimit), 0);
}

float MeasurementSample::*FieldOf(int series) {
    switch (series) {
        case 2:
            return &MeasurementSample::cfwdW;
        case 3:
            return &MeasurementSample::crflW;
        case 5:
            return &MeasurementSample::fwdDbm;
        case 6:
            return &MeasurementSample::rflDbm;
        case 7:
            return &MeasurementSample::vswr;
        case 8:
            return &MeasurementSample::returnLoss;
        case 9:
            return &MeasurementSample::matchPct;
        default:
            return nullptr;
    }
}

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

// printf's "%<width>.<decimals>f", independent of the locale.
QString Fixed(double value, int decimals, int width = 0) {
    return QString::number(value, 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

double WattScale(int unit) {
    switch (unit) {
        case 8:
            return 1000.0;
        case 7:
            return 1000000.0;
        default:
            return 1.0;
    }
}

QString WattSuffix(int unit) {
    switch (unit) {
        case 8:
            return QStringLiteral("(mw)");
        case 7:
            return QStringLiteral("(uw)");
        default:
            return QStringLiteral("(w)");
    }
}

QString WattLabel(float watts, int unit, int width) {
    return Fixed(static_cast<double>(watts) * WattScale(unit), 2, width) + WattSuffix(unit);
}

// Pen that remembers its position, as a device context does.
class LinePen {
public:
    explicit LinePen(QPainter& painter) : m_painter(painter) {}
    void MoveTo(QPoint p) { m_at = p; }
    void LineTo(QPoint p) {
        m_painter.drawLine(m_at, p);
        m_at = p;
    }

private:
    QPainter& m_painter;
    QPoint m_at;
};

// x on the line through p and n where it reaches height y; all on ints with truncating division.
int CrossingX(QPoint p, QPoint n, int y) {
    const std::int64_t dy = static_cast<std::int64_t>(p.y()) - n.y();
    if (dy == 0) {
        return n.x();
    }
    const std::int64_t dx = static_cast<std::int64_t>(p.x()) - n.x();
    return static_cast<int>(n.x() + dx * (static_cast<std::int64_t>(y) - n.y()) / dy);
}

}  // namespace

CTrendChart::CTrendChart(QWidget* parent) : CBufferedStatic(parent) {
    setFixedSize(kWidth, kHeight);
}

// ---------------------------------------------------------------- data and scaling

bool CTrendChart::Reset() {
    const QRect client = rect();
    const int left = client.left();
    const int top = client.top();
    const int right = client.left() + client.width();
    const int bottom = client.top() + client.height();
    m_cellWidth = (right - left - 40) / 40;
    m_cellHeight = (bottom - top - 40) / 30;
    m_plotWidth = 40 * m_cellWidth;
    m_plotHeight = 30 * m_cellHeight;
    m_marginX = (right - m_plotWidth - left) / 2;
    m_marginY = (bottom - m_plotHeight - top) / 2;
    m_plotLeft = m_marginX;
    m_plotBottom = bottom - m_marginY;

    std::vector<MeasurementSample>().swap(m_samples);
    m_ordered = true;
    m_newestValid = -1;
    m_showReflected = false;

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
    RecomputeAutoScale(m_showReflected);
    m_plot = 0;
    update();
    return true;
}

void CTrendChart::AddSample(const MeasurementSample& sample, bool redraw) {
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

    if (m_samples.empty()) {
        m_interval = -1;
    }
    const std::int64_t stamp = StampMs(sample);
    if (!m_samples.empty() && stamp < m_tailStamp) {
        m_ordered = false;
    }
    m_samples.push_back(sample);
    m_tailStamp = stamp;
    if (sample.valid != 0) {
        m_newestValid = static_cast<std::ptrdiff_t>(m_samples.size()) - 1;
    }
    if (m_interval == -1 && m_samples.size() > 1) {
        const std::int64_t elapsed = ElapsedMs(m_samples[0], m_samples[1]);
        m_interval = static_cast<int>(std::clamp<std::int64_t>(
            elapsed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    if (m_samples.size() == 1 || !finite || !m_ordered) {
        RecomputeAutoScale(m_showReflected);
        m_autoPending = false;
    } else {
        m_autoPending = true;
        m_pendingShowReflected = m_showReflected;
    }
    if (redraw) {
        update();
    }
}

void CTrendChart::ClearSamples() {
    // The ranges stay as the last sample left them.
    UpdateAutoScale();
    m_samples.clear();
    m_ordered = true;
    m_newestValid = -1;
}

void CTrendChart::SetPlot(int plot) {
    m_plot = plot;
    update();
}

void CTrendChart::SetScaleSource(int source) {
    m_scaleSource = source;
    if (source == 1) {
        m_scaleMax = &m_defaultMax;
        m_scaleMin = &m_defaultMin;
    } else if (source == 3) {
        m_scaleMax = &m_autoMax;
        m_scaleMin = &m_autoMin;
    }
    update();
}

const MeasurementSample& CTrendChart::ScaleMax() {
    UpdateAutoScale();
    return *m_scaleMax;
}

const MeasurementSample& CTrendChart::ScaleMin() {
    UpdateAutoScale();
    return *m_scaleMin;
}

const MeasurementSample& CTrendChart::AutoMax() {
    UpdateAutoScale();
    return m_autoMax;
}

const MeasurementSample& CTrendChart::AutoMin() {
    UpdateAutoScale();
    return m_autoMin;
}

void CTrendChart::UpdateAutoScale() {
    if (m_autoPending) {
        RecomputeAutoScale(m_pendingShowReflected);
        m_autoPending = false;
    }
}

std::int64_t CTrendChart::ElapsedMs(const MeasurementSample& from, const MeasurementSample& to) {
    return StampMs(to) - StampMs(from);
}

void CTrendChart::RecomputeAutoScale(bool showReflected) {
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
            if (s.valid == 0 || s.status == -1 || s.status == 0) {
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
    const auto round = [&](float MeasurementSample::*f, bool power) {
        RoundRange(high.*f, low.*f, power, &(m_autoMax.*f), &(m_autoMin.*f));
    };
    round(&MeasurementSample::cfwdW, true);
    round(&MeasurementSample::fwdDbm, true);
    if (showReflected) {
        round(&MeasurementSample::crflW, true);
        round(&MeasurementSample::rflDbm, true);
        round(&MeasurementSample::rho, false);
        round(&MeasurementSample::vswr, false);
        round(&MeasurementSample::matchPct, false);
        round(&MeasurementSample::returnLoss, false);
    }
}

void CTrendChart::RoundRange(float max, float min, bool power, float* upper, float* lower) {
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
    if (!power && step < 0.03f) {
        *upper = NumberText::ToFloat(std::ceil((hi + 0.01) * 100.0) * 0.01);
        *lower = NumberText::ToFloat(std::floor((lo - 0.01) * 100.0) * 0.01);
        return;
    }
    // The bounds only matter for a step that underflowed to 0; they keep the loop finite.
    int n = 0;
    const double s = static_cast<double>(step);
    while (s * std::pow(10.0, n) > 10.0 && n > -60) {
        --n;
    }
    while (s * std::pow(10.0, n) < 1.0 && n < 60) {
        ++n;
    }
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
    const double half = static_cast<double>(NumberText::ToFloat(0.5 * std::pow(10.0, 1 - n)));
    const double scale = std::pow(10.0, n);
    *upper = NumberText::ToFloat(std::ceil((hi + half) * scale) / scale);
    *lower = NumberText::ToFloat(std::floor((lo - half) * scale) / scale);
}

void CTrendChart::ChooseAxisUnits() {
    UpdateAutoScale();
    const auto unitFor = [](float watts) {
        if (watts > 1.0f) {
            return 9;
        }
        if (watts > 0.001f) {
            return 8;
        }
        return 7;
    };
    m_fwdUnit = unitFor(m_scaleMax->cfwdW);
    if (m_showReflected) {
        m_rflUnit = unitFor(m_scaleMax->crflW);
    }
}

int CTrendChart::ColumnFor(const MeasurementSample& sample) const {
    const auto age = static_cast<double>(ElapsedMs(sample, m_samples.back()));
    return ClampToInt(m_plotLeft + m_plotWidth -
                      age / static_cast<double>(m_interval) * m_cellWidth);
}

int CTrendChart::PointFor(int series, const MeasurementSample& sample, QPoint* point) {
    if (m_samples.empty()) {
        return kEmpty;
    }
    if (series == 0 || series == 1 || series == 4 || sample.valid == 0) {
        return kNotPlotted;
    }
    if (m_interval <= 0) {
        return kNoInterval;
    }
    if ((series == 3 || series == 6) && (sample.status & 2) == 0) {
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
    int bottom = m_plotBottom;
    int height = m_plotHeight;
    if (m_showReflected) {
        if (series == 2 || series == 5) {
            bottom = m_plotBottom - 10 * m_cellHeight;
            height = m_plotHeight - 10 * m_cellHeight;
        } else if (series == 3 || series == 6) {
            height = 10 * m_cellHeight;
        }
    }
    const double v = static_cast<double>(sample.*field);
    const double lo = static_cast<double>(lower);
    const double y = bottom - (v - lo) * height / (static_cast<double>(upper) - lo);
    // A reading that is not a number has no place on the plot.
    if (std::isnan(y)) {
        return kNoRange;
    }
    point->setX(ColumnFor(sample));
    point->setY(ClampToInt(y));
    return kPlaced;
}

// ---------------------------------------------------------------- drawing

void CTrendChart::DrawContent(QPainter& painter, const QRect& client) {
    painter.fillRect(client, QColor(0, 0, 0));
    DrawAxes(painter, client);
    DrawSeries(painter);
}

void CTrendChart::DrawAxes(QPainter& painter, const QRect& client) {
    UpdateAutoScale();
    const int top = m_plotBottom - m_plotHeight;
    const int bottom = m_plotBottom;
    const bool twoBands = (m_plot == 1 || m_plot == 4) && m_showReflected;

    QString caption;
    switch (m_plot) {
        case 1:
        case 4:
            caption =
                m_showReflected ? QStringLiteral("Fwd&Rfl Power") : QStringLiteral("Fwd Power");
            break;
        case 7:
            caption = QStringLiteral("VSWR");
            break;
        case 8:
            caption = QStringLiteral("Return Loss");
            break;
        case 9:
            caption = QStringLiteral("Match Eff %");
            break;
        default:
            break;
    }
    if (!caption.isEmpty()) {
        painter.setFont(DisplayFont(QStringLiteral("Arial Black"), 40));
        painter.setPen(kGrey);
        const QFontMetrics metrics(painter.font());
        const int x = client.left() + (client.width() - metrics.horizontalAdvance(caption)) / 2;
        const int y = client.top() + (client.height() - metrics.height()) / 2;
        TextOut(painter, x, y, caption);
    }

    painter.setPen(QPen(kWhite, 2));
    const int right = m_plotLeft + m_plotWidth;
    const QPoint frame[] = {
        {m_plotLeft, top}, {m_plotLeft, bottom}, {right, bottom}, {right, top}, {m_plotLeft, top}};
    painter.drawPolyline(frame, 5);
    for (int i = 0; i <= 30; ++i) {
        const int length = i % 10 == 0 ? 8 : i % 5 == 0 ? 4 : 2;
        const int y = bottom - i * m_cellHeight;
        painter.drawLine(m_plotLeft - 1, y, m_plotLeft + length, y);
    }
    const int dividerY = bottom - 10 * m_cellHeight;
    if (twoBands) {
        painter.drawLine(m_plotLeft - 20, dividerY, right, dividerY);
    }

    if (m_drawGrid) {
        painter.setPen(QPen(kGrey, 1));
        for (int i = 1; i <= 30; ++i) {
            const int y = bottom - i * m_cellHeight;
            painter.drawLine(m_plotLeft, y, right, y);
        }
    }

    painter.setPen(kWhite);
    painter.setFont(DisplayFont(QStringLiteral("Arial"), 10));
    ChooseAxisUnits();
    const MeasurementSample& max = *m_scaleMax;
    const MeasurementSample& min = *m_scaleMin;
    const int x = m_plotLeft - m_marginX;
    const auto d = [](float v) { return static_cast<double>(v); };

    QString topLabel;
    QString bottomLabel;
    float MeasurementSample::*quantity = nullptr;
    double unitScale = 1.0;
    switch (m_plot) {
        case 1:
            topLabel = WattLabel(max.cfwdW, m_fwdUnit, 6);
            if (m_showReflected) {
                bottomLabel = WattLabel(min.crflW, m_rflUnit, 6);
            } else {
                bottomLabel = Fixed(d(min.cfwdW) * WattScale(m_fwdUnit), 2, 6);
                quantity = &MeasurementSample::cfwdW;
                unitScale = WattScale(m_fwdUnit);
            }
            break;
        case 4:
            topLabel = Fixed(d(max.fwdDbm), 2, 6) + QStringLiteral("(dBm)");
            bottomLabel = Fixed(d(m_showReflected ? min.rflDbm : min.fwdDbm), 2, 6);
            if (!m_showReflected) {
                quantity = &MeasurementSample::fwdDbm;
            }
            break;
        case 7:
            topLabel = Fixed(d(max.vswr), 2, 6);
            bottomLabel = Fixed(d(min.vswr), 2, 6);
            quantity = &MeasurementSample::vswr;
            break;
        case 8:
            topLabel = Fixed(d(max.returnLoss), 2, 6) + QStringLiteral("(dB)");
            bottomLabel = Fixed(d(min.returnLoss), 2, 6);
            quantity = &MeasurementSample::returnLoss;
            break;
        case 9:
            topLabel = Fixed(d(max.matchPct), 2, 6) + QStringLiteral("(%)");
            bottomLabel = Fixed(d(min.matchPct), 2, 6);
            quantity = &MeasurementSample::matchPct;
            break;
        default:
            return;
    }
    TextOut(painter, x, bottom, bottomLabel);
    TextOut(painter, x, top - 15, topLabel);

    const int middleY = bottom - 20 * m_cellHeight - 8;
    if (m_plot == 1 && m_showReflected) {
        TextOut(painter, x, dividerY, WattLabel(max.crflW, m_rflUnit, 0));
        TextOut(painter, x, dividerY - 14, WattLabel(min.cfwdW, m_fwdUnit, 0));
        const double middle = (d(min.cfwdW) + d(max.cfwdW)) / 2 * WattScale(m_fwdUnit);
        TextOut(painter, x, middleY, Fixed(middle, 3));
    } else if (m_plot == 4 && m_showReflected) {
        TextOut(painter, x, dividerY, Fixed(d(max.rflDbm), 2));
        TextOut(painter, x, dividerY - 14, Fixed(d(min.fwdDbm), 2));
        TextOut(painter, x, middleY, Fixed((d(min.fwdDbm) + d(max.fwdDbm)) / 2, 3));
    } else if (quantity != nullptr) {
        const double lo = d(min.*quantity) * unitScale;
        const double hi = d(max.*quantity) * unitScale;
        for (int k = 1; k <= 2; ++k) {
            const double value = lo + (hi - lo) * (10 * k) * static_cast<double>(kThirtieth);
            TextOut(painter, x, bottom - 10 * k * m_cellHeight - 8, Fixed(value, 3, 6));
        }
    }
}

void CTrendChart::DrawSeries(QPainter& painter) {
    if (m_samples.size() < 2 || m_interval <= 0) {
        return;
    }
    switch (m_plot) {
        case 0:
            return;
        case 1:
            DrawSeriesLine(painter, 2, kGreen);
            if (m_showReflected) {
                DrawSeriesLine(painter, 3, kCyan);
            }
            return;
        case 4:
            DrawSeriesLine(painter, 5, kGreen);
            if (m_showReflected) {
                DrawSeriesLine(painter, 6, kCyan);
            }
            return;
        default:
            DrawSeriesLine(painter, m_plot, kGreen);
            return;
    }
}

void CTrendChart::DrawSeriesLine(QPainter& painter, int series, const QColor& colour) {
    const int top = m_plotBottom - m_plotHeight;
    const int bottom = m_plotBottom;
    const auto isOutside = [&](QPoint p) { return p.y() < top || p.y() > bottom; };
    // Time order lets a walk stop at the first skipped sample left of the plot: whatever
    // follows is older still and could only be moved to, never drawn.
    const auto leftOfPlot = [&](const MeasurementSample& s) {
        return m_ordered && ColumnFor(s) < m_plotLeft;
    };

    painter.setPen(QPen(colour, 1));
    LinePen pen(painter);

    std::size_t i = m_samples.size();
    QPoint previous;
    for (;;) {
        if (i == 0) {
            return;
        }
        --i;
        if (PointFor(series, m_samples[i], &previous) == kPlaced) {
            break;
        }
        if (leftOfPlot(m_samples[i])) {
            return;
        }
    }
    pen.MoveTo(previous);
    bool outside = isOutside(previous);
    bool penUp = false;

    while (i-- > 0) {
        if (previous.x() < m_plotLeft) {
            return;
        }
        const MeasurementSample& sample = m_samples[i];
        if (sample.valid == 0) {
            penUp = true;
            if (leftOfPlot(sample)) {
                return;
            }
            continue;
        }
        QPoint next;
        if (PointFor(series, sample, &next) != kPlaced) {
            penUp = true;
            outside = false;
            if (leftOfPlot(sample)) {
                return;
            }
            continue;
        }
        if (penUp) {
            pen.MoveTo(next);
            penUp = false;
            outside = isOutside(next);
            previous = next;
            continue;
        }

        const QPoint p = previous;
        QPoint n = next;
        if (n.x() < m_plotLeft) {
            const std::int64_t dy = static_cast<std::int64_t>(p.y()) - n.y();
            const std::int64_t dx = static_cast<std::int64_t>(p.x()) - n.x();
            n.setY(static_cast<int>(n.y() +
                                    (static_cast<std::int64_t>(m_plotLeft) - n.x()) * dy / dx));
            n.setX(m_plotLeft);
        }
        const bool nOutside = isOutside(n);
        const auto edgeOf = [&](QPoint q) { return q.y() < top ? top : bottom; };
        if (outside && !nOutside) {
            const int edgeY = edgeOf(p);
            const QPoint entry(CrossingX(p, n, edgeY), edgeY);
            if (entry.x() < m_plotLeft || n.x() < m_plotLeft) {
                return;
            }
            pen.MoveTo(entry);
            pen.LineTo(n);
            outside = false;
        } else if (outside && nOutside) {
            if (edgeOf(p) != edgeOf(n)) {
                const QPoint from(CrossingX(p, n, edgeOf(p)), edgeOf(p));
                const QPoint to(CrossingX(p, n, edgeOf(n)), edgeOf(n));
                if (from.x() < m_plotLeft || to.x() < m_plotLeft) {
                    return;
                }
                pen.MoveTo(from);
                pen.LineTo(to);
            }
        } else if (!nOutside) {
            pen.LineTo(n);
        } else {
            outside = true;
            const int edgeY = edgeOf(n);
            const QPoint exit(CrossingX(p, next, edgeY), edgeY);
            if (exit.x() < m_plotLeft) {
                return;
            }
            pen.LineTo(exit);
        }
        previous = next;
    }
}
