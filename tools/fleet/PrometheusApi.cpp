// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrometheusApi.h"

#include "HttpGet.h"
#include "LoopbackServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <limits>

namespace prometheus_api {

// The expression is percent-encoded into the query string by hand, and `fromEncoded` takes the
// bytes as they are, so nothing is encoded a second time.
QJsonArray Query(const LoopbackServer& server, const QString& expression, QString* error,
                 int waitMs) {
    // Every reserved character encoded: a '+' left alone would reach the server as a space.
    const QUrl url = QUrl::fromEncoded(
        server.Url().toLatin1() + "/api/v1/query?query=" + QUrl::toPercentEncoding(expression));
    const HttpReply reply = HttpGet(url, waitMs);
    // A body that is not a JSON object gives an empty object here, so a transport failure or an
    // HTML error page both end in the failure branch below.
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    error->clear();
    if (answer[QStringLiteral("status")].toString() != QLatin1String("success")) {
        *error = QStringLiteral("%1: HTTP %2 %3 %4")
                     .arg(expression)
                     .arg(reply.status)
                     .arg(reply.error, QString::fromUtf8(reply.body.left(500)));
        return {};
    }
    // A query that matched no series yields an empty array with *error left cleared.
    return answer[QStringLiteral("data")][QStringLiteral("result")].toArray();
}

double ValueOf(const QJsonValue& series) {
    bool ok = false;
    // Each sample is [timestamp, "number"] with the number as a string; a missing pair or
    // unparsable text gives NaN.
    const double value = series[QStringLiteral("value")][1].toString().toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace prometheus_api
