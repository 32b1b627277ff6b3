// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProcessFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

// Lets events in for `ms`, as the benchmarks' clients need while the recorder runs.
inline void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The recorder program polling the meter simulator on COM9, both in a temporary home: every
// reading kept (--interval 0), no alarms file, HTTP on a free loopback port, and `more` options.
// Once made, it is connected and recording.
class BenchRecorder {
public:
    explicit BenchRecorder(const QStringList& more = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_simulator.setProcessEnvironment(environment);
        m_simulator.start(
            QStringLiteral(ZUZ_SIM_PROGRAM),
            {QStringLiteral("--com"), QStringLiteral("9"), QStringLiteral("--end-with-parent")});
        m_simulator.waitForStarted();
        QByteArray out;
        while (!out.contains("device: ") && m_simulator.waitForReadyRead(10000)) {
            out += m_simulator.readAllStandardOutput();
        }

        m_recorder.setProcessEnvironment(environment);
        QStringList arguments = {
            QStringLiteral("--com"),      QStringLiteral("9"),
            QStringLiteral("--logs"),     Logs(),
            QStringLiteral("--listen"),   QStringLiteral("127.0.0.1:0"),
            QStringLiteral("--interval"), QStringLiteral("0"),
            QStringLiteral("--alarms"),   m_home.filePath(QStringLiteral("none.ini"))};
        m_recorder.start(QStringLiteral(VOVAZE_RECORDER_PROGRAM), arguments + more);
        m_recorder.waitForStarted();
        out.clear();
        const QRegularExpression listening(QStringLiteral("listening: http://[^:]+:(\\d+)/"));
        QRegularExpressionMatch match;
        while (!(match = listening.match(QString::fromUtf8(out))).hasMatch() &&
               m_recorder.waitForReadyRead(10000)) {
            out += m_recorder.readAllStandardOutput();
        }
        m_port = static_cast<quint16>(match.captured(1).toUInt());
        Pump(3000);  // connected and recording
    }

    ~BenchRecorder() { Stop(); }
    BenchRecorder(const BenchRecorder&) = delete;
    BenchRecorder& operator=(const BenchRecorder&) = delete;

    quint16 Port() const { return m_port; }
    qint64 Pid() const { return m_recorder.processId(); }
    // The recordings' folder; it stays until this goes.
    QString Logs() const { return m_home.filePath(QStringLiteral("logs")); }

    // Ends the recorder, so that its files are whole, then the simulator.
    void Stop() {
        if (m_recorder.state() != QProcess::NotRunning) {
            m_recorder.terminate();
            m_recorder.waitForFinished(30000);
        }
        if (m_simulator.state() != QProcess::NotRunning) {
            m_simulator.terminate();
            m_simulator.waitForFinished(10000);
        }
    }

private:
    QTemporaryDir m_home;
    QProcess m_simulator;
    QProcess m_recorder;
    quint16 m_port = 0;
};
