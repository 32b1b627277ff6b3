// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "docs/ChmDirectory.h"
#include "support/ReadAll.h"
#include "support/RequireProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <ostream>
#include <string>

namespace {

const QString kSources = QStringLiteral(VOVAZE_HELP_SOURCE_DIR);
const QString kAppDir = QStringLiteral(VOVAZE_APP_DIR);

using testsupport::ReadAll;

// The pages and the style sheet, as they are in the source tree.
QStringList HelpSources() {
    return QDir(kSources).entryList({QStringLiteral("*.html"), QStringLiteral("*.css")},
                                    QDir::Files, QDir::Name);
}

TEST(HelpFiles, sourcesHaveIndexPageAndStyleSheet) {
    // Without them the checks below would pass over an empty folder.
    EXPECT_TRUE(HelpSources().contains(QStringLiteral("index.html")));
    EXPECT_TRUE(HelpSources().contains(QStringLiteral("help.css")));
}

TEST(HelpFiles, helpFileHoldsEveryPage) {
    // Looked for when the build was configured: without it Help.chm is not built.
    VOVAZE_SKIP_IF_MISSING(VOVAZE_HAVE_CHMCMD ? QString() : QStringLiteral("chmcmd"), "fp-utils");
    const QByteArray bytes = ReadAll(QDir(kAppDir).filePath(QStringLiteral("Help.chm")));
    ASSERT_FALSE(bytes.isEmpty()) << "Help.chm missing in " << kAppDir.toStdString();
    const ChmDirectory chm = ChmDirectory::Read(bytes);
    ASSERT_TRUE(chm.error.isEmpty()) << chm.error.toStdString();
    for (const QString& name : HelpSources()) {
        const ChmEntry* entry = chm.Find(QLatin1Char('/') + name);
        ASSERT_NE(entry, nullptr) << name.toStdString() << " is not in Help.chm";
        EXPECT_EQ(entry->length,
                  static_cast<std::uint64_t>(QFileInfo(QDir(kSources).filePath(name)).size()))
            << name.toStdString();
    }
    // The viewer's table of contents and index.
    EXPECT_NE(chm.Find(QStringLiteral("/#SYSTEM")), nullptr);
}

TEST(HelpFiles, pagesLieBesideTheProgramUnchanged) {
    for (const QString& name : HelpSources()) {
        const QByteArray source = ReadAll(QDir(kSources).filePath(name));
        const QByteArray copy = ReadAll(QDir(kAppDir).filePath(QStringLiteral("help/") + name));
        EXPECT_FALSE(source.isEmpty()) << name.toStdString();
        EXPECT_EQ(copy, source) << name.toStdString();
    }
}

TEST(HelpFiles, everyLinkReachesAPage) {
    // Links and style sheets of the copied pages must resolve inside the help folder, since both
    // the CHM and the browser fallback carry only these files.
    const QDir help(QDir(kAppDir).filePath(QStringLiteral("help")));
    const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
    QStringList reached;
    for (const QString& name : HelpSources()) {
        const QString text = QString::fromUtf8(ReadAll(help.filePath(name)));
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const QUrl url(it.next().captured(1));
            if (!url.scheme().isEmpty()) {
                ADD_FAILURE() << name.toStdString()
                              << " links outside the help: " << url.toString().toStdString();
                continue;
            }
            if (url.path().isEmpty()) {
                continue;  // an anchor on the same page
            }
            EXPECT_TRUE(QFileInfo(help.filePath(url.path())).isFile())
                << name.toStdString() << " links to missing " << url.path().toStdString();
            reached.append(url.path());
        }
    }
    // Every page can be reached from some other page.
    for (const QString& name : HelpSources()) {
        if (name != QStringLiteral("index.html")) {
            EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " is linked from nowhere";
        }
    }
}

