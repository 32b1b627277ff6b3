// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One site of a fleet on this machine: the meter simulator and the recorder that polls it and
// names the site with --site, in a temporary home of their own (so every site's meter is COM9).
// Both end with this object.
class FleetSite {
public:
    struct Programs {
        QString recorder;
        QString simulator;
    };

    FleetSite(Programs programs, QString name);
    ~FleetSite();
    FleetSite(const FleetSite&) = delete;
    FleetSite& operator=(const FleetSite&) = delete;

    // Starts the simulator with `simulatorArguments` and the recorder with `alarms` as its alarm
    // settings, recording every reading, and waits until the recorder listens. False with the
    // reason in *error.
    bool Start(const QStringList& simulatorArguments, const QByteArray& alarms, int waitMs,
               QString* error);

    const QString& Name() const { return m_name; }
    QString Target() const;  // the recorder's 127.0.0.1:<port>
    qint64 RecorderPid() const { return m_recorder.processId(); }
    QString Logs() const;

    // When the simulator printed a line starting with `prefix` (local clock, ms since the
    // epoch); -1 when it has not.
    qint64 SimulatorSaidAtMs(const QByteArray& prefix) const;

    // Ending in three steps, so that a fleet ends its sites side by side: the meter first,
    // then (once the recorder has seen it go) the recorder, so its files are whole.
    void EndMeter(int waitMs);
    bool RecorderSawMeterGo() const;
    void EndRecorder(int waitMs);

    // The readings the simulator says it sent, once it has ended; -1 before or when it did not
    // say.
    long long ReadingsSent() const { return m_readingsSent; }
    // The readings in the site's recordings, read back as a replay reads them; -1 when one
    // could not be read.
    long long ReadingsRecorded(QString* error) const;
    // What the recorder has said so far.
    QByteArray RecorderLog() const;

private:
    void TakeSimulatorOutput();

    Programs m_programs;
    QString m_name;
    QTemporaryDir m_home;
    QProcess m_simulator;
    QProcess m_recorder;
    QByteArray m_simulatorPartial;
    std::vector<std::pair<QByteArray, qint64>> m_simulatorLines;
    quint16 m_port = 0;
    long long m_readingsSent = -1;
};
