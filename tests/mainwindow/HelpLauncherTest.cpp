// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WindowHarness.h"

#include "mainwindow/HelpLauncher.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Tests of HelpLauncher, each run in its own temporary install folder. The launcher is built over
// that folder with fake desktop openers and program starters, or with scripts placed on a PATH
// that holds nothing else. Each test then checks what the launcher asked to open, which programs
// it looked for, what it answered, or which program it started. The parameterised cases hold
// Help.chm in three forms (missing, a file or a folder) and help/index.html present or not, and
// they set what the desktop answers for each. The fixtures that replace PATH save it in SetUp and
// put it back in TearDown, so later tests in the process see the original.
enum class Chm { Missing, Present, Folder };

// One scenario for Open(): the files laid out on disk, the desktop's answers, and the calls and
// result expected. The default for `tried` lets rows in which no program is looked for leave it
// out.
struct LaunchCase {
    const char* name;
    Chm chm;
    // Whether help/index.html is created, with the help folder it needs.
    bool htmlPresent;
    bool chmOpens;                    // what the desktop answers for Help.chm
    bool htmlOpens;                   // and for help/index.html
    std::vector<const char*> opened;  // files handed to the desktop, in order
    // What Open() is expected to return.
    bool result;
    std::vector<const char*> tried{};  // programs looked for on the PATH (none there), in order
};

// Gtest prints a parameter with this when a case fails or is listed; printing the name alone keeps
// the output to the case's title.
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

// Worked rows: in noViewerFallsBackToPages the desktop refuses Help.chm, so both chm viewers are
// looked for (the fake starter finds neither), and then index.html is handed over and accepted,
// giving true. In noViewerAndNoPagesFails htmlOpens is true but index.html was never created, so
// only Help.chm is handed over, and no browser is looked for. In nothingInstalledFails nothing
// exists, so the desktop is never asked.
const LaunchCase kCases[] = {
    {"helpFileOpens", Chm::Present, true, true, true, {"Help.chm"}, true},
    {"noViewerFallsBackToPages",
     Chm::Present,
     true,
     false,
     true,
     {"Help.chm", "help/index.html"},
     true,
     {"xchm", "kchmviewer"}},
    {"missingHelpFileOpensPages", Chm::Missing, true, true, true, {"help/index.html"}, true},
    {"helpFileThatIsAFolderOpensPages", Chm::Folder, true, true, true, {"help/index.html"}, true},
    {"noViewerAndNoPagesFails",
     Chm::Present,
     false,
     false,
     true,
     {"Help.chm"},
     false,
     {"xchm", "kchmviewer"}},
    {"nothingInstalledFails", Chm::Missing, false, true, true, {}, false},
    {"noViewerAndNoBrowserFails",
     Chm::Present,
     true,
     false,
     false,
     {"Help.chm", "help/index.html"},
     false,
     {"xchm", "kchmviewer", "x-www-browser", "sensible-browser", "firefox", "chromium"}},
};

