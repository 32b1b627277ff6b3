// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/http/RecorderService.h"

#include "recorder/MetricsText.h"
#include "recorder/RecorderJson.h"
#include "recorder/http/RecorderPage.h"

#include <QDateTime>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace {
// Content type of the status and readings answers.
constexpr const char* kJson = "application/json";
}

// Both sign-in pages and the main page are made once here and then served from memory. The handler
// captures `this`. m_server is declared last, so it is made after every member the handler reads
// and destroyed before them.
RecorderService::RecorderService(Options options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_signIn(m_options.token, RecorderPage::SignInHtml(m_options.language, false),
               RecorderPage::SignInHtml(m_options.language, true)),
      m_page(RecorderPage::Html(m_options.language)),
      m_server(std::make_unique<HttpServer>(
          [this](const HttpRequest& request) { return Answer(request); }, m_options.limits, this)) {
    // Only POST /login has its body read, up to SignIn::kMaxFormBytes, before Answer sees it; this
    // has to happen before Listen.
    m_server->TakeBodies(&RequestGate::TakesBody, SignIn::kMaxFormBytes);
}

bool RecorderService::Listen(const QHostAddress& address, quint16 port) {
    // The gate is built here from the listen address, so Host checks compare against the address
    // actually served.
    m_gate = RequestGate({address, m_options.allowedHosts});
    return m_server->Listen(address, port);
}

bool RecorderService::Serve(int descriptor) {
    // A socket given this way is presented to the server as coming from the loopback address.
    return m_server->Serve(descriptor, QHostAddress(QHostAddress::LocalHost));
}

quint16 RecorderService::Port() const {
    return m_server->Port();
}

QString RecorderService::ErrorString() const {
    return m_server->ErrorString();
}

qint64 RecorderService::Now() const {
    // The clock can be injected; when it is empty, wall-clock milliseconds are used.
    return m_options.clock ? m_options.clock() : QDateTime::currentMSecsSinceEpoch();
}

// For example: "30" gives 30; "+30", " 30", "" and "0" give nothing; a digit string too long for
// an int fails toInt, so `ok` is false.
std::optional<int> RecorderService::ParseSeconds(const QString& text) {
    bool ok = false;
    const int seconds = text.toInt(&ok, 10);
    // toInt takes a sign and surrounding blanks; the API takes digits only.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    if (!ok || seconds < 1 || seconds > kMaxSeconds) {
        return std::nullopt;
    }
    return seconds;
}

// For example, Event("status", "{}") gives "event: status\ndata: {}\n\n"; the blank line ends the
// event for the client.
QByteArray RecorderService::Event(const QByteArray& name, const QByteArray& json) {
    // Compact JSON holds no line feed, so the data is one "data:" line.
    return "event: " + name + "\ndata: " + json + "\n\n";
}

// The feed's thread is the only writer; the lock keeps the server's threads from reading a
// half-made change. Events are made under it and sent after it.
void RecorderService::BroadcastStatus() {
    QByteArray event;
    {
        const std::lock_guard lock(m_storeMutex);
        event = Event("status", RecorderJson::Compact(RecorderJson::StatusObject(m_store, Now())));
    }
    m_server->Broadcast(event);
}

void RecorderService::OnConfiguration(const MeterConfig& config) {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetConfiguration(config);
    }
    // The configuration event is made from the argument after the lock is released, so no server
    // thread waits on its serialization.
    m_server->Broadcast(
        Event("configuration", RecorderJson::Compact(RecorderJson::Configuration(config))));
}

void RecorderService::OnSample(const MeasurementSample& sample) {
    // Samples flagged invalid are neither stored nor sent to clients.
    if (sample.valid == 0) {
        return;
    }
    const qint64 now = Now();
    bool wasUp = false;
    QByteArray reading;
    {
        const std::lock_guard lock(m_storeMutex);
        // Freshness is read before the reading is added, so the status event below goes out when
        // this reading ends a period with the meter not up.
        wasUp = m_store.MeterUp(now);
        m_store.AddReading(now, sample);
        // LastReading is dereferenced under the same lock right after AddReading, so no other
        // change can come between them.
        reading = Event("reading", RecorderJson::ReadingText(m_store, *m_store.LastReading()));
    }
    // The status goes out before the reading, so clients learn the meter's state first and then
    // get the new value.
    if (!wasUp) {
        BroadcastStatus();
    }
    m_server->Broadcast(reading);
}

