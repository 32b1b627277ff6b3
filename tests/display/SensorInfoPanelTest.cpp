// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PixelProbe.h"
#include "display/CSensorInfoPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pixelprobe::Count;

namespace {

// For each mix of features, measurement mode and sensor code, the rendered panel may light the
// forward box, the reflected box, both or neither. A box counts as lit when both corners are
// painted in the frame colour.
TEST(SensorInfoPanel, boxesLightForTheChannelsInUse) {
    struct Case {
        const char* what;
        std::int32_t sensor, features, mode;
        bool forward, reflected;
    };
    const Case cases[] = {
        {"before any meter", 0, 579, 1, false, false},
        {"no meter with a configuration still held", -1, 579, 1, false, false},
        {"7310 average", 579, 579, 1, true, true},
        {"7311", 581, 581, 1, true, false},
        {"7310B peak", 707, 707, 2, true, false},
        {"7310B average and peak", 707, 707, 6, true, false},
        {"7310B average", 707, 707, 1, true, true},
        {"reflected only", 2, 2, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh panel per case, so no configuration or sensor code carries over from the
        // previous case.
        CSensorInfoPanel panel;
        panel.CreateBackBuffer();
        MeterConfig config;
        config.features = c.features;
        config.measType = c.mode;
        panel.SetConfig(config);
        // A sensor of 0 skips SetSensorType, covering a panel that was never told about a meter.
        // -1 is set explicitly, covering a lost meter.
        if (c.sensor != 0) {
            panel.SetSensorType(c.sensor);
        }
        const QImage image = pixelprobe::Render(panel);
        const QColor face = panel.palette().color(QPalette::Button);
        const QColor frame = panel.palette().color(QPalette::WindowText);
        // If the face and frame colours matched, lit and unlit boxes could not be told apart and
        // every check below would be meaningless.
        ASSERT_NE(face.rgb(), frame.rgb());

        // The boxes are 54 by 50 pixels at x 80 and x 160; the pixel checks below use these
        // rectangles.
        const QRect forwardBox(80, 0, 54, 50);
        const QRect reflectedBox(160, 0, 54, 50);
        const auto lit = [&](const QRect& box) {
            // Corners carry no lettering.
            return image.pixelColor(box.topLeft()).rgb() == frame.rgb() &&
                   image.pixelColor(box.bottomRight()).rgb() == frame.rgb();
        };
        EXPECT_EQ(lit(forwardBox), c.forward);
        EXPECT_EQ(lit(reflectedBox), c.reflected);
        // Lettering in the face colour shows on a lit box: "Fwd" and "Units", "Rfl" and "Units".
        const auto lettering = [&](const QRect& area) {
            // More than 10 pixels off the frame colour inside a lit box means lettering is drawn
            // there.
            return Count(image, area, pixelprobe::IsNot(frame)) > 10;
        };
        if (c.forward) {
            EXPECT_TRUE(lettering(QRect(92, 6, 30, 14)));
            EXPECT_TRUE(lettering(QRect(90, 24, 40, 14)));
        }
        if (c.reflected) {
            EXPECT_TRUE(lettering(QRect(176, 6, 24, 14)));
            EXPECT_TRUE(lettering(QRect(170, 24, 40, 14)));
        }
        // Nothing else is visible: every pixel off the lit boxes is the background (smoothed
        // letter edges may round one step off it).
        const auto notFace = [&](QColor p) {
            // Allows up to 2 steps per channel, so antialiased letter edges are not counted as
            // stray drawing.
            return std::abs(p.red() - face.red()) > 2 || std::abs(p.green() - face.green()) > 2 ||
                   std::abs(p.blue() - face.blue()) > 2;
        };
        // Counts every off-background pixel, then subtracts those inside the lit boxes. Anything
        // left is drawing outside the boxes.
        int offBoxes = Count(image, image.rect(), notFace);
        if (c.forward) {
            offBoxes -= Count(image, forwardBox, notFace);
        }
        if (c.reflected) {
            offBoxes -= Count(image, reflectedBox, notFace);
        }
        EXPECT_EQ(offBoxes, 0);
        // Columns 79, 134 (80 + 54) and 214 (160 + 54) lie just outside the boxes. They must match
        // the face exactly, so a box never bleeds past its edges.
        EXPECT_EQ(image.pixelColor(79, 25).rgb(), face.rgb());
        EXPECT_EQ(image.pixelColor(134, 25).rgb(), face.rgb());
        EXPECT_EQ(image.pixelColor(214, 25).rgb(), face.rgb());
    }
}

// Unlike the test above, this panel is rendered without a CreateBackBuffer call.
TEST(SensorInfoPanel, meterLostBlanksTheStripAtOnce) {
    CSensorInfoPanel panel;
    MeterConfig config;
    config.features = 579;
    config.measType = 1;
    panel.SetConfig(config);
    panel.SetSensorType(579);
    const QColor frame = panel.palette().color(QPalette::WindowText);
    EXPECT_GT(Count(pixelprobe::Render(panel), QRect(0, 0, 376, 50), pixelprobe::Is(frame)), 0);
    panel.SetSensorType(-1);
    // Right after SetSensorType(-1), not a single frame-coloured pixel remains in the 376 by 50
    // strip.
    EXPECT_EQ(Count(pixelprobe::Render(panel), QRect(0, 0, 376, 50), pixelprobe::Is(frame)), 0);
    // features is converted to int32 so the comparison is made against the value that was stored.
    EXPECT_EQ(std::int32_t{panel.Config().features}, 579)
        << "the configuration is kept while blank";
}

}  // namespace
