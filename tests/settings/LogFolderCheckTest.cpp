// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LogFolderCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A writable folder holding a file, a folder only readable and a folder that can be written.
class LogFolderCheckTest : public ::testing::Test {
protected:
    // Opening for writing creates the empty file; the read-only folder keeps only read and execute
    // for its owner.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_file = Path("a file");
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        m_readOnly = Path("read-only");
        ASSERT_TRUE(QDir().mkpath(m_readOnly));
        // Execute stays set so the folder can still be looked into and only writing is refused.
        ASSERT_TRUE(QFile::setPermissions(m_readOnly, QFile::ReadOwner | QFile::ExeOwner));
    }
    void TearDown() override {
        // Write permission comes back before m_tmp is destroyed, so QTemporaryDir can remove the
        // folder and its contents.
        QFile::setPermissions(m_readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Path(const char* name) const { return m_tmp.filePath(QString::fromUtf8(name)); }
    // The super-user writes anywhere: the permission rows then cannot show anything.
    bool PermissionsCount() const { return !QFileInfo(m_readOnly).isWritable(); }

    QTemporaryDir m_tmp;
    QString m_file;
    QString m_readOnly;
};

// An existing folder, missing folders one or several levels deep, a name with blanks and non-ASCII
// letters, and a trailing slash all give an empty problem.
TEST_F(LogFolderCheckTest, acceptsWhatStartRecordCanWriteInOrCreate) {
    const QString folders[] = {m_tmp.path(), Path("new"), Path("new/and/deeper"),
                               Path("m\u00fcller/Messungen 2008"),
                               m_tmp.path() + QStringLiteral("/")};
    for (const QString& folder : folders) {
        EXPECT_EQ(LogFolderCheck::Problem(folder), QString()) << qPrintable(folder);
    }
}

// Empty and blank give the same text; a path below a file names that file as the cause, and a
// missing folder below the read-only one names that folder.
TEST_F(LogFolderCheckTest, refusesWithTheReason) {
    struct Case {
        QString folder;
        QString problem;
        bool needsPermissions;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("No folder is given."), false},
        {QStringLiteral("   "), QStringLiteral("No folder is given."), false},
        {m_file, m_file + QStringLiteral(" is a file, not a folder."), false},
        {m_file + QStringLiteral("/logs/day"),
         m_file + QStringLiteral("/logs/day cannot be created: ") + m_file +
             QStringLiteral(" is a file, not a folder."),
         false},
        {m_readOnly, QStringLiteral("You may not write in ") + m_readOnly + QStringLiteral("."),
         true},
        {m_readOnly + QStringLiteral("/logs"),
         m_readOnly + QStringLiteral("/logs cannot be created: you may not write in ") +
             m_readOnly + QStringLiteral("."),
         true},
    };
    for (const Case& c : cases) {
        // Rows that depend on permissions are skipped when the user can write into the read-only
        // folder anyway.
        if (c.needsPermissions && !PermissionsCount()) {
            continue;
        }
        EXPECT_EQ(LogFolderCheck::Problem(c.folder), c.problem) << qPrintable(c.folder);
    }
}

}  // namespace
