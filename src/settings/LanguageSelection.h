#pragma once

#include <QString>

#include <memory>

class QTranslator;

// The user-interface language, chosen once at start-up from Config.ini beside the executable:
// [Language Setting] Language=CHNS (exactly, letter case included) selects Chinese, anything
// else, a missing file and every failure English, without a message.
//
// For Chinese the resource bundle "ChineseDll.dll" beside the executable (a Qt binary resource
// file) is registered and its translation installed; the object keeps both until it is
// destroyed. Start-up creates it before the main window and destroys it after the window has
// closed. A bundle that is missing or cannot be loaded leaves the program in English.
class LanguageSelection {
public:
    enum class Language { English, Chinese };

    static constexpr const char* kConfigFileName = "Config.ini";
    static constexpr const char* kSection = "Language Setting";
    static constexpr const char* kKey = "Language";
    static constexpr const char* kDefault = "ENG";
    static constexpr const char* kChinese = "CHNS";
    static constexpr const char* kBundleFileName = "ChineseDll.dll";
    // Where the bundle holds the program's translation, and (optional) Qt's own, for the texts
    // of standard buttons and dialogs.
    static constexpr const char* kTranslationPath = ":/i18n/vovaze_zh_CN.qm";
    static constexpr const char* kQtTranslationPath = ":/i18n/qtbase_zh_CN.qm";

    // What Config.ini in `folder` asks for; loads nothing.
    static Language Requested(const QString& folder);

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
