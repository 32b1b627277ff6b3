// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window and the recorder of one installation read the same Config.ini and come up in the
// same language: the window's start-up decision and the recorder's page, from the real program.
#include "app/CVOVazeApp.h"
#include "settings/LanguageSelection.h"

#include "support/CaseName.h"
#include "support/EventWait.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>

namespace {

using Language = LanguageSelection::Language;

// Shared by the wait for the recorder's address and the wait for its page.
constexpr int kLongWaitMs = 90000;

struct LanguageCase {
    const char* name;
    std::optional<QByteArray> config;  // the installation's Config.ini; none: no file
    Language language;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

// An installation under a temporary prefix: the window program's files in <prefix>/lib/vovaze,
// the recorder in <prefix>/bin.
class ProgramsLanguageTable : public ::testing::TestWithParam<LanguageCase> {
protected:
    // The bundle is copied in every case, so the expected language depends only on Config.ini. The
    // file is written beside the window program only, and the recorder's arguments never name it.
    void SetUp() override {
        ASSERT_TRUE(m_prefix.isValid());
        m_window = m_prefix.filePath(QStringLiteral("lib/vovaze"));
        const QString bin = m_prefix.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(m_window));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_CHINESE_BUNDLE),
                                QDir(m_window).filePath(QStringLiteral("ChineseDll.dll"))));
        m_recorderProgram = QDir(bin).filePath(QStringLiteral("vovaze-recorder"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_RECORDER_PROGRAM), m_recorderProgram));
        if (const std::optional<QByteArray>& config = GetParam().config) {
            QFile ini(QDir(m_window).filePath(QStringLiteral("Config.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(*config);
        }
    }

    // Runs even after a failed assertion, so no recorder outlives its test.
    void TearDown() override { StopProcess(m_recorder); }

    // The recorder's page, from the program started in the installation.
    QByteArray RecorderPage() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both XDG folders point into the prefix, so the recorder reads no settings or data from
        // the user's home.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_prefix.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_prefix.filePath(QStringLiteral("d")));
        m_recorder.setProcessEnvironment(environment);
        m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // No meter on COM7: the recorder serves its page while it tries the port again.
        m_recorder.start(m_recorderProgram,
                         {QStringLiteral("--com"), QStringLiteral("7"), QStringLiteral("--logs"),
                          m_prefix.filePath(QStringLiteral("logs")), QStringLiteral("--listen"),
                          QStringLiteral("127.0.0.1:0")});
        EXPECT_TRUE(m_recorder.waitForStarted(kPatienceMs));
        const QRegularExpression listening(QStringLiteral("listening: (http://[^/]+)/\n"));
        QByteArray output;
        QRegularExpressionMatch match;
        EXPECT_TRUE(WaitUntil(
            [&] {
                // readAllStandardOutput returns only new bytes, so output accumulates until a
                // whole line can match.
                output += m_recorder.readAllStandardOutput();
                match = listening.match(QString::fromUtf8(output));
                // The wait also ends when the recorder exits, so a start-up failure is reported at
                // once instead of after the full wait.
                return match.hasMatch() || m_recorder.state() == QProcess::NotRunning;
            },
            kLongWaitMs));
        // An empty page also makes the caller's "</html>" check fail.
        if (!match.hasMatch()) {
            ADD_FAILURE() << "the recorder does not listen: " << output.constData();
            return {};
        }

        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(match.captured(1) + QStringLiteral("/")))));
        EXPECT_TRUE(WaitUntil([&] { return reply->isFinished(); }, kLongWaitMs));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        return reply->readAll();
    }

    QTemporaryDir m_prefix;
    QString m_window;
    QString m_recorderProgram;
    QProcess m_recorder;
};

TEST_P(ProgramsLanguageTable, windowAndRecorderPageComeUpInTheLanguageConfigIniGives) {
    const Language expected = GetParam().language;

    // The window's choice is checked through the same start-up call on the window folder, without
    // starting the window program.
    const std::unique_ptr<LanguageSelection> window = CVOVazeApp::ChooseLanguage(m_window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Current(), expected) << "the window";

    const QByteArray page = RecorderPage();
    ASSERT_TRUE(page.contains("</html>")) << page.left(400).constData();
    const bool chinese = page.contains("\xE9\xA9\xBB\xE6\xB3\xA2\xE6\xAF\x94");  // 驻波比, VSWR
    EXPECT_EQ(chinese, expected == Language::Chinese) << "the recorder's page";
}

// Chinese only for the exact upper-case CHNS under [Language Setting], with quotes and blanks
// around it allowed; a trailing ';' comment, other letter cases, an empty value, another section
// or no file all give English.
INSTANTIATE_TEST_SUITE_P(
    ConfigContents, ProgramsLanguageTable,
    ::testing::Values(
        LanguageCase{"chns", "[Language Setting]\r\nLanguage=CHNS\r\n", Language::Chinese},
        LanguageCase{"quotedChnsWithBlanks", "[Language Setting]\nLanguage =  \"CHNS\" \n",
                     Language::Chinese},
        LanguageCase{"lowerCaseChns", "[Language Setting]\nLanguage=chns\n", Language::English},
        LanguageCase{"capitalisedChns", "[Language Setting]\nLanguage=Chns\n", Language::English},
        LanguageCase{"eng", "[Language Setting]\nLanguage=ENG\n", Language::English},
        LanguageCase{"emptyValue", "[Language Setting]\nLanguage=\n", Language::English},
        LanguageCase{"chnsWithComment", "[Language Setting]\nLanguage=CHNS ; Chinese\n",
                     Language::English},
        LanguageCase{"keyInOtherSection", "[Other]\nLanguage=CHNS\n", Language::English},
        LanguageCase{"noConfigFile", std::nullopt, Language::English}),
    CaseName());

}  // namespace
