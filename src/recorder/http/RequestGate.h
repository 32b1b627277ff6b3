#pragma once

#include "recorder/http/HttpRequest.h"
#include "recorder/http/HttpResponse.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>

#include <optional>

// What every request must pass before it is routed: a target that means one thing, the Host
// naming this server, no body, the token when one is set, and GET or HEAD. Stateless, so the
// server's threads share one.
class RequestGate {
public:
    struct Settings {
        QByteArray token;            // empty: none needed; blanks and line ends around it are cut
        QHostAddress listenAddress;  // a wildcard: any address literal names this server
        QStringList allowedHosts;    // further names, as --allow-host gives them
    };

    RequestGate() = default;
    explicit RequestGate(Settings settings);

    // The answer that refuses the request, or nothing when it may be routed.
    std::optional<HttpResponse> Refusal(const HttpRequest& request) const;

    // A Host value ("name", "name:port", "[v6]:port") names this server.
    bool HostAllowed(const QByteArray& host) const;

private:
    bool Authorized(const HttpRequest& request) const;

    QByteArray m_tokenDigest;  // SHA-256 of the token; empty: no token
    QHostAddress m_listen;
    QStringList m_allowed;  // lower case, without a final dot
};
