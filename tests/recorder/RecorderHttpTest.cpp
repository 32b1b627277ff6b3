// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecorderFixtures.h"
#include "support/CaseName.h"
#include "support/EventWait.h"
#include "support/RequireProgram.h"

#include "alarms/AlarmSettings.h"
#include "support/StopProcess.h"

#include "recorder/http/RecorderService.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using recorder_test::Alarm;
using recorder_test::Configuration;
using recorder_test::Reading;

// Drives a RecorderService over real HTTP on a loopback port and checks what it answers: routes,
// malformed raw requests, the bearer token and session-cookie sign-in, per-address connection
// places, head deadlines, pipelining, clients that stop reading, the event stream and the metrics
// text. Each test calls Start first, which builds the service with a clock that reads m_now, so
// time moves only when a test adds to m_now; FeedMeter then gives it a port, a configuration and
// one reading. Requests go through a curl child process (Curl, StreamReader) or a raw QTcpSocket,
// and checks read the status line, the lower-cased head and the body. kNow is the clock's fixed
// start in milliseconds.
constexpr qint64 kNow = 1'800'000'000'000;

// One curl answer split at its first blank line: status from the status line, the head for
// case-insensitive contains checks, and everything after the blank line as the body.
struct Reply {
    int status = 0;
    QByteArray headers;  // lower-cased
    QByteArray body;
};

// The service on a loopback port with a clock the test sets; a real curl asks it.
class RecorderHttpTest : public ::testing::Test {
protected:
    // Must run before any other helper, since FeedReading, FeedMeter and Curl all use m_service
    // and m_base; each test builds a fresh service, so no state carries between tests.
    void Start(QByteArray token = {}, QString language = {},
               HttpServer::Limits limits = HttpServer::Limits{}, QStringList allowedHosts = {}) {
        RecorderService::Options options;
        options.token = std::move(token);
        options.language = std::move(language);
        options.limits = limits;
        options.allowedHosts = std::move(allowedHosts);
        // The service reads time only through this lambda, so a test moves time by changing m_now
        // and nothing else; the lambda captures this, and m_service is declared after m_now, so it
        // is destroyed first and the clock never reads a destroyed atomic.
        options.clock = [this] { return m_now.load(); };
        m_service = std::make_unique<RecorderService>(options);
        // Port 0 lets the system pick a free port; Port() reads it back for m_base.
        ASSERT_TRUE(m_service->Listen(QHostAddress::LocalHost, 0)) << "listen";
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(m_service->Port());
    }

    void FeedReading(float forward = 12.5F) {
        // The clock moves 500 ms before each sample, so readings never share a time; 7200 calls
        // cover 3,600,000 ms, one hour.
        m_now += 500;
        m_service->OnSample(Reading(meter::kSensor7310, forward));
    }

    // Port, configuration and one reading, in that order; the route cases expect the port
    // "/dev/pts/7", the 7310 model, a VSWR of 1.5 and the default forward power of 12.5 W.
    void FeedMeter() {
        m_service->SetPort(QStringLiteral("/dev/pts/7"));
        m_service->OnConfiguration(Configuration());
        FeedReading();
    }

    // Caller's options come first and the URL last; -i puts the head on standard output with the
    // body, -sS hides progress but keeps errors, and --max-time bounds a hung request to 30 s,
    // inside the 60 s wait below.
    Reply Curl(const QString& path, QStringList arguments = {}) {
        QProcess curl;
        arguments << QStringLiteral("-sS") << QStringLiteral("-i") << QStringLiteral("--max-time")
                  << QStringLiteral("30") << (m_base + path);
        curl.start(QStringLiteral("curl"), arguments);
        EXPECT_TRUE(curl.waitForStarted(kPatienceMs));
        EXPECT_TRUE(WaitUntil([&] { return curl.state() == QProcess::NotRunning; }, 60000));
        const QByteArray output = curl.readAllStandardOutput();
        Reply reply;
        // Only the first blank line splits head from body, so a body holding a blank line stays
        // whole.
        const qsizetype split = output.indexOf("\r\n\r\n");
        if (split < 0) {
            // With no blank line there was no answer at all; the error output from curl tells why,
            // and the Reply keeps status 0.
            ADD_FAILURE() << "no answer to " << path.toStdString() << ": "
                          << curl.readAllStandardError().constData();
            return reply;
        }
        reply.headers = output.left(split).toLower();
        reply.body = output.mid(split + 4);
        // The status code is bytes 9 to 11 of the head: in "http/1.1 200 ok" byte 9 starts "200",
        // which assumes an eight-character protocol name and version.
        reply.status = reply.headers.mid(9, 3).toInt();
        return reply;
    }

    std::atomic<qint64> m_now = kNow;  // read on the server's threads too
    // Owned by the fixture and replaced by each Start call.
    std::unique_ptr<RecorderService> m_service;
    QString m_base;
};

// ---- Routes ----

struct RouteCase {
    // Used by CaseName to name each instance.
    std::string name;
    QString path;
    // Extra curl options, placed before the URL by Curl.
    QStringList arguments;
    int status;
    QByteArray contentType;  // start of the content type; empty: not checked
    // Every entry must appear somewhere in the body; an empty list checks nothing.
    std::vector<QByteArray> bodyHas;
};

class RecorderRouteTest : public RecorderHttpTest,
                          public ::testing::WithParamInterface<RouteCase> {};

