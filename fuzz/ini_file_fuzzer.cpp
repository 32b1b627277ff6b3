// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the INI reader, which must end, keep its promises about key names and
// agree with itself between listing keys and reading them.
#include "platform/CIniFile.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Swaps the letter case of ASCII letters only: other case mappings may change a name's length.
QString SwapAsciiCase(QString name) {
    for (QChar& c : name) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - 32);
        } else if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + 32);
        }
    }
    return name;
}

void CheckSection(const QByteArray& text, const QString& section) {
    using platform::CIniFile;
    const QString absent = QStringLiteral("\x01absent\x01");

    QStringList names{QStringLiteral("stale")};
    CIniFile::ReadKeyNamesFromText(text, section, names);
    QSet<QString> folded;
    qsizetype looked = 0;
    for (const QString& name : names) {
        Check(!name.isEmpty());
        Check(name == name.trimmed());
        Check(!name.startsWith(u';') && !name.startsWith(u'['));
        Check(!name.contains(u'\n') && !name.contains(u'\r') && !name.contains(u'='));
        folded.insert(name.toCaseFolded());
        // A listed key reads the same whatever letter case and blanks the caller uses. Each look
        // parses the whole text, so only a few keys are looked at.
        if (++looked > 8) {
            continue;
        }
        Check(CIniFile::ReadStringFromText(text, section, name, absent) ==
              CIniFile::ReadStringFromText(text, section, QStringLiteral(" ") + SwapAsciiCase(name),
                                           absent));
    }
    Check(folded.size() == names.size());

    // A key that is not listed reads as the default.
    const QString unlisted = QStringLiteral("unlisted key \x02");
    Check(CIniFile::ReadStringFromText(text, section, unlisted, absent) == absent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckSection(text, QStringLiteral("Language Setting"));
    CheckSection(text, QStringLiteral("S"));

    const QString value =
        platform::CIniFile::ReadStringFromText(text, QStringLiteral("Language Setting"),
                                               QStringLiteral("Language"), QStringLiteral("ENG"));
    Check(value == QStringLiteral("ENG") || value.size() <= static_cast<qsizetype>(size));
    return 0;
}
