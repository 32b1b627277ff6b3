/*
 * Serves the recorder's state over HTTP and pushes its changes to open event streams. The owner
 * feeds meter and recording events through the On methods and SetPort: each one updates the store
 * (an invalid sample is dropped first), and most of them then broadcast a status, configuration,
 * reading or alarm event. HttpServer calls Route for every request. Route answers with the page,
 * the metrics text, JSON status or readings, or a stream that begins with a whole status. Times
 * come from the clock in the options when one is set, else from the wall clock, in milliseconds
 * since the epoch.
 */
#include "recorder/RecorderService.h"

#include "recorder/MetricsText.h"
#include "recorder/RecorderJson.h"
#include "recorder/RecorderPage.h"

#include <QDateTime>
#include <QUrlQuery>

namespace {
constexpr const char* kJson = "application/json";
}

// These initializers read m_options, so it has to be declared before m_page and m_server. The page
// is built once here for the configured language and served unchanged after that.
RecorderService::RecorderService(Options options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_page(RecorderPage::Html(m_options.language)),
      m_server(std::make_unique<HttpServer>(
          [this](const HttpRequest& request) { return Route(request); }, m_options.limits, this)) {
    m_server->SetToken(m_options.token);
}

bool RecorderService::Listen(const QHostAddress& address, quint16 port) {
    return m_server->Listen(address, port);
}

quint16 RecorderService::Port() const {
    return m_server->Port();
}

QString RecorderService::ErrorString() const {
    return m_server->ErrorString();
}

qint64 RecorderService::Now() const {
    return m_options.clock ? m_options.clock() : QDateTime::currentMSecsSinceEpoch();
}

// A blank line ends one server-sent event. For example, name "alarm" and json {"a":1} give "event:
// alarm\ndata: {"a":1}\n\n".
QByteArray RecorderService::Event(const QByteArray& name, const QByteArray& json) {
    // Compact JSON holds no line feed, so the data is one "data:" line.
    return "event: " + name + "\ndata: " + json + "\n\n";
}

void RecorderService::BroadcastStatus() {
    m_server->Broadcast(
        Event("status", RecorderJson::Compact(RecorderJson::StatusObject(m_store, Now()))));
}

void RecorderService::OnConfiguration(const MeterConfig& config) {
    m_store.SetConfiguration(config);
    m_server->Broadcast(
        Event("configuration", RecorderJson::Compact(RecorderJson::Configuration(config))));
}

void RecorderService::OnSample(const MeasurementSample& sample) {
    // A sample flagged invalid changes nothing: no reading is stored and no event goes out.
    if (sample.valid == 0) {
        return;
    }
    // This is read before the reading is added, so the status event below goes out only when this
    // sample brings the meter back up, not with every sample.
    const bool wasUp = m_store.MeterUp(Now());
    const qint64 now = Now();
    m_store.AddReading(now, sample);
    if (!wasUp) {
        BroadcastStatus();
    }
    const std::optional<StoredReading> last = m_store.LastReading();
    // This relies on the reading added just above being the store's last one.
    m_server->Broadcast(Event("reading", RecorderJson::ReadingText(m_store, *last)));
}

void RecorderService::OnMeterStatus(MeterStatus status) {
    m_store.SetMeterStatus(status);
    BroadcastStatus();
}

void RecorderService::OnDeviceLost() {
    m_store.SetDevicePresent(false);
    BroadcastStatus();
}

void RecorderService::OnDeviceBack() {
    m_store.SetDevicePresent(true);
    BroadcastStatus();
}

void RecorderService::OnAlarm(const AlarmEntry& alarm) {
    m_store.SetAlarm(alarm);
    m_server->Broadcast(Event("alarm", RecorderJson::Compact(RecorderJson::Alarm(alarm))));
}

void RecorderService::OnRecordingStarted(const QString& file) {
    m_store.SetRecordingFile(file);
    BroadcastStatus();
}

void RecorderService::OnRecordingStopped() {
    m_store.SetRecordingFile(QString());
    BroadcastStatus();
}

void RecorderService::OnRecorded(std::uint64_t samples, std::uint64_t bytes) {
    // Only counted. No event is broadcast for these totals.
    m_store.AddRecorded(samples, bytes);
}

void RecorderService::SetPort(const QString& port) {
    m_store.SetPort(port);
}

// Rendering is cached. MeterUp depends on the time as well as on the store, so a change in it
// forces a new text even when the store's version has not moved.
const QByteArray& RecorderService::Metrics() {
    const qint64 now = Now();
    const bool up = m_store.MeterUp(now);
    // For example, with no new readings the version stays the same, but once the meter counts as
    // down the text is made again, once.
    if (!m_metricsMade || m_metricsVersion != m_store.Version() || m_metricsUp != up) {
        m_metrics = MetricsText::Render(m_store, now);
        m_metricsVersion = m_store.Version();
        m_metricsUp = up;
        m_metricsMade = true;
    }
    return m_metrics;
}

HttpResponse RecorderService::Route(const HttpRequest& request) {
    const QString& path = request.Path();
    if (path == QLatin1String("/")) {
        // The page is the same bytes that the constructor built, sent as is.
        HttpResponse response{200, "text/html; charset=utf-8", m_page, {}, false};
        // The page's script and style are inline; it talks to this server only.
        response.AddHeader("Content-Security-Policy",
                           "default-src 'none'; script-src 'unsafe-inline'; "
                           "style-src 'unsafe-inline'; connect-src 'self'; img-src 'self'");
        return response;
    }
    if (path == QLatin1String("/metrics")) {
        return HttpResponse{200, MetricsText::kContentType, Metrics(), {}, false};
    }
    if (path == QLatin1String("/api/v1/status")) {
        return HttpResponse{200, kJson, RecorderJson::Status(m_store, Now()), {}, false};
    }
    if (path == QLatin1String("/api/v1/readings")) {
        const QUrlQuery query(request.Query());
        // Without a seconds parameter, the last 60 seconds are returned.
        int seconds = 60;
        if (query.hasQueryItem(QStringLiteral("seconds"))) {
            const std::optional<int> asked =
                RecorderJson::ParseSeconds(query.queryItemValue(QStringLiteral("seconds")));
            // Text such as "abc", "0" or "3601" is refused with 400 rather than clamped.
            if (!asked) {
                return HttpResponse::Text(400, "seconds must be a whole number from 1 to 3600");
            }
            seconds = *asked;
        }
        return HttpResponse{200, kJson, RecorderJson::Readings(m_store, seconds, Now()), {}, false};
    }
    if (path == QLatin1String("/api/v1/stream")) {
        // The client starts from the whole status, then follows the events.
        return HttpResponse{
            200,
            "text/event-stream; charset=utf-8",
            "retry: 2000\n\n" +
                Event("status", RecorderJson::Compact(RecorderJson::StatusObject(m_store, Now()))),
            {},
            true};
    }
    // Route checks only the path, never the method, so every method gets the same answers.
    return HttpResponse::Text(404, "Not Found");
}
