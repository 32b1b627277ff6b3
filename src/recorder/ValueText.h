// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// Numbers for machine-readable output: '.' as the decimal point whatever the locale, and the
// shortest text that reads back as the same value.
class ValueText {
public:
    // A float as the shortest decimal that reads back as it ("0.1", not "0.100000001").
    static QByteArray FromFloat(float value);
    static QByteArray FromDouble(double value);
    // Without an exponent, for times in seconds since the epoch ("1800000000", not "1.8e+09").
    static QByteArray FromDoubleFixed(double value);
    // The double nearest to the float's shortest decimal, so JSON writers print "0.1" too.
    static double Widen(float value);
};
