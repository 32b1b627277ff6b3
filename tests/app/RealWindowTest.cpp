// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The vovaze program itself on a virtual X display: it maps its window, records from the
// simulator when driven through its menu with the keyboard, and ends with exit code 0 on a
// termination request, its recording closed and readable; it comes up in the language that
// Config.ini and the Chinese bundle beside it give.
#include "recording/CLogFile.h"
#include "recording/LogLine.h"
#include "support/PortsFolderFixture.h"
#include "support/RequireProgram.h"
#include "support/SimulatorProcess.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <signal.h>
#include <string>

namespace {

constexpr int kWaitMs = 30000;
const QString kTitle = QStringLiteral("7300-QX VOVaze");

class RealWindow : public PortsFolderFixture {
protected:
    void SetUp() override {
        PortsFolderFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        VOVAZE_REQUIRE_PROGRAMS("xvfb, x11-utils", "Xvfb", "xwininfo");
        // -displayfd 1: the server picks a free display and prints its number. -noreset: the
        // server would otherwise reset whenever its last client leaves, and the polling tools
        // come and go while the program starts.
        m_xvfb.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        ASSERT_TRUE(m_xvfb.waitForStarted(kWaitMs));
        QByteArray number;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_xvfb.waitForReadyRead(50);
                number += m_xvfb.readAllStandardOutput();
                return number.endsWith('\n');
            },
            kWaitMs));
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        // A copy of the program of its own, so its recordings go to a folder of the test.
        m_program = m_dir.filePath(QStringLiteral("vovaze"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_PROGRAM), m_program));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             m_dir.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("DISPLAY"), m_display);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    void TearDown() override {
        StopProcess(m_app, kWaitMs);
        m_simulator.Stop();
        StopProcess(m_xvfb, kWaitMs);
        PortsFolderFixture::TearDown();
    }

    void StartSimulator() {
        m_simulator.Start(QStringLiteral(ZUZ_SIM_PROGRAM), 3, m_home.path(),
                          {QStringLiteral("--steady")});
    }

    QString Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(program, arguments);
        process.waitForFinished(kWaitMs);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    bool WindowMapped() {
        return Run(QStringLiteral("xwininfo"), {QStringLiteral("-display"), m_display,
                                                QStringLiteral("-root"), QStringLiteral("-tree")})
            .contains(QLatin1Char('"') + kTitle);
    }

    // Starts the program on the virtual display.
    void StartProgram() {
        m_app.setProcessEnvironment(m_environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        m_app.start(m_program, {});
        ASSERT_TRUE(m_app.waitForStarted(kWaitMs));
    }

    // The main window's id once it is on the screen; empty when it never comes.
    QString MappedWindow() {
        if (!QTest::qWaitFor([&] { return WindowMapped(); }, kWaitMs)) {
            return {};
        }
        return Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                               QStringLiteral("^7300-QX VOVaze$")})
            .split(QLatin1Char('\n'))
            .value(0)
            .trimmed();
    }

    // Keys through the X server's test extension to the program's focused window.
    void Keys(const QString& windowId, const QStringList& keys) {
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
        for (const QString& key : keys) {
            Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
            QTest::qWait(300);
        }
    }

    // Keys sent while the window is still settling, or a menu that opens slowly on a busy machine,
    // can miss; the sequence is sent again (after Escape, which the window swallows) until
    // `done` holds.
    bool KeysUntil(const QString& windowId, const QStringList& keys,
                   const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                Keys(windowId, QStringList{QStringLiteral("Escape")} + keys);
                return QTest::qWaitFor(done, 3000);
            },
            kWaitMs);
    }

    QStringList Recordings() const {
        return QDir(m_dir.filePath(QStringLiteral("logs")))
            .entryList({QStringLiteral("*.log")}, QDir::Files);
    }

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    SimulatorProcess m_simulator;
    QProcess m_app;
    QString m_display;
    QString m_program;
    QProcessEnvironment m_environment;
};

// Whether the running process ignores `signal`, from the mask the system shows for it.
bool Ignores(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:")) {
            const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return ((mask >> (signal - 1)) & 1U) != 0;
        }
    }
    return false;
}

