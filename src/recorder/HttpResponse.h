#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What a route answers: a whole body, or the start of an event stream that stays open.
struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;  // for a stream: the first events
    QList<QPair<QByteArray, QByteArray>> headers;
    bool stream = false;

    void AddHeader(const QByteArray& name, const QByteArray& value) {
        headers.append(qMakePair(name, value));
    }

    static HttpResponse Text(int status, const QByteArray& text) {
        return HttpResponse{status, "text/plain; charset=utf-8", text + '\n', {}, false};
    }
};
