// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LanguageSelection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <string>

namespace {

using Language = LanguageSelection::Language;

// A resource path; since QFile::exists sees ':/' resource paths, the tests use it to tell whether
// a bundle's resources are currently registered.
const char* const kMarker = ":/bundle-test/marker.txt";  // a file the test bundles hold

// Comes back translated only while a translator for the "LanguageSelectionTest" context is
// installed; otherwise Qt returns the source text "&File" unchanged.
QString MenuFile() {
    return QCoreApplication::translate("LanguageSelectionTest", "&File");
}

// A text of Qt's own standard buttons.
QString StandardCancel() {
    // Qt's own strings use the "QPlatformTheme" context, so a Chinese result here shows the
    // selection also translates Qt's texts and not only the application's.
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

const QString kChineseCancel = QString::fromUtf8("\xE5\x8F\x96\xE6\xB6\x88");  // 取消

// The value MenuFile() must return while Chinese is current.
const QString kChineseFile = QString::fromUtf8("\xE6\x96\x87\xE4\xBB\xB6(&F)");  // 文件(&F)

// How SetUp prepares ChineseDll.dll: Present and WithoutTranslation copy one of two bundles built
// for the tests, Garbage writes a few bytes of text, Missing writes nothing.
enum class Bundle { Present, Missing, Garbage, WithoutTranslation };

// One row of the table; requested is what the config alone asks for, current is what
// LanguageSelection ends up with, and the two differ only in the rows whose bundle cannot be used.
struct LanguageCase {
    const char* name;
    std::optional<QByteArray> config;  // Config.ini; none: no file
    Bundle bundle;
    Language requested;
    Language current;
};

// Google Test prints parameters in failure messages; printing only the name keeps the
// 5000-character config of the long-value row out of the output.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

// 4 + 4996 = 5000 characters that start with "CHNS"; the row expects English, so a value only
// beginning with CHNS does not count.
const QByteArray kLongValue = "CHNS" + QByteArray(4996, 'x');

// Rules the rows pin down: a byte order mark, CRLF, blanks around names and values, quotes around
// the value and a lower-case section name are all accepted; the value's case matters, a trailing
// "; comment" spoils it, the first of two keys wins and a key under any other section is ignored,
// even directly after an empty [Language Setting].
const LanguageCase kCases[] = {
    {"noConfigFile", std::nullopt, Bundle::Present, Language::English, Language::English},
    {"chns", "[Language Setting]\nLanguage=CHNS\n", Bundle::Present, Language::Chinese,
     Language::Chinese},
    {"chnsCrLfWithByteOrderMark", "\xEF\xBB\xBF[Language Setting]\r\nLanguage=CHNS\r\n",
     Bundle::Present, Language::Chinese, Language::Chinese},
    {"chnsWithBlanksAndOtherSections",
     "[Other]\nLanguage=ENG\n\n; language\n[ language setting ]\n  Language =  CHNS  \n",
     Bundle::Present, Language::Chinese, Language::Chinese},
    {"quotedChns", "[Language Setting]\nLanguage=\"CHNS\"\n", Bundle::Present, Language::Chinese,
     Language::Chinese},
    {"lowerCaseChns", "[Language Setting]\nLanguage=chns\n", Bundle::Present, Language::English,
     Language::English},
    {"eng", "[Language Setting]\nLanguage=ENG\n", Bundle::Present, Language::English,
     Language::English},
    {"emptyValue", "[Language Setting]\nLanguage=\n", Bundle::Present, Language::English,
     Language::English},
    {"missingKeyWithOtherKey", "[Language Setting]\nLang=CHNS\n", Bundle::Present,
     Language::English, Language::English},
    {"sectionWithoutKeys", "[Language Setting]\n[Other]\nLanguage=CHNS\n", Bundle::Present,
     Language::English, Language::English},
    {"keyInOtherSection", "[Other]\nLanguage=CHNS\n", Bundle::Present, Language::English,
     Language::English},
    {"longValueStartingWithChns", "[Language Setting]\nLanguage=" + kLongValue + "\n",
     Bundle::Present, Language::English, Language::English},
    {"chnsAfterComment", "[Language Setting]\nLanguage=CHNS ; Chinese\n", Bundle::Present,
     Language::English, Language::English},
    {"firstOfTwoKeysWins", "[Language Setting]\nLanguage=ENG\nLanguage=CHNS\n", Bundle::Present,
     Language::English, Language::English},
    {"chnsBundleMissing", "[Language Setting]\nLanguage=CHNS\n", Bundle::Missing, Language::Chinese,
     Language::English},
    {"chnsBundleNotAResourceFile", "[Language Setting]\nLanguage=CHNS\n", Bundle::Garbage,
     Language::Chinese, Language::English},
    {"chnsBundleWithoutTranslation", "[Language Setting]\nLanguage=CHNS\n",
     Bundle::WithoutTranslation, Language::Chinese, Language::English},
};

// Each test gets a fresh temporary folder, filled in SetUp from its row and removed with the
// fixture.
class LanguageSelectionTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const LanguageCase& c = GetParam();
        // A row without config leaves no Config.ini at all, which is not the same as an empty
        // file.
        if (c.config) {
            QFile ini(m_dir.filePath(QStringLiteral("Config.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(*c.config);
        }
        // The bundle always sits under this one name beside Config.ini.
        const QString bundle = m_dir.filePath(QStringLiteral("ChineseDll.dll"));
        switch (c.bundle) {
            case Bundle::Present:
                // QFile::copy does not overwrite, which is fine here because the folder is new for
                // every test.
                ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_TEST_BUNDLE), bundle));
                break;
            // A second prepared bundle; its row asks for Chinese and still expects English.
            case Bundle::WithoutTranslation:
                ASSERT_TRUE(
                    QFile::copy(QStringLiteral(VOVAZE_TEST_BUNDLE_WITHOUT_TRANSLATION), bundle));
                break;
            // The braces give the local QFile its own scope inside the switch; it is closed and
            // flushed at the closing brace, before the test body runs.
            case Bundle::Garbage: {
                QFile file(bundle);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // Text that is not a resource file; its row expects the request to be Chinese and
                // the result English.
                file.write("MZ this is no resource file");
                break;
            }
            // Nothing is written, so only the config asks for Chinese.
            case Bundle::Missing:
                break;
        }
    }

