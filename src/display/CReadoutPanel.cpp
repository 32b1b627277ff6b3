// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/CReadoutPanel.h"

#include "link/MeterCodes.h"
#include "link/PowerArithmetic.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <string_view>

namespace {

namespace display = meter::display;
namespace mode = meter::mode;

const QString kArial = QStringLiteral("Arial");
const QString kArialBlack = QStringLiteral("Arial Black");

// The codes that are not watts survive a sensor change; a watt unit becomes automatic.
bool KeepsCode(std::int32_t code) {
    // This relies on the non-watt codes lying in one run from kMatchEfficiency to kDbm; any code
    // outside that run is replaced.
    return code >= display::kMatchEfficiency && code <= display::kDbm;
}

}  // namespace

CReadoutPanel::CReadoutPanel(QWidget* parent) : CBufferedStatic(parent) {
    setFixedSize(kWidth, kHeight);
}

void CReadoutPanel::SetSensorType(std::int32_t sensorType) {
    m_sensorType = sensorType;
    // No meter or no sensor hides both rows. Sensor 7311 keeps only the forward row. The other
    // three listed sensors keep both rows. An unlisted type leaves both codes as they were.
    switch (sensorType) {
        case meter::kNoMeter:
        case meter::kNoSensor:
            m_fwdCode = display::kHidden;
            m_rflCode = display::kHidden;
            break;
        case meter::kSensor7310:
        case meter::kSensor7310B:
        case meter::kSensor7312:
            m_fwdCode = KeepsCode(m_fwdCode) ? m_fwdCode : display::kAutoWatt;
            m_rflCode = KeepsCode(m_rflCode) ? m_rflCode : display::kAutoWatt;
            break;
        case meter::kSensor7311:
            m_fwdCode = KeepsCode(m_fwdCode) ? m_fwdCode : display::kAutoWatt;
            m_rflCode = display::kHidden;
            break;
        default:
            break;
    }
    update();
}

void CReadoutPanel::SetSample(const MeasurementSample& sample) {
    m_sample = sample;
    m_sampleValid = sample.valid != 0;
    // The sample's status carries the sensor type, so a change in it resets the row codes before
    // the repaint.
    if (sample.status != m_sensorType) {
        SetSensorType(sample.status);
    }
    update();
}

void CReadoutPanel::SetLogging(bool logging) {
    m_logging = logging;
    update();
}

void CReadoutPanel::SetFwdCode(std::int32_t code) {
    m_fwdCode = code;
    update();
}

void CReadoutPanel::SetRflCode(std::int32_t code) {
    m_rflCode = code;
    update();
}

void CReadoutPanel::SetConfig(const MeterConfig& config) {
    m_config = config;
    update();
}

void CReadoutPanel::SetArithmetic(const PowerArithmetic* arithmetic, bool localUnits) {
    m_arithmetic = arithmetic;
    m_localUnits = localUnits;
    update();
}

double CReadoutPanel::ChooseLocalUnit(double watts, std::int32_t* code) {
    // Worked thresholds: 1500 W gives 1.5 kW and 0.5 W gives 500 mW. Exactly 1 W is not above 1.0,
    // so it gives 1000 mW. Zero or a negative reading falls through to microwatts.
    if (watts > 999.0) {
        *code = display::kKiloWatt;
        return watts * 0.001;
    }
    if (watts > 1.0) {
        *code = display::kWatt;
        return watts;
    }
    if (watts > 0.001) {
        *code = display::kMilliWatt;
        return watts * 1000.0;
    }
    *code = display::kMicroWatt;
    return watts * 1000000.0;
}