void RecorderService::OnMeterStatus(MeterStatus status) {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetMeterStatus(status);
    }
    BroadcastStatus();
}

void RecorderService::OnDeviceLost() {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetDevicePresent(false);
    }
    BroadcastStatus();
}

void RecorderService::OnDeviceBack() {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetDevicePresent(true);
    }
    BroadcastStatus();
}

void RecorderService::OnAlarm(const AlarmTransition& alarm) {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetAlarm(alarm);
    }
    m_server->Broadcast(Event("alarm", RecorderJson::Compact(RecorderJson::Alarm(alarm))));
}

void RecorderService::OnRecordingStarted(const QString& file) {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetRecordingFile(file);
    }
    BroadcastStatus();
}

void RecorderService::OnRecordingStopped() {
    {
        const std::lock_guard lock(m_storeMutex);
        m_store.SetRecordingFile(QString());
    }
    BroadcastStatus();
}

// Recorded counts are only stored; no event goes out, and they show in the next status or metrics
// answer.
void RecorderService::OnRecorded(std::uint64_t samples, std::uint64_t bytes) {
    const std::lock_guard lock(m_storeMutex);
    m_store.AddRecorded(samples, bytes);
}

void RecorderService::SetPort(const QString& port) {
    const std::lock_guard lock(m_storeMutex);
    m_store.SetPort(port);
}

void RecorderService::SetAlarmSettings(const AlarmSettings& settings) {
    const std::lock_guard lock(m_storeMutex);
    m_store.SetAlarmSettings(settings);
}

void RecorderService::SetIdentity(const RecorderIdentity& identity) {
    const std::lock_guard lock(m_storeMutex);
    m_store.SetIdentity(identity);
}

void RecorderService::SetFeederLoss(double lossDb) {
    const std::lock_guard lock(m_storeMutex);
    m_store.SetFeederLoss(lossDb);
}

// The lock is held through rendering, so concurrent scrapers wait for one another and the first of
// them rebuilds the text.
QByteArray RecorderService::Metrics(qint64 now) {
    const std::lock_guard lock(m_storeMutex);
    const bool up = m_store.MeterUp(now);
    // MeterUp can change with time alone, so a change in freshness rebuilds the text even when the
    // store's version is the same.
    if (!m_metricsMade || m_metricsVersion != m_store.Version() || m_metricsUp != up) {
        m_metrics = MetricsText::Render(m_store, now);
        m_metricsVersion = m_store.Version();
        m_metricsUp = up;
        m_metricsMade = true;
    }
    return m_metrics;
}

// Order matters: the gate refuses malformed or misdirected requests first, then sign-in and
// sign-out are handled before authorization, since a client without a session must still be able
// to reach them.
HttpResponse RecorderService::Answer(const HttpRequest& request) {
    if (std::optional<HttpResponse> refusal = m_gate.Refusal(request)) {
        return *refusal;
    }
    const qint64 now = Now();
    const QString& path = request.Path();
    if (RequestGate::TakesBody(request)) {
        return m_signIn.Login(request, now);
    }
    if (path == QLatin1String("/logout")) {
        return m_signIn.Logout(request);
    }
    // An unauthorized "/" gets the sign-in form so a browser can sign in; every other path gets
    // 401 with a Bearer challenge.
    if (!m_signIn.Authorized(request, now)) {
        if (path == QLatin1String("/")) {
            return m_signIn.Page();
        }
        HttpResponse response = HttpResponse::Text(401, "Unauthorized");
        response.AddHeader("WWW-Authenticate", "Bearer");
        return response;
    }
    return Route(request);
}

