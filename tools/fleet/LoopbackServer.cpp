// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LoopbackServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

namespace {

// Listens on an OS-chosen loopback port and releases it when the probe goes, so another process
// can take the port before the program binds it. Start then tries again with a new port. Returns 0
// when no port could be had.
quint16 FreeLoopbackPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

}  // namespace

LoopbackServer::~LoopbackServer() {
    Stop();
}

// The log file is appended to, so it keeps every attempt's output. One clock covers all three
// attempts. A program that fails to start ends the call at once. A program that exits before
// getting ready leads to the next attempt on a fresh port. Ready means readyPath answers 200.
bool LoopbackServer::Start(const QString& program,
                           const std::function<QStringList(quint16)>& arguments,
                           const QString& logFile, const QString& readyPath, int waitMs,
                           QString* error) {
    m_logFile = logFile;
    QElapsedTimer clock;
    clock.start();
    for (int attempt = 0; attempt < 3; ++attempt) {
        Stop();
        m_port = FreeLoopbackPort();
        if (m_port == 0) {
            *error = QStringLiteral("no free loopback port");
            return false;
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(logFile, QIODevice::Append);
        m_process.start(program, arguments(m_port));
        if (!m_process.waitForStarted(waitMs)) {
            *error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
            return false;
        }
        while (Running() && clock.elapsed() < waitMs) {
            if (Get(readyPath, 5000).status == 200) {
                return true;
            }
            QThread::msleep(100);
        }
        if (Running()) {
            break;  // it runs but never got ready: another port will not help
        }
    }
    *error = QStringLiteral("%1 did not get ready on %2:\n%3")
                 .arg(program, Address(), QString::fromUtf8(Log()));
    Stop();
    return false;
}

// Uses a fixed 30 s for each step, not the caller's wait.
void LoopbackServer::Stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}

QString LoopbackServer::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString LoopbackServer::Url() const {
    return QStringLiteral("http://") + Address();
}

// The path is appended directly, so it must begin with '/'.
HttpReply LoopbackServer::Get(const QString& pathAndQuery, int waitMs) const {
    return HttpGet(QUrl(Url() + pathAndQuery), waitMs);
}

// Empty until the log file exists.
QByteArray LoopbackServer::Log() const {
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
