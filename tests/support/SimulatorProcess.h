// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

// The meter simulator program as COM<n> for one test, with the ports folder of `configHome`; it
// ends with the test (and with the test program, should that crash).
class SimulatorProcess {
public:
    static constexpr int kWaitMs = 20000;

    ~SimulatorProcess() { Stop(); }

    // Starts it and waits until it has printed its device; fails the test otherwise. Returns the
    // device it made.
    QString Start(const QString& program, int com, const QString& configHome,
                  QStringList arguments) {
        m_output.clear();
        arguments << QStringLiteral("--com") << QString::number(com)
                  << QStringLiteral("--end-with-parent");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        EXPECT_TRUE(m_process.waitForStarted(kWaitMs)) << program.toStdString();
        const bool printed = QTest::qWaitFor(
            [&] {
                m_process.waitForReadyRead(50);
                m_output += m_process.readAllStandardOutput();
                return m_output.contains("device: ") && m_output.endsWith('\n');
            },
            kWaitMs);
        EXPECT_TRUE(printed) << m_output.constData();
        const qsizetype at = m_output.indexOf("device: ") + 8;
        return QString::fromLocal8Bit(m_output.mid(at, m_output.indexOf('\n', at) - at));
    }

    void Stop() { StopProcess(m_process, kWaitMs); }

    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};
