#include "display/CReadoutPanel.h"

#include "link/CMeterLink.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kArialBlack = QStringLiteral("Arial Black");

bool KeepsCode(std::int32_t code) {
    return code >= 1 && code <= 6;
}

}  // namespace

CReadoutPanel::CReadoutPanel(QWidget* parent) : CBufferedStatic(parent) {
    setFixedSize(kWidth, kHeight);
}

void CReadoutPanel::SetSensorType(std::int32_t sensorType) {
    m_sensorType = sensorType;
    switch (sensorType) {
        case -1:
        case 0:
            m_fwdCode = 0;
            m_rflCode = 0;
            break;
        case 579:
        case 707:
        case 5087:
            m_fwdCode = KeepsCode(m_fwdCode) ? m_fwdCode : 11;
            m_rflCode = KeepsCode(m_rflCode) ? m_rflCode : 11;
            break;
        case 581:
            m_fwdCode = KeepsCode(m_fwdCode) ? m_fwdCode : 11;
            m_rflCode = 0;
            break;
        default:
            break;
    }
    update();
}

void CReadoutPanel::SetSample(const MeasurementSample& sample) {
    m_sample = sample;
    m_sampleValid = sample.valid != 0;
    if (sample.status != m_sensorType) {
        SetSensorType(sample.status);
    }
    update();
}

double CReadoutPanel::ChooseLocalUnit(double watts, std::int32_t* code) {
    if (watts > 999.0) {
        *code = 10;
        return watts * 0.001;
    }
    if (watts > 1.0) {
        *code = 9;
        return watts;
    }
    if (watts > 0.001) {
        *code = 8;
        return watts * 1000.0;
    }
    *code = 7;
    return watts * 1000000.0;
}

QString CReadoutPanel::FormatValue(double watts, double value, std::int32_t* code, double floor,
                                   double fullScale) {
    if (*code >= 7 && *code <= 11) {
        if (m_localUnits || m_link == nullptr) {
            *code = 9;
            value = ChooseLocalUnit(watts, code);
        } else {
            *code = 11;
            int chosen = 11;
            value = m_link->ChoosePowerUnit(watts, floor, &chosen);
            *code = chosen;
        }
    }
    // A reading from the line may be infinite or not a number: no digits to show either way.
    if (!std::isfinite(value) || value > 99999.0) {
        return QStringLiteral("----");
    }
    const double offset = static_cast<double>(m_config.offset);
    const int decimals = m_link != nullptr ? m_link->DisplayDecimals(*code, fullScale, offset) : 2;
    return QString::number(value, 'f', decimals);
}

QString CReadoutPanel::FormatForward() {
    if (!m_sampleValid) {
        return {};
    }
    const double watts = static_cast<double>(m_sample.cfwdW);
    const double value = m_fwdCode == 6 ? static_cast<double>(m_sample.fwdDbm) : watts;
    const double floor = m_link != nullptr ? m_link->m_fwdMin : 0.0;
    return FormatValue(watts, value, &m_fwdCode, floor, static_cast<double>(m_config.fwdFullScale));
}

QString CReadoutPanel::FormatReflected() {
    if (!m_sampleValid) {
        return {};
    }
    const double watts = static_cast<double>(m_sample.crflW);
    double value = watts;
    switch (m_rflCode) {
        case 1:
            value = static_cast<double>(m_sample.matchPct);
            break;
        case 2:
            value = static_cast<double>(m_sample.rho);
            break;
        case 3:
            value = static_cast<double>(m_sample.vswr);
            break;
        case 5:
            value = static_cast<double>(m_sample.returnLoss);
            break;
        case 6:
            value = static_cast<double>(m_sample.rflDbm);
            break;
        default:
            break;
    }
    const double floor = m_link != nullptr ? m_link->m_rflMin : 0.0;
    return FormatValue(watts, value, &m_rflCode, floor, static_cast<double>(m_config.rflFullScale));
}

bool CReadoutPanel::IsOverrange() const {
    if (m_sample.fwdW > m_config.fwdFullScale) {
        return true;
    }
    return (m_config.features & 2) != 0 &&
           static_cast<double>(m_sample.rflW) > 1.2 * static_cast<double>(m_config.rflFullScale);
}

