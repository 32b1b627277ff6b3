// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmCommand.h"

#include "support/CaseName.h"
#include "support/DebugOutputCapture.h"
#include "support/EventWait.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <string>

namespace {

// The transition every test runs: a critical high-VSWR alarm, raised and unacknowledged, at a
// fixed local time, with value 2.31 over limit 2.0, which the scripts see as
// VOVAZE_ALARM_VALUE=2.31 and VOVAZE_ALARM_LIMIT=2.
const AlarmTransition kRaised{
    QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 250)).toMSecsSinceEpoch(),
    AlarmQuantity::VswrHigh,
    AlarmLevel::Critical,
    AlarmState::ActiveUnacknowledged,
    2.31,
    2.0};

// Writes an executable shell script into the test folder and returns its path; failures use
// EXPECT, since gtest's ASSERT only works in functions returning void.
QString Script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

using testsupport::ReadAll;

class AlarmCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts runEnded signals; WaitForRuns waits on this count, so a test can tell when its
        // queued runs have finished.
        QObject::connect(&m_command, &AlarmCommand::runEnded, [this] { ++m_ended; });
    }
    bool WaitForRuns(int runs) {
        return WaitUntil([&] { return m_ended >= runs; });
    }

    QTemporaryDir m_dir;
    AlarmCommand m_command;
    int m_ended = 0;
};

TEST_F(AlarmCommandTest, getsTheTransitionInItsEnvironmentNotItsArguments) {
    // A folder with a space: the command line is split as a shell would split it.
    const QString out = m_dir.filePath(QStringLiteral("out put.txt"));
    const QString script = Script(m_dir, QStringLiteral("record.sh"),
                                  "env | grep '^VOVAZE_ALARM_' | sort > \"$1\"\n"
                                  "echo \"arguments: $#\" >> \"$1\"\n");
    // Both paths are quoted, so the space in "out put.txt" keeps it one argument, as the script's
    // "arguments: 1" line confirms.
    m_command.SetCommandLine(QStringLiteral("\"%1\" \"%2\"").arg(script, out));
    m_command.Run(kRaised);
    ASSERT_TRUE(WaitForRuns(1));

    // The expected time is the epoch count shown in local time with the local UTC offset attached,
    // as ISODateWithMs writes it, such as 2026-03-05T14:07:09.250+01:00.
    const QString time =
        QDateTime::fromMSecsSinceEpoch(kRaised.timeMs)
            .toOffsetFromUtc(QDateTime::fromMSecsSinceEpoch(kRaised.timeMs).offsetFromUtc())
            .toString(Qt::ISODateWithMs);
    EXPECT_EQ(QString::fromUtf8(ReadAll(out)),
              QStringLiteral("VOVAZE_ALARM_LEVEL=critical\n"
                             "VOVAZE_ALARM_LIMIT=2\n"
                             "VOVAZE_ALARM_QUANTITY=vswr_high\n"
                             "VOVAZE_ALARM_STATE=active_unacknowledged\n"
                             "VOVAZE_ALARM_TIME=%1\n"
                             "VOVAZE_ALARM_VALUE=2.31\n"
                             "arguments: 1\n")
                  .arg(time));
    // The local wall-clock part must match the time kRaised was built from, whatever the offset.
    EXPECT_TRUE(time.startsWith(QStringLiteral("2026-03-05T14:07:09.250")));
}

// The command line is shell text: single quotes, variables and redirection work as in a shell,
// and the values come from the environment.
TEST_F(AlarmCommandTest, runsTheCommandLineAsAShellReadsIt) {
    const QString out = m_dir.filePath(QStringLiteral("out put.txt"));
    // The %s markers pass through arg, which fills only %1; the double space in 'two  words'
    // survives because single quotes keep it one word.
    m_command.SetCommandLine(
        QStringLiteral("printf '%s %s|%s\\n' \"$VOVAZE_ALARM_QUANTITY\" \"$VOVAZE_ALARM_VALUE\" "
                       "'two  words' > '%1'")
            .arg(out));
    m_command.Run(kRaised);
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(ReadAll(out), "vswr_high 2.31|two  words\n");
}