// Each case starts its own service with the meter fed, so every route sees the same port,
// configuration and one reading.
TEST_P(RecorderRouteTest, answersEachRequestAsDocumented) {
    const RouteCase& c = GetParam();
    Start();
    FeedMeter();
    const Reply reply = Curl(c.path, c.arguments);
    EXPECT_EQ(reply.status, c.status) << reply.headers.constData();
    if (!c.contentType.isEmpty()) {
        EXPECT_TRUE(reply.headers.contains("content-type: " + c.contentType))
            << reply.headers.constData();
    }
    for (const QByteArray& text : c.bodyHas) {
        EXPECT_TRUE(reply.body.contains(text)) << text.constData() << "\n"
                                               << reply.body.left(2000).constData();
    }
}

// Notes on the cases: --path-as-is keeps curl from collapsing "/../", so the dots reach the server
// as sent; any method other than GET or HEAD, even on an unknown path, gets 405 rather than 404; a
// 7900-byte header passes and an 8300-byte one gets 431, so the head limit lies between them; the
// last case stays under that limit for each field but over it for the head as a whole.
INSTANTIATE_TEST_SUITE_P(
    Routes, RecorderRouteTest,
    ::testing::Values(
        RouteCase{"page",
                  "/",
                  {},
                  200,
                  "text/html; charset=utf-8",
                  {"<canvas", "Forward", "api/v1/stream", "lang=\"en\""}},
        RouteCase{"metrics",
                  "/metrics",
                  {},
                  200,
                  "text/plain; version=0.0.4",
                  {"vovaze_vswr 1.5\n", "vovaze_meter_up 1\n"}},
        RouteCase{"status",
                  "/api/v1/status",
                  {},
                  200,
                  "application/json",
                  {"\"port\": \"/dev/pts/7\"", "\"vswr\": 1.5", "\"model\": \"7310\""}},
        RouteCase{"readings",
                  "/api/v1/readings?seconds=3600",
                  {},
                  200,
                  "application/json",
                  {"\"seconds\":3600", "\"cfwdW\":12.5"}},
        RouteCase{"readingsWithoutSeconds",
                  "/api/v1/readings",
                  {},
                  200,
                  "application/json",
                  {"\"seconds\":60"}},
        RouteCase{"readingsZeroSeconds", "/api/v1/readings?seconds=0", {}, 400, {}, {}},
        RouteCase{"readingsOverAnHour", "/api/v1/readings?seconds=3601", {}, 400, {}, {}},
        RouteCase{"readingsNotANumber", "/api/v1/readings?seconds=ten", {}, 400, {}, {}},
        RouteCase{"unknownPath", "/api/v1/nothing", {}, 404, {}, {}},
        RouteCase{"noFileByName", "/index.html", {}, 404, {}, {}},
        RouteCase{"noFileBehindDots", "/../../etc/passwd", {"--path-as-is"}, 404, {}, {}},
        RouteCase{"noResourceByPath", "/:/recorder/index.html", {"--path-as-is"}, 404, {}, {}},
        RouteCase{"post", "/api/v1/status", {"-X", "POST", "-d", "x=1"}, 405, {}, {}},
        RouteCase{"put", "/metrics", {"-X", "PUT"}, 405, {}, {}},
        RouteCase{"delete", "/", {"-X", "DELETE"}, 405, {}, {}},
        RouteCase{"postToUnknownPath", "/upload", {"-X", "POST"}, 405, {}, {}},
        RouteCase{"headerJustUnderTheLimit",
                  "/metrics",
                  {"-H", "X-Padding: " + QString(7900, QLatin1Char('a'))},
                  200,
                  {},
                  {}},
        RouteCase{"headerOverTheLimit",
                  "/metrics",
                  {"-H", "X-Padding: " + QString(8300, QLatin1Char('a'))},
                  431,
                  {},
                  {}},
        RouteCase{"manySmallHeadersOverTheLimit",
                  "/metrics",
                  [] {
                      // Two hundred fields of 56 to 58 bytes each, about 11.9 kB of head with line
                      // ends, none of them long alone.
                      QStringList many;
                      for (int i = 0; i < 200; ++i) {
                          many << "-H" << QStringLiteral("X-H%1: %2").arg(i).arg(QString(50, 'b'));
                      }
                      return many;
                  }(),
                  431,
                  {},
                  {}}),
    CaseName{});

// ---- Requests as sent on the socket ----

struct RawCase {
    // Used by CaseName to name each instance.
    std::string name;
    // Sent on the socket exactly as written, with no changes by a client library.
    QByteArray request;
    int status;  // of the one answer
    // Whether the server must close the connection after its one answer; when false, it must still
    // be open right after the answer.
    bool closes;
    // Text to wait for beyond the head; left empty, the head alone counts as the answer.
    QByteArray bodyHas = {};
};

class RecorderRawRequestTest : public RecorderHttpTest,
                               public ::testing::WithParamInterface<RawCase> {};

