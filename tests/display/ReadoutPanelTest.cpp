// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PixelProbe.h"
#include "display/CReadoutPanel.h"
#include "link/PowerArithmetic.h"
#include "support/FullReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using pixelprobe::Count;
using pixelprobe::IsInk;

namespace {

// These non-finite values feed the dash tests below.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using testsupport::FullReading;

// The arithmetic gets its sensor configuration before it is handed to the panel. The panel's own
// configuration then sets average mode with full scales of 100 W forward and 10 W reflected, and
// the overrange test relies on these.
class ReadoutPanel : public ::testing::Test {
protected:
    void SetUp() override {
        MeterConfig sensor;
        sensor.features = meter::kSensor7310;
        arithmetic.SetConfig(sensor);
        // The second argument is true only in the tests that let the panel pick units itself, by
        // magnitude. Everywhere else it is false.
        panel.SetArithmetic(&arithmetic, false);
        config.features = meter::kSensor7310;
        config.measType = meter::mode::kAverage;
        config.fwdFullScale = 100;
        config.rflFullScale = 10;
        panel.SetConfig(config);
        // The back buffer is created once the configuration is in place, before any test renders.
        panel.CreateBackBuffer();
    }

    PowerArithmetic arithmetic;
    MeterConfig config;
    CReadoutPanel panel;
};

// ---------------------------------------------------------------- row codes

TEST_F(ReadoutPanel, sensorTypeDecidesWhichRowsShowAndWhichCodesSurvive) {
    struct Case {
        std::int32_t fwd, rfl, sensor, wantFwd, wantRfl;
    };
    // Sensor -1 and 0 clear both codes to 0. 579 keeps 6/3 but turns 9/8 into 11/11. 707 turns 0/0
    // into 11/11. 5087 keeps 1/5 but turns forward 8 into 11. 581 always clears reflected to 0,
    // keeps forward 6 and turns 7 into 11. 1234 passes the codes through unchanged.
    const Case cases[] = {
        {11, 11, -1, 0, 0},  {6, 3, 0, 0, 0},    {6, 3, 579, 6, 3},    {9, 8, 579, 11, 11},
        {0, 0, 707, 11, 11}, {1, 5, 5087, 1, 5}, {8, 2, 5087, 11, 2},  {6, 5, 581, 6, 0},
        {7, 3, 581, 11, 0},  {6, 3, 1234, 6, 3}, {10, 0, 1234, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fwd << "/" << c.rfl << " sensor " << c.sensor);
        panel.SetFwdCode(c.fwd);
        panel.SetRflCode(c.rfl);
        panel.SetSensorType(c.sensor);
        EXPECT_EQ(panel.SensorType(), c.sensor);
        EXPECT_EQ(panel.FwdCode(), c.wantFwd);
        EXPECT_EQ(panel.RflCode(), c.wantRfl);
    }
}

// A fresh panel starts at sensor -1. After 581 clears the reflected row, switching to 579 gives
// 11, not the earlier code.
TEST_F(ReadoutPanel, a7311LeavesTheReflectedRowForTheNextSensorToRestore) {
    EXPECT_EQ(panel.SensorType(), -1);
    panel.SetSensorType(581);
    EXPECT_EQ(panel.RflCode(), 0);
    panel.SetSensorType(579);
    EXPECT_EQ(panel.RflCode(), 11);
}

// The sensor carried in the sample switches the rows just as SetSensorType does. A later invalid
// sample from the same sensor leaves the codes alone and only clears HasValidSample.
TEST_F(ReadoutPanel, sampleFromAnotherSensorSwitchesTheRows) {
    panel.SetSensorType(579);
    panel.SetRflCode(3);
    panel.SetSample(FullReading(581));
    EXPECT_EQ(panel.SensorType(), 581);
    EXPECT_EQ(panel.RflCode(), 0);
    EXPECT_TRUE(panel.HasValidSample());

    panel.SetFwdCode(6);
    MeasurementSample statusOnly = FullReading(581);
    statusOnly.valid = 0;
    panel.SetSample(statusOnly);
    EXPECT_FALSE(panel.HasValidSample());
    EXPECT_EQ(panel.FwdCode(), 6) << "same sensor: codes untouched";
}

// ---------------------------------------------------------------- formatting

TEST_F(ReadoutPanel, localUnitsChooseTheUnitByMagnitude) {
    struct Case {
        double watts;
        const char* text;
        std::int32_t code;
    };
    // Full scale 0.01 W with both channels: decimals 0 for uW, 3 for mW, 5 for W and kW.
    const Case cases[] = {
        {0.0005, "500", 7},      {0.5, "500.000", 8},     {1.0, "1000.000", 8},
        {2.0, "2.00000", 9},     {999.0, "999.00000", 9}, {999.5, "0.99950", 10},
        {1000.0, "1.00000", 10}, {0.0, "0", 7},
    };
    panel.SetSensorType(579);
    panel.SetArithmetic(&arithmetic, true);
    config.fwdFullScale = 0.01f;
    panel.SetConfig(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watts);
        MeasurementSample s = FullReading(579);
        s.cfwdW = static_cast<float>(c.watts);
        panel.SetSample(s);
        panel.SetFwdCode(11);
        EXPECT_EQ(panel.FormatForward().toStdString(), c.text);
        EXPECT_EQ(panel.FwdCode(), c.code);
    }
    std::int32_t code = 0;
    // ChooseLocalUnit returns the value scaled into the chosen unit and writes the unit code
    // through its pointer. For 0.0005 W that is 500 with code 7.
    EXPECT_DOUBLE_EQ(CReadoutPanel::ChooseLocalUnit(0.0005, &code), 500.0);
    EXPECT_EQ(code, 7);
}

