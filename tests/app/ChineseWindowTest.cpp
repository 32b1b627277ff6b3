// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's windows under the language that start-up chooses, with the real Chinese bundle:
// every text read from the widgets is Chinese when Config.ini says CHNS and the bundle is there,
// English otherwise; the displays draw the same pixels in both languages.
#include "app/CVOVazeApp.h"
#include "mainwindow/CAboutDlg.h"
#include "mainwindow/WindowHarness.h"
#include "scripted/ScriptedCommDevice.h"
#include "settings/CDeviceSettingDlg.h"
#include "settings/CLoggingSettingDlg.h"
#include "settings/LanguageSelection.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Language = LanguageSelection::Language;

// One readable string and the kind of widget it came from, so a failing check names where the
// untranslated or stray text sits.
struct Text {
    QString where;
    QString text;
};

// Texts that are names, numbers or interface names and stay as they are in every language.
bool StaysAsItIs(const QString& text) {
    // Anchored at both ends, so the whole text must be one of these forms: "COM3" or
    // "/dev/ttyUSB0" from TwoPorts passes, while "COM3 port" would not. Compiled once and shared
    // by every call.
    static const QRegularExpression fixed(QStringLiteral(
        "^(RS232|USB|IP|GPS|\\.\\.\\.|(ZUZ )?7300-QX VOVaze|COM\\d+|\\d+|/dev/\\S+)$"));
    return fixed.match(text).hasMatch();
}

// One Han character anywhere is enough, so a mixed title that keeps the Latin model name still
// counts as Chinese.
bool HasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

// Empty texts are dropped because "" matches neither HasChinese nor StaysAsItIs, and every widget
// without a tooltip would otherwise fail the Chinese check.
void Add(std::vector<Text>& texts, const QString& where, const QString& text) {
    if (!text.isEmpty()) {
        texts.push_back({where, text});
    }
}

// Everything a user reads in `root` and its children, hidden ones included.
std::vector<Text> TextsOf(QWidget& root) {
    std::vector<Text> texts;
    Add(texts, QStringLiteral("title"), root.windowTitle());
    // findChildren searches recursively and ignores visibility, so nested and hidden widgets are
    // collected too.
    for (const auto* label : root.findChildren<QLabel*>()) {
        Add(texts, QStringLiteral("label"), label->text());
    }
    for (const auto* button : root.findChildren<QAbstractButton*>()) {
        Add(texts, QStringLiteral("button"), button->text());
    }
    for (const auto* group : root.findChildren<QGroupBox*>()) {
        Add(texts, QStringLiteral("group"), group->title());
    }
    for (const auto* combo : root.findChildren<QComboBox*>()) {
        for (int i = 0; i < combo->count(); ++i) {
            Add(texts, QStringLiteral("list item"), combo->itemText(i));
        }
    }
    // Only children are walked here, so the root's own tooltip is not collected; combo boxes are
    // passed over for tooltips, while their items are taken above.
    for (const auto* widget : root.findChildren<QWidget*>()) {
        if (qobject_cast<const QComboBox*>(widget) == nullptr) {
            Add(texts, QStringLiteral("tooltip of ") + widget->objectName(), widget->toolTip());
        }
    }
    for (const auto* action : root.findChildren<QAction*>()) {
        Add(texts, QStringLiteral("action"), action->text());
        Add(texts, QStringLiteral("tooltip"), action->toolTip());
    }
    for (const auto* menu : root.findChildren<QMenu*>()) {
        Add(texts, QStringLiteral("menu"), menu->title());
    }
    return texts;
}

// The window must have a menu bar. Titles keep their '&' mnemonics and are joined with '|' in
// menu-bar order, so the result compares directly with Expected::menus.
QString TopMenuTitles(CMainDlg& window) {
    QStringList titles;
    for (const QAction* action : window.findChild<QMenuBar*>()->actions()) {
        titles << action->text();
    }
    return titles.join(QLatin1Char('|'));
}

