// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "recorder/http/HttpRequest.h"
#include "recorder/http/HttpResponse.h"

#include <QHostAddress>
#include <QStringList>

#include <optional>

// What every request must pass before it is routed: a target that means one thing, the Host
// naming this server, no body but the sign-in form's, and GET or HEAD (POST for signing in and
// out). Stateless, so the server's threads share one.
class RequestGate {
public:
    struct Settings {
        QHostAddress listenAddress;  // a wildcard: any address literal names this server
        QStringList allowedHosts;    // further names, as --allow-host gives them
    };

    RequestGate() = default;
    explicit RequestGate(Settings settings);

    // The answer that refuses the request, or nothing when it may be routed.
    std::optional<HttpResponse> Refusal(const HttpRequest& request) const;

    // The sign-in form: POST /login, whose body the server reads.
    static bool TakesBody(const HttpRequest& request);

    // A Host value ("name", "name:port", "[v6]:port") names this server.
    bool HostAllowed(const QByteArray& host) const;

private:
    QHostAddress m_listen;
    QStringList m_allowed;  // lower case, without a final dot
};
