// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// Each call uses its own manager and runs a local event loop, so other objects' events are still
// handled while it waits. The isFinished check avoids waiting for a signal that has already come.
// A reply still unfinished at the guard's end is aborted. An HTTP error such as 404 still sets a
// status and leaves the error empty. Status 0, as on a refused connection, carries the reply's
// error string.
HttpReply HttpGet(const QUrl& url, int waitMs) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setTransferTimeout(waitMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout ends the reply; this only guards against a reply that never ends.
    QTimer::singleShot(waitMs + 5000, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        loop.exec();
    }
    HttpReply result;
    if (!reply->isFinished()) {
        reply->abort();
        result.error = QStringLiteral("no answer from %1").arg(url.toString());
    } else {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        if (result.status == 0) {
            result.error = reply->errorString();
        }
    }
    return result;
}