TEST_F(RealWindow, mapsItsWindowAndEndsCleanlyOnTerminate) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowMapped(); }, kWaitMs)) << "no window";
    // A write beyond the file-size limit fails and is reported instead of ending the program.
    EXPECT_TRUE(Ignores(m_app.processId(), SIGXFSZ));
    m_app.terminate();
    ASSERT_TRUE(m_app.waitForFinished(kWaitMs));
    EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_app.exitCode(), 0);
}

TEST_F(RealWindow, aRecordingStartedFromTheMenuIsClosedOnTerminate) {
    VOVAZE_REQUIRE_PROGRAMS("xdotool", "xdotool");
    StartSimulator();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const QString id = MappedWindow();
    ASSERT_FALSE(id.isEmpty()) << "no window";

    // Action > Connect, give the meter time to be configured, then Action > Start Record.
    const bool recording = KeysUntil(id, {QStringLiteral("alt+a"), QStringLiteral("c")}, [&] {
        QTest::qWait(2500);
        Keys(id, {QStringLiteral("alt+a"), QStringLiteral("r")});
        return !Recordings().isEmpty();
    });
    ASSERT_TRUE(recording) << "no recording was started";
    const QString log = m_dir.filePath(QStringLiteral("logs/") + Recordings().front());
    // Readings arrive about once a second.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile(log).size() > static_cast<qint64>(LogLine::kHeader.size()) + 100; },
        kWaitMs));

    m_app.terminate();
    ASSERT_TRUE(m_app.waitForFinished(kWaitMs));
    EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_app.exitCode(), 0);

    CLogFile reader;
    ASSERT_TRUE(reader.Open(log.left(log.size() - 4), false));
    SampleList samples;
    std::vector<MeterConfig> configs;
    ASSERT_TRUE(reader.ReadAll(samples, configs));
    ASSERT_GE(samples.size(), 1u);
    EXPECT_EQ(samples[0].status, 579);
    EXPECT_EQ(samples[0].valid, 1);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(+configs[0].features, 579);
}

// Start-up takes the language from Config.ini and the bundle beside the program: the About box
// opened from the menu (the same keys in both languages) says which it took.
TEST_F(RealWindow, startsInTheLanguageThatConfigIniAndTheBundleGive) {
    VOVAZE_REQUIRE_PROGRAMS("xdotool", "xdotool");
    struct Case {
        const char* config;
        bool bundle;
        const char* about;  // the About box's title, UTF-8
    };
    const Case cases[] = {
        {"[Language Setting]\nLanguage=CHNS\n", true, "\xE5\x85\xB3\xE4\xBA\x8E 7300-QX VOVaze"},
        {"[Language Setting]\nLanguage=CHNS\n", false, "About 7300-QX VOVaze"},
        {"[Language Setting]\nLanguage=chns\n", true, "About 7300-QX VOVaze"},
    };
    const QString bundle = m_dir.filePath(QStringLiteral("ChineseDll.dll"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + (c.bundle ? "with the bundle" : "without the bundle"));
        QFile ini(m_dir.filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.config);
        ini.close();
        QFile::remove(bundle);
        if (c.bundle) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_CHINESE_BUNDLE), bundle));
        }

        ASSERT_NO_FATAL_FAILURE(StartProgram());
        const QString id = MappedWindow();
        ASSERT_FALSE(id.isEmpty()) << "no window";
        const QString title = QLatin1Char('"') + QString::fromUtf8(c.about) + QLatin1Char('"');
        EXPECT_TRUE(KeysUntil(id, {QStringLiteral("alt+h"), QStringLiteral("b")},
                              [&] {
                                  return Run(QStringLiteral("xwininfo"),
                                             {QStringLiteral("-display"), m_display,
                                              QStringLiteral("-root"), QStringLiteral("-tree")})
                                      .contains(title);
                              }))
            << "no window " << title.toStdString();

        m_app.terminate();
        ASSERT_TRUE(m_app.waitForFinished(kWaitMs));
        EXPECT_EQ(m_app.exitCode(), 0);
    }
}

}  // namespace
