#include "mainwindow/HelpLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

HelpLauncher::HelpLauncher(QString folder, Opener opener)
    : m_folder(std::move(folder)), m_opener(std::move(opener)) {}

QString HelpLauncher::HelpFilePath() const {
    return QDir(m_folder).filePath(QString::fromLatin1(kHelpFileName));
}

QString HelpLauncher::HtmlIndexPath() const {
    return QDir(m_folder).filePath(QString::fromLatin1(kHtmlIndex));
}

bool HelpLauncher::Open() const {
    const QString chm = HelpFilePath();
    if (QFileInfo(chm).isFile() && m_opener(QUrl::fromLocalFile(chm))) {
        return true;
    }
    const QString html = HtmlIndexPath();
    return QFileInfo(html).isFile() && m_opener(QUrl::fromLocalFile(html));
}

bool HelpLauncher::DesktopCanOpen(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!url.isLocalFile()) {
        return true;
    }
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        return true;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile());
    if (type.inherits(QStringLiteral("text/html"))) {
        return true;
    }
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    return query.exitCode() != 0 || !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(url);
    return true;
#endif
}

HelpLauncher::Opener HelpLauncher::DesktopOpener() {
    return [](const QUrl& url) { return DesktopCanOpen(url) && QDesktopServices::openUrl(url); };
}