void CReadoutPanel::DrawLabel(QPainter& painter, int x, int y, int height, const QString& face,
                              const QString& text, bool show) {
    if (!show) {
        return;
    }
    painter.setFont(DisplayFont(face, height));
    if (height == 70 || height == 50) {
        const QFontMetrics metrics(painter.font());
        x += metrics.horizontalAdvance(QStringLiteral("-0.0000")) - metrics.horizontalAdvance(text);
    }
    TextOut(painter, x, y, text);
}

void CReadoutPanel::DrawContent(QPainter& painter, const QRect& client) {
    painter.fillRect(client, palette().color(QPalette::Button));
    painter.setPen(Qt::black);

    DrawLabel(painter, 347, 100, 16, kArial, QStringLiteral("Logging"), m_logging);
    if (m_sensorType == -1) {
        DrawLabel(painter, 340, 50, 16, kArial, QStringLiteral("No ZUZ"), true);
        return;
    }
    if (m_sensorType == 0) {
        DrawLabel(painter, 340, 75, 16, kArial, QStringLiteral("No Sensor"), true);
        return;
    }
    const char* sensorName = nullptr;
    switch (m_sensorType) {
        case 707:
            sensorName = "Sensor 7310B";
            break;
        case 579:
            sensorName = "Sensor 7310";
            break;
        case 581:
            sensorName = "Sensor 7311";
            break;
        case 5087:
            sensorName = "Sensor 7312";
            break;
        default:
            break;
    }
    DrawLabel(painter, 315, 5, 16, kArial, QString::fromLatin1(sensorName), sensorName != nullptr);
    if (!m_sampleValid) {
        return;
    }

    const std::int32_t mode = m_config.measType;
    DrawLabel(painter, 20, 300, 12, kArial,
              QStringLiteral("Offset : %1 dB")
                  .arg(QString::number(static_cast<double>(m_config.offset), 'f', 2)),
              true);
    DrawLabel(painter, 315, 190, 12, kArial, QStringLiteral("Overrange"), IsOverrange());
    const bool peakSensor = m_sensorType == 707;
    DrawLabel(painter, 110, 5, 32, kArialBlack, QStringLiteral("Peak Power"),
              peakSensor && mode == 2);
    DrawLabel(painter, 30, 5, 32, kArialBlack, QStringLiteral("AveragePeak Power"),
              peakSensor && mode == 6);
    DrawLabel(painter, 70, 5, 32, kArialBlack, QStringLiteral("Average Power"),
              peakSensor && mode == 1);

    struct CodeLabel {
        const char* text;
        int x;
        std::int32_t code;
    };
    static constexpr CodeLabel kCodeLabels[] = {
        {"Match Eff %", 60, 1},  {"Rho", 125, 2}, {"VSWR", 150, 3}, {"dBr", 188, 4},
        {"Return Loss", 210, 5}, {"dBm", 230, 6}, {"uW", 260, 7},   {"mW", 282, 8},
        {"KW", 310, 10},         {"W", 336, 9},
    };
    const auto drawCodeLabel = [&](int y, std::int32_t code) {
        for (const CodeLabel& label : kCodeLabels) {
            DrawLabel(painter, label.x, y, 12, kArial, QString::fromLatin1(label.text),
                      label.code == code);
        }
    };

    if (m_fwdCode != 0) {
        DrawLabel(painter, 10, 90, 12, kArial, QStringLiteral("Fwd"), true);
        DrawLabel(painter, 60, 40, 70, kArialBlack, FormatForward(), true);
        drawCodeLabel(140, m_fwdCode);
    }
    if (m_rflCode != 0 && mode != 6) {
        DrawLabel(painter, 10, 205, 12, kArial, QStringLiteral("Rfl"),
                  mode != 2 && m_rflCode >= 6 && m_rflCode <= 11);
        DrawLabel(painter, 100, 170, 50, kArialBlack, FormatReflected(), true);
        drawCodeLabel(250, m_rflCode);
    }
}
