// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Where and how the recorder publishes to an MQTT broker, as its command line chose.
struct MqttSettings {
    static constexpr quint16 kPlainPort = 1883;
    static constexpr quint16 kTlsPort = 8883;
    static constexpr int kDefaultIntervalSeconds = 1;

    QString host;
    quint16 port = kPlainPort;
    bool tls = false;
    QString topicPrefix;                            // "vovaze/<site>/<port>" unless chosen
    int intervalSeconds = kDefaultIntervalSeconds;  // 0: every reading
    QString user;
    QString passwordFile;
    QByteArray password;  // read from passwordFile at start
    QString caFile;       // empty with TLS: the system's certificate authorities
    // The recorder's own certificate and key, for a broker that asks for one; both or neither.
    QString certFile;
    QString keyFile;
    bool discovery = true;
    QString discoveryPrefix = QStringLiteral("homeassistant");
    // Named in the discovery's device block.
    QString site;
    QString portName;
    QString softwareVersion;
    // The state's antenna values go through it, as the API's do.
    double feederLossDb = 0.0;

    // "mqtt://host[:port]" or "mqtts://host[:port]" into host, port and tls. False when the text
    // is neither (a user, path or query is refused: credentials have their own options).
    static bool ParseUrl(const QString& text, MqttSettings* settings);
    // A topic prefix we can publish under: not empty, no wildcard, no empty level, no NUL.
    static bool ValidTopicPrefix(const QString& prefix);
    // "vovaze/<site>/<port>", each level stripped of what a topic level cannot hold.
    static QString DefaultTopicPrefix(const QString& site, const QString& port);
};
