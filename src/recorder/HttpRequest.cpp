/*
 * Parses the head of an HTTP/1.0 or 1.1 request from a receive buffer. Read reports Incomplete
 * until the blank line ending the head arrives, and TooLarge once the head exceeds maxHeadBytes.
 * It returns Bad at the first request or header line that does not fit. On Complete it fills *out
 * and sets *used to the length of the head, so the caller can drop those bytes. Header, KeepAlive
 * and HasBody then work on the stored header list.
 */
#include "recorder/HttpRequest.h"

#include <QUrl>

namespace {
// A method or header name must be an HTTP token: non-empty, with no control bytes, spaces, bytes
// outside ASCII or separators.
bool IsToken(const QByteArray& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || c == '(' || c == ')' || c == ',' || c == '/' || c == ':' ||
            c == ';' || c == '"' || c == '<' || c == '>' || c == '=' || c == '?' || c == '@' ||
            c == '[' || c == '\\' || c == ']' || c == '{' || c == '}') {
            return false;
        }
    }
    return true;
}
}  // namespace

HttpRequest::Parse HttpRequest::Read(const QByteArray& buffer, qsizetype maxHeadBytes,
                                     HttpRequest* out, qsizetype* used) {
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype endLength = 4;
    const qsizetype bare = buffer.indexOf("\n\n");
    // Whichever terminator comes first wins, so bare newlines are accepted too. For "GET /
    // HTTP/1.1\n\n", end is 14 and 16 bytes are used.
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        endLength = 2;
    }
    if (end < 0) {
        // With no terminator yet, more bytes than the limit means the head can never fit.
        return buffer.size() > maxHeadBytes ? Parse::TooLarge : Parse::Incomplete;
    }
    if (end + endLength > maxHeadBytes) {
        return Parse::TooLarge;
    }
    QList<QByteArray> lines = buffer.left(end).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    const QList<QByteArray> parts = lines.front().split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || !parts[1].startsWith('/') ||
        (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")) {
        return Parse::Bad;
    }
    HttpRequest request;
    request.m_method = parts[0];
    request.m_minorVersion = parts[2] == "HTTP/1.0" ? 0 : 1;
    const qsizetype question = parts[1].indexOf('?');
    const QByteArray rawPath = question < 0 ? parts[1] : parts[1].left(question);
    // Only the path is percent-decoded; the query is kept raw for the caller.
    request.m_path = QUrl::fromPercentEncoding(rawPath);
    request.m_query = question < 0 ? QString() : QString::fromLatin1(parts[1].mid(question + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0 || !IsToken(lines[i].left(colon))) {
            return Parse::Bad;
        }
        // Names are lowercased for case-insensitive lookup, and repeated headers are all kept, in
        // order.
        request.m_headers.append(
            qMakePair(lines[i].left(colon).toLower(), lines[i].mid(colon + 1).trimmed()));
    }
    *out = std::move(request);
    *used = end + endLength;
    return Parse::Complete;
}

QByteArray HttpRequest::Header(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    // The first header with the name wins.
    for (const auto& [key, value] : m_headers) {
        if (key == lower) {
            return value;
        }
    }
    return {};
}

bool HttpRequest::KeepAlive() const {
    const QByteArray connection = Header("Connection").toLower();
    // HTTP/1.0 closes unless keep-alive is asked for, while HTTP/1.1 keeps the connection unless
    // close is asked for.
    if (m_minorVersion == 0) {
        return connection.contains("keep-alive");
    }
    return !connection.contains("close");
}

bool HttpRequest::HasBody() const {
    const QByteArray length = Header("Content-Length").trimmed();
    // Any non-empty Transfer-Encoding counts as a body, whatever its value.
    return (!length.isEmpty() && length != "0") || !Header("Transfer-Encoding").isEmpty();
}
