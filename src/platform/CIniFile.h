// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Reads an INI file the way the private-profile functions of the desktop platform do:
// - section and key names match without regard to letter case;
// - blanks around names and values are trimmed, and a value in matching quotes ('...' or "...")
//   loses them;
// - lines starting with ';' are comments; a line without '=' is a key without a value;
// - of two keys with the same name the first wins, and of two sections with the same name only
//   the first is read;
// - LF, CR LF and CR all end a line; a UTF-8 byte-order mark at the start is skipped;
// - a missing or unreadable file reads as empty.
// Only regular files are read, and only their first kMaxFileSize bytes: whatever lies beyond is
// treated as if the file ended there. Every read goes to the file again; nothing is cached.
class CIniFile {
public:
    static constexpr qint64 kMaxFileSize = qint64{1} << 20;

    explicit CIniFile(QString path);
    virtual ~CIniFile();

    const QString& Path() const { return m_path; }

    // The value of the key, whole whatever its length; the default when the file, the section or
    // the key is missing, or the key has no '='.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Empties the list and fills it with the section's key names in file order, each once.
    void ReadKeyNames(const QString& section, QStringList& names) const;
    // True when the section has at least one key.
    bool HasSection(const QString& section) const;

    // The same readings on INI text already in memory.
    static QString ReadStringFromText(const QByteArray& text, const QString& section,
                                      const QString& key, const QString& defaultValue);
    static void ReadKeyNamesFromText(const QByteArray& text, const QString& section,
                                     QStringList& names);

private:
    QByteArray ReadText() const;

    QString m_path;
};

}  // namespace platform
