// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "recorder/RotationRule.h"
#include "recorder/mqtt/MqttSettings.h"
#include "recorder/snmp/SnmpSettings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the headless recorder does, as chosen on its command line.
struct RecorderOptions {
    static constexpr quint16 kDefaultPort = 9310;

    int comPort = 3;
    QString device;  // a device path instead of COM<n>; empty: COM<comPort>
    std::int32_t baudRate = 9600;
    QString logs;  // empty: a folder per port in the per-user logging folder (LogFolder)
    std::int32_t intervalSeconds = 1;
    RotationRule::Mode rotate = RotationRule::Mode::Daily;
    QString alarms;                  // empty: the alarm settings file of the window program
    std::optional<QString> onAlarm;  // replaces the command of the alarm settings
    bool listen = true;
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = kDefaultPort;  // 0: any free port
    QString tokenFile;
    // Host names the HTTP side answers to besides its listen address and localhost.
    QStringList allowHosts;
    // The site's name in the metrics; Parse makes the host name the default.
    QString site;
    // dB between the meter and the antenna: the antenna's match is shown beside the meter's.
    double feederLossDb = 0.0;
    // Publishing to an MQTT broker; absent: none. Its password is read at start (ReadPassword).
    std::optional<MqttSettings> mqtt;
    // Serving the meter's row to the host's SNMP agent over AgentX; absent: none.
    std::optional<SnmpSettings> snmp;

    enum class Outcome { Run, Help, Version, Error };

    // Fills `options` from the arguments (the program name first). Help and Version come with
    // their text in *text; Error with the message.
    static Outcome Parse(const QStringList& arguments, RecorderOptions* options, QString* text);

    // "ADDR:PORT" ("[::1]:9310" for IPv6) or "none". False when the text is neither.
    static bool ParseListen(const QString& text, RecorderOptions* options);

    // "COM<n>", or the device path when one is given.
    QString PortName() const;
    // Where the recordings go: --logs, or else "<per-user logging folder>/<port>" (COM3, or the
    // device's file name as ttyUSB0), so that recorders of two meters never share a folder
    // unless told to.
    QString LogFolder() const;

    // The token: the file's content without surrounding white space. False with the reason when
    // the file cannot be read (only a regular file is read), or holds no token.
    static bool ReadToken(const QString& path, QByteArray* token, QString* reason);
    // The MQTT password: the file's content without surrounding white space, under the same
    // checks as the token file.
    static bool ReadPassword(const QString& path, QByteArray* password, QString* reason);
};