// Each test gets a fresh QTemporaryDir as the install folder, and it is removed with the fixture.
class HelpLauncherTest : public ::testing::TestWithParam<LaunchCase> {
protected:
    // A failed ASSERT here stops the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const LaunchCase& c = GetParam();
        QDir dir(m_dir.path());
        if (c.chm == Chm::Present) {
            Touch(dir.filePath(QStringLiteral("Help.chm")));
        } else if (c.chm == Chm::Folder) {
            // A directory that carries the help file's name; the table expects it to be treated
            // like a missing file.
            ASSERT_TRUE(dir.mkdir(QStringLiteral("Help.chm")));
        }
        if (c.htmlPresent) {
            ASSERT_TRUE(dir.mkdir(QStringLiteral("help")));
            Touch(dir.filePath(QStringLiteral("help/index.html")));
        }
    }

    // Creates a one-byte file. A failed ASSERT records a fatal failure but returns only from
    // Touch, not from SetUp.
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
    std::vector<QString> tried;
    // The two lambdas capture the vectors by reference and record every call in order, so the
    // expectations check both the set of calls and their sequence.
    const HelpLauncher launcher(
        m_dir.path(),
        [&](const QUrl& url) {
            opened.push_back(url);
            // Only the file name selects the answer, so Help.chm gets chmOpens and any other URL
            // gets htmlOpens.
            return url.fileName() == QStringLiteral("Help.chm") ? c.chmOpens : c.htmlOpens;
        },
        [&](const QString& name, const QStringList&) {
            tried.push_back(name);
            // The starter never succeeds, as if none of the programs it was asked for were on the
            // PATH; arguments are ignored.
            return false;
        });

    EXPECT_EQ(launcher.Open(), c.result);

    // The expected URLs are built as local-file URLs under the same temp folder, so they compare
    // equal to what the launcher built.
    std::vector<QUrl> expected;
    for (const char* file : c.opened) {
        expected.push_back(
            QUrl::fromLocalFile(QDir(m_dir.path()).filePath(QString::fromLatin1(file))));
    }
    EXPECT_EQ(opened, expected);
    std::vector<QString> expectedTried;
    for (const char* name : c.tried) {
        expectedTried.push_back(QString::fromLatin1(name));
    }
    EXPECT_EQ(tried, expectedTried);
}

