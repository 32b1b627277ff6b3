#pragma once

#include "display/CBufferedStatic.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"

#include <QString>

#include <cstdint>

class CMeterLink;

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

    std::int32_t m_sensorType = meter::kNoMeter;
    bool m_logging = false;
    bool m_sampleValid = false;
    MeasurementSample m_sample;
    std::int32_t m_fwdCode = meter::display::kAutoWatt;
    std::int32_t m_rflCode = meter::display::kAutoWatt;
    MeterConfig m_config;
    bool m_localUnits = false;
    CMeterLink* m_link = nullptr;  // not owned

protected:
    void DrawContent(QPainter& painter, const QRect& client) override;

private:
    // Shows `text` at (x, y) in the face and character height; the value heights are
    // right-aligned to where "-0.0000" would end.
    static void DrawLabel(QPainter& painter, int x, int y, int height, const QString& face,
                          const QString& text, bool show);
    QString FormatValue(double watts, double value, std::int32_t* code, double floor,
                        double fullScale);
};