TEST_P(RecorderRawRequestTest, answersOnceAndClosesWhenTheRequestIsNotSound) {
    const RawCase& c = GetParam();
    // meter.example is the one extra allowed Host, so the allowedName case expects 200 and other
    // foreign names 421.
    Start({}, {}, HttpServer::Limits{}, {QStringLiteral("meter.example")});
    FeedMeter();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_service->Port());
    ASSERT_TRUE(client.waitForConnected(kPatienceMs));
    client.write(c.request);
    QByteArray seen;
    // readAll drains the socket, so each poll adds to seen; the head is complete once the blank
    // line has arrived.
    const auto answered = [&] {
        seen += client.readAll();
        const qsizetype headEnd = seen.indexOf("\r\n\r\n");
        return headEnd > 0 && (c.bodyHas.isEmpty() || seen.contains(c.bodyHas));
    };
    ASSERT_TRUE(WaitUntil(answered)) << seen.constData();
    // Same offset as in Curl: the code starts at byte 9 of "HTTP/1.1 ".
    EXPECT_EQ(seen.mid(9, 3).toInt(), c.status) << seen.constData();
    if (c.closes) {
        EXPECT_TRUE(WaitUntil([&] {
            seen += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        }));
    } else {
        // Checked at once, not waited for: a close that came later would not be caught here.
        EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
    }
    // Whatever followed the head was never taken for a request of its own: nothing follows the
    // one answer's body.
    const qsizetype headEnd = seen.indexOf("\r\n\r\n");
    const QByteArray head = seen.left(headEnd).toLower();
    const qsizetype length = head.indexOf("content-length: ");
    ASSERT_GE(length, 0) << head.constData();
    // 16 is the length of "content-length: "; the value runs to the end of its line. For
    // "content-length: 42\r\n..." this gives 42.
    const qsizetype bodyBytes = head.mid(length + 16).split('\r').front().toLongLong();
    // Head, blank line and declared body must be all that arrived; any further bytes would be an
    // answer to something taken from inside the request, such as the embedded second request in
    // the two-lengths and chunked cases.
    EXPECT_EQ(seen.size(), headEnd + 4 + bodyBytes) << seen.constData();
}

const QByteArray kHost = "Host: 127.0.0.1\r\n";

// Notes on the cases: conflicting lengths, a body on GET, a chunked body, a missing or repeated
// Host, a relative target and a field without a colon each get 400 and a close; a Host outside the
// loopback names and meter.example gets 421 even with the listen port; an escaped space decodes to
// a path with no route, so 404 with the connection kept; a 5000-byte sign-in body is refused with
// 413 from its length alone; HTTP/1.0 and "Connection: close" are answered, then closed.
INSTANTIATE_TEST_SUITE_P(
    Requests, RecorderRawRequestTest,
    ::testing::Values(
        RawCase{"plain", "GET /metrics HTTP/1.1\r\n" + kHost + "\r\n", 200, false,
                "vovaze_meter_up 1"},
        RawCase{"wholeEscapes", "GET /%6detrics HTTP/1.1\r\n" + kHost + "\r\n", 200, false},
        RawCase{"escapeWithoutHexDigits", "GET /%VMetrics HTTP/1.1\r\n" + kHost + "\r\n", 400,
                true},
        RawCase{"escapeOfPunctuation", "GET /%!/ HTTP/1.1\r\n" + kHost + "\r\n", 400, true},
        RawCase{"twoLengthsWithARequestAsBody",
                "GET /metrics HTTP/1.1\r\n" + kHost +
                    "Content-Length: 0\r\nContent-Length: 41\r\n\r\n"
                    "GET /api/v1/status HTTP/1.1\r\n" +
                    kHost + "\r\n",
                400, true},
        RawCase{"bodyOnGet", "GET /metrics HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nhello",
                400, true},
        RawCase{"chunkedBody",
                "GET /metrics HTTP/1.1\r\n" + kHost +
                    "Transfer-Encoding: chunked\r\n\r\n2c\r\nGET /api/v1/status HTTP/1.1\r\n" +
                    kHost + "\r\n\r\n0\r\n\r\n",
                400, true},
        RawCase{"noHost", "GET /metrics HTTP/1.1\r\n\r\n", 400, true},
        RawCase{"twoHosts", "GET /metrics HTTP/1.1\r\n" + kHost + kHost + "\r\n", 400, true},
        RawCase{"foreignHost", "GET /metrics HTTP/1.1\r\nHost: attacker.example\r\n\r\n", 421,
                true},
        RawCase{"foreignHostOfTheListenPort",
                "GET /api/v1/status HTTP/1.1\r\nHost: attacker.example:9310\r\n\r\n", 421, true},
        RawCase{"localhost", "GET /metrics HTTP/1.1\r\nHost: localhost:9310\r\n\r\n", 200, false},
        RawCase{"allowedName", "GET /metrics HTTP/1.1\r\nHost: meter.example\r\n\r\n", 200, false},
        RawCase{"relativeTarget", "GET metrics HTTP/1.1\r\n" + kHost + "\r\n", 400, true},
        RawCase{"escapedSpace", "GET /a%20b HTTP/1.1\r\n" + kHost + "\r\n", 404, false},
        RawCase{"bareLineFeeds", "GET /metrics HTTP/1.1\n" + kHost.left(15) + "\n\n", 200, false},
        RawCase{"http11Close", "GET /metrics HTTP/1.1\r\n" + kHost + "Connection: close\r\n\r\n",
                200, true},
        RawCase{"signInFormOverItsLimit",
                "POST /login HTTP/1.1\r\n" + kHost + "Content-Length: 5000\r\n\r\ntoken=", 413,
                true},
        RawCase{"signInWithoutAToken",
                "POST /login HTTP/1.1\r\n" + kHost + "Content-Length: 7\r\n\r\ntoken=x", 303,
                false},
        RawCase{"noVersion", "GET /metrics\r\n\r\n", 400, true},
        RawCase{"otherProtocol", "GET /metrics HTTP/2.0\r\n" + kHost + "\r\n", 505, true},
        RawCase{"fieldWithoutColon", "GET /metrics HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400, true},
        RawCase{"doubleSpace", "GET  /metrics HTTP/1.1\r\n" + kHost + "\r\n", 200, false},
        RawCase{"http10", "GET /metrics HTTP/1.0\r\n" + kHost + "\r\n", 200, true}),
    CaseName{});

// Each reading replaces the forward-power gauge and OnRecorded adds to the recording byte total;
// both show up at the next scrape with no other step.
TEST_F(RecorderHttpTest, metricsFollowEveryChangeAndTheMeterGoingQuiet) {
    Start();
    FeedMeter();
    EXPECT_TRUE(
        Curl(QStringLiteral("/metrics")).body.contains("vovaze_forward_power_watts 12.5\n"));
    FeedReading(20.5F);
    EXPECT_TRUE(
        Curl(QStringLiteral("/metrics")).body.contains("vovaze_forward_power_watts 20.5\n"));
    m_service->OnRecorded(1, 99);
    EXPECT_TRUE(
        Curl(QStringLiteral("/metrics")).body.contains("vovaze_recording_bytes_total 99\n"));
    // Nothing new arrives; only time passes.
    m_now += ReadingStore::kStaleMs + 1;
    const Reply quiet = Curl(QStringLiteral("/metrics"));
    EXPECT_TRUE(quiet.body.contains("vovaze_meter_up 0\n"));
    EXPECT_FALSE(quiet.body.contains("vovaze_forward_power_watts 20.5"));
}

TEST_F(RecorderHttpTest, headAnswersTheHeadWithoutTheBody) {
    Start();
    FeedMeter();
    // -I makes curl send HEAD and print only the head.
    const Reply reply = Curl(QStringLiteral("/metrics"), {QStringLiteral("-I")});
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.headers.contains("content-length: ")) << reply.headers.constData();
    // The length of the GET body is still announced, but no body follows.
    EXPECT_TRUE(reply.body.isEmpty());
}

