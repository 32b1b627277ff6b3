// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

// Numbers of a report as text and JSON, the same in every locale: values read as
// single-precision from the recording in their shortest form, computed ones to 9 digits,
// seconds to the millisecond; a missing value is null in JSON and empty in CSV.
namespace report_number {

QString Value(float value);
QString Computed(double value);
QString Seconds(qint64 ms);
QJsonValue ValueJson(float value);
QJsonValue ComputedJson(double value);
QJsonValue SecondsJson(qint64 ms);

}  // namespace report_number
