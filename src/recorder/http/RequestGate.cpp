// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/http/RequestGate.h"

namespace {
// Lowercases the name and drops one trailing dot, e.g. "Example.COM." gives "example.com"; a
// second dot would remain.
QString HostName(const QString& name) {
    QString lower = name.toLower();
    if (lower.endsWith(QLatin1Char('.'))) {
        lower.chop(1);
    }
    return lower;
}

// True only for one to five ASCII digits, so an empty port after a colon fails.
bool Digits(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 5) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// `close` asks for the connection to end after this answer.
HttpResponse Refuse(int status, const QByteArray& text, bool close) {
    HttpResponse response = HttpResponse::Text(status, text);
    response.close = close;
    return response;
}
}  // namespace

// Allowed names are normalized once here, the same way as the Host value, so a plain equality test
// matches them.
RequestGate::RequestGate(Settings settings) : m_listen(settings.listenAddress) {
    for (const QString& name : settings.allowedHosts) {
        m_allowed << HostName(name);
    }
}

bool RequestGate::HostAllowed(const QByteArray& host) const {
    QByteArray name = host;
    QByteArray port;
    // A bracketed form like "[::1]:8080" splits into name "::1" and port ":8080"; the name must
    // parse as IPv6.
    if (name.startsWith('[')) {
        const qsizetype close = name.indexOf(']');
        if (close < 0) {
            return false;
        }
        port = name.mid(close + 1);
        name = name.mid(1, close - 1);
        if (!port.isEmpty() && (!port.startsWith(':') || !Digits(port.mid(1)))) {
            return false;
        }
        const QHostAddress literal(QString::fromLatin1(name));
        if (literal.protocol() != QAbstractSocket::IPv6Protocol) {
            return false;
        }
    } else if (const qsizetype colon = name.indexOf(':'); colon >= 0) {
        if (!Digits(name.mid(colon + 1))) {
            return false;
        }
        name = name.left(colon);
    }
    // Empty names, as from ":80" or "[]", are refused.
    if (name.isEmpty()) {
        return false;
    }
    const QString text = HostName(QString::fromLatin1(name));
    // "localhost" is always accepted, along with the configured names.
    if (text == QLatin1String("localhost") || m_allowed.contains(text)) {
        return true;
    }
    // An address literal cannot be rebound to another server by a name's owner, so with a
    // wildcard listen address any of them may name this server.
    const QHostAddress literal(text);
    // A name that is neither configured nor an address literal is refused.
    if (literal.isNull()) {
        return false;
    }
    if (m_listen == QHostAddress::Any || m_listen == QHostAddress::AnyIPv4 ||
        m_listen == QHostAddress::AnyIPv6) {
        return true;
    }
    return literal.isEqual(m_listen, QHostAddress::TolerantConversion);
}

bool RequestGate::TakesBody(const HttpRequest& request) {
    return request.Method() == "POST" && request.Path() == QLatin1String("/login");
}

// The checks run in order; nullopt lets the request through to the service.
std::optional<HttpResponse> RequestGate::Refusal(const HttpRequest& request) const {
    if (!request.TargetValid()) {
        return Refuse(400, "Bad Request: the path is not a path with whole escapes", true);
    }
    // Both a missing Host field and a repeated one give 400.
    if (request.HeaderCount("Host") != 1) {
        return Refuse(400, "Bad Request: one Host field is needed", true);
    }
    if (!HostAllowed(request.Header("Host"))) {
        return Refuse(421, "Misdirected Request: this server does not answer to that Host", true);
    }
    // A second length or a chunked body could be read as another request by one side and not
    // by the other; no body is ever read here, so the connection ends after the answer.
    const int lengths = request.HeaderCount("Content-Length");
    if (lengths > 1 || request.HeaderCount("Transfer-Encoding") > 0) {
        return Refuse(400, "Bad Request: no body is taken", true);
    }
    // A text comparison, so "Content-Length: 00" counts as a body.
    const bool body = lengths == 1 && request.Header("Content-Length") != "0";
    // POST /login passes whatever its length, since its body is read; POST /logout passes only
    // without a body.
    if (TakesBody(request) ||
        (request.Method() == "POST" && !body && request.Path() == QLatin1String("/logout"))) {
        return std::nullopt;
    }
    if (request.Method() != "GET" && request.Method() != "HEAD") {
        // The connection is kept only when no body was announced, because the unread body bytes
        // would follow on it.
        HttpResponse response = Refuse(405, "Method Not Allowed", body);
        response.AddHeader("Allow", "GET, HEAD");
        return response;
    }
    if (body) {
        return Refuse(400, "Bad Request: no body is taken", true);
    }
    return std::nullopt;
}
