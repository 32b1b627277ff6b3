#include "platform/CIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Entry {
    QString key;
    std::optional<QString> value;  // none for a line without '='
};

QString Unquoted(QString value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// The keys of the first section named `section`, in file order, each name once.
std::vector<Entry> SectionEntries(const QByteArray& bytes, const QString& section) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    const QString text = QString::fromUtf8(view);
    const QString wanted = section.trimmed();

    std::vector<Entry> entries;
    QSet<QString> seen;  // case-folded names already taken
    enum class Where { Before, Inside, After } where = Where::Before;
    qsizetype start = 0;
    while (start <= text.size() && where != Where::After) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') {
            ++end;
        }
        const QString line = QStringView(text).sliced(start, end - start).trimmed().toString();
        start = end + 1;
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n') {
            ++start;
        }

        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0) {
                continue;  // not a section header, and no key either
            }
            const QString name = line.mid(1, close - 1).trimmed();
            const bool match = name.compare(wanted, Qt::CaseInsensitive) == 0;
            if (where == Where::Inside) {
                where = Where::After;  // a later section of the same name is not read
            } else if (match) {
                where = Where::Inside;
            }
            continue;
        }
        if (where != Where::Inside) {
            continue;
        }
        Entry entry;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            entry.key = line;
        } else {
            entry.key = line.left(equals).trimmed();
            entry.value = Unquoted(line.mid(equals + 1).trimmed());
        }
        if (entry.key.isEmpty()) {
            continue;
        }
        if (!seen.contains(entry.key.toCaseFolded())) {
            seen.insert(entry.key.toCaseFolded());
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

}  // namespace

CIniFile::CIniFile(QString path) : m_path(std::move(path)) {}

CIniFile::~CIniFile() = default;

QByteArray CIniFile::ReadText() const {
    // A directory, a FIFO or a device would block or never end: read regular files only.
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        return {};
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(kMaxFileSize);
}

QString CIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return ReadStringFromText(ReadText(), section, key, defaultValue);
}

void CIniFile::ReadKeyNames(const QString& section, QStringList& names) const {
    ReadKeyNamesFromText(ReadText(), section, names);
}

bool CIniFile::HasSection(const QString& section) const {
    QStringList names;
    ReadKeyNames(section, names);
    return !names.isEmpty();
}

QString CIniFile::ReadStringFromText(const QByteArray& text, const QString& section,
                                     const QString& key, const QString& defaultValue) {
    const QString wanted = key.trimmed();
    for (const Entry& e : SectionEntries(text, section)) {
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0) {
            return e.value.value_or(defaultValue);
        }
    }
    return defaultValue;
}

void CIniFile::ReadKeyNamesFromText(const QByteArray& text, const QString& section,
                                    QStringList& names) {
    names.clear();
    for (const Entry& e : SectionEntries(text, section)) {
        names.append(e.key);
    }
}

}  // namespace platform