// Some CHM viewers show the pages without their style sheet: the navigation must still be a list
// (not links run together) and tables must still have their lines.
TEST(HelpFiles, pagesReadWellWithoutTheStyleSheet) {
    const QRegularExpression table(QStringLiteral(R"re(<table\b([^>]*)>)re"));
    const QRegularExpression border(QStringLiteral(R"re(\bborder\s*=\s*"[1-9])re"));
    const QRegularExpression navigation(QStringLiteral(R"re(class\s*=\s*"nav")re"));
    const QRegularExpression navigationList(QStringLiteral(
        R"re(<ul\s+class\s*=\s*"nav"\s*>(\s*<li>\s*<a [^>]*>[^<]*</a>\s*</li>)+\s*</ul>)re"));
    int listed = 0;
    for (const QString& name : HelpSources()) {
        if (!name.endsWith(QStringLiteral(".html"))) {
            continue;
        }
        const QString text = QString::fromUtf8(ReadAll(QDir(kSources).filePath(name)));
        for (auto it = table.globalMatch(text); it.hasNext();) {
            const QString attributes = it.next().captured(1);
            EXPECT_TRUE(border.match(attributes).hasMatch())
                << name.toStdString() << ": a table without a border: <table"
                << attributes.toStdString() << ">";
        }
        const auto count = [&text](const QRegularExpression& pattern) {
            int found = 0;
            for (auto it = pattern.globalMatch(text); it.hasNext(); it.next()) {
                ++found;
            }
            return found;
        };
        const int lists = count(navigationList);
        EXPECT_EQ(lists, count(navigation))
            << name.toStdString() << ": navigation that is not a list";
        listed += lists;
    }
    EXPECT_GT(listed, 0) << "no page has its navigation";
}

// The reader itself must refuse what is not an archive, or the checks above prove nothing.
struct BrokenCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray Le(std::uint64_t value, int width) {
    QByteArray out;
    for (int i = 0; i < width; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    return out;
}

// An ITSF header whose directory lies at 0x60, followed by `directory`.
QByteArray Archive(const QByteArray& directory) {
    QByteArray bytes = "ITSF" + Le(3, 4) + Le(0x60, 4) + QByteArray(0x48 - 12, '\0');
    bytes += Le(0x60, 8) + Le(static_cast<std::uint64_t>(directory.size()), 8) + Le(0, 8);
    return bytes + directory;
}

// A directory header with one chunk of 0x40 bytes.
QByteArray Directory(const QByteArray& chunk) {
    QByteArray header = "ITSP" + Le(1, 4) + Le(0x54, 4) + Le(10, 4) + Le(0x40, 4);
    header += QByteArray(0x2C - header.size(), '\0') + Le(1, 4);
    header += QByteArray(0x54 - header.size(), '\0');
    return header + chunk.leftJustified(0x40, '\0');
}

QByteArray Chunk(std::uint64_t freeSpace, const QByteArray& entries) {
    return "PMGL" + Le(freeSpace, 4) + Le(0, 4) + Le(0xFFFFFFFF, 4) + Le(0xFFFFFFFF, 4) + entries;
}

const BrokenCase kBroken[] = {
    {"empty", QByteArray()},
    {"notAnArchive", QByteArray("<html>not a help file</html>")},
    {"headerCut", Archive(Directory(Chunk(0x20, "\x02/a\x00\x00\x01"))).left(0x50)},
    {"directoryBeyondEnd", Archive(Directory(Chunk(0x20, "\x02/a\x00\x00\x01"))).left(0x80)},
    {"noDirectoryHeader", Archive(QByteArray(0x94, 'x'))},
    {"freeSpaceLargerThanChunk", Archive(Directory(Chunk(0x1000, "\x02/a\x00\x00\x01")))},
    {"nameRunsPastChunk", Archive(Directory(Chunk(0x00, "\x7F/a")))},
};

class ChmReaderTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ChmReaderTest, refusesBrokenArchive) {
    EXPECT_FALSE(ChmDirectory::Read(GetParam().bytes).error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChmReaderTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ChmReader, readsAWellFormedListing) {
    const QByteArray entries =
        QByteArray("\x06/a.htm\x01\x05\x0A", 10) + QByteArray("\x02/b\x00\x81\x00\x03", 7);
    const QByteArray chunk =
        Chunk(0x40 - 0x14 - static_cast<std::uint64_t>(entries.size()), entries);
    const ChmDirectory chm = ChmDirectory::Read(Archive(Directory(chunk)));
    ASSERT_TRUE(chm.error.isEmpty()) << chm.error.toStdString();
    ASSERT_EQ(chm.entries.size(), 2u);
    EXPECT_EQ(chm.entries[0].name, QStringLiteral("/a.htm"));
    EXPECT_EQ(chm.entries[0].section, 1u);
    EXPECT_EQ(chm.entries[0].offset, 5u);
    EXPECT_EQ(chm.entries[0].length, 10u);
    EXPECT_EQ(chm.entries[1].name, QStringLiteral("/b"));
    EXPECT_EQ(chm.entries[1].offset, 128u);  // 0x81 0x00: two groups
    EXPECT_EQ(chm.entries[1].length, 3u);
}

}  // namespace