TEST_F(ReadoutPanel, linkChoosesTheUnitWhenNotLocal) {
    struct Case {
        std::int32_t features;
        std::int32_t rangeCode;
        double watts;
        const char* text;
        std::int32_t code;
    };
    // The decimals differ from the local table: microwatts and milliwatts show none, while watts
    // and kilowatts show three. With range code 5, 0.5 W still shows in milliwatts and 2.0 W in
    // watts.
    const Case cases[] = {
        {579, 0, 0.0004, "400", 7},  // by magnitude with the reflected channel
        {581, 5, 0.5, "500", 8},     // by range code without it
        {581, 5, 2.0, "2.000", 9},
        {581, 8, 2000.0, "2.000", 10},
    };
    panel.SetSensorType(579);
    config.fwdFullScale = 0.01f;
    panel.SetConfig(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watts);
        MeterConfig sensor;
        sensor.features = c.features;
        sensor.fwdFullScale = 0.1f;
        arithmetic.SetConfig(sensor);
        arithmetic.UpdateFloors(30.0);  // floor 0.0001 W
        arithmetic.SetRangeCode(c.rangeCode);
        MeasurementSample s = FullReading(579);
        s.cfwdW = static_cast<float>(c.watts);
        panel.SetSample(s);
        panel.SetFwdCode(9);
        EXPECT_EQ(panel.FormatForward().toStdString(), c.text);
        EXPECT_EQ(panel.FwdCode(), c.code);
    }
}

// A single sample is formatted through every code. Codes 1, 3 and 6 keep the same number of
// decimals on both rows: one, three and two.
TEST_F(ReadoutPanel, eachRowShowsTheQuantityOfItsCode) {
    panel.SetSensorType(579);
    panel.SetSample(FullReading(579));
    struct Case {
        bool forward;
        std::int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {false, 1, "96.0"}, {false, 2, "0.200"},  {false, 3, "1.500"},
        {false, 4, "0.50"}, {false, 5, "-13.98"}, {false, 6, "26.99"},
        {true, 6, "40.97"}, {true, 3, "12.500"},  {true, 1, "12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.forward ? "forward " : "reflected ") << c.code);
        if (c.forward) {
            panel.SetFwdCode(c.code);
            EXPECT_EQ(panel.FormatForward().toStdString(), c.text);
            EXPECT_EQ(panel.FwdCode(), c.code);
        } else {
            panel.SetRflCode(c.code);
            EXPECT_EQ(panel.FormatReflected().toStdString(), c.text);
            EXPECT_EQ(panel.RflCode(), c.code);
        }
    }
}

// The values go into fwdDbm for forward code 6 and into VSWR for reflected code 3. 99999 still
// prints with two decimals, 100000 and non-finite values give dashes, and -100000 prints in full
// as the table expects.
TEST_F(ReadoutPanel, valuesBeyondFiveDigitsOrNotFiniteShowDashes) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {99999.0f, "99999.00"}, {100000.0f, "----"}, {kInf, "----"},
        {-kInf, "----"},        {kNaN, "----"},      {-100000.0f, "-100000.00"},
    };
    panel.SetSensorType(579);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MeasurementSample s = FullReading(579);
        s.fwdDbm = c.value;
        s.vswr = c.value;
        panel.SetSample(s);
        panel.SetFwdCode(6);
        panel.SetRflCode(3);
        EXPECT_EQ(panel.FormatForward().toStdString(), c.text);
        const std::string reflected = panel.FormatReflected().toStdString();
        // The reflected text is compared only for whether it is dashes, since its decimals differ
        // from the forward row.
        EXPECT_EQ(reflected == "----", std::string(c.text) == "----") << reflected;
    }
    // Watts in an automatic unit too.
    MeasurementSample s = FullReading(579, kInf);
    panel.SetSample(s);
    panel.SetFwdCode(11);
    panel.SetArithmetic(&arithmetic, true);
    EXPECT_EQ(panel.FormatForward().toStdString(), "----");
    s.cfwdW = kNaN;
    panel.SetSample(s);
    panel.SetArithmetic(&arithmetic, false);
    panel.SetFwdCode(11);
    EXPECT_EQ(panel.FormatForward().toStdString(), "----");
}

