// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A real snmpd as AgentX master and a real snmptrapd, both from Debian's packages, on free
// loopback UDP ports with their files in a temporary folder; and the net-snmp command-line tools.

#include "support/EventWait.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUdpSocket>

#include <vector>

namespace snmp_test {

inline constexpr int kLongWaitMs = 90000;
inline const QString kCommunity = QStringLiteral("vovaze-test");
inline const QString kUser = QStringLiteral("noc");
inline const QString kAuthKey = QStringLiteral("auth-key-of-the-noc");
inline const QString kPrivKey = QStringLiteral("priv-key-of-the-noc");

// The modules the tools load: the SMIv2 base modules kept with the tests and our own.
inline QString MibPath() {
    return QStringLiteral(VOVAZE_TEST_MIB_DIR ":" VOVAZE_MIB_DIR);
}

inline quint16 FreeUdpPort() {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return socket.localPort();
}

inline QProcessEnvironment ToolEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), home + QStringLiteral("/persist"));
    environment.insert(QStringLiteral("SNMPCONFPATH"), home + QStringLiteral("/tools"));
    environment.insert(QStringLiteral("MIBDIRS"), MibPath());
    environment.insert(QStringLiteral("MIBS"), QStringLiteral("SNMPv2-MIB"));
    return environment;
}

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// One run of snmpget, snmpwalk, snmptable... against 127.0.0.1:port.
inline ToolResult Tool(const QString& home, const QString& program, QStringList arguments) {
    QProcess process;
    process.setProcessEnvironment(ToolEnvironment(home));
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(kPatienceMs)) << program.toStdString();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// v2c with our community, numeric OIDs, values only where asked.
inline QStringList V2c(quint16 port) {
    return {QStringLiteral("-v2c"),
            QStringLiteral("-c"),
            kCommunity,
            QStringLiteral("-t"),
            QStringLiteral("1"),
            QStringLiteral("-r"),
            QStringLiteral("1"),
            QStringLiteral("127.0.0.1:%1").arg(port)};
}

// "OID = TYPE: value" lines of a walk or get with -On into OID -> value (quotes removed).
inline QMap<QString, QString> Varbinds(const QByteArray& text, const QString& separator) {
    QMap<QString, QString> values;
    for (const QString& part : QString::fromUtf8(text).split(separator)) {
        const qsizetype equals = part.indexOf(QStringLiteral(" = "));
        if (equals < 0) {
            continue;
        }
        QString value = part.mid(equals + 3).trimmed();
        const qsizetype colon = value.indexOf(QStringLiteral(": "));
        if (colon >= 0 && !value.startsWith(QLatin1Char('"'))) {
            value = value.mid(colon + 2);
        }
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"'))) {
            value = value.mid(1, value.size() - 2);
        }
        QString oid = part.left(equals).trimmed();
        if (oid.startsWith(QLatin1Char('.'))) {
            oid.remove(0, 1);
        }
        values.insert(oid, value);
    }
    return values;
}

// snmpd as AgentX master on a socket in `home`, answering v2c and v3 on a loopback UDP port and
// sending its notifications to `trapPort`.
class Daemon {
public:
    ~Daemon() { Stop(); }

    // Where it will live: its socket is known from here on, before it starts.
    void Place(const QString& home) {
        m_home = home;
        QDir().mkpath(home + QStringLiteral("/persist"));
        QDir().mkpath(home + QStringLiteral("/tools"));
        if (m_port == 0) {
            m_port = FreeUdpPort();
        }
    }

    bool Start(const QString& home, quint16 trapPort) {
        Place(home);
        return StartWith(QStringLiteral("master agentx\n"
                                        "agentXSocket %1\n"
                                        "rocommunity %2 127.0.0.1\n"
                                        "createUser %3 SHA \"%4\" AES \"%5\"\n"
                                        "rouser %3 priv\n"
                                        "trap2sink 127.0.0.1:%6 %2\n")
                             .arg(Socket(), kCommunity, kUser, kAuthKey, kPrivKey)
                             .arg(trapPort)
                             .toUtf8());
    }

