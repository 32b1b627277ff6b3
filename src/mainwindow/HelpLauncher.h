#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens the help: Help.chm beside the executable with the desktop's default application, and
// where that is not possible (no such file, or the desktop cannot open it) the same pages as
// HTML, help/index.html beside the executable, in the browser.
class HelpLauncher {
public:
    // Opens a document with the desktop's application for it; false when that failed.
    using Opener = std::function<bool(const QUrl&)>;

    static constexpr const char* kHelpFileName = "Help.chm";
    static constexpr const char* kHtmlIndex = "help/index.html";

    // `folder` is the executable's folder.
    explicit HelpLauncher(QString folder, Opener opener = DesktopOpener());

    // True when one of the two was opened.
    bool Open() const;

    QString HelpFilePath() const;
    QString HtmlIndexPath() const;

    // The desktop's opener: fails at once where DesktopCanOpen says no, instead of starting a
    // launcher that only fails later.
    static Opener DesktopOpener();
    // False only when xdg-mime runs and names no application for the local file's type; true
    // when it names one or cannot tell. Web pages always pass: without a named application the
    // desktop still tries the browsers it knows.
    static bool DesktopCanOpen(const QUrl& url);

private:
    QString m_folder;
    Opener m_opener;
};
