// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/CLoggingSettingDlg.h"
#include "settings/LogFolderCheck.h"
#include "settings/LogFolderField.h"
#include "settings/SettingsRecord.h"

#include "platform/AppPaths.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// What the folder chooser was asked.
struct ChooserCall {
    QString title;
    QString start;
};

// What the dialog refused, and why.
struct Refusal {
    QString text;
    QString detail;
};

// The dialog edits m_settings; both hooks replace modal windows, and m_answer is what the folder
// chooser returns, empty standing for a cancelled chooser.
class LoggingSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_folder = m_tmp.filePath(QStringLiteral("recordings"));
        LogFolderField::Set(m_settings, m_folder);
        m_dialog.SetSettings(&m_settings);
        // Each hook also checks that the dialog passed itself as the owner.
        m_dialog.SetRefusal([this](QWidget* owner, const QString& text, const QString& detail) {
            EXPECT_EQ(owner, &m_dialog);
            m_refusals.push_back({text, detail});
        });
        m_dialog.SetFolderChooser(
            [this](QWidget* owner, const QString& title, const QString& start) {
                EXPECT_EQ(owner, &m_dialog);
                m_calls.push_back({title, start});
                return m_answer;
            });
    }

    void TearDown() override { m_dialog.hide(); }

    // findChild returns nullptr when no child has that object name.
    QComboBox* Combo(const char* id) {
        return m_dialog.findChild<QComboBox*>(QString::fromLatin1(id));
    }
    QComboBox* Frequency() { return Combo("1019"); }
    QComboBox* Unit() { return Combo("1023"); }
    QAbstractButton* EveryReading() { return Button("1025"); }
    QLineEdit* Path() { return m_dialog.findChild<QLineEdit*>(QStringLiteral("1024")); }
    QAbstractButton* Button(const char* id) {
        return m_dialog.findChild<QAbstractButton*>(QString::fromLatin1(id));
    }

    // Shows the dialog on the record and picks a frequency and a unit from the lists.
    void Choose(const char* frequency, int unit) {
        // The dialog fills its widgets from the record when it is shown, as the reopening tests
        // rely on, so the picks must come after show().
        m_dialog.show();
        // findText gives -1 for a text not in the list, which would leave no frequency selected.
        Frequency()->setCurrentIndex(Frequency()->findText(QString::fromLatin1(frequency)));
        Unit()->setCurrentIndex(unit);
    }

    QTemporaryDir m_tmp;
    QString m_folder;  // missing, in a folder that can be written: Start Record creates it
    // Declared before m_dialog, so the dialog, which holds a pointer to this record, is destroyed
    // first.
    SettingsRecord m_settings;
    CLoggingSettingDlg m_dialog;
    std::vector<ChooserCall> m_calls;
    std::vector<Refusal> m_refusals;
    QString m_answer;
};

// A default record, whose interval stays 1 s after Cancel below, opens as 60 per Minute.
TEST_F(LoggingSettingDlgTest, defaultsOpenAsSixtyPerMinuteWithTheFolder) {
    m_dialog.show();
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Logging File Setting"));
    // Size and positions are pinned to exact values, so any layout change fails here.
    EXPECT_EQ(m_dialog.size(), QSize(316, 226));
    EXPECT_EQ(Path()->text(), m_folder);
    EXPECT_EQ(Frequency()->currentText(), QStringLiteral("60"));
    EXPECT_EQ(Unit()->currentText(), QStringLiteral("Minute"));
    EXPECT_FALSE(Frequency()->isEditable());
    EXPECT_EQ(Frequency()->count(), 6);
    EXPECT_EQ(Unit()->count(), 2);
    EXPECT_EQ(Button("1016")->text(), QStringLiteral("..."));
    EXPECT_EQ(Button("1016")->geometry(), QRect(260, 40, 30, 28));
    EXPECT_EQ(Path()->geometry(), QRect(24, 42, 238, 24));
    EXPECT_EQ(Frequency()->geometry().topLeft(), QPoint(82, 112));
    EXPECT_EQ(Unit()->geometry().topLeft(), QPoint(210, 112));
    ASSERT_NE(EveryReading(), nullptr);
    EXPECT_FALSE(EveryReading()->isChecked());
    EXPECT_TRUE(Frequency()->isEnabled());
    EXPECT_EQ(Button("1")->geometry(), QRect(90, 184, 100, 28));
}

