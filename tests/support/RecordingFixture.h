// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "support/ReadAll.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace recording {

// A reading whose ten values are all different and exact in float and in four decimals, so a
// write-read round trip must give back every field in its own place.
inline MeasurementSample MakeSample(int index, std::int32_t date = 20080305,
                                    std::int32_t timeMs = 36000000, std::int32_t status = 579) {
    MeasurementSample s;
    s.date = date;
    s.timeMs = timeMs;
    s.status = status;
    // Values move in steps of 0.25 per index and each field adds its own whole offset from 1 to
    // 10. Quarters are exact in float and in four decimals: index 3 gives base 0.75, so fwdW is
    // 1.75 and vswr is 9.75. A field read back into another field's place therefore shows up as a
    // mismatch.
    const float base = static_cast<float>(index) * 0.25f;
    s.fwdW = base + 1.0f;
    s.cfwdW = base + 2.0f;
    s.rflW = base + 3.0f;
    s.crflW = base + 4.0f;
    s.fwdDbm = base + 5.0f;
    s.rflDbm = base + 6.0f;
    s.matchPct = base + 7.0f;
    s.rho = base + 8.0f;
    s.vswr = base + 9.0f;
    // Negative like a return loss in dB. The value -(base + 10) cannot equal any of the nine
    // positive fields.
    s.returnLoss = -(base + 10.0f);
    s.valid = 1;
    return s;
}

// Every field but reserved is set, and reserved keeps whatever MeterConfig gives it by default.
// rflFullScale follows fwdFullScale at a tenth, so the default 100 gives 10.
inline MeterConfig MakeConfig(std::int32_t date, std::int32_t timeMs, std::int32_t features = 579,
                              float fwdFullScale = 100.0f) {
    MeterConfig c;
    c.date = date;
    c.timeMs = timeMs;
    c.elemType = 7;
    c.measType = 1;
    c.fwdFullScale = fwdFullScale;
    c.rflFullScale = fwdFullScale / 10.0f;
    c.offset = -1.5f;
    c.setupNum = 4;
    c.fwdRflRatio = 10.0f;
    c.features = features;
    c.dynRange = 30.0f;
    return c;
}

// Uses exact == on floats, which the quarter values from MakeSample survive through a write-read
// round trip.
inline bool SameSample(const MeasurementSample& a, const MeasurementSample& b) {
    return a.date == b.date && a.timeMs == b.timeMs && a.status == b.status && a.fwdW == b.fwdW &&
           a.cfwdW == b.cfwdW && a.rflW == b.rflW && a.crflW == b.crflW && a.fwdDbm == b.fwdDbm &&
           a.rflDbm == b.rflDbm && a.matchPct == b.matchPct && a.rho == b.rho && a.vswr == b.vswr &&
           a.returnLoss == b.returnLoss && a.valid == b.valid;
}

// Unlike MakeConfig, this also compares reserved, so a reader that fills it in differently is
// caught.
inline bool SameConfig(const MeterConfig& a, const MeterConfig& b) {
    return a.date == b.date && a.timeMs == b.timeMs && a.reserved == b.reserved &&
           a.elemType == b.elemType && a.measType == b.measType &&
           a.fwdFullScale == b.fwdFullScale && a.rflFullScale == b.rflFullScale &&
           a.offset == b.offset && a.setupNum == b.setupNum && a.fwdRflRatio == b.fwdRflRatio &&
           a.features == b.features && a.dynRange == b.dynRange;
}

// True only when the file opened and every byte went in. Truncate drops any older, longer content,
// so no tail of it survives after the new bytes.
inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace recording