    // With this configuration, and its loopback UDP port added.
    bool StartWith(const QByteArray& configuration) {
        const QString home = m_home;
        QFile conf(home + QStringLiteral("/snmpd.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        conf.write(configuration);
        conf.write(QStringLiteral("\nagentaddress udp:127.0.0.1:%1\n").arg(m_port).toUtf8());
        conf.close();
        QProcessEnvironment environment = ToolEnvironment(home);
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(home + QStringLiteral("/snmpd.out"), QIODevice::Append);
        m_process.setStandardErrorFile(home + QStringLiteral("/snmpd.out"), QIODevice::Append);
        m_process.start(QStringLiteral("snmpd"),
                        {QStringLiteral("-f"), QStringLiteral("-Lo"), QStringLiteral("-C"),
                         QStringLiteral("-c"), conf.fileName()});
        if (!m_process.waitForStarted(kPatienceMs)) {
            return false;
        }
        // Ready once it answers for its own system group.
        return WaitUntil(
                   [&] {
                       QStringList arguments = V2c(m_port);
                       arguments << QStringLiteral("1.3.6.1.2.1.1.3.0");
                       return Tool(home, QStringLiteral("snmpget"), arguments).exitCode == 0 ||
                              m_process.state() == QProcess::NotRunning;
                   },
                   kLongWaitMs) &&
               m_process.state() == QProcess::Running;
    }

    void Stop() { StopProcess(m_process); }
    // As a crash: no goodbye to the subagents.
    void Kill() {
        m_process.kill();
        m_process.waitForFinished(kPatienceMs);
    }

    QString Socket() const { return m_home + QStringLiteral("/agentx"); }
    quint16 Port() const { return m_port; }

private:
    QString m_home;
    quint16 m_port = 0;
    QProcess m_process;
};

struct Trap {
    QString oid;                    // snmpTrapOID.0
    QMap<QString, QString> values;  // the varbinds after it, numeric OID -> value
};

// snmptrapd on a loopback UDP port, accepting every notification; its output line-buffered.
class TrapReceiver {
public:
    ~TrapReceiver() { StopProcess(m_process); }

    // `more`: further configuration lines, e.g. the SNMPv3 user of informs.
    bool Start(const QString& home, const QByteArray& more = {}) {
        m_home = home;
        m_port = FreeUdpPort();
        QFile conf(home + QStringLiteral("/snmptrapd.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        conf.write("disableAuthorization yes\n" + more);
        conf.close();
        QDir().mkpath(home + QStringLiteral("/persist"));
        m_process.setProcessEnvironment(ToolEnvironment(home));
        m_process.start(
            QStringLiteral("stdbuf"),
            {QStringLiteral("-oL"), QStringLiteral("snmptrapd"), QStringLiteral("-f"),
             QStringLiteral("-Lo"), QStringLiteral("-C"), QStringLiteral("-c"), conf.fileName(),
             QStringLiteral("-On"), QStringLiteral("udp:127.0.0.1:%1").arg(m_port)});
        if (!m_process.waitForStarted(kPatienceMs)) {
            return false;
        }
        return WaitUntil(
                   [&] {
                       m_output += m_process.readAllStandardOutput();
                       return m_output.contains("NET-SNMP version") ||
                              m_process.state() == QProcess::NotRunning;
                   },
                   kLongWaitMs) &&
               m_process.state() == QProcess::Running;
    }

    quint16 Port() const { return m_port; }

    // Every notification received so far, in order.
    std::vector<Trap> Traps() {
        m_output += m_process.readAllStandardOutput();
        std::vector<Trap> traps;
        for (const QByteArray& line : m_output.split('\n')) {
            const QMap<QString, QString> values = Varbinds(line, QStringLiteral("\t"));
            const auto trapOid = values.find(QStringLiteral("1.3.6.1.6.3.1.1.4.1.0"));
            if (trapOid == values.end()) {
                continue;
            }
            Trap trap;
            trap.oid = trapOid.value();
            if (trap.oid.startsWith(QLatin1Char('.'))) {
                trap.oid.remove(0, 1);
            }
            trap.values = values;
            traps.push_back(trap);
        }
        return traps;
    }

    // The first notification of `trapOid` received, waiting for it; false when none came.
    bool WaitFor(const QString& trapOid, Trap* found,
                 const std::function<bool(const Trap&)>& match = {}) {
        return WaitUntil(
            [&] {
                for (const Trap& trap : Traps()) {
                    if (trap.oid == trapOid && (!match || match(trap))) {
                        *found = trap;
                        return true;
                    }
                }
                return false;
            },
            kLongWaitMs);
    }

    const QByteArray& Output() const { return m_output; }

private:
    QString m_home;
    quint16 m_port = 0;
    QProcess m_process;
    QByteArray m_output;
};

}  // namespace snmp_test