// The choice of 5 per Hour is dropped once every reading is ticked, and OK stores 0 instead of
// 720.
TEST_F(LoggingSettingDlgTest, everyReadingStoresZeroAndReopensTicked) {
    Choose("5", 1);
    EveryReading()->click();
    EXPECT_FALSE(Frequency()->isEnabled());
    EXPECT_FALSE(Unit()->isEnabled());
    Button("1")->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.logInterval, 0);

    // Reopened on 0 the box is ticked and the lists are disabled.
    m_dialog.show();
    EXPECT_TRUE(EveryReading()->isChecked());
    EXPECT_FALSE(Frequency()->isEnabled());
    // Unticked, the row counts again.
    EveryReading()->click();
    EXPECT_TRUE(Frequency()->isEnabled());
    // Reopening on 0 put the unit back to Minute, so 10 per Minute stores 60 / 10 = 6 s.
    Frequency()->setCurrentIndex(Frequency()->findText(QStringLiteral("10")));
    Button("1")->click();
    EXPECT_EQ(m_settings.logInterval, 6);
    m_dialog.show();
    EXPECT_FALSE(EveryReading()->isChecked());
}

// Cancel leaves the stored 0 even though the box was unticked.
TEST_F(LoggingSettingDlgTest, cancelKeepsEveryReadingUnchanged) {
    m_settings.logInterval = 0;
    m_dialog.show();
    EveryReading()->click();
    Button("2")->click();
    EXPECT_EQ(m_settings.logInterval, 0);
}

struct ChoiceCase {
    const char* name;
    const char* frequency;
    int unit;
    int interval;
    const char* reopenFrequency;
    const char* reopenUnit;
};

class LoggingChoiceTable : public LoggingSettingDlgTest,
                           public ::testing::WithParamInterface<ChoiceCase> {};

// A second dialog on the same record checks the stored value rather than the state of the first
// dialog.
TEST_P(LoggingChoiceTable, okStoresIntervalAndReopeningShowsIt) {
    const ChoiceCase& c = GetParam();
    Choose(c.frequency, c.unit);
    Button("1")->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.logInterval, c.interval);

    CLoggingSettingDlg reopened;
    reopened.SetSettings(&m_settings);
    reopened.show();
    EXPECT_EQ(reopened.findChild<QComboBox*>(QStringLiteral("1019"))->currentText(),
              QString::fromLatin1(c.reopenFrequency));
    EXPECT_EQ(reopened.findChild<QComboBox*>(QStringLiteral("1023"))->currentText(),
              QString::fromLatin1(c.reopenUnit));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, LoggingChoiceTable,
    ::testing::Values(ChoiceCase{"oncePerMinuteReopensPerHour", "1", 0, 60, "60", "Hour"},
                      ChoiceCase{"twicePerMinute", "2", 0, 30, "2", "Minute"},
                      ChoiceCase{"fivePerMinute", "5", 0, 12, "5", "Minute"},
                      ChoiceCase{"tenPerMinute", "10", 0, 6, "10", "Minute"},
                      ChoiceCase{"thirtyPerMinute", "30", 0, 2, "30", "Minute"},
                      ChoiceCase{"sixtyPerMinute", "60", 0, 1, "60", "Minute"},
                      ChoiceCase{"oncePerHour", "1", 1, 3600, "1", "Hour"},
                      ChoiceCase{"twicePerHour", "2", 1, 1800, "2", "Hour"},
                      ChoiceCase{"fivePerHour", "5", 1, 720, "5", "Hour"},
                      ChoiceCase{"tenPerHour", "10", 1, 360, "10", "Hour"},
                      ChoiceCase{"thirtyPerHour", "30", 1, 120, "30", "Hour"},
                      ChoiceCase{"sixtyPerHour", "60", 1, 60, "60", "Hour"}),
    CaseName());

// 5 per Hour would store 720 s, and both the chooser's answer and the typed text are dropped, so
// the record keeps its default interval of 1 s and its folder.
TEST_F(LoggingSettingDlgTest, cancelKeepsIntervalAndFolder) {
    m_answer = QStringLiteral("/chosen");
    Choose("5", 1);
    Button("1016")->click();
    Path()->setText(QStringLiteral("/typed"));
    Button("2")->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_settings.logInterval, 1);
    EXPECT_EQ(LogFolderField::Get(m_settings), m_folder);
}

// Unlike the frequency list, the unit box can be typed in; typing Hour neither adds an item nor
// selects one, and Return reaches the dialog, which accepts with Minute, so 60 / 2 = 30 s.
TEST_F(LoggingSettingDlgTest, typedUnitDoesNotCountOnlyTheSelectedOne) {
    Choose("2", 0);
    Unit()->lineEdit()->setText(QStringLiteral("Hour"));
    QTest::keyClick(Unit()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Unit()->currentIndex(), 0);
    EXPECT_EQ(Unit()->count(), 2);
    // Enter pressed OK, with the unit still the selected one.
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.logInterval, 30);
}

