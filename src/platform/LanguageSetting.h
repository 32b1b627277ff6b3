// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace platform {

// The user-interface language that Config.ini names, one decision for the window, the recorder
// and its page:
//   [Language Setting]
//   Language=CHNS
// selects Chinese (exactly "CHNS", letter case included); anything else, a missing file, section
// or key and every failure English, without a message. Loads nothing.
class LanguageSetting {
public:
    enum class Language { English, Chinese };

    static constexpr const char* kConfigFileName = "Config.ini";
    static constexpr const char* kSection = "Language Setting";
    static constexpr const char* kKey = "Language";
    static constexpr const char* kEnglish = "ENG";
    static constexpr const char* kChinese = "CHNS";

    // The Config.ini for a program in `folder`: the one beside it, else the window program's in
    // the same installation (<prefix>/lib/vovaze for a program in <prefix>/bin). Empty when
    // there is neither.
    static QString ConfigFile(const QString& folder);
    // What ConfigFile(folder) asks for.
    static Language Requested(const QString& folder);
    // What the key's value asks for.
    static Language Of(const QString& value);
    // The value that asks for `language`.
    static QString ValueOf(Language language);
};

}  // namespace platform
