// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CIniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>

using platform::CIniFile;

namespace {

// Writes INI text with the given line end (the text uses "\n") and an optional byte-order mark.
QString WriteIni(const QTemporaryDir& dir, const QByteArray& text, const QByteArray& lineEnd = "\n",
                 bool bom = false) {
    // The copy leaves the table text untouched. Every "\n" becomes the chosen ending, so
    // "[S]\nKey=x\n" with "\r\n" turns into "[S]\r\nKey=x\r\n".
    QByteArray bytes = text;
    bytes.replace("\n", lineEnd);
    if (bom) {
        // The three UTF-8 byte-order-mark bytes go in front of everything, so the first header no
        // longer starts at byte zero.
        bytes.prepend("\xEF\xBB\xBF");
    }
    // Every call within one folder writes the same file name, so a second call overwrites the
    // first; everyReadGoesToTheFile relies on that.
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile file(path);
    // EXPECT rather than ASSERT, because fatal gtest assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// One line-end variant; each value case and key-name case runs under all five of them.
struct Ending {
    const char* name;
    const char* lineEnd;
    bool bom;
};

// The byte-order mark is only combined with LF and CRLF.
const Ending kEndings[] = {
    {"Lf", "\n", false},       {"CrLf", "\r\n", false},       {"Cr", "\r", false},
    {"LfWithBom", "\n", true}, {"CrLfWithBom", "\r\n", true},
};

// Lets gtest print the variant's name instead of the struct's raw bytes when it shows a failing
// parameter.
void PrintTo(const Ending& ending, std::ostream* os) {
    *os << ending.name;
}

// Names a combined case after the case and the line end.
struct ComboName {
    // Joins the case name and the ending name, e.g. "plainValue" with "CrLf" gives
    // "plainValueCrLf", so each combined test has a distinct name. It works for any case type that
    // has a name field.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Case, Ending>>& param) const {
        return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
    }
};

struct ValueCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // the default is "DEFAULT"
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

// Across these rows, section and key names match without regard to case while values keep theirs.
// Only the first section of a name and the first key in it count. A ';' is a comment only at the
// start of a line, and one pair of matching quotes is stripped.
const ValueCase kValueCases[] = {
    {"plainValue", "[Language Setting]\nLanguage=CHNS\n", "Language Setting", "Language", "CHNS"},
    {"lastLineWithoutLineEnd", "[Language Setting]\nLanguage=CHNS", "Language Setting", "Language",
     "CHNS"},
    {"sectionNameIgnoresCase", "[language SETTING]\nLanguage=CHNS\n", "Language Setting",
     "Language", "CHNS"},
    {"keyNameIgnoresCase", "[Language Setting]\nLANGUAGE=CHNS\n", "Language Setting", "language",
     "CHNS"},
    {"valueKeepsItsCase", "[Language Setting]\nLanguage=chns\n", "Language Setting", "Language",
     "chns"},
    {"blanksAroundNamesAndValueTrimmed", "  [ Language Setting ]  \n \t Language \t=  CHNS \t\n",
     "Language Setting", "Language", "CHNS"},
    {"blanksInsideValueKept", "[S]\nKey= a  b \n", "S", "Key", "a  b"},
    {"doubleQuotesRemoved", "[S]\nKey=\"CHNS\"\n", "S", "Key", "CHNS"},
    {"singleQuotesRemoved", "[S]\nKey='CHNS'\n", "S", "Key", "CHNS"},
    {"quotedBlanksKept", "[S]\nKey=\" CHNS \"\n", "S", "Key", " CHNS "},
    {"mismatchedQuotesKept", "[S]\nKey=\"CHNS'\n", "S", "Key", "\"CHNS'"},
    {"lonelyQuoteKept", "[S]\nKey=\"\n", "S", "Key", "\""},
    {"emptyValueIsEmpty", "[S]\nKey=\n", "S", "Key", ""},
    {"valueMayHoldEquals", "[S]\nKey=a=b\n", "S", "Key", "a=b"},
    {"valueMayHoldCommas", "[S]\nKey=a,b\n", "S", "Key", "a,b"},
    {"inlineSemicolonBelongsToValue", "[S]\nKey=CHNS ; note\n", "S", "Key", "CHNS ; note"},
    {"commentLineSkipped", "[S]\n;Key=ENG\nKey=CHNS\n", "S", "Key", "CHNS"},
    {"indentedCommentSkipped", "[S]\n   ; Key=ENG\nKey=CHNS\n", "S", "Key", "CHNS"},
    {"firstOfTwoKeysWins", "[S]\nKey=first\nkey=second\n", "S", "Key", "first"},
    {"onlyFirstOfTwoSectionsRead", "[S]\nKey=first\n[s]\nKey=second\nOther=x\n", "S", "Other",
     "DEFAULT"},
    {"firstSectionWinsOverLaterOne", "[S]\nKey=first\n[T]\n[S]\nKey=second\n", "S", "Key", "first"},
    {"keyOfOtherSectionNotSeen", "[T]\nKey=x\n[S]\nOther=y\n", "S", "Key", "DEFAULT"},
    {"keyBeforeAnySectionNotSeen", "Key=x\n[S]\n", "S", "Key", "DEFAULT"},
    {"missingSectionGivesDefault", "[T]\nKey=x\n", "S", "Key", "DEFAULT"},
    {"missingKeyGivesDefault", "[S]\nOther=x\n", "S", "Key", "DEFAULT"},
    {"keyWithoutEqualsGivesDefault", "[S]\nKey\n", "S", "Key", "DEFAULT"},
    {"emptyFileGivesDefault", "", "S", "Key", "DEFAULT"},
    {"headerWithoutBracketIsNoSection", "[S\nKey=x\n", "S", "Key", "DEFAULT"},
    {"textAfterBracketIgnored", "[S] trailing\nKey=x\n", "S", "Key", "x"},
    {"utf8ValueReadWhole", "[S]\nKey=\xE4\xB8\xAD\xE6\x96\x87\n", "S", "Key",
     "\xE4\xB8\xAD\xE6\x96\x87"},
};

class IniValueTest : public ::testing::TestWithParam<std::tuple<ValueCase, Ending>> {};

TEST_P(IniValueTest, readsValueAsPrivateProfileDoes) {
    const auto& [c, ending] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CIniFile ini(WriteIni(dir, c.text, ending.lineEnd, ending.bom));
    // "DEFAULT" is the fallback, so a row expecting it shows that nothing matched. That is
    // distinct from emptyValueIsEmpty, where an empty value is found.
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                             QStringLiteral("DEFAULT")),
              QString::fromUtf8(c.expected));
}

