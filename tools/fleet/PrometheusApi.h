// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonArray>
#include <QString>

class LoopbackServer;

namespace prometheus_api {

// The series of an instant query on `server` (the API's data.result); empty with the reason in
// *error when the query failed, empty with *error empty when it found nothing.
QJsonArray Query(const LoopbackServer& server, const QString& expression, QString* error,
                 int waitMs = 30000);

// The value of a series of a result as a number.
double ValueOf(const QJsonValue& series);

}  // namespace prometheus_api
