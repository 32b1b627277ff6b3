#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The head of one HTTP/1.x request: request line and header fields. Bodies are not read; the
// service answers GET and HEAD only.
class HttpRequest {
public:
    enum class Parse {
        Incomplete,  // the head has not ended yet
        Complete,
        TooLarge,  // the head is, or will be, over the limit
        Bad,       // not an HTTP/1.x request head
    };

    // Reads the head at the front of `buffer`; on Complete, `*used` is its length with the blank
    // line. A head over `maxHeadBytes` is TooLarge even before it ends.
    static Parse Read(const QByteArray& buffer, qsizetype maxHeadBytes, HttpRequest* out,
                      qsizetype* used);

    const QByteArray& Method() const { return m_method; }
    const QString& Path() const { return m_path; }    // decoded, without the query
    const QString& Query() const { return m_query; }  // as sent, without '?'
    // The first value of a field, by case-insensitive name; empty when absent.
    QByteArray Header(const QByteArray& name) const;
    bool KeepAlive() const;
    // A body follows the head (which this service never reads).
    bool HasBody() const;

private:
    QByteArray m_method;
    QString m_path;
    QString m_query;
    int m_minorVersion = 1;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
