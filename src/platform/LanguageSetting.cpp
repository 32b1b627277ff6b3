// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LanguageSetting.h"

#include "platform/CIniFile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

// Example: for "/usr/bin" it tries "/usr/bin/Config.ini", then
// "/usr/bin/../lib/vovaze/Config.ini". Only existence is tested here.
QString LanguageSetting::ConfigFile(const QString& folder) {
    const QString name = QString::fromLatin1(kConfigFileName);
    const QDir beside(folder);
    for (const QString& path :
         {beside.filePath(name), beside.filePath(QStringLiteral("../lib/vovaze/") + name)}) {
        // The first one there decides, even when it cannot be read.
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return QString();
}

LanguageSetting::Language LanguageSetting::Requested(const QString& folder) {
    // Any exception from reading the file gives English.
    try {
        const QString path = ConfigFile(folder);
        if (path.isEmpty()) {
            return Language::English;
        }
        const CIniFile ini(path);
        const QString section = QString::fromLatin1(kSection);
        // A section that has no keys counts as missing, because HasSection needs at least one key
        // name.
        if (!ini.HasSection(section)) {
            return Language::English;
        }
        // A missing key yields kEnglish and so English. ReadString has already trimmed blanks and
        // matching quotes, so a value of "CHNS" in quotes still selects Chinese.
        return Of(
            ini.ReadString(section, QString::fromLatin1(kKey), QString::fromLatin1(kEnglish)));
    } catch (...) {
        return Language::English;
    }
}

LanguageSetting::Language LanguageSetting::Of(const QString& value) {
    // Letter case matters here: "chns" gives English.
    return value == QLatin1String(kChinese) ? Language::Chinese : Language::English;
}

QString LanguageSetting::ValueOf(Language language) {
    return QString::fromLatin1(language == Language::Chinese ? kChinese : kEnglish);
}

}  // namespace platform