TEST_F(RecorderHttpTest, wrongMethodNamesTheAllowedOnes) {
    Start();
    // PATCH has no route anywhere, so this shows the Allow list for a known path.
    const Reply reply = Curl(QStringLiteral("/metrics"), {QStringLiteral("-X"), "PATCH"});
    EXPECT_EQ(reply.status, 405);
    // Lower-cased by Curl, so this matches "Allow: GET, HEAD" in any case.
    EXPECT_TRUE(reply.headers.contains("allow: get, head")) << reply.headers.constData();
}

TEST_F(RecorderHttpTest, pageSpeaksChineseWhenTheRecorderDoes) {
    // The recorder's language code "CHNS" picks the zh-CN page and its translated texts.
    Start({}, QStringLiteral("CHNS"));
    const Reply reply = Curl(QStringLiteral("/"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.contains("lang=\"zh-CN\""));
    EXPECT_TRUE(reply.body.contains(QStringLiteral("正向功率").toUtf8()));
    EXPECT_FALSE(reply.body.contains("{{")) << "a text without a translation";
}

// The page must work without any other server: no absolute or protocol-relative URLs, no link
// elements, no src attributes, and a policy that blocks every source by default.
TEST_F(RecorderHttpTest, pageLoadsNothingFromElsewhere) {
    Start();
    const Reply reply = Curl(QStringLiteral("/"));
    EXPECT_FALSE(reply.body.contains("{{"));
    for (const char* outside : {"http://", "https://", "//cdn", "<link", "src="}) {
        EXPECT_FALSE(reply.body.contains(outside)) << outside;
    }
    EXPECT_TRUE(reply.headers.contains("content-security-policy: default-src 'none'"));
}

// ---- Token ----

struct TokenCase {
    // Used by CaseName to name each instance.
    std::string name;
    // curl options, usually an Authorization field, sent with each of the four paths.
    QStringList arguments;
    // Status for the guarded paths; the test body adjusts it for "/nothing" and for "/".
    int status;
};

class RecorderTokenTest : public RecorderHttpTest,
                          public ::testing::WithParamInterface<TokenCase> {};

TEST_P(RecorderTokenTest, everyRequestNeedsTheBearerToken) {
    // The trailing newline is not part of the token: the "right" case, sent without it, gets 200.
    Start("s3cret-token\n");  // as a token file holds it
    FeedMeter();
    for (const QString& path : {QStringLiteral("/metrics"), QStringLiteral("/"),
                                QStringLiteral("/api/v1/status"), QStringLiteral("/nothing")}) {
        const Reply reply = Curl(path, GetParam().arguments);
        // With the right token an unknown path is a plain 404; for example the "right" case on
        // "/nothing" expects 404, not 200.
        int expected =
            GetParam().status == 200 && path == QLatin1String("/nothing") ? 404 : GetParam().status;
        // Without the token the page is the sign-in form, with nothing of the meter on it.
        const bool form = expected == 401 && path == QLatin1String("/");
        expected = form ? 200 : expected;
        EXPECT_EQ(reply.status, expected) << path.toStdString();
        if (form) {
            EXPECT_TRUE(reply.body.contains("name=\"token\"")) << reply.body.constData();
            EXPECT_FALSE(reply.body.contains("api/v1"));
        }
        if (expected == 401) {
            // Every refusal names the Bearer scheme and leaks no metric names in its body.
            EXPECT_TRUE(reply.headers.contains("www-authenticate: bearer"));
            EXPECT_FALSE(reply.body.contains("vovaze_"));
        }
    }
}

// The prefix, longer and last-character cases show the whole token is compared, not a part of it;
// the lower-case case shows the scheme name is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Token, RecorderTokenTest,
    ::testing::Values(
        TokenCase{"missing", {}, 401},
        TokenCase{"wrong", {"-H", "Authorization: Bearer s3cret-tokeX"}, 401},
        TokenCase{"prefixOfIt", {"-H", "Authorization: Bearer s3cret"}, 401},
        TokenCase{"longerThanIt", {"-H", "Authorization: Bearer s3cret-token2"}, 401},
        TokenCase{"otherScheme", {"-H", "Authorization: Basic czNjcmV0LXRva2Vu"}, 401},
        TokenCase{"emptyBearer", {"-H", "Authorization: Bearer "}, 401},
        TokenCase{"right", {"-H", "Authorization: Bearer s3cret-token"}, 200},
        TokenCase{"schemeInLowerCase", {"-H", "Authorization: bearer s3cret-token"}, 200}),
    CaseName{});

