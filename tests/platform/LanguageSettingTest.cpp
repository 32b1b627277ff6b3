// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LanguageSetting.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::LanguageSetting;
using Language = LanguageSetting::Language;

namespace {

// One layout: which of the two Config.ini files exist, the Language value each holds, and what
// Requested must give for the bin folder.
struct PlaceCase {
    const char* name;
    const char* beside;  // Config.ini beside the program; null: none
    const char* window;  // Config.ini of the window program in <prefix>/lib/vovaze; null: none
    Language language;
};

// An installation under a temporary prefix: the program in <prefix>/bin.
class LanguagePlaceTable : public ::testing::TestWithParam<PlaceCase> {
protected:
    // Both folders are created for every case, so only the presence of the Config.ini files varies
    // between rows.
    void SetUp() override {
        ASSERT_TRUE(m_prefix.isValid());
        m_bin = m_prefix.filePath(QStringLiteral("bin"));
        m_window = m_prefix.filePath(QStringLiteral("lib/vovaze"));
        ASSERT_TRUE(QDir().mkpath(m_bin));
        ASSERT_TRUE(QDir().mkpath(m_window));
    }

    // ASSERT inside a helper only returns from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    static void Write(const QString& folder, const char* value) {
        QFile ini(QDir(folder).filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[Language Setting]\nLanguage=") + value + '\n');
    }

    QTemporaryDir m_prefix;
    QString m_bin;
    QString m_window;
};

// The file beside the program decides when it is there, the window program's otherwise; the
// window program in <prefix>/lib/vovaze finds its own beside it.
TEST_P(LanguagePlaceTable, configIniBesideTheProgramElseTheWindowProgramsDecides) {
    const PlaceCase& c = GetParam();
    if (c.beside != nullptr) {
        ASSERT_NO_FATAL_FAILURE(Write(m_bin, c.beside));
    }
    if (c.window != nullptr) {
        ASSERT_NO_FATAL_FAILURE(Write(m_window, c.window));
    }
    EXPECT_EQ(LanguageSetting::Requested(m_bin), c.language);
    // ConfigFile is expected to be empty only when neither file exists.
    EXPECT_EQ(LanguageSetting::ConfigFile(m_bin).isEmpty(),
              c.beside == nullptr && c.window == nullptr);
    // Asked from its own folder, the window program sees only its own file. It expects Chinese
    // just for an exact "CHNS" there, so the row with "chns" gives English.
    const Language window = c.window != nullptr && QByteArray(c.window) == "CHNS"
                                ? Language::Chinese
                                : Language::English;
    EXPECT_EQ(LanguageSetting::Requested(m_window), window);
}

// The windowsLowerCase row shows the value is compared with case: "chns" does not ask for Chinese.
INSTANTIATE_TEST_SUITE_P(
    Places, LanguagePlaceTable,
    ::testing::Values(PlaceCase{"none", nullptr, nullptr, Language::English},
                      PlaceCase{"besideOnly", "CHNS", nullptr, Language::Chinese},
                      PlaceCase{"windowsOnly", nullptr, "CHNS", Language::Chinese},
                      PlaceCase{"besideEnglishWins", "ENG", "CHNS", Language::English},
                      PlaceCase{"besideChineseWins", "CHNS", "ENG", Language::Chinese},
                      PlaceCase{"windowsLowerCase", nullptr, "chns", Language::English}),
    CaseName());

TEST(LanguageSettingTest, unreadableConfigIniBesideTheProgramMeansEnglish) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString window = prefix.filePath(QStringLiteral("lib/vovaze"));
    // Config.ini beside the program is made a folder, so it exists but cannot be read. The window
    // program's "CHNS" must then be ignored, giving English.
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/Config.ini")));  // a folder, not a file
    ASSERT_TRUE(QDir().mkpath(window));
    QFile ini(QDir(window).filePath(QStringLiteral("Config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Language Setting]\nLanguage=CHNS\n");
    ini.close();
    EXPECT_EQ(LanguageSetting::Requested(bin), Language::English);
}

TEST(LanguageSettingTest, valueOfEachLanguageAsksForIt) {
    for (const Language language : {Language::English, Language::Chinese}) {
        // ValueOf and Of must round-trip each language.
        EXPECT_EQ(LanguageSetting::Of(LanguageSetting::ValueOf(language)), language);
    }
    // Both a wrong-case value and an empty one fall back to English.
    EXPECT_EQ(LanguageSetting::Of(QStringLiteral("chns")), Language::English);
    EXPECT_EQ(LanguageSetting::Of(QString()), Language::English);
}

}  // namespace
