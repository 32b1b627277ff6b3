// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AppPaths.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <system_error>

using platform::AppPaths;

namespace {

// Sets XDG_DATA_HOME for one test and puts the old value back.
class DataHomeScope {
public:
    // Records whether XDG_DATA_HOME was set and its old value before touching it, so an unset
    // variable and one set to an empty string are told apart on restore. A null `value` unsets the
    // variable and a non-null one sets it, even to an empty string.
    explicit DataHomeScope(const QByteArray* value)
        : m_had(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_saved(qgetenv("XDG_DATA_HOME")) {
        if (value != nullptr) {
            qputenv("XDG_DATA_HOME", *value);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    // Puts the environment back as it was: the saved value only if the variable existed, otherwise
    // it removes whatever the test set.
    ~DataHomeScope() {
        if (m_had) {
            qputenv("XDG_DATA_HOME", m_saved);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    // Not copyable, so exactly one destructor restores the variable for each scope.
    DataHomeScope(const DataHomeScope&) = delete;
    DataHomeScope& operator=(const DataHomeScope&) = delete;

private:
    bool m_had;
    QByteArray m_saved;
};

// Opening for writing creates an empty regular file, or truncates an existing one. A failed ASSERT
// here ends only this helper, not the calling test.
void MakeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

// The system's text for `code`, which is the form EnsureFolder is expected to report as its
// reason.
QString ReasonOf(std::errc code) {
    return QString::fromLocal8Bit(std::make_error_code(code).message());
}

// Both sides are resolved through symbolic links, so the folder must be the real directory of the
// running binary, given without a trailing slash.
TEST(AppPathsTest, executableFolderHoldsTheRunningProgram) {
    const QString folder = AppPaths::ExecutableFolder();
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(),
              QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    EXPECT_EQ(AppPaths::DefaultLogFolder(), AppPaths::DefaultLogFolderBeside(folder));
}

struct UserFolderCase {
    const char* name;
    const char* dataHome;  // nullptr: unset
    bool followsDataHome;
};

class UserLogFolderTable : public ::testing::TestWithParam<UserFolderCase> {};

// Only an absolute XDG_DATA_HOME is followed, giving <data home>/vovaze/logs. Unset, empty or
// relative values (for example "data/home") fall back to ~/.local/share/vovaze/logs.
TEST_P(UserLogFolderTable, followsAbsoluteXdgDataHomeOnly) {
    const UserFolderCase& c = GetParam();
    // The local only has to live while the scope is being constructed. A pointer is passed so that
    // nullptr can mean unset, while "" still means set but empty.
    const QByteArray value = c.dataHome != nullptr ? QByteArray(c.dataHome) : QByteArray();
    const DataHomeScope scope(c.dataHome != nullptr ? &value : nullptr);
    const QString expected = c.followsDataHome
                                 ? QString::fromUtf8(c.dataHome) + QStringLiteral("/vovaze/logs")
                                 : QDir::homePath() + QStringLiteral("/.local/share/vovaze/logs");
    EXPECT_EQ(AppPaths::UserLogFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(Environment, UserLogFolderTable,
                         ::testing::Values(UserFolderCase{"absolute", "/srv/data", true},
                                           UserFolderCase{"unset", nullptr, false},
                                           UserFolderCase{"empty", "", false},
                                           UserFolderCase{"relative", "data/home", false}),
                         CaseName());

// What lies beside the executable decides between its "logs" and the per-user folder.
enum class Beside { LogsFolder, NothingYet, LogsIsAFile, ExecutableFolderIsAFile, NoSuchFolder };

struct DefaultCase {
    const char* name;
    Beside setup;
    bool besideExecutable;
};

class DefaultLogFolderTable : public ::testing::TestWithParam<DefaultCase> {};

// XDG_DATA_HOME points at a "data" folder under the temporary root that does not exist yet. The
// fallback path is therefore known, and any folder created while choosing would show up.
TEST_P(DefaultLogFolderTable, usesLogsBesideExecutableOnlyWhereItCanWrite) {
    const DefaultCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray dataHome = (root.path() + QStringLiteral("/data")).toUtf8();
    const DataHomeScope scope(&dataHome);

    // The executable folder is "bin" under the root; each layout below builds, replaces or moves
    // it.
    QString executableFolder = root.path() + QStringLiteral("/bin");
    switch (c.setup) {
        case Beside::LogsFolder:
            ASSERT_TRUE(QDir().mkpath(executableFolder + QStringLiteral("/logs")));
            break;
        case Beside::NothingYet:
            ASSERT_TRUE(QDir().mkpath(executableFolder));
            break;
        case Beside::LogsIsAFile:
            ASSERT_TRUE(QDir().mkpath(executableFolder));
            MakeFile(executableFolder + QStringLiteral("/logs"));
            break;
        case Beside::ExecutableFolderIsAFile:
            // Nothing can be created under a regular file, not even by root.
            MakeFile(executableFolder);
            break;
        case Beside::NoSuchFolder:
            // Here the parent "gone" is missing as well, so neither folder exists.
            executableFolder = root.path() + QStringLiteral("/gone/bin");
            break;
    }

    const QString chosen = AppPaths::DefaultLogFolderBeside(executableFolder);
    if (c.besideExecutable) {
        EXPECT_EQ(chosen, executableFolder + QStringLiteral("/logs"));
    } else {
        EXPECT_EQ(chosen, QString::fromUtf8(dataHome) + QStringLiteral("/vovaze/logs"));
    }
    // Choosing creates nothing.
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(dataHome)));
    // Only this layout checks that the chosen folder was not created, since the existing-folder
    // layout made it on purpose.
    if (c.setup == Beside::NothingYet) {
        EXPECT_FALSE(QFileInfo::exists(chosen));
    }
}

// The folder beside the executable wins only when "logs" is already a directory or could be
// created there. A file in its way, or a missing or unusable parent, selects the per-user folder.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DefaultLogFolderTable,
    ::testing::Values(DefaultCase{"existingLogsFolder", Beside::LogsFolder, true},
                      DefaultCase{"logsCanBeCreated", Beside::NothingYet, true},
                      DefaultCase{"logsIsARegularFile", Beside::LogsIsAFile, false},
                      DefaultCase{"executableFolderUnusable", Beside::ExecutableFolderIsAFile,
                                  false},
                      DefaultCase{"executableFolderMissing", Beside::NoSuchFolder, false}),
    CaseName());

// With no executable folder known, the default is the same per-user folder that the environment
// decides.
TEST(AppPathsTest, emptyExecutableFolderFallsBackToUserFolder) {
    EXPECT_EQ(AppPaths::DefaultLogFolderBeside(QString()), AppPaths::UserLogFolder());
}

// The nested path includes a name with a space and two missing parents. On success the reason
// string is left as it was, a null reason pointer is accepted, and a second call on the now
// existing folder still succeeds.
TEST(AppPathsTest, ensureFolderCreatesParentsAndAcceptsExistingFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString nested = root.path() + QStringLiteral("/a/b c/logs");
    QString reason = QStringLiteral("untouched");
    ASSERT_TRUE(AppPaths::EnsureFolder(nested, &reason));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(reason, QStringLiteral("untouched"));
    EXPECT_TRUE(AppPaths::EnsureFolder(nested, nullptr));
}

// An empty `relative` stands for a wholly empty path, not the test folder itself.
struct FailureCase {
    const char* name;
    const char* relative;  // under the test's folder, which holds a regular file "file"
    std::errc reason;
};

class EnsureFolderFailures : public ::testing::TestWithParam<FailureCase> {};

// Each failing path must yield the system's own message for the expected error code. It must also
// fail in the same way when no reason pointer is given.
TEST_P(EnsureFolderFailures, reportTheSystemsReason) {
    const FailureCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    MakeFile(root.path() + QStringLiteral("/file"));
    // An empty relative path becomes an empty QString rather than "<root>/", so the empty-path
    // case really passes nothing.
    const QString path = c.relative[0] == '\0'
                             ? QString()
                             : root.path() + QLatin1Char('/') + QString::fromUtf8(c.relative);
    QString reason;
    EXPECT_FALSE(AppPaths::EnsureFolder(path, &reason));
    EXPECT_EQ(reason, ReasonOf(c.reason));
    EXPECT_FALSE(AppPaths::EnsureFolder(path, nullptr));
}

// Any path through the regular file fails as "not a directory", however deep it goes, and so does
// a folder whose name the file already takes. An empty path fails as "no such file or directory".
INSTANTIATE_TEST_SUITE_P(
    Paths, EnsureFolderFailures,
    ::testing::Values(FailureCase{"underARegularFile", "file/logs", std::errc::not_a_directory},
                      FailureCase{"deepUnderARegularFile", "file/a/b", std::errc::not_a_directory},
                      FailureCase{"nameTakenByAFile", "file", std::errc::not_a_directory},
                      FailureCase{"emptyPath", "", std::errc::no_such_file_or_directory}),
    CaseName());

}  // namespace