// The page's way in: the form, a wrong token, the session cookie and its flags, the API with
// the cookie and with the bearer header, the session's end after 12 hours and at /logout.
TEST_F(RecorderHttpTest, signInSetsASessionCookieThatOpensEveryPathUntilItEnds) {
    // The token is set without a newline here, so the form value must match it exactly.
    Start("s3cret-token");
    FeedMeter();
    QTemporaryDir jar;
    const QString cookies = jar.filePath(QStringLiteral("cookies"));
    // -b reads and -c writes the same file, so cookies set by one Curl call go out with the next.
    const QStringList withJar = {QStringLiteral("-b"), cookies, QStringLiteral("-c"), cookies};

    // A prefix of the token fails with 401.
    EXPECT_EQ(
        Curl(QStringLiteral("/login"), withJar + QStringList{"--data", "token=s3cret"}).status,
        401);
    // The address that failed waits a second before it may try again.
    EXPECT_EQ(Curl(QStringLiteral("/login"), withJar + QStringList{"--data", "token=s3cret-token"})
                  .status,
              429);
    // Without a session cookie the API still answers 401.
    EXPECT_EQ(Curl(QStringLiteral("/api/v1/status"), withJar).status, 401);
    // After one second on the service clock the address may try again.
    m_now += 1000;
    const Reply in = Curl(QStringLiteral("/login"),
                          withJar + QStringList{"--data-urlencode", "token=s3cret-token"});
    EXPECT_EQ(in.status, 303);
    EXPECT_TRUE(in.headers.contains("location: /")) << in.headers.constData();
    const qsizetype at = in.headers.indexOf("set-cookie: vovaze_session=");
    ASSERT_GE(at, 0) << in.headers.constData();
    // The whole Set-Cookie line, from its name up to its CRLF, already lower-cased.
    const QByteArray cookie = in.headers.mid(at, in.headers.indexOf("\r\n", at) - at);
    for (const char* flag : {"; httponly", "; samesite=strict", "; path=/"}) {
        EXPECT_TRUE(cookie.contains(flag)) << flag << " in " << cookie.constData();
    }
    // The token never comes back in the head of the answer, not even inside the cookie.
    EXPECT_FALSE(in.headers.contains("s3cret"));

    const Reply page = Curl(QStringLiteral("/"), withJar);
    EXPECT_TRUE(page.body.contains("api/v1/stream")) << "the page itself";
    EXPECT_EQ(Curl(QStringLiteral("/api/v1/status"), withJar).status, 200);
    // The bearer header still works for clients with no cookie.
    EXPECT_EQ(Curl(QStringLiteral("/metrics"), {"-H", "Authorization: Bearer s3cret-token"}).status,
              200);
    // One sign-in made one session; the failed and refused tries made none.
    EXPECT_EQ(m_service->Sessions().Sessions(), 1U);

    // Exactly kSessionMs after sign-in the session no longer opens anything.
    m_now += SignIn::kSessionMs;
    EXPECT_EQ(Curl(QStringLiteral("/api/v1/status"), withJar).status, 401);
    // Moving the clock back opens it again, so the 401 above did not discard the session; its end
    // is judged from the clock on each request.
    m_now -= SignIn::kSessionMs;
    EXPECT_EQ(Curl(QStringLiteral("/api/v1/status"), withJar).status, 200);
    // POST /logout redirects and ends the session at once, which the next 401 and the count of 0
    // show.
    EXPECT_EQ(Curl(QStringLiteral("/logout"), withJar + QStringList{"-X", "POST"}).status, 303);
    EXPECT_EQ(Curl(QStringLiteral("/api/v1/status"), withJar).status, 401);
    EXPECT_EQ(m_service->Sessions().Sessions(), 0U);
}

// ---- Connections ----

// Connections from one loopback address each (every 127.x.y.z is this machine).
std::vector<std::unique_ptr<QTcpSocket>> OpenFrom(const QString& from, int count, quint16 port) {
    // Binding before connecting makes the server see the given address as the peer; the
    // connections are started, not awaited.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(from)));
        socket->connectToHost(QHostAddress::LocalHost, port);
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

// Counts sockets back in the unconnected state, which includes any that never connected.
int Closed(const std::vector<std::unique_ptr<QTcpSocket>>& sockets) {
    int count = 0;
    for (const auto& socket : sockets) {
        count += socket->state() == QAbstractSocket::UnconnectedState ? 1 : 0;
    }
    return count;
}

TEST_F(RecorderHttpTest, eachAddressHoldsAQuarterOfThePlacesAndReadingsGoOn) {
    Start();
    FeedMeter();
    const quint16 port = m_service->Port();
    // One address asks for more than its 16: the rest are closed at once, unanswered.
    auto greedy = OpenFrom(QStringLiteral("127.0.0.2"), 30, port);
    EXPECT_TRUE(WaitUntil([&] {
        return m_service->Server().ConnectionCount() == 16 && Closed(greedy) == 14;
    })) << m_service->Server().ConnectionCount()
        << " held, " << Closed(greedy) << " closed";
    // Readings are still taken while one address holds its full share: 1 from FeedMeter plus 100
    // gives the 101 below.
    for (int i = 0; i < 100; ++i) {
        FeedReading();
    }
    const Reply other = Curl(QStringLiteral("/metrics"));
    EXPECT_EQ(other.status, 200);
    EXPECT_TRUE(other.body.contains("vovaze_samples_received_total 101\n"));

    // Three more addresses fill all 64 places; a fifth waits until places come free.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (const char* from : {"127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        for (auto& socket : OpenFrom(QString::fromLatin1(from), 16, port)) {
            held.push_back(std::move(socket));
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return m_service->Server().ConnectionCount() == 64; }))
        << m_service->Server().ConnectionCount();
    // Four addresses with 16 places each fill all 64, so this connection is neither answered nor
    // closed; it waits.
    auto late = OpenFrom(QStringLiteral("127.0.0.6"), 1, port);
    late.front()->write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    FeedReading();
    // The feed goes on while every place is taken: 101 plus 1.
    EXPECT_EQ(m_service->Store().Counters().samplesReceived, 102U);
    EXPECT_FALSE(WaitUntil([&] { return late.front()->bytesAvailable() > 0; }, 500));
    EXPECT_LE(m_service->Server().ConnectionCount(), 64);

    // Destroying the sockets closes them and frees places, so the waiting connection is served and
    // sees the latest count of 102.
    greedy.clear();
    held.clear();
    QByteArray answer;
    EXPECT_TRUE(WaitUntil([&] {
        answer += late.front()->readAll();
        return answer.contains("vovaze_samples_received_total 102\n");
    })) << answer.constData();
}

