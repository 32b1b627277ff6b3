// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "display/CBufferedStatic.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"

#include <QString>

#include <cstdint>

class PowerArithmetic;

// The large numeric readout: one forward and one reflected or derived quantity of the last
// sample, with the sensor model, measurement mode, offset, overrange and recording indicators.
class CReadoutPanel : public CBufferedStatic {
public:
    static constexpr int kWidth = 422;
    static constexpr int kHeight = 318;

    explicit CReadoutPanel(QWidget* parent = nullptr);

    void SetSensorType(std::int32_t sensorType);
    void SetSample(const MeasurementSample& sample);

    // Row values as drawn; they also write the chosen watt unit back into the row's code.
    QString FormatForward();
    QString FormatReflected();
    // The panel's own unit choice for watts: returns the value in the unit written to *code.
    static double ChooseLocalUnit(double watts, std::int32_t* code);
    bool IsOverrange() const;

    // What the owner sets; each repaints.
    void SetLogging(bool logging);
    void SetFwdCode(std::int32_t code);
    void SetRflCode(std::int32_t code);
    void SetConfig(const MeterConfig& config);
    // The arithmetic that answers for the readings shown (not owned), and whether the panel picks
    // watt units itself rather than by that arithmetic's rules.
    void SetArithmetic(const PowerArithmetic* arithmetic, bool localUnits);

    std::int32_t SensorType() const { return m_sensorType; }
    bool IsLogging() const { return m_logging; }
    bool HasValidSample() const { return m_sampleValid; }
    const MeasurementSample& Sample() const { return m_sample; }
    std::int32_t FwdCode() const { return m_fwdCode; }
    std::int32_t RflCode() const { return m_rflCode; }
    const MeterConfig& Config() const { return m_config; }
    bool LocalUnits() const { return m_localUnits; }

protected:
    void DrawContent(QPainter& painter, const QRect& client) override;

private:
    // Shows `text` at (x, y) in the face and character height; the value heights are
    // right-aligned to where "-0.0000" would end.
    static void DrawLabel(QPainter& painter, int x, int y, int height, const QString& face,
                          const QString& text, bool show);
    QString FormatValue(double watts, double value, std::int32_t* code, double floor,
                        double fullScale);

    std::int32_t m_sensorType = meter::kNoMeter;
    bool m_logging = false;
    bool m_sampleValid = false;
    MeasurementSample m_sample;
    std::int32_t m_fwdCode = meter::display::kAutoWatt;
    std::int32_t m_rflCode = meter::display::kAutoWatt;
    MeterConfig m_config;
    bool m_localUnits = false;
    const PowerArithmetic* m_arithmetic = nullptr;  // not owned
};
