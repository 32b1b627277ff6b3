// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingStore.h"
#include "recorder/http/HttpServer.h"
#include "recorder/http/RequestGate.h"
#include "recorder/http/SignIn.h"
#include "session/MeterStatus.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The recorder's read-only HTTP face: the feed methods take what the session and the alarms
// report, keep it in the store and pass it on to stream clients; the routes answer from the
// store on the server's threads. The feed never waits for a client: the store's lock is held
// only to change it or to copy a small part of it (a piece of at most kPieceReadings readings).
class RecorderService : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // ms since the epoch

    struct Options {
        QString language;          // "CHNS": the page in Chinese
        QByteArray token;          // empty: no token needed
        QStringList allowedHosts;  // names besides the listen address and localhost
        HttpServer::Limits limits;
        Clock clock;  // empty: the system clock
    };

    explicit RecorderService(Options options, QObject* parent = nullptr);

    bool Listen(const QHostAddress& address, quint16 port);
    // Serves a socket connected elsewhere, as from the listen address (the request-parser fuzz
    // target's socket pair); the service owns it afterwards.
    bool Serve(int descriptor);
    quint16 Port() const;
    QString ErrorString() const;

    // The feed.
    void OnConfiguration(const MeterConfig& config);
    void OnSample(const MeasurementSample& sample);
    void OnMeterStatus(MeterStatus status);
    void OnDeviceLost();
    void OnDeviceBack();
    void OnAlarm(const AlarmTransition& alarm);
    void OnRecordingStarted(const QString& file);
    void OnRecordingStopped();
    void OnRecorded(std::uint64_t samples, std::uint64_t bytes);
    void SetPort(const QString& port);
    void SetAlarmSettings(const AlarmSettings& settings);
    void SetIdentity(const RecorderIdentity& identity);
    void SetFeederLoss(double lossDb);

    static constexpr std::size_t kPieceReadings = 64;

    // Read on the feed's thread only: the store changes there and nowhere else.
    const ReadingStore& Store() const { return m_store; }
    const HttpServer& Server() const { return *m_server; }
    const SignIn& Sessions() const { return m_signIn; }

    // One Server-Sent Event: "event: <name>" and the data on one line.
    static QByteArray Event(const QByteArray& name, const QByteArray& json);

    // The readings answer reaches back as far as the store keeps readings.
    static constexpr int kMaxSeconds = static_cast<int>(ReadingRing::kSpanMs / 1000);
    // N of "seconds=N": a whole number from 1 to kMaxSeconds, else nothing.
    static std::optional<int> ParseSeconds(const QString& text);

private:
    HttpResponse Answer(const HttpRequest& request);
    HttpResponse Route(const HttpRequest& request);
    HttpResponse ReadingsAnswer(int seconds, qint64 now);
    QByteArray Metrics(qint64 now);
    void BroadcastStatus();
    qint64 Now() const;

    Options m_options;
    RequestGate m_gate;
    SignIn m_signIn;
    mutable std::mutex m_storeMutex;  // the store and the metrics kept below
    ReadingStore m_store;
    QByteArray m_page;
    // The last /metrics text, kept while the store and the meter's freshness stay as they were:
    // scrapers between two readings get the same bytes without making them again.
    QByteArray m_metrics;
    std::uint64_t m_metricsVersion = 0;
    bool m_metricsUp = false;
    bool m_metricsMade = false;
    std::unique_ptr<HttpServer> m_server;
};