// A whole head must arrive within the head time of the connection, whether the client falls
// silent or keeps sending a head a byte at a time (which resets the library's own timeout); so
// must the sign-in form's small body after its head.
TEST_F(RecorderHttpTest, connectionsWithoutAWholeHeadInTimeAreClosed) {
    HttpServer::Limits limits;
    // Short enough that each case is closed within the default wait.
    limits.headMs = 300;
    Start("s3cret", {}, limits);
    struct Slow {
        const char* what;
        QByteArray start;
        bool dribbling;
    };
    // Each case writes a start that never completes: a head cut off in a header value, or a
    // sign-in head announcing 900 bytes of body after only "token=".
    const Slow cases[] = {
        {"silent", "GET /metrics HTTP/1.1\r\nX-Padding: ", false},
        {"dribbling head", "GET /metrics HTTP/1.1\r\nX-Padding: ", true},
        {"dribbling body",
         "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 900\r\n\r\ntoken=", true},
    };
    for (const Slow& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, m_service->Port());
        client.write(c.start);  // and never the end
        QTimer drip;
        // One byte every 50 ms, well inside the 300 ms head time, so only a deadline on the whole
        // head can close these connections.
        QObject::connect(&drip, &QTimer::timeout, &client, [&client] { client.write("a"); });
        if (c.dribbling) {
            drip.start(50);
        }
        EXPECT_TRUE(WaitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
        // Each case must be fully gone before the next starts, so each counts once in LateHeads.
        EXPECT_TRUE(WaitUntil([&] { return m_service->Server().ConnectionCount() == 0; }));
    }
    // All three cases, the silent one and both dribbling ones, hit the deadline.
    EXPECT_EQ(m_service->Server().LateHeads(), 3U);
}

// Seventy connections from one address that trickle a byte of a head every 300 ms: that address
// keeps at most its 16 places, each for the head time only, and scrapes from other addresses are
// all answered meanwhile, with a token set as without.
TEST_F(RecorderHttpTest, slowClientsOfOneAddressDoNotLockOthersOut) {
    HttpServer::Limits limits;
    // Long enough that held connections stay open during the scrapes, short enough that all of
    // them end within the test.
    limits.headMs = 1500;
    Start("s3cret", {}, limits);
    FeedMeter();
    auto slow = OpenFrom(QStringLiteral("127.0.0.2"), 70, m_service->Port());
    for (auto& socket : slow) {
        socket->write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ");
    }
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (auto& socket : slow) {
            if (socket->state() == QAbstractSocket::ConnectedState) {
                socket->write("a");
            }
        }
    });
    drip.start(300);
    // At least 70 minus the 16 places this address may hold are closed at once.
    ASSERT_TRUE(WaitUntil([&] { return Closed(slow) >= 54; })) << Closed(slow) << " closed";
    int answered = 0;
    for (int i = 0; i < 6; ++i) {
        const QString from = QStringLiteral("127.0.0.%1").arg(3 + i % 2);
        const Reply reply = Curl(QStringLiteral("/metrics"),
                                 {QStringLiteral("--interface"), from, QStringLiteral("-H"),
                                  QStringLiteral("Authorization: Bearer s3cret")});
        answered += reply.status == 200 ? 1 : 0;
    }
    EXPECT_EQ(answered, 6);
    // The slow address's 16 places and one more; other addresses do not add up while their scrapes
    // are done.
    EXPECT_LE(m_service->Server().ConnectionCount(), 16 + 1);
    EXPECT_TRUE(WaitUntil([&] { return Closed(slow) == 70; })) << Closed(slow) << " closed";
    // Every held slow connection ends at its head deadline, not when it stops sending, since bytes
    // keep coming.
    EXPECT_GE(m_service->Server().LateHeads(), 16U);
}

TEST_F(RecorderHttpTest, keptAliveConnectionAnswersPipelinedRequestsInOrder) {
    Start();
    FeedMeter();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_service->Port());
    ASSERT_TRUE(client.waitForConnected(kPatienceMs));
    // Three requests in one write, so the server reads them from one buffer and must answer them
    // one after another.
    client.write(
        "GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
        "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
        "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray seen;
    EXPECT_TRUE(WaitUntil([&] {
        seen += client.readAll();
        // The metrics answer comes last, so its text means all three have arrived.
        return seen.contains("vovaze_recording_bytes_total");
    })) << seen.constData();
    const qsizetype status = seen.indexOf("\"port\"");
    const qsizetype missing = seen.indexOf("HTTP/1.1 404");
    const qsizetype metrics = seen.indexOf("vovaze_meter_up 1");
    // status > 0 because the status answer's head comes before its body; the 404 between them
    // shows that a failed request does not end the others.
    EXPECT_TRUE(status > 0 && status < missing && missing < metrics) << seen.constData();
    // A 404 does not close a kept-alive connection.
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
}