// Combine crosses the 30 value cases with the 5 endings, giving 150 tests.
INSTANTIATE_TEST_SUITE_P(Cases, IniValueTest,
                         ::testing::Combine(::testing::ValuesIn(kValueCases),
                                            ::testing::ValuesIn(kEndings)),
                         ComboName());

struct KeyNamesCase {
    const char* name;
    const char* text;
    QStringList expected;
};

void PrintTo(const KeyNamesCase& c, std::ostream* os) {
    *os << c.name;
}

// Key names come back in file order, trimmed, and once each, spelt as they first appear. Empty
// names are dropped, and a line without '=' still names a key.
const KeyNamesCase kKeyNamesCases[] = {
    {"inFileOrder", "[S]\nB=1\nA=2\nC=3\n", {"B", "A", "C"}},
    {"duplicateListedOnceAsFirstSpelt", "[S]\nKey=1\nOther=2\nKEY=3\n", {"Key", "Other"}},
    {"commentsAndBlankLinesSkipped", "[S]\n\n; Hidden=1\n  \nKey=1\n", {"Key"}},
    {"keyWithoutEqualsListed", "[S]\nFlag\nKey=1\n", {"Flag", "Key"}},
    {"emptyNameSkipped", "[S]\n=1\n  = 2\nKey=3\n", {"Key"}},
    {"namesTrimmed", "[S]\n  Key  =1\n", {"Key"}},
    {"onlyFirstSectionOfName", "[S]\nA=1\n[T]\nX=1\n[S]\nB=2\n", {"A"}},
    {"sectionWithoutKeys", "[S]\n[T]\nA=1\n", {}},
    {"missingSection", "[T]\nA=1\n", {}},
};

class IniKeyNamesTest : public ::testing::TestWithParam<std::tuple<KeyNamesCase, Ending>> {};

TEST_P(IniKeyNamesTest, listsKeysOfFirstSection) {
    const auto& [c, ending] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CIniFile ini(WriteIni(dir, c.text, ending.lineEnd, ending.bom));
    // The list starts with a stale entry, so an exact match proves ReadKeyNames replaces the list
    // instead of appending to it.
    QStringList names{QStringLiteral("stale entry")};
    ini.ReadKeyNames(QStringLiteral("S"), names);
    EXPECT_EQ(names, c.expected);
    // Asked with lower-case "s", HasSection must be true exactly where keys were listed. So lookup
    // ignores case, and a header with no keys (sectionWithoutKeys) counts as no section.
    EXPECT_EQ(ini.HasSection(QStringLiteral("s")), !c.expected.isEmpty());
}

