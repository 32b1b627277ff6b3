// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "recorder/http/HttpRequest.h"
#include "recorder/http/HttpResponse.h"

#include <QByteArray>

#include <cstddef>
#include <map>
#include <mutex>

// Who may read a recorder with a token: a request with "Authorization: Bearer <token>" (scripts,
// Prometheus) or with the cookie of a session signed in at POST /login (the page, whose own
// requests cannot carry a header). Sessions are random, kept in memory only, bounded in number
// and end after 12 hours or at /logout. Failed sign-ins make their address wait, longer each
// time. Thread-safe: the server's threads share one.
class SignIn {
public:
    static constexpr qint64 kSessionMs = 12LL * 3600 * 1000;
    static constexpr std::size_t kMaxSessions = 64;
    static constexpr std::size_t kMaxAddresses = 1024;
    static constexpr qint64 kMaxWaitMs = 60 * 1000;
    static constexpr qsizetype kMaxFormBytes = 1024;
    static constexpr const char* kCookie = "vovaze_session";

    // An empty token (blanks and line ends around it are cut) lets everyone in.
    SignIn(const QByteArray& token, QByteArray page, QByteArray failedPage);

    bool Needed() const { return !m_tokenDigest.isEmpty(); }
    bool Authorized(const HttpRequest& request, qint64 nowMs) const;
    // POST /login with the form field "token": to the page with a session cookie, or the form
    // again (401), or 429 while the address must wait.
    HttpResponse Login(const HttpRequest& request, qint64 nowMs);
    // Ends the request's session and clears its cookie.
    HttpResponse Logout(const HttpRequest& request);
    // The sign-in form (200), for "/" without credentials.
    HttpResponse Page() const;

    std::size_t Sessions() const;

private:
    struct Failures {
        int count = 0;
        qint64 untilMs = 0;
    };

    bool RightToken(const QByteArray& token) const;
    static QByteArray SessionOf(const HttpRequest& request);
    HttpResponse Form(int status, const QByteArray& page) const;

    QByteArray m_tokenDigest;  // SHA-256 of the token; empty: no token
    QByteArray m_page;
    QByteArray m_failedPage;
    mutable std::mutex m_mutex;
    std::map<QByteArray, qint64> m_sessions;    // SHA-256 of a session id, its end
    std::map<QByteArray, Failures> m_failures;  // by address
};