// Separators are actions too and are skipped, so the '|'-joined list holds just the eight buttons'
// tooltips in toolbar order.
QString ToolTips(CMainDlg& window) {
    QStringList tips;
    for (const QAction* action : window.findChild<QToolBar*>()->actions()) {
        if (!action->isSeparator()) {
            tips << action->toolTip();
        }
    }
    return tips.join(QLatin1Char('|'));
}

// A fixed port list in place of the machine's own, so the device dialog shows the same entries
// everywhere; its port names and device paths pass StaysAsItIs in Chinese.
std::vector<platform::SerialPortEntry> TwoPorts() {
    return {{1, QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), {}},
            {3, QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R")}};
}

// The exact texts each language must show; menus, toolTips and units are '|'-joined in the order
// the tests build them.
struct Expected {
    QString menus;
    QString toolTips;
    QString deviceTitle;
    QString loggingTitle;
    QString aboutTitle;
    QString units;  // the logging dialog's unit list
    QString openFailed;
};

const Expected kEnglish{
    QStringLiteral("&File|&Settings|&Action|&Help"),
    QStringLiteral("Connect|Disconnect|Open File|First Sample|Start Replay|Stop|Start Record|"
                   "Last Sample"),
    QStringLiteral("Device Setting"),
    QStringLiteral("Logging File Setting"),
    QStringLiteral("About 7300-QX VOVaze"),
    QStringLiteral("Minute|Hour"),
    QStringLiteral("Failed to Open File!"),
};

// Field for field the counterpart of kEnglish; the menus keep their mnemonic letter in
// parentheses, which stays once '&' is removed.
const Expected kChinese{
    QStringLiteral("文件(&F)|设置(&S)|操作(&A)|帮助(&H)"),
    QStringLiteral("连接|断开连接|打开文件|第一个采样点|开始回放|停止|开始记录|最后一个采样点"),
    QStringLiteral("设备设置"),
    QStringLiteral("记录文件设置"),
    QStringLiteral("关于 7300-QX VOVaze"),
    QStringLiteral("分钟|小时"),
    QStringLiteral("打开文件失败！"),
};

struct LanguageCase {
    const char* name;
    std::optional<QByteArray> config;  // Config.ini beside the program; none: no file
    bool bundle;                       // ChineseDll.dll beside it
    Language language;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

// Chinese needs both the bundle and the exact value CHNS; CRLF line ends are still read in the
// first case, while lower case, ENG, a missing bundle or a missing file all fall back to English.
const LanguageCase kCases[] = {
    {"chnsWithBundle", "[Language Setting]\r\nLanguage=CHNS\r\n", true, Language::Chinese},
    {"chnsWithoutBundle", "[Language Setting]\nLanguage=CHNS\n", false, Language::English},
    {"lowerCaseChns", "[Language Setting]\nLanguage=chns\n", true, Language::English},
    {"eng", "[Language Setting]\nLanguage=ENG\n", true, Language::English},
    {"noConfigFile", std::nullopt, true, Language::English},
};

class ProgramLanguage : public ::testing::TestWithParam<LanguageCase> {
protected:
    // The files are written into the fresh folder before ChooseLanguage runs, because the choice
    // is made from what lies there at that moment; asserting Current stops a case before any
    // window is built in the wrong language.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const LanguageCase& c = GetParam();
        if (c.config) {
            QFile ini(m_dir.filePath(QStringLiteral("Config.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(*c.config);
        }
        if (c.bundle) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_CHINESE_BUNDLE),
                                    m_dir.filePath(QStringLiteral("ChineseDll.dll"))));
        }
        m_language = CVOVazeApp::ChooseLanguage(m_dir.path());
        ASSERT_NE(m_language, nullptr);
        ASSERT_EQ(m_language->Current(), c.language);
    }

    // Picks the texts by the case's expected language; SetUp has already asserted that m_language
    // agrees with it.
    const Expected& Want() const {
        return GetParam().language == Language::Chinese ? kChinese : kEnglish;
    }

    // Every text is Chinese, or stays as it is, or (in English) has no Chinese at all.
    void CheckEveryText(QWidget& root) {
        const bool chinese = GetParam().language == Language::Chinese;
        for (const Text& t : TextsOf(root)) {
            // Mnemonic markers are removed first: "&File" becomes "File", "文件(&F)" becomes
            // "文件(F)".
            const QString plain = QString(t.text).remove(QLatin1Char('&'));
            if (chinese) {
                EXPECT_TRUE(HasChinese(plain) || StaysAsItIs(plain))
                    << "untranslated " << t.where.toStdString() << ": " << t.text.toStdString();
            } else {
                EXPECT_FALSE(HasChinese(plain))
                    << t.where.toStdString() << ": " << t.text.toStdString();
            }
        }
    }

    // Members are destroyed in reverse order, so m_language goes before the folder holding its
    // files is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<LanguageSelection> m_language;
};

