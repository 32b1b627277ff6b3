// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FleetSite.h"

#include "HttpGet.h"

#include "recording/CLogFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

namespace {

// Passed as --com to every site's simulator and recorder. The sites stay apart through their
// separate homes.
constexpr int kCom = 9;

// Does nothing for a process that is not running. A terminate gives the process the chance to
// finish its files; a kill follows only after waitMs, so the whole call can take up to twice
// waitMs.
void End(QProcess& process, int waitMs) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(waitMs);
    }
}

}  // namespace

// Connected once, with the simulator as context, so the handler collects output for the life of
// the process.
FleetSite::FleetSite(Programs programs, QString name)
    : m_programs(std::move(programs)), m_name(std::move(name)) {
    QObject::connect(&m_simulator, &QProcess::readyReadStandardOutput, &m_simulator,
                     [this] { TakeSimulatorOutput(); });
}

// The recorder ends before the simulator, and each process gets 30 s.
FleetSite::~FleetSite() {
    End(m_recorder, 30000);
    End(m_simulator, 30000);
}

bool FleetSite::Start(const QStringList& simulatorArguments, const QByteArray& alarms, int waitMs,
                      QString* error) {
    if (!m_home.isValid()) {
        *error = QStringLiteral("%1: no temporary folder").arg(m_name);
        return false;
    }
    // Both processes get XDG homes inside this site's temporary folder, so each site's settings
    // and data stay its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    // A single clock covers the whole start, so waitMs bounds the simulator's device and the
    // recorder's listening together.
    QElapsedTimer clock;
    clock.start();

    m_simulator.setProcessEnvironment(environment);
    m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_simulator.start(
        m_programs.simulator,
        simulatorArguments + QStringList{QStringLiteral("--com"), QString::number(kCom),
                                         QStringLiteral("--end-with-parent")});
    // Each wait lets the connected handler collect output. The loop stops early if the simulator
    // exits.
    while (SimulatorSaidAtMs("device: ") < 0 && m_simulator.state() != QProcess::NotRunning &&
           clock.elapsed() < waitMs) {
        m_simulator.waitForReadyRead(100);
    }
    if (SimulatorSaidAtMs("device: ") < 0) {
        *error = QStringLiteral("%1: the simulator made no device").arg(m_name);
        return false;
    }

    const QString alarmsFile = m_home.filePath(QStringLiteral("alarms.ini"));
    QFile file(alarmsFile);
    // The file has to exist before the recorder starts, because --alarms names it.
    if (!file.open(QIODevice::WriteOnly) || file.write(alarms) != alarms.size()) {
        *error = QStringLiteral("%1: cannot write %2").arg(m_name, alarmsFile);
        return false;
    }
    file.close();
    // Its words go to a file: a pipe nobody reads would stall it once full.
    m_recorder.setProcessEnvironment(environment);
    m_recorder.setProcessChannelMode(QProcess::MergedChannels);
    m_recorder.setStandardOutputFile(m_home.filePath(QStringLiteral("recorder.txt")));
    // Port 0 lets the recorder pick a free port, and the port it got is read back from its log
    // below.
    m_recorder.start(m_programs.recorder,
                     {QStringLiteral("--com"), QString::number(kCom), QStringLiteral("--logs"),
                      Logs(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                      QStringLiteral("--interval"), QStringLiteral("0"), QStringLiteral("--alarms"),
                      alarmsFile, QStringLiteral("--site"), m_name});
    const QRegularExpression listening(QStringLiteral("listening: http://127\\.0\\.0\\.1:(\\d+)/"));
    while (m_recorder.state() != QProcess::NotRunning && clock.elapsed() < waitMs) {
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(RecorderLog()));
        if (match.hasMatch()) {
            m_port = static_cast<quint16>(match.captured(1).toUInt());
            return true;
        }
        QThread::msleep(20);
    }
    *error = QStringLiteral("%1: the recorder did not listen:\n%2")
                 .arg(m_name, QString::fromUtf8(RecorderLog()));
    return false;
}

QString FleetSite::Target() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString FleetSite::Logs() const {
    return m_home.filePath(QStringLiteral("logs"));
}

// An unfinished tail stays in m_simulatorPartial until its newline arrives. Every complete line
// read in one call is stamped with the same time, so the stamp records when it was read, not when
// it was printed. The newline is dropped from the stored line.
void FleetSite::TakeSimulatorOutput() {
    m_simulatorPartial += m_simulator.readAllStandardOutput();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (qsizetype end = m_simulatorPartial.indexOf('\n'); end >= 0;
         end = m_simulatorPartial.indexOf('\n')) {
        m_simulatorLines.emplace_back(m_simulatorPartial.left(end), now);
        m_simulatorPartial.remove(0, end + 1);
    }
}

// Returns the time of the first line that matches, scanning from the oldest.
qint64 FleetSite::SimulatorSaidAtMs(const QByteArray& prefix) const {
    for (const auto& [line, at] : m_simulatorLines) {
        if (line.startsWith(prefix)) {
            return at;
        }
    }
    return -1;
}

// Reads whatever output is left after the process ends, so its last lines count too. The last
// "played: readings N " line wins, and without one the count stays -1.
void FleetSite::EndMeter(int waitMs) {
    End(m_simulator, waitMs);
    TakeSimulatorOutput();
    const QRegularExpression played(QStringLiteral("^played: readings (\\d+) "));
    for (const auto& [line, at] : m_simulatorLines) {
        const QRegularExpressionMatch match = played.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            m_readingsSent = match.captured(1).toLongLong();
        }
    }
}

// Needs an exact line "vovaze_meter_up 0". A failed GET has an empty body and therefore gives
// false.
bool FleetSite::RecorderSawMeterGo() const {
    const HttpReply reply =
        HttpGet(QUrl(QStringLiteral("http://") + Target() + QStringLiteral("/metrics")), 10000);
    return reply.body.split('\n').contains("vovaze_meter_up 0");
}

void FleetSite::EndRecorder(int waitMs) {
    End(m_recorder, waitMs);
}

// Reads every .log file in name order, opening each by its path without ".log". The first file
// that cannot be read ends the count with -1. Only samples marked valid are counted.
long long FleetSite::ReadingsRecorded(QString* error) const {
    long long readings = 0;
    const QDir logs(Logs());
    for (const QString& log : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        CLogFile file;
        SampleList samples;
        std::vector<MeterConfig> configs;
        const QString base = logs.filePath(log.chopped(4));
        if (!file.Open(base, false) || !file.ReadAll(samples, configs)) {
            *error = QStringLiteral("%1: %2").arg(base, file.FailureReason());
            return -1;
        }
        for (std::size_t i = 0; i < samples.size(); ++i) {
            readings += samples[i].valid != 0 ? 1 : 0;  // not a line of the meter's status
        }
    }
    return readings;
}

// Empty while the file does not exist yet.
QByteArray FleetSite::RecorderLog() const {
    QFile file(m_home.filePath(QStringLiteral("recorder.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
