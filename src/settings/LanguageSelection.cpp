#include "settings/LanguageSelection.h"

#include "platform/CIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <QTranslator>

LanguageSelection::Language LanguageSelection::Requested(const QString& folder) {
    try {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kConfigFileName));
        if (!QFileInfo::exists(path)) {
            return Language::English;
        }
        const platform::CIniFile ini(path);
        const QString section = QString::fromLatin1(kSection);
        if (!ini.HasSection(section)) {
            return Language::English;
        }
        const QString value =
            ini.ReadString(section, QString::fromLatin1(kKey), QString::fromLatin1(kDefault));
        return value == QLatin1String(kChinese) ? Language::Chinese : Language::English;
    } catch (...) {
        return Language::English;
    }
}

LanguageSelection::LanguageSelection(const QString& folder) {
    if (Requested(folder) == Language::Chinese) {
        try {
            LoadBundle(folder);
        } catch (...) {
            Release();
        }
    }
}

LanguageSelection::~LanguageSelection() {
    Release();
}

void LanguageSelection::LoadBundle(const QString& folder) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kBundleFileName));
    // Only a regular file: registering reads it whole.
    if (QCoreApplication::instance() == nullptr || !QFileInfo(path).isFile() ||
        !QResource::registerResource(path)) {
        return;
    }
    m_bundlePath = path;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QString::fromLatin1(kTranslationPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
        m_translator = std::move(translator);
        return;
    }
    translator.reset();
    Release();
}

void LanguageSelection::Release() {
    // The translation lives in the bundle's memory: drop it before the bundle.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    if (!m_bundlePath.isEmpty()) {
        QResource::unregisterResource(m_bundlePath);
        m_bundlePath.clear();
    }
}