TEST_P(ProgramLanguage, mainWindowMenusToolTipsAndMessages) {
    PromptRecorder prompts;
    CMainDlg window(&prompts);
    // A scripted device and a log folder inside the temporary directory keep the window off real
    // hardware and out of real log folders.
    window.Session().UseDevice(std::make_unique<ScriptedCommDevice>());
    window.SetLogFolder(m_dir.path());
    EXPECT_EQ(TopMenuTitles(window), Want().menus);
    EXPECT_EQ(ToolTips(window), Want().toolTips);
    CheckEveryText(window);

    // The file the open prompt yields is never created, so Open File must end in exactly one
    // message, and that message must be the failure text.
    prompts.m_chosen = m_dir.filePath(QStringLiteral("missing.log"));
    ASSERT_TRUE(harness::Trigger(window, cmd::kOpenFile));
    ASSERT_EQ(prompts.m_messages.size(), 1u);
    EXPECT_EQ(prompts.m_messages[0].text, Want().openFailed);
}

TEST_P(ProgramLanguage, settingsDialogsAndTheirLists) {
    CDeviceSettingDlg device;
    // The port source is set before show, so the lists are filled from TwoPorts and not from the
    // machine.
    device.SetPortSource(&TwoPorts);
    device.show();
    EXPECT_EQ(device.windowTitle(), Want().deviceTitle);
    CheckEveryText(device);

    CLoggingSettingDlg logging;
    logging.show();
    EXPECT_EQ(logging.windowTitle(), Want().loggingTitle);
    // The unit list is found by its object name "1023"; only its first two items are compared.
    auto* units = logging.findChild<QComboBox*>(QStringLiteral("1023"));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(QStringList({units->itemText(0), units->itemText(1)}).join(QLatin1Char('|')),
              Want().units);
    CheckEveryText(logging);
}

TEST_P(ProgramLanguage, aboutBoxShowsThisBuildAndQt) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), Want().aboutTitle);
    auto* build = about.findChild<QLabel*>(QStringLiteral("build"));
    ASSERT_NE(build, nullptr);
    EXPECT_TRUE(build->text().contains(QStringLiteral(VOVAZE_BUILD_ID)))
        << build->text().toStdString();
    EXPECT_TRUE(build->text().contains(QString::fromLatin1(qVersion())));
    CheckEveryText(about);
}

TEST_P(ProgramLanguage, standardButtonsFollowTheLanguage) {
    // Without Qt's own translation in the bundle, Qt's standard button texts stay English even
    // when the program is in Chinese, so that case is skipped.
    if (GetParam().language == Language::Chinese && !VOVAZE_BUNDLE_HAS_QT_TRANSLATION) {
        GTEST_SKIP() << "the bundle was built without Qt's own translation";
    }
    // Qt's own text for the standard Cancel button; it is Chinese only when Qt's translation was
    // installed along with the program's.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    EXPECT_EQ(HasChinese(cancel), GetParam().language == Language::Chinese) << cancel.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ConfigAndBundle, ProgramLanguage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& param) {
                             return std::string(param.param.name);
                         });