// Zero and negative intervals open on the first frequency, "1", per Minute.
TEST_F(LoggingSettingDlgTest, intervalsOfZeroOrLessOpenAsOncePerMinute) {
    for (const int interval : {0, -60}) {
        m_settings.logInterval = interval;
        m_dialog.show();
        EXPECT_EQ(Frequency()->currentText(), QStringLiteral("1")) << interval;
        EXPECT_EQ(Unit()->currentText(), QStringLiteral("Minute")) << interval;
        // Hidden so the next show() reads the record again.
        m_dialog.hide();
    }
}

// The chooser always starts at the default log folder, whatever the record or the edit box holds,
// and its answer only fills the edit box until OK.
TEST_F(LoggingSettingDlgTest, browserAlwaysStartsAtDefaultFolderAndFillsOnlyTheEditBox) {
    m_dialog.show();
    m_answer = m_tmp.filePath(QStringLiteral("stick/zuz"));
    Button("1016")->click();
    EXPECT_EQ(Path()->text(), m_answer);
    EXPECT_EQ(LogFolderField::Get(m_settings), m_folder);

    // Cancelled: the edit box keeps its text; and it still starts at the default.
    m_answer.clear();
    Button("1016")->click();
    EXPECT_EQ(Path()->text(), m_tmp.filePath(QStringLiteral("stick/zuz")));

    ASSERT_EQ(m_calls.size(), 2u);
    for (const ChooserCall& call : m_calls) {
        EXPECT_EQ(call.title, QStringLiteral("Browse For Folder"));
        EXPECT_EQ(call.start, platform::AppPaths::DefaultLogFolder());
    }
    Button("1")->click();
    EXPECT_EQ(LogFolderField::Get(m_settings), m_tmp.filePath(QStringLiteral("stick/zuz")));
}

TEST_F(LoggingSettingDlgTest, okStoresTheEditBoxTextAsTyped) {
    const QString typed[] = {
        m_tmp.filePath(QStringLiteral("m\u00fcller/Messungen 2008")),
        QStringLiteral("relative/folder"),
        // Longer than 259 characters: stored whole.
        m_tmp.filePath(QStringLiteral("data/") + QString(300, QLatin1Char('d'))),
    };
    for (const QString& text : typed) {
        m_dialog.show();
        Path()->setText(text);
        Button("1")->click();
        EXPECT_EQ(LogFolderField::Get(m_settings), text);
    }
    // None of these texts, a relative path included, is refused.
    EXPECT_TRUE(m_refusals.empty());
}

// A folder recordings cannot go to is refused at OK with the reason; the dialog stays open with
// the settings untouched, and a folder that will do is then taken.
TEST_F(LoggingSettingDlgTest, okRefusesAFolderThatCannotBeWrittenAndSaysWhy) {
    // Three refusals follow: empty, the file itself, and a folder below that file.
    const QString file = m_tmp.filePath(QStringLiteral("a file"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString refused[] = {QString(), file, file + QStringLiteral("/logs")};
    for (const QString& folder : refused) {
        m_refusals.clear();
        Choose("5", 1);
        Path()->setText(folder);
        Button("1")->click();
        EXPECT_TRUE(m_dialog.isVisible()) << qPrintable(folder);
        // The choice of 5 per Hour is not stored either: a refusal leaves the whole record
        // untouched.
        EXPECT_EQ(m_settings.logInterval, 1) << qPrintable(folder);
        EXPECT_EQ(LogFolderField::Get(m_settings), m_folder);
        ASSERT_EQ(m_refusals.size(), 1u) << qPrintable(folder);
        EXPECT_EQ(m_refusals[0].text,
                  QStringLiteral("Recordings cannot be written to this folder."));
        // The detail is exactly LogFolderCheck's text, and for a non-empty path it names the file.
        EXPECT_EQ(m_refusals[0].detail, LogFolderCheck::Problem(folder));
        EXPECT_FALSE(m_refusals[0].detail.isEmpty());
        EXPECT_TRUE(folder.isEmpty() || m_refusals[0].detail.contains(file)) << qPrintable(folder);
        // Hidden so the next Choose shows the dialog afresh from the record.
        m_dialog.hide();
    }

    // The temporary folder can be written, so OK closes the dialog and stores 3600 / 5 = 720 s
    // with the folder.
    Choose("5", 1);
    Path()->setText(m_tmp.path());
    Button("1")->click();
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(LogFolderField::Get(m_settings), m_tmp.path());
    EXPECT_EQ(m_settings.logInterval, 720);
}

}  // namespace
