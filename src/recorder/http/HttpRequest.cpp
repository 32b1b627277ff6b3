// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/http/HttpRequest.h"

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// False on a '%' not followed by two hex digits. QUrl would keep such a '%' or guess a byte;
// a request that does not mean one thing is refused instead.
bool Unescape(const QByteArray& text, QByteArray* out) {
    // The output is cleared first, so a false return leaves only a partial decode in it.
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->append(text[i]);
            continue;
        }
        // There must be two characters after the '%'. For example, "%4" at the end of the text
        // fails here.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        // For example, "%41" gives high 4 and low 1, the byte 65. The i += 2 then skips both hex
        // digits.
        out->append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}
}  // namespace

HttpRequest::HttpRequest(QByteArray method, QByteArray target, QByteArray version, Fields fields)
    : m_method(std::move(method)),
      m_target(std::move(target)),
      m_version(std::move(version)),
      m_fields(std::move(fields)) {
    // Names are lower-cased once here, so Header and HeaderCount only have to lower-case the name
    // they are given.
    for (auto& field : m_fields) {
        field.first = field.first.toLower();
    }
    // The split is at the first '?'. Any later '?' stays in the query.
    const qsizetype question = m_target.indexOf('?');
    const QByteArray rawPath = question < 0 ? m_target : m_target.left(question);
    const QByteArray rawQuery = question < 0 ? QByteArray() : m_target.mid(question + 1);
    QByteArray path;
    QByteArray query;
    // The path and the query must both decode, even though only the decoded path is kept.
    m_targetValid =
        rawPath.startsWith('/') && Unescape(rawPath, &path) && Unescape(rawQuery, &query);
    if (m_targetValid) {
        m_path = QString::fromUtf8(path);
        // The query stays undecoded, because QUrlQuery in Route splits it on '&' and '=' before it
        // decodes the items.
        m_query = QString::fromLatin1(rawQuery);
    }
}

QByteArray HttpRequest::Header(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    for (const auto& [key, value] : m_fields) {
        if (key == lower) {
            return value;
        }
    }
    // A field that is absent and a field sent with an empty value give the same result.
    return {};
}

int HttpRequest::HeaderCount(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    int count = 0;
    for (const auto& field : m_fields) {
        count += field.first == lower ? 1 : 0;
    }
    return count;
}

qsizetype HttpRequest::HeadBytes() const {
    // The request line is method, space, target, space, version and CRLF, and the head ends with
    // one more CRLF. Each field adds name, ": ", value and CRLF. So "GET / HTTP/1.1" with "host:
    // a" comes to 18 + 9 = 27 bytes.
    qsizetype bytes = m_method.size() + 1 + m_target.size() + 1 + m_version.size() + 2 + 2;
    for (const auto& [key, value] : m_fields) {
        bytes += key.size() + 2 + value.size() + 2;
    }
    return bytes;
}
