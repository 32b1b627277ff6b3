/*
 * Tests how the help launcher chooses between the help file and the HTML pages in a given folder.
 * Each table case builds a temporary folder with the help file present, missing or replaced by a
 * folder, and with or without the pages. It then runs the launcher with a fake opener that records
 * every URL and answers by file name, and checks both the result and the order of the files handed
 * over. Further tests check the paths derived from the folder, and that the real desktop opener
 * fails when a stub xdg-mime on PATH names no application.
 */
#include "ui/mainwindow/HelpLauncher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Folder puts a directory where Help.chm should be; the table expects the launcher to treat that
// like a missing file and go straight to the pages.
enum class Chm { Missing, Present, Folder };

// One row of the table: how the folder is laid out, what the fake opener answers, and what Open
// must return.
struct LaunchCase {
    const char* name;
    Chm chm;
    bool htmlPresent;
    bool chmOpens;                    // what the desktop answers for Help.chm
    bool htmlOpens;                   // and for help/index.html
    std::vector<const char*> opened;  // files handed to the desktop, in order
    bool result;
};

// gtest prints a failing parameter through this overload, so a failure shows the case name instead
// of a dump of the struct's bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

// For example, noViewerAndNoPagesFails has the help file but no viewer and no pages, so only
// Help.chm is handed over and Open returns false; nothingInstalledFails hands over nothing at all.
const LaunchCase kCases[] = {
    {"helpFileOpens", Chm::Present, true, true, true, {"Help.chm"}, true},
    {"noViewerFallsBackToPages",
     Chm::Present,
     true,
     false,
     true,
     {"Help.chm", "help/index.html"},
     true},
    {"missingHelpFileOpensPages", Chm::Missing, true, true, true, {"help/index.html"}, true},
    {"helpFileThatIsAFolderOpensPages", Chm::Folder, true, true, true, {"help/index.html"}, true},
    {"noViewerAndNoPagesFails", Chm::Present, false, false, true, {"Help.chm"}, false},
    {"nothingInstalledFails", Chm::Missing, false, true, true, {}, false},
    {"noViewerAndNoBrowserFails",
     Chm::Present,
     true,
     false,
     false,
     {"Help.chm", "help/index.html"},
     false},
};

class HelpLauncherTest : public ::testing::TestWithParam<LaunchCase> {
protected:
    // A failed assertion here stops the case before the launcher runs, so a test never runs
    // against a half-built folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const LaunchCase& c = GetParam();
        QDir dir(m_dir.path());
        if (c.chm == Chm::Present) {
            Touch(dir.filePath(QStringLiteral("Help.chm")));
        } else if (c.chm == Chm::Folder) {
            ASSERT_TRUE(dir.mkdir(QStringLiteral("Help.chm")));
        }
        if (c.htmlPresent) {
            ASSERT_TRUE(dir.mkdir(QStringLiteral("help")));
            Touch(dir.filePath(QStringLiteral("help/index.html")));
        }
    }

    // Writes one byte so the file exists and is not empty.
    static void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QTemporaryDir m_dir;
};

TEST_P(HelpLauncherTest, opensHelpFileOrFallsBackToPages) {
    const LaunchCase& c = GetParam();
    std::vector<QUrl> opened;
    // The fake opener answers chmOpens for any URL whose file name is Help.chm and htmlOpens for
    // every other URL, so index.html gets htmlOpens.
    const HelpLauncher launcher(m_dir.path(), [&](const QUrl& url) {
        opened.push_back(url);
        return url.fileName() == QStringLiteral("Help.chm") ? c.chmOpens : c.htmlOpens;
    });

    EXPECT_EQ(launcher.Open(), c.result);

    // The expected URLs are built from the same folder path, so the comparison covers the exact
    // local-file URL and the call order.
    std::vector<QUrl> expected;
    for (const char* file : c.opened) {
        expected.push_back(
            QUrl::fromLocalFile(QDir(m_dir.path()).filePath(QString::fromLatin1(file))));
    }
    EXPECT_EQ(opened, expected);
}

// The case name becomes the test name suffix; gtest requires these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HelpLauncherTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LaunchCase>& param) {
                             return std::string(param.param.name);
                         });

// The paths are only joined from the folder and fixed names, so nothing has to exist and the
// opener is never called.
TEST(HelpLauncherPaths, filesLieBesideTheExecutable) {
    const HelpLauncher launcher(QStringLiteral("/opt/vovaze/bin"),
                                [](const QUrl&) { return true; });
    EXPECT_EQ(launcher.HelpFilePath(), QStringLiteral("/opt/vovaze/bin/Help.chm"));
    EXPECT_EQ(launcher.HtmlIndexPath(), QStringLiteral("/opt/vovaze/bin/help/index.html"));
}

// PATH is saved in SetUp and restored in TearDown so the stub folder does not stay on PATH for
// later tests.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = qgetenv("PATH");
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST_F(DesktopOpenerTest, helpFileWithoutApplicationFailsAtOnce) {
    // A desktop whose type database names no application for the help file: the opener must
    // report failure instead of handing the file to a launcher that will only fail later.
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("bin")));
    QFile xdgMime(QDir(bin).filePath(QStringLiteral("xdg-mime")));
    ASSERT_TRUE(xdgMime.open(QIODevice::WriteOnly));
    // The stub exits with status 0 and prints nothing.
    xdgMime.write("#!/bin/sh\nexit 0\n");
    xdgMime.close();
    // Without owner-execute the shell cannot run the stub.
    ASSERT_TRUE(xdgMime.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // PATH now holds only the stub's folder, so no real xdg-mime can be found.
    qputenv("PATH", QFile::encodeName(bin));

    const QString chm = m_dir.filePath(QStringLiteral("Help.chm"));
    QFile file(chm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
    file.close();

    // DesktopOpener returns a callable, which is called here directly on the file URL.
    EXPECT_FALSE(HelpLauncher::DesktopOpener()(QUrl::fromLocalFile(chm)));
}

}  // namespace