// An invalid sample formats to empty text. The forward code stays at 11 because no unit was
// chosen.
TEST_F(ReadoutPanel, invalidSampleFormatsToNothing) {
    panel.SetSensorType(579);
    MeasurementSample s = FullReading(579);
    s.valid = 0;
    panel.SetSample(s);
    EXPECT_TRUE(panel.FormatForward().isEmpty());
    EXPECT_TRUE(panel.FormatReflected().isEmpty());
    EXPECT_EQ(panel.FwdCode(), 11) << "no unit chosen";
}

TEST_F(ReadoutPanel, overrangeAtFullScaleForwardAnd120PercentReflected) {
    struct Case {
        std::int32_t features;
        float fwdW, rflW;
        bool over;
    };
    // For 579, forward is over only above 100 W, and reflected only above 12 W, which is 120% of
    // the 10 W full scale. For 581 the reflected power is ignored. NaN never counts as over.
    const Case cases[] = {
        {579, 100.0f, 1.0f, false}, {579, 100.5f, 1.0f, true},  {579, 50.0f, 12.0f, false},
        {579, 50.0f, 12.01f, true}, {581, 50.0f, 50.0f, false}, {581, 101.0f, 0.0f, true},
        {579, kNaN, kNaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fwdW << " " << c.rflW << " " << c.features);
        config.features = c.features;
        panel.SetConfig(config);
        MeasurementSample s = FullReading(579);
        s.fwdW = c.fwdW;
        s.rflW = c.rflW;
        panel.SetSample(s);
        EXPECT_EQ(panel.IsOverrange(), c.over);
    }
}

// ---------------------------------------------------------------- drawing

// Regions where the panel's texts lie (character heights 12 and 16 for captions).
const QRect kNoMeter(340, 50, 82, 20);
const QRect kNoSensor(340, 75, 82, 20);
const QRect kLogging(347, 100, 75, 20);
const QRect kSensorName(315, 5, 107, 20);
const QRect kOffset(20, 300, 150, 16);
const QRect kOverrange(315, 190, 100, 16);
const QRect kModeTitle(30, 5, 270, 32);
const QRect kFwdCaption(10, 90, 40, 16);
const QRect kFwdValue(60, 50, 280, 75);
const QRect kFwdLabel(55, 140, 300, 16);
const QRect kRflCaption(10, 205, 40, 16);
const QRect kRflValue(100, 178, 200, 45);
const QRect kRflLabel(55, 250, 300, 16);

class ReadoutDrawing : public ReadoutPanel {
protected:
    int InkIn(const QRect& area) { return Count(image, area, IsInk); }
    // Each area's ink is subtracted from the total. The areas passed in must not overlap, or
    // shared pixels would be subtracted twice.
    int InkOutside(std::vector<QRect> areas) {
        int total = Count(image, image.rect(), IsInk);
        for (const QRect& a : areas) {
            total -= Count(image, a, IsInk);
        }
        return total;
    }
    void Render() { image = pixelprobe::Render(panel); }

    QImage image;
};

