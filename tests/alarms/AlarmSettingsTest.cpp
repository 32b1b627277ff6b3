// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmSettings.h"

#include "support/CaseName.h"
#include "support/DebugOutputCapture.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Writes content to alarms.ini in dir and returns the path, even when the open failed. The QFile
// closes at return, so the bytes are on disk before the caller loads. Each call in one folder
// overwrites the same name, so a second file needs a second QTemporaryDir.
QString Write(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

using testsupport::ReadAll;

// Sets a value other than the default in the limits, the sound, the VSWR place, the feeder loss
// and the command, so the equality after Load covers each of them.
TEST(AlarmSettingsFile, keepsEverySettingAcrossARunInAnyLocale) {
    QTemporaryDir dir;
    // The folder does not exist yet: saving creates it.
    const QString path = dir.filePath(QStringLiteral("config/vovaze/alarms.ini"));
    AlarmSettings settings;
    // The braces give enabled, warning, critical, delay and hysteresis in that order, as the
    // refusal cases below name them. Fractions such as 1.25 and 0.5 show that decimals survive the
    // file.
    settings.SetLimit(AlarmQuantity::VswrHigh, {true, 1.25, 1.75, 0.5, 2.5});
    settings.SetLimit(AlarmQuantity::ForwardLow, {true, 250.5, 100, 3, 10});
    // A disabled status limit with zero levels must save and load back equal, so Save and Load
    // must not reject or rewrite it.
    settings.SetLimit(AlarmQuantity::MeterLost, {false, 0, 0, 4, 0});
    settings.SetSoundOn(false);
    settings.SetVswrAtAntenna(true);
    settings.SetFeederLossDb(1.5);
    // The command holds quotes, spaces and a comma, all of which the INI format has to escape or
    // quote. Equality after Load shows the command comes back unchanged.
    settings.SetCommand(QStringLiteral("/usr/bin/logger -t \"vovaze alarm\" a,b"));
    QString reason;
    // reason is only read when Save fails; the assertion prints it to say why.
    ASSERT_TRUE(settings.Save(path, &reason)) << reason.toStdString();

    EXPECT_EQ(AlarmSettings::Load(path), settings);
    EXPECT_EQ(AlarmSettings::Load(path).FeederLossDb(), 1.5);
    // Written with a decimal point under the comma-decimal locale the tests run in.
    const QByteArray text = ReadAll(path);
    // The feeder section is expected with its single key directly after the header.
    EXPECT_TRUE(text.contains("[feeder]\nloss_db=1.5")) << text.toStdString();
    EXPECT_TRUE(text.contains("warning=1.25")) << text.toStdString();
    EXPECT_TRUE(text.contains("warning=250.5")) << text.toStdString();
    // "1,25" would appear only if a limit were formatted with the locale's decimal comma.
    EXPECT_FALSE(text.contains("1,25")) << text.toStdString();
}

// Where the VSWR limit looks: files written before this choice judge the meter's VSWR, as they
// always did; a word other than meter or antenna is one message and the meter's.
TEST(AlarmSettingsFile, vswrLimitAtTheAntennaOnlyWhereTheFileSaysSo) {
    // atAntenna is what VswrAtAntenna() must return after Load, and problems is how many messages
    // Load must report.
    struct Case {
        const char* name;
        QByteArray content;
        bool atAntenna;
        int problems;
    };
    // A file without the at key judges the meter's VSWR. The hyphenated section name is still
    // read, the word is matched regardless of case ("Antenna"), and at under [forward_high] is
    // ignored without a message.
    const std::vector<Case> cases = {
        {"writtenBefore", "[vswr_high]\nenabled=true\nwarning=1.7\ncritical=2.5\n", false, 0},
        {"olderSpelling", "[vswr-high]\nwarning=1.7\nat=antenna\n", true, 0},
        {"antenna", "[vswr_high]\nat=Antenna\n", true, 0},
        {"meter", "[vswr_high]\nat=meter\n", false, 0},
        {"unknownWord", "[vswr_high]\nwarning=1.7\nat=feeder\n", false, 1},
        {"onAnotherLimit", "[forward_high]\nat=antenna\n", false, 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QStringList problems;
        const AlarmSettings loaded = AlarmSettings::Load(Write(dir, c.content), &problems);
        EXPECT_EQ(loaded.VswrAtAntenna(), c.atAntenna) << c.name;
        EXPECT_EQ(problems.size(), c.problems) << c.name << problems.join('\n').toStdString();
        // For clean files, the same content with the at lines stripped must load equal to the
        // first result once the antenna flag is cleared. This shows the at key changes nothing but
        // that flag.
        if (c.problems == 0) {
            // The limit itself reads as before.
            AlarmSettings without = loaded;
            without.SetVswrAtAntenna(false);
            QTemporaryDir again;
            QByteArray plain = c.content;
            // Only the key text is removed and its line break stays, so Load must also accept the
            // empty lines this leaves.
            plain.replace("at=antenna", "").replace("at=Antenna", "").replace("at=meter", "");
            EXPECT_EQ(AlarmSettings::Load(Write(again, plain)), without) << c.name;
        }
    }
}

// Sections are saved under the one spelling of the alarm names; a file saved with the older
// hyphenated sections keeps its limits, and where both are there the current one counts.
// A stored feeder loss is read with a decimal point whatever the locale; one that is no number,
// negative, above 20 dB or written with a decimal comma is 0 dB with one message naming the key,
// and the rest of the file is used.
TEST(AlarmSettingsFile, storedFeederLossIsUsedOnlyWhenValid) {
    // The loss text is appended after a valid [vswr_high] section; used is the FeederLossDb Load
    // must give.
    struct Case {
        const char* name;
        QByteArray loss;  // the [feeder] section's content
        double used;
        int problems;
    };
    // Spaces around the key and value are trimmed, and 20 itself is accepted. An empty value
    // counts as bad and gives a message, whereas an absent [feeder] section gives 0 dB silently.
    const std::vector<Case> cases = {
        {"none", "", 0.0, 0},
        {"decimalPoint", "[feeder]\nloss_db=1.5\n", 1.5, 0},
        {"spaces", "[feeder]\nloss_db = 2.25 \n", 2.25, 0},
        {"top", "[feeder]\nloss_db=20\n", 20.0, 0},
        {"decimalComma", "[feeder]\nloss_db=1,5\n", 0.0, 1},
        {"quotedDecimalComma", "[feeder]\nloss_db=\"1,5\"\n", 0.0, 1},
        {"negative", "[feeder]\nloss_db=-0.5\n", 0.0, 1},
        {"aboveTwenty", "[feeder]\nloss_db=20.5\n", 0.0, 1},
        {"notANumber", "[feeder]\nloss_db=nan\n", 0.0, 1},
        {"word", "[feeder]\nloss_db=lots\n", 0.0, 1},
        {"infinite", "[feeder]\nloss_db=inf\n", 0.0, 1},
        {"empty", "[feeder]\nloss_db=\n", 0.0, 1},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QStringList problems;
        const AlarmSettings loaded = AlarmSettings::Load(
            Write(dir, "[vswr_high]\nwarning=1.7\ncritical=2.5\n" + c.loss), &problems);
        EXPECT_EQ(loaded.FeederLossDb(), c.used) << c.name;
        // ASSERT ends the test on a wrong count, so problems[0] below is only read when a message
        // exists.
        ASSERT_EQ(problems.size(), c.problems) << c.name << problems.join('\n').toStdString();
        if (c.problems > 0) {
            // The message names the section and key together with the allowed range.
            EXPECT_TRUE(problems[0].contains(QStringLiteral("[feeder] loss_db")) &&
                        problems[0].contains(QStringLiteral("0 to 20")))
                << problems[0].toStdString();
        }
        // A refused feeder loss leaves the limit read from the same file intact.
        EXPECT_EQ(loaded.Limit(AlarmQuantity::VswrHigh).warning, 1.7) << c.name;
    }
}

TEST(AlarmSettingsFile, readsSectionsInEitherSpellingAndSavesTheCurrentOne) {
    struct Case {
        const char* name;
        QByteArray content;
        double expectedWarning;
    };
    // In "both", the older section comes first with warning 30 and the current one with 40. The
    // expected 40 shows the current spelling wins.
    const Case cases[] = {
        {"older", "[forward-low]\nenabled=true\nwarning=40\ncritical=20\n", 40},
        {"current", "[forward_low]\nenabled=true\nwarning=40\ncritical=20\n", 40},
        {"both",
         "[forward-low]\nenabled=true\nwarning=30\ncritical=20\n"
         "[forward_low]\nenabled=true\nwarning=40\ncritical=20\n",
         40},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QStringList problems;
        const AlarmSettings read = AlarmSettings::Load(Write(dir, c.content), &problems);
        EXPECT_TRUE(problems.isEmpty()) << c.name;
        const AlarmLimit& limit = read.Limit(AlarmQuantity::ForwardLow);
        EXPECT_TRUE(limit.enabled) << c.name;
        EXPECT_EQ(limit.warning, c.expectedWarning) << c.name;
        EXPECT_EQ(limit.critical, 20) << c.name;
    }

    // A default-constructed AlarmSettings is saved only to see which section spelling Save writes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    ASSERT_TRUE(AlarmSettings().Save(path));
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("[forward_low]")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("[forward-low]")) << saved.toStdString();
}

// A missing file is no fault: Load gives the defaults and prints nothing.
TEST(AlarmSettingsFile, missingFileGivesTheDefaultsQuietly) {
    QTemporaryDir dir;
    DebugOutputCapture capture;
    EXPECT_EQ(AlarmSettings::Load(dir.filePath(QStringLiteral("none.ini"))), AlarmSettings());
    EXPECT_TRUE(capture.Messages().isEmpty());
}

TEST(AlarmSettingsFile, savingWhereNoFolderCanBeMadeFailsWithAReason) {
    QTemporaryDir dir;
    // A plain file stands where Save would need to make a folder, so no folder can be created
    // beneath it.
    const QString blocker = Write(dir, "a file");
    QString reason;
    // Save returns false and must explain why through reason.
    EXPECT_FALSE(AlarmSettings().Save(blocker + QStringLiteral("/vovaze/alarms.ini"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

struct BadFileCase {
    std::string name;
    QByteArray content;
};
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmSettingsBadFile : public ::testing::TestWithParam<BadFileCase> {};

// Each broken file yields the full defaults, not a partial read, and exactly one debug line.
TEST_P(AlarmSettingsBadFile, givesTheDefaultsAndOneLine) {
    QTemporaryDir dir;
    const QString path = Write(dir, GetParam().content);
    DebugOutputCapture capture;
    EXPECT_EQ(AlarmSettings::Load(path), AlarmSettings());
    EXPECT_EQ(capture.Messages().size(), 1) << capture.Messages().join('\n').toStdString();
}

// The binary case passes its length, 9, because the bytes hold NUL, which would end a plain char
// literal. The huge command, 100000 bytes, puts the file above the 65536-byte size limit checked
// below.
INSTANTIATE_TEST_SUITE_P(
    Files, AlarmSettingsBadFile,
    ::testing::Values(BadFileCase{"binaryGarbage", QByteArray("\x00\xff\x01[\x02=\n\x00\x00", 9)},
                      BadFileCase{"unclosedSection", "[vswr-high\nwarning=1.7\n"},
                      BadFileCase{"linesWithoutKeys", "[vswr-high]\nwarning 1.7\ncritical\n"},
                      BadFileCase{"huge", "[common]\ncommand=" + QByteArray(100000, 'x') + "\n"}),
    CaseName{});

// The size is judged on the opened file before a byte is read: QSettings would read it whole.
TEST(AlarmSettingsFile, aGigabyteFileIsRefusedByItsSizeWithAMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[vswr-high]\nwarning=1.7\n");
        // 1 << 30 is 1073741824 bytes, far above the 65536-byte limit, while the first bytes still
        // hold a valid line.
        ASSERT_TRUE(file.resize(qint64{1} << 30));  // sparse: no disk used
    }
    QStringList problems;
    // The valid [vswr-high] line at the start is not used: the file is refused by its size before
    // it is read.
    EXPECT_EQ(AlarmSettings::Load(path, &problems), AlarmSettings());
    ASSERT_EQ(problems.size(), 1);
    // The message carries both the path and the size limit.
    EXPECT_TRUE(problems.front().contains(path)) << problems.front().toStdString();
    EXPECT_TRUE(problems.front().contains(QStringLiteral("larger than 65536 bytes")))
        << problems.front().toStdString();
}

// Two unreadable cases are tried: a folder standing at the file's path, and a file with every
// permission removed.
TEST(AlarmSettingsFile, unreadableFileOrFolderGivesTheDefaultsAndOneLine) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("alarms.ini"));
    // mkpath makes a directory named alarms.ini, so Load is handed a folder.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        DebugOutputCapture capture;
        EXPECT_EQ(AlarmSettings::Load(folder), AlarmSettings());
        EXPECT_EQ(capture.Messages().size(), 1);
    }
    const QString locked = dir.filePath(QStringLiteral("locked.ini"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[vswr-high]\nwarning=1.7\n");
    file.close();
    // An empty Permissions set clears every read, write and execute bit on the file.
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    // A user who can read the file anyway, such as the superuser, would load it, so the rest of
    // the test would mean nothing and is skipped.
    if (QFileInfo(locked).isReadable()) {
        GTEST_SKIP() << "this user reads every file";
    }
    DebugOutputCapture capture;
    EXPECT_EQ(AlarmSettings::Load(locked), AlarmSettings());
    EXPECT_EQ(capture.Messages().size(), 1);
}

// The case lines are placed under [vswr-high], between valid [common] and [forward-high] sections.
struct BadLimitCase {
    std::string name;
    QByteArray vswrSection;  // the [vswr-high] lines
};
void PrintTo(const BadLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmSettingsBadLimit : public ::testing::TestWithParam<BadLimitCase> {};

// Only the bad limit falls back to DefaultLimit; the sound flag and the forward-high limit from
// the same file must stay.
TEST_P(AlarmSettingsBadLimit, isReplacedByItsDefaultsAndTheOthersStay) {
    QTemporaryDir dir;
    // The case lines carry no trailing newline, so the "\n" before [forward-high] ends them.
    const QString path =
        Write(dir, "[common]\nsound=false\n[vswr-high]\n" + GetParam().vswrSection +
                       "\n[forward-high]\nenabled=true\nwarning=400\n"
                       "critical=500\n");
    DebugOutputCapture capture;
    QStringList problems;
    const AlarmSettings loaded = AlarmSettings::Load(path, &problems);
    EXPECT_EQ(loaded.Limit(AlarmQuantity::VswrHigh),
              AlarmSettings::DefaultLimit(AlarmQuantity::VswrHigh));
    const AlarmLimit forward = loaded.Limit(AlarmQuantity::ForwardHigh);
    EXPECT_TRUE(forward.enabled);
    EXPECT_EQ(forward.warning, 400);
    EXPECT_EQ(forward.critical, 500);
    EXPECT_FALSE(loaded.SoundOn());
    // The debug line and the problem text both name the section as spelled in the file.
    ASSERT_EQ(capture.Messages().size(), 1);
    EXPECT_TRUE(capture.Messages().front().contains(QStringLiteral("vswr-high")));
    // The same words for the user: the window shows them, the recorder prints them.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("[vswr-high]")) &&
                problems.front().contains(QStringLiteral("defaults")))
        << problems.front().toStdString();
}

// Hysteresis appears to be a percentage: "hysteresis=100" against the default warning level clears
// at 0. With warning 1.02 and hysteresis 5, clearing falls to 1.02 × 0.95 = 0.969, below 1. A
// decimal comma, a word, inf and a flag that is neither true nor false are each refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, AlarmSettingsBadLimit,
    ::testing::Values(BadLimitCase{"criticalBelowWarning", "warning=1.8\ncritical=1.6"},
                      BadLimitCase{"negativeDelay", "warning=1.8\ndelay=-1"},
                      BadLimitCase{"hysteresisAsLargeAsTheLevel", "hysteresis=100"},
                      BadLimitCase{"commaDecimal", "warning=1,8"},
                      BadLimitCase{"notANumber", "critical=high"},
                      BadLimitCase{"infinite", "critical=inf"},
                      BadLimitCase{"enabledNotAFlag", "enabled=perhaps\nwarning=1.8"},
                      // A VSWR is never below 1: such a warning would never clear.
                      BadLimitCase{"vswrWarningBelowOne", "warning=0.9\ncritical=2"},
                      BadLimitCase{"vswrClearingBelowOne", "warning=1.02\nhysteresis=5"}),
    CaseName{});

struct RefusalCase {
    std::string name;
    AlarmQuantity quantity;
    AlarmLimit limit;
    // An empty field means Validate must accept the limit and return an empty string.
    QString field;  // the refusal names it
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmLimitRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AlarmLimitRefusal, namesTheLimitAndTheField) {
    const RefusalCase& c = GetParam();
    // Validate returns an empty QString for an accepted limit; otherwise it returns a message
    // beginning with the limit's display name and the field at fault.
    const QString refusal = AlarmSettings::Validate(c.quantity, c.limit);
    EXPECT_TRUE(refusal.contains(c.field)) << refusal.toStdString();
    // An empty field is contained in any string, so the check above always passes for accepted
    // cases, and this branch tells the two outcomes apart.
    if (!c.field.isEmpty()) {
        EXPECT_FALSE(refusal.isEmpty());
    } else {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AlarmLimitRefusal,
    ::testing::Values(
        RefusalCase{"defaultsPass", AlarmQuantity::VswrHigh, {true, 1.5, 2.0, 2, 5}, {}},
        RefusalCase{"equalLevelsPass", AlarmQuantity::ForwardHigh, {true, 10, 10, 0, 0}, {}},
        RefusalCase{"highCriticalBelowWarning",
                    AlarmQuantity::VswrHigh,
                    {true, 2.0, 1.5, 2, 5},
                    QStringLiteral("VSWR high, critical level")},
        RefusalCase{"lowCriticalAboveWarning",
                    AlarmQuantity::ForwardLow,
                    {true, 10, 20, 2, 5},
                    QStringLiteral("Forward power low, critical level")},
        RefusalCase{
            "lowCriticalBelowWarningPasses", AlarmQuantity::ForwardLow, {true, 10, 5, 2, 5}, {}},
        RefusalCase{"negativeDelay",
                    AlarmQuantity::ReflectedHigh,
                    {false, 5, 10, -0.5, 5},
                    QStringLiteral("Reflected power high, delay")},
        RefusalCase{"delayBeyondADay",
                    AlarmQuantity::VswrHigh,
                    {true, 1.5, 2.0, 1e300, 5},
                    QStringLiteral("VSWR high, delay")},
        RefusalCase{"delayOfADayPasses", AlarmQuantity::MeterLost, {true, 0, 0, 86400, 0}, {}},
        RefusalCase{"hysteresisAtTheLevel",
                    AlarmQuantity::ForwardHigh,
                    {true, 10, 20, 2, 100},
                    QStringLiteral("Forward power high, hysteresis")},
        RefusalCase{"negativeHysteresis",
                    AlarmQuantity::ForwardHigh,
                    {true, 10, 20, 2, -1},
                    QStringLiteral("hysteresis")},
        RefusalCase{"zeroWarning",
                    AlarmQuantity::ForwardHigh,
                    {true, 0, 20, 2, 5},
                    QStringLiteral("warning level")},
        RefusalCase{"vswrWarningBelowOne",
                    AlarmQuantity::VswrHigh,
                    {true, 0.9, 2.0, 2, 5},
                    QStringLiteral("VSWR high, warning level")},
        RefusalCase{"vswrWarningAtOne",
                    AlarmQuantity::VswrHigh,
                    {true, 1.0, 2.0, 2, 0},
                    QStringLiteral("VSWR high, warning level")},
        RefusalCase{"vswrCriticalAtOne",
                    AlarmQuantity::VswrHigh,
                    {true, 1.5, 1.0, 2, 5},
                    QStringLiteral("VSWR high, critical level")},
        RefusalCase{"vswrNotANumber",
                    AlarmQuantity::VswrHigh,
                    {true, std::nan(""), 2.0, 2, 5},
                    QStringLiteral("VSWR high, warning level")},
        // 1.05 less 5 % is below 1: a standing alarm would never clear.
        RefusalCase{"vswrHysteresisClearsOnlyBelowOne",
                    AlarmQuantity::VswrHigh,
                    {true, 1.05, 2.0, 2, 5},
                    QStringLiteral("VSWR high, hysteresis")},
        RefusalCase{"vswrJustAboveOnePasses", AlarmQuantity::VswrHigh, {true, 1.1, 1.2, 2, 5}, {}},
        RefusalCase{"powerBeyondAMegawatt",
                    AlarmQuantity::ForwardHigh,
                    {true, 10, 2e6, 2, 5},
                    QStringLiteral("Forward power high, critical level")},
        RefusalCase{
            "powerOfAMegawattPasses", AlarmQuantity::ReflectedHigh, {true, 10, 1e6, 2, 5}, {}},
        RefusalCase{"negativeLowPower",
                    AlarmQuantity::ForwardLow,
                    {true, -1, -2, 2, 5},
                    QStringLiteral("Forward power low, warning level")},
        RefusalCase{"infinitePower",
                    AlarmQuantity::ReflectedHigh,
                    {true, 5, std::numeric_limits<double>::infinity(), 2, 5},
                    QStringLiteral("Reflected power high, critical level")},
        RefusalCase{
            "statusAlarmIgnoresLevels", AlarmQuantity::MeterLost, {true, -1, -9, 0, 500}, {}},
        RefusalCase{"statusAlarmNegativeDelay",
                    AlarmQuantity::NoSensor,
                    {true, 0, 0, -1, 0},
                    QStringLiteral("No Sensor, delay")}),
    CaseName{});

// Sets XDG_CONFIG_HOME for one test and puts the old value back.
class ConfigHome {
public:
    // Records whether the variable was set at all, since qgetenv gives an empty value both for an
    // unset variable and for one set to empty.
    explicit ConfigHome(const QByteArray& value)
        : m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_saved(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", value);
    }
    // Restores the earlier value, or removes the variable if it was unset, so later tests see the
    // environment unchanged.
    ~ConfigHome() {
        if (m_had) {
            qputenv("XDG_CONFIG_HOME", m_saved);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    bool m_had;
    QByteArray m_saved;
};

// An absolute XDG_CONFIG_HOME is used as the base, with vovaze/alarms.ini under it.
TEST(AlarmSettingsFile, livesInTheUsersConfigFolder) {
    {
        ConfigHome home("/srv/conf");
        EXPECT_EQ(AlarmSettings::DefaultFile(), QStringLiteral("/srv/conf/vovaze/alarms.ini"));
    }
    // Both an empty value and a relative path are ignored, and the file then goes under .config in
    // the home folder.
    for (const QByteArray& ignored : {QByteArray(), QByteArray("relative/conf")}) {
        ConfigHome home(ignored);
        EXPECT_EQ(AlarmSettings::DefaultFile(),
                  QDir::homePath() + QStringLiteral("/.config/vovaze/alarms.ini"));
    }
}

}  // namespace
