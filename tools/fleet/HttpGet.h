// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

struct HttpReply {
    int status = 0;  // 0: no answer
    QByteArray body;
    QString error;  // empty when an answer came
};

// One GET on loopback, letting events in meanwhile; no proxy is asked.
HttpReply HttpGet(const QUrl& url, int waitMs);