// Each case uses a fresh panel, so sensor and code changes from earlier cases cannot carry over.
// sensorAfter is applied after the sample and replaces the sample's sensor, except for
// kSensor7310, which keeps it.
TEST_F(ReadoutDrawing, statusStatesShowOnlyTheirStatus) {
    struct Case {
        const char* name;
        std::int32_t sensorAfter;  // set after the sample; kSensor7310 keeps the sample's
        bool valid;
        bool logging;
        std::vector<QRect> inked;
    };
    const Case cases[] = {
        {"noMeter", meter::kNoMeter, true, false, {kNoMeter}},
        {"noMeterWhileLogging", meter::kNoMeter, true, true, {kNoMeter, kLogging}},
        {"noSensor", meter::kNoSensor, true, false, {kNoSensor}},
        {"invalidSampleLeavesTheSensorName", meter::kSensor7310, false, false, {kSensorName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReadoutPanel fresh;
        fresh.SetArithmetic(&arithmetic, false);
        fresh.SetConfig(config);
        fresh.CreateBackBuffer();
        MeasurementSample s = FullReading(meter::kSensor7310);
        s.valid = c.valid ? 1 : 0;
        fresh.SetSample(s);
        fresh.SetSensorType(c.sensorAfter);
        fresh.SetLogging(c.logging);
        image = pixelprobe::Render(fresh);
        for (const QRect& area : c.inked) {
            EXPECT_GT(InkIn(area), 20);
        }
        // Apart from the expected status texts, not one ink pixel may appear anywhere.
        EXPECT_EQ(InkOutside(c.inked), 0);
    }
}

TEST_F(ReadoutDrawing, rowsCaptionsAndTitlesFollowSensorAndMode) {
    struct Case {
        const char* what;
        std::int32_t sensor, mode, rflCode;
        bool title, rflCaption, rflValue;
    };
    const Case cases[] = {
        {"7310 average", 579, 1, 11, false, true, true},
        {"7310 showing VSWR", 579, 1, 3, false, false, true},
        {"7310B average", 707, 1, 11, true, true, true},
        {"7310B peak", 707, 2, 11, true, false, true},
        {"7310B average and peak", 707, 6, 11, true, false, false},
        {"7310 average and peak", 579, 6, 11, false, false, false},
        {"7311", 581, 1, 11, false, false, false},
    };
    // The reflected code is changed only when the row exists. Sensor -1 at the end clears both
    // codes, so the next case's sample switches the sensor afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config.measType = c.mode;
        panel.SetConfig(config);
        panel.SetSample(FullReading(c.sensor, 12.5f));
        panel.SetFwdCode(11);
        if (panel.RflCode() != 0) {
            panel.SetRflCode(c.rflCode);
        }
        Render();
        EXPECT_GT(InkIn(kSensorName), 20);
        EXPECT_GT(InkIn(kOffset), 20);
        EXPECT_GT(InkIn(kFwdCaption), 5);
        EXPECT_GT(InkIn(kFwdValue), 200);
        EXPECT_GT(InkIn(kFwdLabel), 5);
        EXPECT_EQ(InkIn(kOverrange), 0);
        // Among the cases, only the 707 ones draw a mode title.
        EXPECT_EQ(InkIn(kModeTitle) > 0, c.title);
        EXPECT_EQ(InkIn(kRflCaption) > 0, c.rflCaption);
        EXPECT_EQ(InkIn(kRflValue) > 100, c.rflValue);
        EXPECT_EQ(InkIn(kRflLabel) > 0, c.rflValue);
        panel.SetSensorType(-1);
    }
}

TEST_F(ReadoutDrawing, codeLabelStandsAtItsOwnPlace) {
    struct Case {
        std::int32_t code;
        int x;
        int width;
    };
    // Each code's label has its own x position and width inside the forward label strip: code 6 at
    // 230, code 1 at 60 and code 3 at 150.
    const Case cases[] = {{6, 230, 30}, {1, 60, 65}, {3, 150, 35}};
    panel.SetSample(FullReading(579));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        panel.SetFwdCode(c.code);
        Render();
        const QRect label(c.x, 140, c.width, 16);
        EXPECT_GT(InkIn(label), 5);
        // All ink in the label strip must fall inside this one label's box, so no other label is
        // drawn beside it.
        EXPECT_EQ(Count(image, kFwdLabel, IsInk), InkIn(label)) << "no other label";
    }
}

TEST_F(ReadoutDrawing, overrangeWarningAppearsAboveFullScale) {
    // 150 W is above the 100 W forward full scale set in the fixture, so the overrange warning
    // must appear.
    panel.SetSample(FullReading(579, 150.0f));
    Render();
    EXPECT_GT(InkIn(kOverrange), 20);
}

TEST_F(ReadoutDrawing, valuesAreRightAligned) {
    // A short and a long value end at the same right edge.
    panel.SetSample(FullReading(579));
    panel.SetFwdCode(6);
    Render();
    const auto rightmostInk = [&](const QRect& area) {
        for (int x = area.right(); x >= area.left(); --x) {
            if (Count(image, QRect(x, area.top(), 1, area.height()), IsInk) > 0) {
                return x;
            }
        }
        return -1;
    };
    // The strip spans the panel's full width at the forward value's height, so the rightmost ink
    // belongs to the value.
    const QRect wide(0, 50, 422, 75);
    const int longEdge = rightmostInk(wide);
    MeasurementSample s = FullReading(579);
    s.fwdDbm = 1e6f;  // "----"
    panel.SetSample(s);
    Render();
    const int shortEdge = rightmostInk(wide);
    EXPECT_GT(longEdge, 200);
    // The short and long texts must end within 12 pixels of each other, which means both are
    // right-aligned.
    EXPECT_NEAR(shortEdge, longEdge, 12);
}

}  // namespace
