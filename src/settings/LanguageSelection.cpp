// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LanguageSelection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <QTranslator>

#include <initializer_list>

namespace {

// Installed, or null when the bundle has no such translation.
std::unique_ptr<QTranslator> LoadTranslation(const char* path) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QString::fromLatin1(path)) &&
        QCoreApplication::installTranslator(translator.get())) {
        return translator;
    }
    return nullptr;
}

}  // namespace

LanguageSelection::LanguageSelection(const QString& folder) {
    if (platform::LanguageSetting::Requested(folder) == Language::Chinese) {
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
    m_translator = LoadTranslation(kTranslationPath);
    if (!m_translator) {
        Release();
        return;
    }
    m_qtTranslator = LoadTranslation(kQtTranslationPath);
}

void LanguageSelection::Release() {
    // The translations live in the bundle's memory: drop them before the bundle.
    for (std::unique_ptr<QTranslator>* translator : {&m_qtTranslator, &m_translator}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
    if (!m_bundlePath.isEmpty()) {
        QResource::unregisterResource(m_bundlePath);
        m_bundlePath.clear();
    }
}