QString CReadoutPanel::FormatValue(double watts, double value, std::int32_t* code, double floor,
                                   double fullScale) {
    // Only codes from kMicroWatt to kAutoWatt are rechosen from the watts. Any other code shows
    // `value` as passed in.
    if (*code >= display::kMicroWatt && *code <= display::kAutoWatt) {
        // Without an arithmetic, the panel always chooses the unit itself, whatever localUnits
        // says.
        if (m_localUnits || m_arithmetic == nullptr) {
            *code = display::kWatt;
            value = ChooseLocalUnit(watts, code);
        } else {
            *code = display::kAutoWatt;
            int chosen = display::kAutoWatt;
            // The arithmetic picks the unit from the watts and the floor and writes it to
            // `chosen`. That unit then becomes the row's code.
            value = m_arithmetic->ChoosePowerUnit(watts, floor, &chosen);
            *code = chosen;
        }
    }
    // A reading from the line may be infinite or not a number: no digits to show either way.
    if (!std::isfinite(value) || value > 99999.0) {
        return QStringLiteral("----");
    }
    const double offset = static_cast<double>(m_config.offset);
    // The decimals depend on the final unit code, the full scale and the offset. With no
    // arithmetic, two decimals are used.
    const int decimals =
        m_arithmetic != nullptr ? m_arithmetic->DisplayDecimals(*code, fullScale, offset) : 2;
    return QString::number(value, 'f', decimals);
}

QString CReadoutPanel::FormatForward() {
    if (!m_sampleValid) {
        return {};
    }
    const double watts = static_cast<double>(m_sample.cfwdW);
    // Only the dBm code reads fwdDbm. Every other forward code starts from the watts, which
    // FormatValue rescales when the code is a watt unit.
    const double value = m_fwdCode == display::kDbm ? static_cast<double>(m_sample.fwdDbm) : watts;
    const double floor = m_arithmetic != nullptr ? m_arithmetic->FwdMin() : 0.0;
    // Passing the member's address writes the chosen unit back into m_fwdCode, so the unit label
    // drawn after this shows that unit.
    return FormatValue(watts, value, &m_fwdCode, floor, static_cast<double>(m_config.fwdFullScale));
}

QString CReadoutPanel::FormatReflected() {
    if (!m_sampleValid) {
        return {};
    }
    const double watts = static_cast<double>(m_sample.crflW);
    double value = watts;
    // Codes not listed here, the watt units among them, start from the reflected watts.
    switch (m_rflCode) {
        case display::kMatchEfficiency:
            value = static_cast<double>(m_sample.matchPct);
            break;
        case display::kRho:
            value = static_cast<double>(m_sample.rho);
            break;
        case display::kVswr:
            value = static_cast<double>(m_sample.vswr);
            break;
        case display::kReturnLoss:
            value = static_cast<double>(m_sample.returnLoss);
            break;
        case display::kDbm:
            value = static_cast<double>(m_sample.rflDbm);
            break;
        default:
            break;
    }
    const double floor = m_arithmetic != nullptr ? m_arithmetic->RflMin() : 0.0;
    return FormatValue(watts, value, &m_rflCode, floor, static_cast<double>(m_config.rflFullScale));
}

bool CReadoutPanel::IsOverrange() const {
    // The forward channel is overrange just above its full scale. The reflected channel counts
    // only when the config has it, and it gets 20% headroom: a full scale of 100 trips above 120.
    if (m_sample.fwdW > m_config.fwdFullScale) {
        return true;
    }
    return (m_config.features & meter::kReflectedChannel) != 0 &&
           static_cast<double>(m_sample.rflW) > 1.2 * static_cast<double>(m_config.rflFullScale);
}

void CReadoutPanel::DrawLabel(QPainter& painter, int x, int y, int height, const QString& face,
                              const QString& text, bool show) {
    if (!show) {
        return;
    }
    painter.setFont(DisplayFont(face, height));
    // Only the two value heights are right-aligned. The text moves right by how much narrower it
    // is than "-0.0000", so every value ends at the same x.
    if (height == 70 || height == 50) {
        const QFontMetrics metrics(painter.font());
        x += metrics.horizontalAdvance(QStringLiteral("-0.0000")) - metrics.horizontalAdvance(text);
    }
    TextOut(painter, x, y, text);
}

