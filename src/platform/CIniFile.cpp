// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringView>

#include <utility>

namespace platform {

namespace {

QString Unquoted(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
    }
    return value.toString();
}

// Calls visit(key, value) for each key line of the first section named `section`, in file order,
// until it returns false. `value` is null for a line without '='.
template <class Visit>
void ForEachKey(const QByteArray& bytes, const QString& section, Visit visit) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    const QString text = QString::fromUtf8(view);
    const QString wanted = section.trimmed();
    const QStringView all(text);

    bool inside = false;
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') {
            ++end;
        }
        const QStringView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (end + 1 < all.size() && all[end] == u'\r' && all[end + 1] == u'\n') {
            ++start;
        }

        if (line.isEmpty() || line.front() == u';') {
            continue;
        }
        if (line.front() == u'[') {
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0) {
                continue;  // not a section header, and no key either
            }
            if (inside) {
                return;  // a later section of the same name is not read
            }
            inside = line.sliced(1, close - 1).trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inside) {
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QStringView key = equals < 0 ? line : line.left(equals).trimmed();
        if (key.isEmpty()) {
            continue;
        }
        const QStringView value = equals < 0 ? QStringView() : line.sliced(equals + 1).trimmed();
        if (!visit(key, equals < 0 ? nullptr : &value)) {
            return;
        }
    }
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
    QString result = defaultValue;
    // The first key of the name wins.
    ForEachKey(text, section, [&](QStringView name, const QStringView* value) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0) {
            return true;
        }
        if (value != nullptr) {
            result = Unquoted(*value);
        }
        return false;
    });
    return result;
}

void CIniFile::ReadKeyNamesFromText(const QByteArray& text, const QString& section,
                                    QStringList& names) {
    names.clear();
    QSet<QString> seen;  // case-folded names already listed
    ForEachKey(text, section, [&](QStringView name, const QStringView*) {
        QString folded = name.toString().toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(std::move(folded));
            names.append(name.toString());
        }
        return true;
    });
}

}  // namespace platform
