// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/EventWait.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>
#include <vector>

// A real mosquitto broker and mosquitto_sub for the MQTT tests.
namespace mqtt_test {

// Generous: it only ends a wait.
inline constexpr int kBrokerWaitMs = 90000;

inline quint16 FreeLoopbackPort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// A mosquitto broker on a loopback port, configured in a temporary folder.
class Broker {
public:
    ~Broker() { Stop(); }

    // `listener`: the configuration of the listener on `port`; empty: plain MQTT, anonymous.
    bool Start(const QString& folder, quint16 port, const QByteArray& listener = {}) {
        const QString config = QDir(folder).filePath(QStringLiteral("mosquitto.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        // Started as root, the broker would read its files as the user "mosquitto", who cannot
        // enter the test's folder; as anyone else it stays who it is.
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-un")});
        id.waitForFinished(kPatienceMs);
        file.write("user " + id.readAllStandardOutput().trimmed() + '\n');
        // Sessions outlive a restart, so a test's subscriber misses nothing while it is away.
        file.write("persistence true\npersistence_location " + QDir(folder).path().toUtf8() +
                   "/\n");
        file.write(
            listener.isEmpty()
                ? QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\n").arg(port).toUtf8()
                : listener);
        file.close();
        m_port = port;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config});
        if (!m_process.waitForStarted(kPatienceMs)) {
            return false;
        }
        return WaitUntil(
                   [&] {
                       QTcpSocket socket;
                       socket.connectToHost(QHostAddress::LocalHost, m_port);
                       return socket.waitForConnected(200) ||
                              m_process.state() == QProcess::NotRunning;
                   },
                   kBrokerWaitMs) &&
               m_process.state() == QProcess::Running;
    }

    void Stop() { StopProcess(m_process); }

    quint16 Port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

struct Message {
    bool retained = false;
    QString topic;
    QByteArray payload;
};

// mosquitto_sub on `filter`, every message kept with its retained flag.
class Subscriber {
public:
    ~Subscriber() { StopProcess(m_process); }

    // With `clientId`, its session stays at the broker while it is gone, and QoS 1 messages
    // wait there for the next subscriber of that id.
    void Start(quint16 port, const QString& filter, const QString& clientId = {}) {
        QStringList arguments = {QStringLiteral("-oL"), QStringLiteral("mosquitto_sub"),
                                 QStringLiteral("-h"),  QStringLiteral("127.0.0.1"),
                                 QStringLiteral("-p"),  QString::number(port),
                                 QStringLiteral("-q"),  QStringLiteral("1"),
                                 QStringLiteral("-t"),  filter,
                                 QStringLiteral("-F"),  QStringLiteral("%r\t%t\t%p")};
        if (!clientId.isEmpty()) {
            arguments << QStringLiteral("-c") << QStringLiteral("-i") << clientId;
        }
        m_process.start(QStringLiteral("stdbuf"), arguments);
        ASSERT_TRUE(m_process.waitForStarted(kPatienceMs));
    }

    // Waits until it hears what is published on `probe` (under its filter), so that it is
    // subscribed. False when it never does.
    bool WaitListening(quint16 port, const QString& probe) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            QProcess::execute(
                QStringLiteral("mosquitto_pub"),
                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                 QString::number(port), QStringLiteral("-q"), QStringLiteral("1"),
                 QStringLiteral("-t"), probe, QStringLiteral("-m"), QStringLiteral("probe")});
            if (WaitUntil([&] { return !On(probe).empty(); }, 1000)) {
                return true;
            }
        }
        return false;
    }

    void Stop() { StopProcess(m_process); }

    const std::vector<Message>& Messages() {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() >= 3) {
                m_messages.push_back({parts[0] == "1", QString::fromUtf8(parts[1]),
                                      line.mid(parts[0].size() + parts[1].size() + 2)});
            }
        }
        return m_messages;
    }

    std::vector<Message> On(const QString& topic) {
        std::vector<Message> found;
        for (const Message& m : Messages()) {
            if (m.topic == topic) {
                found.push_back(m);
            }
        }
        return found;
    }

    // Waits until a message on `topic` satisfies `match`; returns it.
    std::optional<Message> WaitFor(const QString& topic,
                                   const std::function<bool(const Message&)>& match) {
        std::optional<Message> found;
        WaitUntil(
            [&] {
                for (const Message& m : On(topic)) {
                    if (match(m)) {
                        found = m;
                        return true;
                    }
                }
                return false;
            },
            kBrokerWaitMs);
        return found;
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
    std::vector<Message> m_messages;
};

inline QJsonObject Json(const QByteArray& payload) {
    return QJsonDocument::fromJson(payload).object();
}

}  // namespace mqtt_test