void CReadoutPanel::DrawContent(QPainter& painter, const QRect& client) {
    painter.fillRect(client, palette().color(QPalette::Button));
    painter.setPen(Qt::black);

    // Drawn before the early returns, so the logging mark shows even with no meter or no sensor.
    DrawLabel(painter, 347, 100, 16, kArial, QStringLiteral("Logging"), m_logging);
    if (m_sensorType == meter::kNoMeter) {
        DrawLabel(painter, 340, 50, 16, kArial, QStringLiteral("No ZUZ"), true);
        return;
    }
    if (m_sensorType == meter::kNoSensor) {
        DrawLabel(painter, 340, 75, 16, kArial, QStringLiteral("No Sensor"), true);
        return;
    }
    const std::string_view model = meter::SensorModel(m_sensorType);
    // The sensor line is drawn only when SensorModel returns a non-empty name for the type.
    DrawLabel(painter, 315, 5, 16, kArial,
              QStringLiteral("Sensor ") +
                  QLatin1StringView(model.data(), static_cast<qsizetype>(model.size())),
              !model.empty());
    // Without a valid sample, the panel shows only the status lines above.
    if (!m_sampleValid) {
        return;
    }

    const std::int32_t measType = m_config.measType;
    DrawLabel(painter, 20, 300, 12, kArial,
              QStringLiteral("Offset : %1 dB")
                  .arg(QString::number(static_cast<double>(m_config.offset), 'f', 2)),
              true);
    DrawLabel(painter, 315, 190, 12, kArial, QStringLiteral("Overrange"), IsOverrange());
    // The three mode titles share one row, each at its own x. They appear only for the 7310B, and
    // only the one matching measType is drawn.
    const bool peakSensor = m_sensorType == meter::kSensor7310B;
    DrawLabel(painter, 110, 5, 32, kArialBlack, QStringLiteral("Peak Power"),
              peakSensor && measType == mode::kPeak);
    DrawLabel(painter, 30, 5, 32, kArialBlack, QStringLiteral("AveragePeak Power"),
              peakSensor && measType == mode::kAveragePeak);
    DrawLabel(painter, 70, 5, 32, kArialBlack, QStringLiteral("Average Power"),
              peakSensor && measType == mode::kAverage);

    struct CodeLabel {
        const char* text;
        int x;
        std::int32_t code;
    };
    // Each row draws every label in this table, but DrawLabel shows only the one whose code
    // matches, so a row shows at most one unit label.
    static constexpr CodeLabel kCodeLabels[] = {
        {"Match Eff %", 60, display::kMatchEfficiency},
        {"Rho", 125, display::kRho},
        {"VSWR", 150, display::kVswr},
        {"dBr", 188, display::kDbr},
        {"Return Loss", 210, display::kReturnLoss},
        {"dBm", 230, display::kDbm},
        {"uW", 260, display::kMicroWatt},
        {"mW", 282, display::kMilliWatt},
        {"KW", 310, display::kKiloWatt},
        {"W", 336, display::kWatt},
    };
    const auto drawCodeLabel = [&](int y, std::int32_t code) {
        for (const CodeLabel& label : kCodeLabels) {
            DrawLabel(painter, label.x, y, 12, kArial, QString::fromLatin1(label.text),
                      label.code == code);
        }
    };

    if (m_fwdCode != display::kHidden) {
        DrawLabel(painter, 10, 90, 12, kArial, QStringLiteral("Fwd"), true);
        // FormatForward runs before drawCodeLabel because it may turn kAutoWatt into the chosen
        // unit, which the label then shows.
        DrawLabel(painter, 60, 40, 70, kArialBlack, FormatForward(), true);
        drawCodeLabel(140, m_fwdCode);
    }
    // The reflected row is left out in average-peak mode. Its "Rfl" caption shows only outside
    // peak mode and for codes from kDbm to kAutoWatt.
    if (m_rflCode != display::kHidden && measType != mode::kAveragePeak) {
        DrawLabel(painter, 10, 205, 12, kArial, QStringLiteral("Rfl"),
                  measType != mode::kPeak && m_rflCode >= display::kDbm &&
                      m_rflCode <= display::kAutoWatt);
        DrawLabel(painter, 100, 170, 50, kArialBlack, FormatReflected(), true);
        drawCodeLabel(250, m_rflCode);
    }
}
