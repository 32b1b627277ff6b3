// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/http/SignIn.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>
#include <array>

namespace {
// Returns the raw 32-byte SHA-256 of the text. Both the configured token and every session id pass
// through here, so m_sessions is keyed by digests and never holds a session id itself.
QByteArray Digest(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// Compares digests of equal length without stopping at the first difference, so the time taken
// tells nothing of how much of a guessed token was right.
bool SameDigest(const QByteArray& a, const QByteArray& b) {
    // Against an empty m_tokenDigest (no token configured) the sizes differ, so nothing can match.
    if (a.size() != b.size()) {
        return false;
    }
    // Each byte pair's XOR is OR-ed in, so the loop always visits every byte, and the result stays
    // zero only when all bytes are equal.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// For example, CookieHeader("ab", 43200) gives "vovaze_session=ab; HttpOnly; SameSite=Strict;
// Path=/; Max-Age=43200". Logout passes an empty value and 0, so the browser drops the cookie at
// once.
QByteArray CookieHeader(const QByteArray& value, qint64 maxAgeSeconds) {
    return QByteArray(SignIn::kCookie) + '=' + value +
           "; HttpOnly; SameSite=Strict; Path=/; Max-Age=" + QByteArray::number(maxAgeSeconds);
}

// A 303 makes the browser follow with a GET of "/", so reloading after signing in does not post
// the form again.
HttpResponse SeeThePage() {
    HttpResponse response = HttpResponse::Text(303, "See Other");
    response.AddHeader("Location", "/");
    return response;
}
}  // namespace

SignIn::SignIn(const QByteArray& token, QByteArray page, QByteArray failedPage)
    : m_page(std::move(page)), m_failedPage(std::move(failedPage)) {
    // The token is trimmed here and in RightToken, so a token read with a trailing newline still
    // matches the same text typed into the form. An empty result leaves m_tokenDigest empty, which
    // Needed reads as no sign-in.
    const QByteArray trimmed = token.trimmed();
    m_tokenDigest = trimmed.isEmpty() ? QByteArray() : Digest(trimmed);
}

// Hashing the guess first hands SameDigest two 32-byte inputs, whatever length the guess has.
bool SignIn::RightToken(const QByteArray& token) const {
    return SameDigest(Digest(token.trimmed()), m_tokenDigest);
}

// Looks through every header named "cookie" and each ';'-separated pair in it, returning the value
// of the first pair whose name is exactly kCookie. For example, "a=1; vovaze_session=ff00" gives
// "ff00". A pair with no '=', or one that starts with '=', is skipped. The result is empty when no
// pair matches.
QByteArray SignIn::SessionOf(const HttpRequest& request) {
    for (const auto& [name, value] : request.AllHeaders()) {
        if (name != "cookie") {
            continue;
        }
        for (const QByteArray& pair : value.split(';')) {
            const QByteArray trimmed = pair.trimmed();
            const qsizetype equals = trimmed.indexOf('=');
            if (equals > 0 && trimmed.left(equals) == kCookie) {
                return trimmed.mid(equals + 1);
            }
        }
    }
    return {};
}

// A correct bearer token is enough on its own. Otherwise the session cookie must name a session
// that is still live.
bool SignIn::Authorized(const HttpRequest& request, qint64 nowMs) const {
    if (!Needed()) {
        return true;
    }
    const QByteArray authorization = request.Header("Authorization");
    // The scheme is compared after lowering only the first seven bytes, so "Bearer abc" passes
    // "abc" on. The size must be strictly greater, so a bare scheme with no token never reaches
    // RightToken.
    static const QByteArray kScheme = "bearer ";
    if (authorization.size() > kScheme.size() &&
        authorization.left(kScheme.size()).toLower() == kScheme &&
        RightToken(authorization.mid(kScheme.size()))) {
        return true;
    }
    const QByteArray session = SessionOf(request);
    if (session.isEmpty()) {
        return false;
    }
    // The mutex is mutable so this const check can lock it, because other threads add and remove
    // sessions.
    const std::lock_guard lock(m_mutex);
    const auto found = m_sessions.find(Digest(session));
    // A session holds while nowMs is below its end. Expired entries stay in the map until the next
    // successful Login sweeps them out.
    return found != m_sessions.end() && nowMs < found->second;
}

// The policy lets the page load nothing except inline styles, and lets the form post only to this
// server.
HttpResponse SignIn::Form(int status, const QByteArray& page) const {
    HttpResponse response = HttpResponse::Whole(status, "text/html; charset=utf-8", page);
    response.AddHeader("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    return response;
}

HttpResponse SignIn::Page() const {
    return Form(200, m_page);
}

HttpResponse SignIn::Login(const HttpRequest& request, qint64 nowMs) {
    if (!Needed()) {
        return SeeThePage();
    }
    // Failures are counted per peer address, so one address that keeps guessing does not make
    // other addresses wait.
    const QByteArray address = request.Peer().toString().toLatin1();
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_failures.find(address);
        if (found != m_failures.end() && nowMs < found->second.untilMs) {
            HttpResponse response = HttpResponse::Text(429, "Too Many Requests");
            // Rounds up to whole seconds: 1500 ms left gives (1500 + 999) / 1000 = 2.
            response.AddHeader("Retry-After",
                               QByteArray::number((found->second.untilMs - nowMs + 999) / 1000));
            return response;
        }
    }
    QByteArray form = request.Body();
    // In a form body '+' stands for a space. It is replaced before decoding, so a real plus sent
    // as %2B still decodes to '+'.
    form.replace('+', ' ');
    const QUrlQuery fields(QString::fromLatin1(form));
    const QByteArray token =
        fields.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
    if (token.isEmpty() || !RightToken(token)) {
        const std::lock_guard lock(m_mutex);
        // The map is capped at kMaxAddresses. Only a new address evicts an entry; an address
        // already in the map just has its own entry updated.
        if (m_failures.size() >= kMaxAddresses && m_failures.count(address) == 0) {
            // The address that may try again soonest makes room.
            m_failures.erase(std::min_element(
                m_failures.begin(), m_failures.end(),
                [](const auto& a, const auto& b) { return a.second.untilMs < b.second.untilMs; }));
        }
        Failures& failures = m_failures[address];
        // The wait doubles with each failure: 1000, 2000, 4000 ms and so on. The seventh failure
        // would give 64000 ms, which is cut to kMaxWaitMs (60000). Capping the count at 16 keeps
        // the shift at most 15.
        failures.count = std::min(failures.count + 1, 16);
        failures.untilMs = nowMs + std::min<qint64>(kMaxWaitMs, 1000LL << (failures.count - 1));
        return Form(401, m_failedPage);
    }
    // Eight 32-bit words from the system generator make 32 bytes, and toHex turns them into a
    // 64-character id. Only its digest is stored.
    std::array<quint32, 8> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray session = QByteArray(reinterpret_cast<const char*>(random.data()),
                                          static_cast<qsizetype>(random.size() * sizeof(quint32)))
                                   .toHex();
    {
        const std::lock_guard lock(m_mutex);
        m_failures.erase(address);
        // Expired sessions are swept before the cap is checked, so a live session is evicted only
        // when kMaxSessions live ones already exist.
        std::erase_if(m_sessions, [nowMs](const auto& entry) { return entry.second <= nowMs; });
        if (m_sessions.size() >= kMaxSessions) {
            // The session that would end first makes room.
            m_sessions.erase(
                std::min_element(m_sessions.begin(), m_sessions.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; }));
        }
        m_sessions[Digest(session)] = nowMs + kSessionMs;
    }
    HttpResponse response = SeeThePage();
    response.AddHeader("Set-Cookie", CookieHeader(session, kSessionMs / 1000));
    return response;
}

HttpResponse SignIn::Logout(const HttpRequest& request) {
    // Without a cookie nothing is erased, but the response still clears the cookie and redirects.
    const QByteArray session = SessionOf(request);
    if (!session.isEmpty()) {
        const std::lock_guard lock(m_mutex);
        m_sessions.erase(Digest(session));
    }
    HttpResponse response = SeeThePage();
    response.AddHeader("Set-Cookie", CookieHeader({}, 0));
    return response;
}

// The count can include sessions that have expired but have not been swept yet.
std::size_t SignIn::Sessions() const {
    const std::lock_guard lock(m_mutex);
    return m_sessions.size();
}
