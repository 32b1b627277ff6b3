// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

// The head of one request as the HTTP library read it: method, target as sent, version and the
// header fields in order (names lower-cased, duplicates kept). The target is decoded here,
// strictly: an escape that is not '%' and two hex digits leaves the target invalid.
class HttpRequest {
public:
    using Fields = QList<QPair<QByteArray, QByteArray>>;

    HttpRequest() = default;
    HttpRequest(QByteArray method, QByteArray target, QByteArray version, Fields fields);

    const QByteArray& Method() const { return m_method; }
    const QByteArray& Target() const { return m_target; }
    const QByteArray& Version() const { return m_version; }
    // The target is a path starting with '/' whose escapes are all whole.
    bool TargetValid() const { return m_targetValid; }
    const QString& Path() const { return m_path; }    // decoded, without the query
    const QString& Query() const { return m_query; }  // as sent, without '?'
    // The first value of a field, by case-insensitive name; empty when absent.
    QByteArray Header(const QByteArray& name) const;
    // How often a field was sent.
    int HeaderCount(const QByteArray& name) const;
    const Fields& AllHeaders() const { return m_fields; }
    // The size of the head as sent, with its line ends.
    qsizetype HeadBytes() const;

    // Where the request came from, and the body of a request the server took one for.
    const QHostAddress& Peer() const { return m_peer; }
    void SetPeer(const QHostAddress& peer) { m_peer = peer; }
    const QByteArray& Body() const { return m_body; }
    void SetBody(const QByteArray& body) { m_body = body; }

private:
    QByteArray m_method;
    QByteArray m_target;
    QByteArray m_version;
    Fields m_fields;
    bool m_targetValid = false;
    QString m_path;
    QString m_query;
    QHostAddress m_peer;
    QByteArray m_body;
};
