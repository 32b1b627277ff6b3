// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>

class QWidget;
class WindowPrompts;

// Opens the help, trying in turn: Help.chm beside the executable with the desktop's application
// for it, a CHM viewer from the PATH, the same pages as HTML (help/index.html beside the
// executable) with the desktop's application, and a web browser from the PATH. Many desktops
// have no opener of their own (no xdg-open), so the programs are tried by name too.
class HelpLauncher {
public:
    // Opens a document with the desktop's application for it; false when that failed.
    using Opener = std::function<bool(const QUrl&)>;
    // Starts a program found on the PATH; false when it is not there or does not start.
    using Starter = std::function<bool(const QString& name, const QStringList& arguments)>;

    static constexpr const char* kHelpFileName = "Help.chm";
    static constexpr const char* kHtmlIndex = "help/index.html";
    static constexpr std::array<const char*, 2> kChmViewers{"xchm", "kchmviewer"};
    static constexpr std::array<const char*, 4> kBrowsers{"x-www-browser", "sensible-browser",
                                                          "firefox", "chromium"};

    // `folder` is the executable's folder.
    explicit HelpLauncher(QString folder, Opener opener = DesktopOpener(),
                          Starter starter = ProgramStarter());

    // True when something was opened or started.
    bool Open() const;
    // Open, and when nothing could be opened, a message through `prompts` that says where the
    // help is.
    void OpenOrExplain(WindowPrompts& prompts, QWidget* parent) const;

    QString HelpFilePath() const;
    QString HtmlIndexPath() const;

    // The desktop's opener: fails at once where DesktopCanOpen says no, instead of starting a
    // launcher that only fails later.
    static Opener DesktopOpener();
    // Programs from the PATH, started without waiting for them.
    static Starter ProgramStarter();
    // False only when xdg-mime runs and names no application for the local file's type; true
    // when it names one or cannot tell. Web pages always pass: without a named application the
    // desktop still tries the browsers it knows.
    static bool DesktopCanOpen(const QUrl& url);

private:
    QString m_folder;
    Opener m_opener;
    Starter m_starter;
};
