// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/LanguageSetting.h"

#include <QString>

#include <memory>

class QTranslator;

// The user-interface language, chosen once at start-up as platform::LanguageSetting decides for
// the executable's folder.
//
// For Chinese the resource bundle "ChineseDll.dll" beside the executable (a Qt binary resource
// file) is registered and its translation installed; the object keeps both until it is
// destroyed. Start-up creates it before the main window and destroys it after the window has
// closed. A bundle that is missing or cannot be loaded leaves the program in English.
class LanguageSelection {
public:
    using Language = platform::LanguageSetting::Language;

    static constexpr const char* kBundleFileName = "ChineseDll.dll";
    // Where the bundle holds the program's translation, and (optional) Qt's own, for the texts
    // of standard buttons and dialogs.
    static constexpr const char* kTranslationPath = ":/i18n/vovaze_zh_CN.qm";
    static constexpr const char* kQtTranslationPath = ":/i18n/qtbase_zh_CN.qm";

    // Runs the decision for the executable's folder and loads the bundle when Chinese is asked
    // for. Needs the application object.
    explicit LanguageSelection(const QString& folder);
    ~LanguageSelection();
    LanguageSelection(const LanguageSelection&) = delete;
    LanguageSelection& operator=(const LanguageSelection&) = delete;

    // Chinese only when the bundle is loaded and its translation installed.
    Language Current() const { return m_translator ? Language::Chinese : Language::English; }
    // The registered bundle; empty for English.
    const QString& BundlePath() const { return m_bundlePath; }

private:
    void LoadBundle(const QString& folder);
    void Release();

    QString m_bundlePath;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