TEST_F(AlarmCommandTest, runsOneInstanceAtATimeInOrder) {
    const QString log = m_dir.filePath(QStringLiteral("log.txt"));
    const QString script = Script(m_dir, QStringLiteral("slow.sh"),
                                  "echo \"start $VOVAZE_ALARM_STATE\" >> \"$1\"\n"
                                  "sleep 0.3\n"
                                  "echo \"end $VOVAZE_ALARM_STATE\" >> \"$1\"\n");
    m_command.SetCommandLine(QStringLiteral("%1 %2").arg(script, log));
    AlarmTransition t = kRaised;
    // Three runs queued back to back: the first starts while the other two wait, so each start
    // line is followed by its own end line, in the order queued.
    m_command.Run(t);
    t.state = AlarmState::ActiveAcknowledged;
    m_command.Run(t);
    t.state = AlarmState::Normal;
    m_command.Run(t);
    EXPECT_TRUE(m_command.IsRunning());
    EXPECT_EQ(m_command.Waiting(), 2u);

    ASSERT_TRUE(WaitForRuns(3));
    EXPECT_FALSE(m_command.IsRunning());
    EXPECT_EQ(ReadAll(log),
              "start active_unacknowledged\nend active_unacknowledged\n"
              "start active_acknowledged\nend active_acknowledged\n"
              "start normal\nend normal\n");
}

// Gone, or a zombie nobody reaps (a container's first process may not).
bool ProcessEnded(const QByteArray& pid) {
    // In /proc/<pid>/stat the state letter follows the command name in parentheses, and Z marks a
    // zombie; a file that cannot be opened means the process is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

// Killing only the shell would leave what it started running, holding the program's output.
TEST_F(AlarmCommandTest, aCommandThatHangsIsEndedWithWhatItStarted) {
    DebugOutputCapture capture;
    const QString pidFile = m_dir.filePath(QStringLiteral("pid"));
    // The script starts sleep in the background, writes its pid to the file named by its first
    // argument, then waits, so it outlasts the 300 ms limit.
    const QString script =
        Script(m_dir, QStringLiteral("hang.sh"), "sleep 600 &\necho $! > \"$1\"\nwait\n");
    m_command.SetTimeLimit(std::chrono::milliseconds(300));
    m_command.SetCommandLine(QStringLiteral("%1 %2; echo after").arg(script, pidFile));
    m_command.Run(kRaised);
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_FALSE(m_command.IsRunning());
    ASSERT_EQ(capture.Messages().size(), 1);
    EXPECT_TRUE(capture.Messages().front().contains(QStringLiteral("ran longer than 300 ms")))
        << capture.Messages().front().toStdString();
    const QByteArray pid = ReadAll(pidFile).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    // Polled until the background sleep has ended too; its pid is printed if it never does.
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(pid); })) << "sleep " << pid.constData();
}

// One failing command: script holds the body after the shebang line, or is empty for a path that
// does not exist, and logged is text the first message must contain.
struct FailureCase {
    std::string name;
    QByteArray script;  // empty: a program that does not exist
    QString logged;
};
// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmCommandFailure : public AlarmCommandTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AlarmCommandFailure, isLoggedOnceAndTheNextRunStillHappens) {
    const FailureCase& c = GetParam();
    DebugOutputCapture capture;
    const QString program = c.script.isEmpty() ? m_dir.filePath(QStringLiteral("no-such-program"))
                                               : Script(m_dir, QStringLiteral("fail.sh"), c.script);
    m_command.SetCommandLine(program);
    m_command.Run(kRaised);
    m_command.Run(kRaised);
    ASSERT_TRUE(WaitForRuns(2));
    // Two runs give exactly two messages: each failure is logged once and does not stop the next
    // queued run.
    ASSERT_EQ(capture.Messages().size(), 2) << capture.Messages().join('\n').toStdString();
    EXPECT_TRUE(capture.Messages().front().contains(c.logged))
        << capture.Messages().front().toStdString();
}

// 127 is the shell's exit code for a command it cannot find; signal 9 comes from the script
// killing its own shell with kill -9 $$.
INSTANTIATE_TEST_SUITE_P(
    Commands, AlarmCommandFailure,
    ::testing::Values(
        FailureCase{"missingProgram", {}, QStringLiteral("exit code 127 (the shell could not run")},
        FailureCase{"exitCode", "exit 3\n", QStringLiteral("exit code 3")},
        FailureCase{"killed", "kill -9 $$\n", QStringLiteral("ended by signal 9")}),
    CaseName{});

// A command line of blanks only counts as empty: Run neither starts a process nor queues the
// transition.
TEST_F(AlarmCommandTest, anEmptyCommandRunsNothing) {
    m_command.SetCommandLine(QStringLiteral("   "));
    m_command.Run(kRaised);
    EXPECT_FALSE(m_command.IsRunning());
    EXPECT_EQ(m_command.Waiting(), 0u);
}

}  // namespace