HttpResponse RecorderService::ReadingsAnswer(int seconds, qint64 now) {
    // The readings go out a piece at a time, each copied under the lock: an hour of them is
    // never held whole per client, and the feed waits for one piece at most.
    struct Cursor {
        // The next sequence to send; Take advances it.
        std::uint64_t next = 0;
        // Fixed when the request arrives, so readings added while the answer is being sent are not
        // included.
        std::uint64_t end = 0;
        bool started = false;
        // Puts a comma before every reading but the first, including across pieces.
        bool first = true;
        bool done = false;
    };
    // Shared because the pieces callback is called repeatedly after this method returns, and the
    // position must survive between calls and any copies of the callback.
    auto cursor = std::make_shared<Cursor>();
    {
        const std::lock_guard lock(m_storeMutex);
        cursor->next = m_store.Readings().SequenceSince(RecorderJson::ReadingsFrom(seconds, now));
        cursor->end = m_store.Readings().EndSequence();
    }
    const QByteArray head = RecorderJson::ReadingsHead(seconds, now);
    HttpResponse response = HttpResponse::Whole(200, kJson, {});
    response.pieces = [this, cursor, head]() -> QByteArray {
        if (cursor->done) {
            // An empty piece after the tail marks the end of the answer.
            return {};
        }
        QByteArray piece;
        if (!cursor->started) {
            piece = head;
            cursor->started = true;
        }
        {
            const std::lock_guard lock(m_storeMutex);
            for (const StoredReading& reading :
                 m_store.Readings().Take(&cursor->next, cursor->end, kPieceReadings)) {
                if (!cursor->first) {
                    piece += ',';
                }
                cursor->first = false;
                piece += RecorderJson::ReadingText(m_store, reading);
            }
        }
        // With no readings in range, next equals end at the first call, and the single piece is
        // the head and the tail together.
        if (cursor->next >= cursor->end) {
            piece += RecorderJson::kReadingsTail;
            cursor->done = true;
        }
        return piece;
    };
    return response;
}

HttpResponse RecorderService::Route(const HttpRequest& request) {
    const QString& path = request.Path();
    const qint64 now = Now();
    if (path == QLatin1String("/")) {
        // The page's bytes were made once in the constructor; each answer reuses them.
        HttpResponse response = HttpResponse::Whole(200, "text/html; charset=utf-8", m_page);
        // The page's script and style are inline; it talks to this server only.
        response.AddHeader("Content-Security-Policy",
                           "default-src 'none'; script-src 'unsafe-inline'; "
                           "style-src 'unsafe-inline'; connect-src 'self'; img-src 'self'");
        return response;
    }
    if (path == QLatin1String("/metrics")) {
        return HttpResponse::Whole(200, MetricsText::kContentType, Metrics(now));
    }
    if (path == QLatin1String("/api/v1/status")) {
        // The lock is held while the status is rendered, so the answer reflects one consistent
        // state of the store.
        const std::lock_guard lock(m_storeMutex);
        return HttpResponse::Whole(200, kJson, RecorderJson::Status(m_store, now));
    }
    if (path == QLatin1String("/api/v1/readings")) {
        const QUrlQuery query(request.Query());
        // The window used when the query has no "seconds" item.
        int seconds = 60;
        if (query.hasQueryItem(QStringLiteral("seconds"))) {
            const std::optional<int> asked =
                ParseSeconds(query.queryItemValue(QStringLiteral("seconds")));
            if (!asked) {
                return HttpResponse::Text(400, "seconds must be a whole number from 1 to " +
                                                   QByteArray::number(kMaxSeconds));
            }
            seconds = *asked;
        }
        return ReadingsAnswer(seconds, now);
    }
    if (path == QLatin1String("/api/v1/stream")) {
        // The client starts from the whole status, then follows the events.
        QByteArray status;
        {
            const std::lock_guard lock(m_storeMutex);
            status = RecorderJson::Compact(RecorderJson::StatusObject(m_store, now));
        }
        HttpResponse response = HttpResponse::Whole(200, "text/event-stream; charset=utf-8",
                                                    "retry: 2000\n\n" + Event("status", status));
        // Marks the answer as an event stream, so Broadcast's later events reach this client on
        // the same connection.
        response.stream = true;
        return response;
    }
    return HttpResponse::Text(404, "Not Found");
}