TEST_F(RecorderHttpTest, clientThatAsksWithoutReadingWaitsInsteadOfFillingMemory) {
    Start();
    FeedMeter();
    // 7200 readings at 500 ms fill the hour that each request below asks for.
    for (int i = 0; i < 7200; ++i) {
        FeedReading();
    }
    QByteArray requests;
    constexpr int kRequests = 40;  // each answered with an hour of readings, over a mebibyte
    for (int i = 0; i < kRequests; ++i) {
        requests += "GET /api/v1/readings?seconds=3600 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }
    QTcpSocket client;
    // Qt stops reading from the kernel once one byte is buffered, so the kernel's buffers fill and
    // the server can no longer send.
    client.setReadBufferSize(1);
    client.connectToHost(QHostAddress::LocalHost, m_service->Port());
    ASSERT_TRUE(client.waitForConnected(kPatienceMs));
    client.write(requests);
    ASSERT_TRUE(WaitUntil([&] { return m_service->Server().AnsweredRequests() >= 2; }));
    for (int i = 0; i < 50; ++i) {
        // Gives the server's writes time to run while the client reads nothing.
        QCoreApplication::processEvents();
        // At most the mebibyte and the answer that passed it.
        EXPECT_LT(m_service->Server().QueuedBytes(), 3 * 1024 * 1024);
    }
    // Not all answers were built ahead, so the server stopped taking requests while answers waited
    // unsent.
    EXPECT_LT(m_service->Server().AnsweredRequests(), static_cast<std::uint64_t>(kRequests));

    // 0 removes the limit, so the client now reads everything.
    client.setReadBufferSize(0);
    int answers = 0;
    QByteArray seen;
    EXPECT_TRUE(WaitUntil([&] {
        seen += client.readAll();
        qsizetype at = 0;
        while ((at = seen.indexOf("HTTP/1.1 200 OK")) >= 0) {
            ++answers;
            // 15 is the length of "HTTP/1.1 200 OK"; removing through each match counts each
            // answer once.
            seen.remove(0, at + 15);
        }
        return answers == kRequests;
    })) << answers
        << " answers";
}

// Sixty clients pipeline requests for an hour of readings and never read. Each connection is
// answered one request at a time and a piece at a time, so what waits in memory stays within a
// piece per client, and every reading fed meanwhile is taken.
TEST_F(RecorderHttpTest, sixtyClientsThatNeverReadHoldLittleMemoryAndTheFeedGoesOn) {
    Start();
    FeedMeter();
    for (int i = 0; i < 7200; ++i) {
        FeedReading();
    }
    QByteArray requests;
    for (int i = 0; i < 40; ++i) {
        requests += "GET /api/v1/readings?seconds=3600 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Four addresses with 15 each give 60 connections, within 16 per address and 64 in all.
    for (int address = 2; address < 6; ++address) {
        for (auto& socket :
             OpenFrom(QStringLiteral("127.0.0.%1").arg(address), 15, m_service->Port())) {
            // Same one-byte read buffer as above: these clients never take more.
            socket->setReadBufferSize(1);
            socket->write(requests);
            clients.push_back(std::move(socket));
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return m_service->Server().ConnectionCount() == 60; }));
    qint64 mostQueued = 0;
    for (int i = 0; i < 400; ++i) {
        FeedReading();
        // Lets the server write between readings, so its queues grow as far as they can.
        QCoreApplication::processEvents();
        mostQueued = std::max(mostQueued, m_service->Server().QueuedBytes());
    }
    // 1 from FeedMeter, 7200 above and 400 here: none was lost while sixty clients held answers.
    EXPECT_EQ(m_service->Store().Counters().samplesReceived, 7601U);
    // A piece is 64 readings of about 250 bytes.
    EXPECT_LT(mostQueued, 60 * 64 * 1024) << mostQueued;
    // Fewer than all 2400 requests were answered, since the clients never read.
    EXPECT_LT(m_service->Server().AnsweredRequests(), 60U * 40U);
}

// ---- Stream ----

class StreamReader {
public:
    // -N turns off curl's output buffering, so each event arrives as the server sends it.
    explicit StreamReader(const QString& url) {
        m_curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-N"), url});
        EXPECT_TRUE(m_curl.waitForStarted(kPatienceMs));
    }
    // Stops curl so it does not outlive the test.
    ~StreamReader() { StopProcess(m_curl); }

    // Output builds up in m_seen across calls, so text seen by an earlier wait stays found.
    bool WaitFor(const QByteArray& text) {
        return WaitUntil([&] {
            m_seen += m_curl.readAllStandardOutput();
            return m_seen.contains(text);
        });
    }
    const QByteArray& Seen() const { return m_seen; }

private:
    QProcess m_curl;
    QByteArray m_seen;
};

TEST_F(RecorderHttpTest, streamSendsStatusThenEveryReadingConfigurationAndAlarm) {
    Start();
    StreamReader stream(m_base + QStringLiteral("/api/v1/stream"));
    // The status event comes first, as soon as the stream opens.
    ASSERT_TRUE(stream.WaitFor("event: status\ndata: {")) << stream.Seen().constData();
    // Waits until the server counts the stream, so none of the events below are sent before it is
    // registered.
    ASSERT_TRUE(WaitUntil([&] { return m_service->Server().StreamCount() == 1; }));

    m_service->OnConfiguration(Configuration());
    FeedReading(12.5F);
    FeedReading(13.25F);
    m_service->OnAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                             AlarmState::ActiveUnacknowledged, 2.31, 2.0, m_now));
    m_service->OnMeterStatus(MeterStatus::Lost);
    // The meter-status event comes last, so once it arrives every event before it has too.
    ASSERT_TRUE(stream.WaitFor("\"state\":\"lost\"")) << stream.Seen().constData();

    const QByteArray& seen = stream.Seen();
    const qsizetype config = seen.indexOf("event: configuration\ndata: {");
    const qsizetype first = seen.indexOf("event: reading\ndata: {");
    const qsizetype second = seen.indexOf("\"cfwdW\":13.25");
    const qsizetype alarm = seen.indexOf("event: alarm\ndata: {");
    // config > 0 holds because the status event comes before it; the rest checks that events keep
    // the order in which they were fed.
    EXPECT_TRUE(config > 0 && config < first && first < second && second < alarm)
        << seen.constData();
    EXPECT_TRUE(seen.contains("\"vswr\":1.5"));
    EXPECT_TRUE(seen.contains("\"quantity\":\"vswr_high\""));
}