// Gtest requires test names made of letters, digits and underscores; the case names are camelCase
// for that reason.
INSTANTIATE_TEST_SUITE_P(Cases, HelpLauncherTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LaunchCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(HelpLauncherPaths, filesLieBesideTheExecutable) {
    // The paths are joined to the given folder as text, so this folder need not exist; the program
    // starter is left out.
    const HelpLauncher launcher(QStringLiteral("/opt/vovaze/bin"),
                                [](const QUrl&) { return true; });
    EXPECT_EQ(launcher.HelpFilePath(), QStringLiteral("/opt/vovaze/bin/Help.chm"));
    EXPECT_EQ(launcher.HtmlIndexPath(), QStringLiteral("/opt/vovaze/bin/help/index.html"));
}

struct DesktopCase {
    const char* name;
    // The script body runs after the line that logs its arguments, so "exit 0" answers with no
    // output, and "exit 4" fails.
    const char* xdgMime;  // the script answering the type query; nullptr: none installed
    const char* file;
    // The expected DesktopCanOpen result: true when an application is named, and also whenever the
    // query cannot tell (a failing or absent xdg-mime) or the file is a web page.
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
        // PATH is saved here because the test replaces it; TearDown restores it even after a
        // failed assertion.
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
    // The script first writes its arguments to `asked`, so the existence of that file proves
    // xdg-mime was run.
    if (c.xdgMime != nullptr) {
        QFile script(dir.filePath(QStringLiteral("xdg-mime")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(asked) + "'\n" + c.xdgMime +
                     "\n");
        script.close();
        // The owner-only rwx bits let the /bin/sh script be executed from the PATH.
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The PATH holds only the temp folder, so no xdg-mime installed on the machine can answer;
    // with a null script none is found at all.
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

// The desktop's opener fails (no xdg-open), and the PATH holds only the programs named: each is
// a script that writes down what it was started with.
struct PathCase {
    const char* name;
    // Scripts placed on the PATH. Their order here does not decide which one starts:
    // firstBrowserInTurn lists chromium first but expects sensible-browser, so the launcher's own
    // order of names decides.
    std::vector<const char*> programs;
    const char* started;   // the program that opens the help; nullptr: none
    const char* argument;  // the file it was given, beside the executable
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// In otherChmViewer, kchmviewer starts with Help.chm even though firefox is present, because chm
// viewers are tried before browsers.
const PathCase kPathCases[] = {
    {"onlyAChmViewer", {"xchm"}, "xchm", "Help.chm"},
    {"otherChmViewer", {"kchmviewer", "firefox"}, "kchmviewer", "Help.chm"},
    {"onlyABrowser", {"firefox"}, "firefox", "help/index.html"},
    {"firstBrowserInTurn", {"chromium", "sensible-browser"}, "sensible-browser", "help/index.html"},
    {"nothingSaysWhereTheHelpIs", {}, nullptr, nullptr},
};

// Two folders: one becomes the whole PATH, the other is the install folder passed to the launcher.
class HelpFromPath : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_programs.isValid());
        ASSERT_TRUE(m_install.isValid());
        m_path = qgetenv("PATH");
        const QDir install(m_install.path());
        ASSERT_TRUE(install.mkdir(QStringLiteral("help")));
        // Both help files always exist, so only the programs on the PATH decide the outcome.
        for (const char* file : {"Help.chm", "help/index.html"}) {
            QFile help(install.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(help.open(QIODevice::WriteOnly));
            help.write("<html></html>");
        }
        for (const char* program : GetParam().programs) {
            QFile script(QDir(m_programs.path()).filePath(QString::fromLatin1(program)));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // Each script writes its first argument to a record named after the path it was run by
            // plus ".started"; StartedWith reads that record from the programs folder.
            script.write("#!/bin/sh\necho \"$1\" > \"$0.started\"\n");
            script.close();
            ASSERT_TRUE(
                script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        qputenv("PATH", QFile::encodeName(m_programs.path()));
    }
    void TearDown() override { qputenv("PATH", m_path); }

    // What `program` was started with; empty when it was not started.
    QString StartedWith(const char* program) const {
        // trimmed() drops the newline that echo adds.
        QFile record(QDir(m_programs.path()).filePath(QString::fromLatin1(program)) +
                     QStringLiteral(".started"));
        return record.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(record.readAll().trimmed())
                                                : QString();
    }

    QTemporaryDir m_programs;
    QTemporaryDir m_install;
    QByteArray m_path;
};

TEST_P(HelpFromPath, startsTheFirstProgramThereOrSaysWhereTheHelpIs) {
    const PathCase& c = GetParam();
    PromptRecorder prompts;
    // The desktop refuses everything and no starter is given, so programs are started from the
    // PATH set in SetUp.
    const HelpLauncher launcher(m_install.path(), [](const QUrl&) { return false; });
    launcher.OpenOrExplain(prompts, nullptr);

    // With no program to start, one message is expected, and it must name both help paths so the
    // user can open them by hand.
    if (c.started == nullptr) {
        ASSERT_EQ(prompts.m_messages.size(), 1u);
        EXPECT_EQ(prompts.m_messages[0].text, QStringLiteral("The help could not be opened."));
        EXPECT_TRUE(prompts.m_messages[0].detail.contains(launcher.HelpFilePath()));
        EXPECT_TRUE(prompts.m_messages[0].detail.contains(launcher.HtmlIndexPath()));
        return;
    }
    EXPECT_TRUE(prompts.m_messages.empty());
    // Started without waiting for it: its record comes when it has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !StartedWith(c.started).isEmpty(); }, 30000))
        << c.started << " was not started";
    const QString file = QDir(m_install.path()).filePath(QString::fromLatin1(c.argument));
    const QString argument = StartedWith(c.started);
    // A program may be given the plain path or a file URL; either one counts if it resolves to the
    // expected file.
    EXPECT_TRUE(argument == file || QUrl(argument).toLocalFile() == file) << qPrintable(argument);
    // Only the expected program ran; every other script on the PATH left no record.
    for (const char* other : c.programs) {
        if (QString::fromLatin1(other) != QString::fromLatin1(c.started)) {
            EXPECT_TRUE(StartedWith(other).isEmpty()) << other << " started too";
        }
    }
}

// Test names come from CaseName() instead of a lambda like the other suites use.
INSTANTIATE_TEST_SUITE_P(Programs, HelpFromPath, ::testing::ValuesIn(kPathCases), CaseName());

}  // namespace
