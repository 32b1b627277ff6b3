// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/HelpLauncher.h"

#include "mainwindow/WindowPrompts.h"
#include "platform/DesktopPrograms.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <utility>

// Opener and starter are injectable; the defaults come from DesktopOpener and ProgramStarter.
HelpLauncher::HelpLauncher(QString folder, Opener opener, Starter starter)
    : m_folder(std::move(folder)), m_opener(std::move(opener)), m_starter(std::move(starter)) {}

QString HelpLauncher::HelpFilePath() const {
    return QDir(m_folder).filePath(QString::fromLatin1(kHelpFileName));
}

QString HelpLauncher::HtmlIndexPath() const {
    return QDir(m_folder).filePath(QString::fromLatin1(kHtmlIndex));
}

bool HelpLauncher::Open() const {
    // Names are tried in array order, each with the single argument. Trying stops at the first
    // program that starts.
    const auto startAny = [this](const auto& names, const QString& argument) {
        for (const char* name : names) {
            if (m_starter(QString::fromLatin1(name), {argument})) {
                return true;
            }
        }
        return false;
    };
    const QString chm = HelpFilePath();
    // The CHM is tried only when the file exists. The desktop opener goes first, and the viewers
    // are tried only when it fails.
    if (QFileInfo(chm).isFile() &&
        (m_opener(QUrl::fromLocalFile(chm)) || startAny(kChmViewers, chm))) {
        return true;
    }
    // The HTML pages are the fallback. The opener gets the URL itself, while the browsers get its
    // fully encoded text, so a space in the path becomes %20.
    const QString html = HtmlIndexPath();
    const QUrl page = QUrl::fromLocalFile(html);
    // When neither file exists, the result is false and no program is started.
    return QFileInfo(html).isFile() &&
           (m_opener(page) || startAny(kBrowsers, page.toString(QUrl::FullyEncoded)));
}

void HelpLauncher::OpenOrExplain(WindowPrompts& prompts, QWidget* parent) const {
    if (Open()) {
        return;
    }
    // The message gives both paths in native separators, whichever of them exist.
    prompts.ShowMessage(
        parent, QCoreApplication::translate("HelpLauncher", "The help could not be opened."),
        QCoreApplication::translate("HelpLauncher",
                                    "No viewer for the help file and no web browser could be "
                                    "started. The help is here:\n%1\n%2")
            .arg(QDir::toNativeSeparators(HelpFilePath()),
                 QDir::toNativeSeparators(HtmlIndexPath())));
}

// Outside non-macOS Unix, every URL passes. There, non-local URLs and HTML types pass, and any
// other type is blocked only by a definite No from DesktopPrograms.
bool HelpLauncher::DesktopCanOpen(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!url.isLocalFile()) {
        return true;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile());
    if (type.inherits(QStringLiteral("text/html"))) {
        return true;
    }
    return platform::DesktopPrograms::HasApplicationFor(type.name()) !=
           platform::DesktopPrograms::Answer::No;
#else
    Q_UNUSED(url);
    return true;
#endif
}

HelpLauncher::Opener HelpLauncher::DesktopOpener() {
    // The && skips openUrl whenever DesktopCanOpen already says no.
    return [](const QUrl& url) { return DesktopCanOpen(url) && QDesktopServices::openUrl(url); };
}

HelpLauncher::Starter HelpLauncher::ProgramStarter() {
    return [](const QString& name, const QStringList& arguments) {
        return platform::DesktopPrograms::Start(name, arguments);
    };
}