TEST_F(RecorderHttpTest, quietStreamGetsCommentsSoProxiesKeepItOpen) {
    HttpServer::Limits limits;
    // The stream is quiet from the start, so a comment must be sent within a short time.
    limits.keepAliveMs = 200;
    Start({}, {}, limits);
    StreamReader stream(m_base + QStringLiteral("/api/v1/stream"));
    // A comment line after the blank line that ends the status event; a comment carries no event,
    // so clients ignore it.
    EXPECT_TRUE(stream.WaitFor("\n\n: keep-alive\n\n")) << stream.Seen().constData();
    // The comment kept the stream open; it was not closed as idle.
    EXPECT_EQ(m_service->Server().StreamCount(), 1);
}

TEST_F(RecorderHttpTest, streamClientThatStopsReadingIsDroppedAndOthersKeepUp) {
    Start();
    FeedMeter();
    StreamReader reader(m_base + QStringLiteral("/api/v1/stream"));
    ASSERT_TRUE(reader.WaitFor("event: status"));
    QTcpSocket stalled;
    // The existing comment holds: after that one byte the socket's data stays in the kernel, so
    // the server's writes to this stream fill up.
    stalled.setReadBufferSize(1);  // takes one byte, then leaves the rest to the kernel
    stalled.connectToHost(QHostAddress::LocalHost, m_service->Port());
    ASSERT_TRUE(stalled.waitForConnected(kPatienceMs));
    stalled.write("GET /api/v1/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return m_service->Server().StreamCount() == 2; }));

    // Enough readings to fill the kernel's buffers on both sides and then a mebibyte.
    std::uint64_t fed = m_service->Store().Counters().samplesReceived;
    // Stops as soon as a stream is dropped; 200,000 readings is only a bound.
    for (int i = 0; i < 200'000 && m_service->Server().DroppedStreams() == 0; ++i) {
        FeedReading();
        ++fed;
        // Every 200 readings the loop lets the server write and notice the full stream.
        if (i % 200 == 0) {
            QCoreApplication::processEvents();
        }
    }
    // Only the stalled stream is dropped; the reader that keeps up stays.
    EXPECT_EQ(m_service->Server().DroppedStreams(), 1U);
    // Every reading fed while a stream lagged was still taken into the store.
    EXPECT_EQ(m_service->Store().Counters().samplesReceived, fed);
    EXPECT_TRUE(WaitUntil([&] { return m_service->Server().StreamCount() == 1; }));

    FeedReading(77.25F);
    // The remaining reader still gets new readings after the drop.
    EXPECT_TRUE(reader.WaitFor("\"cfwdW\":77.25"));
}

// ---- Prometheus' own checker ----

TEST_F(RecorderHttpTest, promtoolAcceptsTheMetrics) {
    // Runs only where both programs are found.
    VOVAZE_REQUIRE_PROGRAMS("prometheus", "promtool");
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    Start();
    // Fetches /metrics and pipes its body to "promtool check metrics" on standard input; closing
    // the write channel gives promtool its end of input, and an exit code of 0 means the text was
    // accepted.
    const auto check = [&](const char* state) {
        const Reply reply = Curl(QStringLiteral("/metrics"));
        ASSERT_EQ(reply.status, 200);
        QProcess tool;
        tool.start(promtool, {QStringLiteral("check"), QStringLiteral("metrics")});
        ASSERT_TRUE(tool.waitForStarted(kPatienceMs));
        tool.write(reply.body);
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << state << ": " << tool.readAllStandardOutput().constData()
                                      << tool.readAllStandardError().constData();
    };
    check("no meter");
    m_service->SetAlarmSettings(AlarmSettings());
    // A name with a quote and a backslash must reach the metrics escaped, as the Prometheus text
    // format requires for label values.
    m_service->SetIdentity(
        {QStringLiteral("1.4.0"), QStringLiteral("1a2b3c4"), QStringLiteral("roof \"B\"\\north")});
    check("alarms and identity");
    // Set before the meter is fed, so readings at the antenna are in the next scrape along with
    // those at the meter.
    m_service->SetFeederLoss(1.5);
    FeedMeter();
    m_service->OnAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                             AlarmState::ActiveUnacknowledged, 2.31, 2.0, m_now));
    m_service->OnRecorded(1, 120);
    check("readings at the meter and the antenna, and an alarm");
    // A configuration for the 7311 sensor, followed by one reading for it.
    m_service->OnConfiguration(Configuration(meter::kSensor7311));
    FeedReading();
    check("a sensor without reflected channel");
}

}  // namespace