    QTemporaryDir m_dir;
};

TEST_P(LanguageSelectionTest, decidesAndLoadsLanguage) {
    const LanguageCase& c = GetParam();
    // Requested reads only the config, so it reports Chinese even in the rows whose bundle then
    // fails.
    EXPECT_EQ(platform::LanguageSetting::Requested(m_dir.path()), c.requested);
    {
        // Kept in its own block so the selection is destroyed before the checks after the block.
        const LanguageSelection selection(m_dir.path());
        EXPECT_EQ(selection.Current(), c.current);
        // While Chinese is current, application and Qt strings are both translated, the bundle's
        // resources are visible, and BundlePath reports the file that was used.
        if (c.current == Language::Chinese) {
            EXPECT_EQ(MenuFile(), kChineseFile);
            EXPECT_EQ(StandardCancel(), kChineseCancel);
            EXPECT_TRUE(QFile::exists(QString::fromLatin1(kMarker)));
            EXPECT_EQ(selection.BundlePath(), m_dir.filePath(QStringLiteral("ChineseDll.dll")));
        } else {
            // In English, both texts come back as their source and BundlePath stays empty.
            EXPECT_EQ(MenuFile(), QStringLiteral("&File"));
            EXPECT_EQ(StandardCancel(), QStringLiteral("Cancel"));
            // A bundle that was not used must not stay registered either.
            EXPECT_FALSE(QFile::exists(QString::fromLatin1(kMarker)));
            EXPECT_TRUE(selection.BundlePath().isEmpty());
        }
    }
    // Released with the object: English again, nothing of the bundle left.
    EXPECT_EQ(MenuFile(), QStringLiteral("&File"));
    EXPECT_EQ(StandardCancel(), QStringLiteral("Cancel"));
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kMarker)));
}

// The generator names each instance after its row; Google Test only accepts names made of letters,
// digits and underscores, which the row names are.
INSTANTIATE_TEST_SUITE_P(ConfigContents, LanguageSelectionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& param) {
                             return std::string(param.param.name);
                         });

// Plain fixture for the cases whose folders are built by hand.
class LanguageFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A fatal ASSERT inside this void helper returns from the helper only, so the calling test
    // goes on after a failed write.
    void WriteChinese(const QString& folder) {
        QFile ini(QDir(folder).filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Language Setting]\nLanguage=CHNS\n");
    }

    QTemporaryDir m_dir;
};

// A folder named Config.ini cannot be read as the config, so the answer is English even though a
// bundle is present.
TEST_F(LanguageFolderTest, configFileThatIsAFolderMeansEnglish) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Config.ini")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_TEST_BUNDLE),
                            m_dir.filePath(QStringLiteral("ChineseDll.dll"))));
    EXPECT_EQ(platform::LanguageSetting::Requested(m_dir.path()), Language::English);
}

// The config asks for Chinese, but a folder in the bundle's place falls back to English.
TEST_F(LanguageFolderTest, bundleThatIsAFolderMeansEnglish) {
    WriteChinese(m_dir.path());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ChineseDll.dll")));
    const LanguageSelection selection(m_dir.path());
    EXPECT_EQ(selection.Current(), Language::English);
    EXPECT_EQ(MenuFile(), QStringLiteral("&File"));
}

TEST_F(LanguageFolderTest, onlyTheGivenFolderIsSearched) {
    // The bundle lies in a sub-folder and in the working folder, but not beside the executable.
    WriteChinese(m_dir.path());
    const QString sub = m_dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_TEST_BUNDLE),
                            QDir(sub).filePath(QStringLiteral("ChineseDll.dll"))));
    // The working folder is restored right after construction, before any expectation, so it is
    // back in place for later tests even when this one fails.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sub));
    // Only m_dir is given; the bundle lies in sub, which is also the working folder, and must not
    // be found there.
    const LanguageSelection selection(m_dir.path());
    QDir::setCurrent(previous);
    EXPECT_EQ(selection.Current(), Language::English);
}

TEST_F(LanguageFolderTest, secondRunLoadsAgainAfterRelease) {
    // The same bundle is registered, released and registered again in one process (tests, and a
    // restart of the window in the same process).
    WriteChinese(m_dir.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_TEST_BUNDLE),
                            m_dir.filePath(QStringLiteral("ChineseDll.dll"))));
    // Each run's selection is destroyed at the end of the loop body, before the next run registers
    // the same bundle again.
    for (int run = 0; run < 2; ++run) {
        const LanguageSelection selection(m_dir.path());
        EXPECT_EQ(selection.Current(), Language::Chinese) << "run " << run;
        EXPECT_EQ(MenuFile(), kChineseFile) << "run " << run;
    }
    // The second selection is gone as well, so the source text returns.
    EXPECT_EQ(MenuFile(), QStringLiteral("&File"));
}

}  // namespace
