#include "mainwindow/HelpLauncher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Chm { Missing, Present, Folder };

struct LaunchCase {
    const char* name;
    Chm chm;
    bool htmlPresent;
    bool chmOpens;                    // what the desktop answers for Help.chm
    bool htmlOpens;                   // and for help/index.html
    std::vector<const char*> opened;  // files handed to the desktop, in order
    bool result;
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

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
    const HelpLauncher launcher(m_dir.path(), [&](const QUrl& url) {
        opened.push_back(url);
        return url.fileName() == QStringLiteral("Help.chm") ? c.chmOpens : c.htmlOpens;
    });

    EXPECT_EQ(launcher.Open(), c.result);

    std::vector<QUrl> expected;
    for (const char* file : c.opened) {
        expected.push_back(
            QUrl::fromLocalFile(QDir(m_dir.path()).filePath(QString::fromLatin1(file))));
    }
    EXPECT_EQ(opened, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpLauncherTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LaunchCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(HelpLauncherPaths, filesLieBesideTheExecutable) {
    const HelpLauncher launcher(QStringLiteral("/opt/vovaze/bin"),
                                [](const QUrl&) { return true; });
    EXPECT_EQ(launcher.HelpFilePath(), QStringLiteral("/opt/vovaze/bin/Help.chm"));
    EXPECT_EQ(launcher.HtmlIndexPath(), QStringLiteral("/opt/vovaze/bin/help/index.html"));
}

struct DesktopCase {
    const char* name;
    const char* xdgMime;  // the script answering the type query; nullptr: none installed
    const char* file;
    bool canOpen;
    bool asked;  // whether xdg-mime was asked
};

void PrintTo(const DesktopCase& c, std::ostream* os) {
    *os << c.name;
}

const DesktopCase kDesktopCases[] = {
    {"noApplicationForHelpFile", "exit 0", "Help.chm", false, true},
    {"applicationForHelpFile", "echo xchm.desktop", "Help.chm", true, true},
    {"queryFailsSoCannotTell", "exit 4", "Help.chm", true, true},
    {"noXdgMimeSoCannotTell", nullptr, "Help.chm", true, false},
    {"webPageNeverAsked", "exit 0", "index.html", true, false},
};

class DesktopCanOpenTest : public ::testing::TestWithParam<DesktopCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = qgetenv("PATH");
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST_P(DesktopCanOpenTest, asksTheTypeDatabase) {
    const DesktopCase& c = GetParam();
    const QDir dir(m_dir.path());
    const QString asked = dir.filePath(QStringLiteral("asked"));
    if (c.xdgMime != nullptr) {
        QFile script(dir.filePath(QStringLiteral("xdg-mime")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(asked) + "'\n" + c.xdgMime +
                     "\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    qputenv("PATH", QFile::encodeName(m_dir.path()));
    const QString document = dir.filePath(QString::fromLatin1(c.file));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
    file.close();

    EXPECT_EQ(HelpLauncher::DesktopCanOpen(QUrl::fromLocalFile(document)), c.canOpen);
    EXPECT_EQ(QFile::exists(asked), c.asked);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopCanOpenTest, ::testing::ValuesIn(kDesktopCases),
                         [](const ::testing::TestParamInfo<DesktopCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
