// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>
#include <utility>

// What a route answers: a whole body, a body made a piece at a time, or the start of an event
// stream that stays open.
struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;  // for a stream: the first events
    QList<QPair<QByteArray, QByteArray>> headers;
    bool stream = false;
    // When set, the body comes from here instead: the next piece on each call, empty at the end.
    // Called on the server's threads, after the route has returned.
    std::function<QByteArray()> pieces;
    // The connection ends after this answer (a request whose rest is not read).
    bool close = false;

    void AddHeader(const QByteArray& name, const QByteArray& value) {
        headers.append(qMakePair(name, value));
    }

    static HttpResponse Whole(int status, QByteArray contentType, QByteArray body) {
        HttpResponse response;
        response.status = status;
        response.contentType = std::move(contentType);
        response.body = std::move(body);
        return response;
    }

    static HttpResponse Text(int status, const QByteArray& text) {
        return Whole(status, "text/plain; charset=utf-8", text + '\n');
    }
};