// The readout, the sensor strip and the chart after the same readings, as pictures.
std::vector<QImage> DrawDisplays(const QString& folder) {
    // Every call runs the same sequence: connect, configure, show the chart with the power choice,
    // deliver 20 samples whose third argument rises by 500, then start recording. The pictures are
    // grabbed while recording and the recording is stopped afterwards, so two calls differ only in
    // language.
    PromptRecorder prompts;
    CMainDlg window(&prompts);
    window.Session().UseDevice(std::make_unique<ScriptedCommDevice>());
    window.SetLogFolder(folder);
    window.show();
    EXPECT_TRUE(harness::Trigger(window, cmd::kConnect));
    harness::Configure(window, recording::MakeConfig(20080305, 36'000'000));
    window.findChild<QPushButton*>(QString::number(ctl::kChartToggle))->click();
    window.findChild<QRadioButton*>(QString::number(ctl::kRadioPower))->click();
    for (int i = 0; i < 20; ++i) {
        harness::Deliver(window, recording::MakeSample(i, 20080305, 36'000'000 + i * 500));
    }
    EXPECT_TRUE(harness::Trigger(window, cmd::kStartRecord));
    std::vector<QImage> pictures;
    // The order fixes the indices 0, 1 and 2 that the caller's failure message names.
    for (const int id : {ctl::kReadout, ctl::kSensorInfo, ctl::kChart}) {
        QWidget* display = window.findChild<QWidget*>(QString::number(id));
        // EXPECT rather than ASSERT, since the function returns a value; a missing display only
        // shortens the list, which the caller's size check of 3 catches.
        EXPECT_NE(display, nullptr) << id;
        if (display != nullptr) {
            pictures.push_back(display->grab().toImage());
        }
    }
    EXPECT_TRUE(harness::Trigger(window, cmd::kStopRecord));
    return pictures;
}

// Where two pictures differ; empty when they are the same.
QRect DifferingArea(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        // Different sizes count as differing everywhere: 100x50 against 120x40 gives 120x50 at
        // 0,0.
        return a.rect().united(b.rect());
    }
    QRect area;
    // The area grows one pixel at a time from an empty rectangle: differences at (3,4) and (10,2)
    // give 8x3 at 3,2. With none, the rectangle stays empty.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                area = area.united(QRect(x, y, 1, 1));
            }
        }
    }
    return area;
}

TEST(DisplayTexts, stayTheInstrumentsOwnInChinese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first drawing of a large text is not the same to the pixel as the later ones (the
    // glyph cache is being filled): draw once before the picture that is compared.
    DrawDisplays(dir.path());
    const std::vector<QImage> english = DrawDisplays(dir.path());

    // The language is switched only after the English pictures are taken, in the same folder that
    // also serves as the log folder.
    QFile ini(dir.filePath(QStringLiteral("Config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Language Setting]\nLanguage=CHNS\n");
    ini.close();
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_CHINESE_BUNDLE),
                            dir.filePath(QStringLiteral("ChineseDll.dll"))));
    // Kept until the end of the test, so the Chinese selection stays in force while the displays
    // are drawn.
    const std::unique_ptr<LanguageSelection> language = CVOVazeApp::ChooseLanguage(dir.path());
    ASSERT_EQ(language->Current(), Language::Chinese);
    const std::vector<QImage> chinese = DrawDisplays(dir.path());

    ASSERT_EQ(english.size(), 3u);
    ASSERT_EQ(chinese.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(english[i].isNull()) << i;
        const QRect area = DifferingArea(english[i], chinese[i]);
        EXPECT_TRUE(area.isEmpty()) << "display " << i << " differs in " << area.width() << "x"
                                    << area.height() << " at " << area.x() << "," << area.y();
    }
}

}  // namespace