// Nine key-name cases times five endings gives 45 tests.
INSTANTIATE_TEST_SUITE_P(Cases, IniKeyNamesTest,
                         ::testing::Combine(::testing::ValuesIn(kKeyNamesCases),
                                            ::testing::ValuesIn(kEndings)),
                         ComboName());

class IniFileTest : public ::testing::Test {
protected:
    // Each test gets its own fresh temporary folder; a fatal failure here skips the test body.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, longValueReadWhole) {
    // Longer than the first read buffer of the platform call, and than any later step of it.
    const QByteArray value = QByteArray(4999, 'x') + 'y';
    // "Next=1" after the long line shows the read stops at that line's end and the following key
    // is still found.
    const CIniFile ini(WriteIni(m_dir, "[S]\nKey=" + value + "\nNext=1\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Key"), QString()),
              QString::fromLatin1(value));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Next"), QString()),
              QStringLiteral("1"));
}

TEST_F(IniFileTest, longKeyNameKeptWhole) {
    // A 300-character name ending in 'z'.
    const QByteArray name = QByteArray(299, 'k') + 'z';
    const CIniFile ini(WriteIni(m_dir, "[S]\n" + name + "=v\nShort=w\n"));
    QStringList names;
    ini.ReadKeyNames(QStringLiteral("S"), names);
    // The name is listed whole, not cut to any fixed length.
    EXPECT_EQ(names, (QStringList{QString::fromLatin1(name), QStringLiteral("Short")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QString::fromLatin1(name), QString()),
              QStringLiteral("v"));
    // A name cut to 259 characters is another name.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QString::fromLatin1(name.left(259)),
                             QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(IniFileTest, everyReadGoesToTheFile) {
    const QString path = WriteIni(m_dir, "[S]\nKey=old\n");
    const CIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Key"), QString()),
              QStringLiteral("old"));
    // This overwrites the same Config.ini. The unchanged CIniFile then reads "new", so it does not
    // keep the old content between reads.
    WriteIni(m_dir, "[S]\nKey=new\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Key"), QString()),
              QStringLiteral("new"));
    EXPECT_EQ(ini.Path(), path);
}

// What is not a readable regular file reads as an empty one, without waiting on it.
TEST_F(IniFileTest, somethingOtherThanAFileReadsAsEmpty) {
    // Each case makes something at the path and reports whether that worked; "missing" makes
    // nothing and always reports success.
    struct Case {
        const char* name;
        std::function<bool(const QString& path)> make;
    };
    const Case cases[] = {
        {"missing", [](const QString&) { return true; }},
        {"directory", [](const QString& path) { return QDir().mkdir(path); }},
        // Opening a FIFO without a writer would block for ever.
        {"fifo",
         [](const QString& path) {
             // Owner read/write only; mkfifo returns 0 on success.
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so the folder, the FIFO and the missing path do not
        // collide in the shared folder.
        const QString path = m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ini"));
        // A failed make ends the whole test, and the remaining cases do not run.
        ASSERT_TRUE(c.make(path));
        const CIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("ENG")),
                  QStringLiteral("ENG"));
        // The stale entry must be cleared even when nothing can be read.
        QStringList names{QStringLiteral("stale")};
        ini.ReadKeyNames(QStringLiteral("S"), names);
        EXPECT_TRUE(names.isEmpty());
        EXPECT_FALSE(ini.HasSection(QStringLiteral("S")));
    }
}

TEST_F(IniFileTest, onlyTheFirstMebibyteIsRead) {
    // The ';' opens a comment line holding kMaxFileSize 'x' bytes, so "Late=2" starts past the
    // limit while "Early=1" lies well inside it.
    QByteArray text = "[S]\nEarly=1\n;";
    text.append(QByteArray(CIniFile::kMaxFileSize, 'x'));
    text.append("\nLate=2\n");
    const CIniFile ini(WriteIni(m_dir, text));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Early"), QString()),
              QStringLiteral("1"));
    // Getting back the "cut" default shows the key past the limit was never seen.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Late"), QStringLiteral("cut")),
              QStringLiteral("cut"));
}

TEST_F(IniFileTest, symlinkToFileIsRead) {
    const QString target = m_dir.filePath(QStringLiteral("real.ini"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[S]\nKey=linked\n");
    file.close();
    // Config.ini is a symbolic link to real.ini, and reading through it must give the target's
    // content.
    const QString link = m_dir.filePath(QStringLiteral("Config.ini"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(CIniFile(link).ReadString(QStringLiteral("S"), QStringLiteral("Key"), QString()),
              QStringLiteral("linked"));
}

}  // namespace
