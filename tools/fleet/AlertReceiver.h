// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <vector>

// One alert of a webhook notification as it arrived.
struct ReceivedAlert {
    qint64 receivedMs = 0;  // local clock, ms since the epoch
    QString status;         // firing or resolved
    QString fingerprint;
    QJsonObject labels;
};

// The receiving end of Alertmanager's webhook on loopback: it answers each POST with 200 and
// keeps the alerts of every notification. Written on QTcpServer, as no Debian library serves a
// single JSON POST with less.
class AlertReceiver : public QObject {
    Q_OBJECT

public:
    explicit AlertReceiver(QObject* parent = nullptr);

    bool Listen();
    QString Url() const;  // http://127.0.0.1:<port>/alerts

    const std::vector<ReceivedAlert>& Alerts() const { return m_alerts; }
    int Notifications() const { return m_notifications; }
    // Requests that were not a notification: no length, no JSON, not a POST.
    int Refused() const { return m_refused; }

private:
    void Accept();
    // Takes every whole request from the front of `buffer`; false when the connection must end.
    bool Serve(QTcpSocket* socket, QByteArray& buffer);
    bool Take(const QByteArray& body);

    QTcpServer m_server;
    std::vector<ReceivedAlert> m_alerts;
    int m_notifications = 0;
    int m_refused = 0;
};
