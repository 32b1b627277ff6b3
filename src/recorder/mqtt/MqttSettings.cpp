// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/mqtt/MqttSettings.h"

#include <QUrl>

// Turns command-line text into broker and topic settings. ParseUrl accepts only a bare mqtt or
// mqtts URL and writes host, port and tls only once every check has passed, so a refused text
// leaves the settings as they were. ValidTopicPrefix judges a prefix level by level.
// DefaultTopicPrefix builds one from the site and port whose levels are never empty and hold no
// slash, wildcard or NUL.
bool MqttSettings::ParseUrl(const QString& text, MqttSettings* settings) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/"))) {
        return false;
    }
    bool tls = false;
    if (url.scheme() == QLatin1String("mqtts")) {
        tls = true;
    } else if (url.scheme() != QLatin1String("mqtt")) {
        return false;
    }
    const int port = url.port(tls ? kTlsPort : kPlainPort);
    if (port <= 0 || port > 65535) {
        return false;
    }
    settings->host = url.host();
    settings->port = static_cast<quint16>(port);
    settings->tls = tls;
    return true;
}

bool MqttSettings::ValidTopicPrefix(const QString& prefix) {
    // The bound counts UTF-8 bytes, not characters. Splitting on '/' yields an empty level for a
    // leading, trailing or doubled slash, so "a//b" and "a/" are refused.
    if (prefix.isEmpty() || prefix.toUtf8().size() > 1024) {
        return false;
    }
    for (const QString& level : prefix.split(QLatin1Char('/'))) {
        if (level.isEmpty() || level.contains(QLatin1Char('+')) ||
            level.contains(QLatin1Char('#')) || level.contains(QChar(0))) {
            return false;
        }
    }
    return true;
}

QString MqttSettings::DefaultTopicPrefix(const QString& site, const QString& port) {
    // Example: site "Main hall" and port "/dev/ttyUSB0" give "vovaze/Main_hall/_dev_ttyUSB0"; an
    // empty site gives "unknown" as its level.
    const auto level = [](QString text) {
        for (QChar& c : text) {
            if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
                c.isSpace() || c.isNull()) {
                c = QLatin1Char('_');
            }
        }
        return text.isEmpty() ? QStringLiteral("unknown") : text;
    };
    return QStringLiteral("vovaze/%1/%2").arg(level(site), level(port));
}
