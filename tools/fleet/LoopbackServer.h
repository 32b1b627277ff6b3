// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HttpGet.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// A server program from Debian (Prometheus, Alertmanager) on a free loopback port, writing what
// it says to a file; it ends with this object.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Starts `program` with the arguments `arguments` makes for a free port, and waits until
    // `readyPath` answers 200. A port taken by someone else between our probe and its start
    // costs a retry on another port. False with the reason and the program's words in *error.
    bool Start(const QString& program, const std::function<QStringList(quint16)>& arguments,
               const QString& logFile, const QString& readyPath, int waitMs, QString* error);
    void Stop();

    QString Address() const;  // 127.0.0.1:<port>
    QString Url() const;      // http://127.0.0.1:<port>
    qint64 Pid() const { return m_process.processId(); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    HttpReply Get(const QString& pathAndQuery, int waitMs = 30000) const;
    // What the program has said so far.
    QByteArray Log() const;

private:
    QProcess m_process;
    QString m_logFile;
    quint16 m_port = 0;
};
