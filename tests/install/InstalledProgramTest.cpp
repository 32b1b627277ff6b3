// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The installed program, started through <prefix>/bin/vovaze on a virtual X display, takes its
// files from the installed folder: Config.ini decides whether the Chinese bundle beside it is
// loaded (seen as the bundle mapped into the process), and F1 hands the desktop the installed
// Help.chm, or the installed HTML index when no application opens CHM files. Stand-ins for
// xdg-open and xdg-mime record what the program asks the desktop to open. The program runs in a
// desktop of the test's own making, so that what the machine has installed (a CHM viewer, a
// browser, a desktop's defaults) neither changes the result nor opens windows.
#include "support/ReadAll.h"
#include "support/RequireProgram.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <ostream>

namespace {

constexpr int kWaitMs = 30000;
const QString kPrefix = QStringLiteral(VOVAZE_INSTALL_PREFIX);
const QString kAppDir = kPrefix + QStringLiteral("/lib/vovaze");
constexpr bool kHaveChm = VOVAZE_HAVE_CHM != 0;
constexpr bool kHaveBundle = VOVAZE_HAVE_BUNDLE != 0;

bool WriteFile(const QString& path, const QByteArray& text, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        return false;
    }
    file.close();
    return !executable ||
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

struct InstallCase {
    const char* name;
    const char* language;  // Language= in the installed Config.ini
    bool chmViewer;        // whether the desktop has an application for CHM files
};

// The case's name in test output, instead of its bytes.
void PrintTo(const InstallCase& c, std::ostream* out) {
    *out << c.name;
}

class InstalledProgram : public ::testing::TestWithParam<InstallCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        VOVAZE_REQUIRE_PROGRAMS("xvfb, xdotool", "Xvfb", "xdotool");
        ASSERT_TRUE(QFileInfo(kPrefix + QStringLiteral("/bin/vovaze")).isExecutable())
            << "nothing installed in " << qPrintable(kPrefix);

        m_config = kAppDir + QStringLiteral("/Config.ini");
        QFile config(m_config);
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        m_savedConfig = config.readAll();
        config.close();

        const QString display = StartDisplay();
        ASSERT_FALSE(display.isEmpty()) << "no virtual X display";

        // The desktop's openers, replaced: xdg-mime names a CHM application or none,
        // xdg-open writes down what it was given. They are all the PATH holds.
        const QDir root(m_dir.path());
        const QString bin = root.filePath(QStringLiteral("bin"));
        m_opened = root.filePath(QStringLiteral("opened.txt"));
        ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(WriteFile(
            bin + QStringLiteral("/xdg-open"),
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(m_opened) + "'\n", true));
        ASSERT_TRUE(WriteFile(
            bin + QStringLiteral("/xdg-mime"),
            GetParam().chmViewer ? "#!/bin/sh\necho chm-viewer.desktop\n" : "#!/bin/sh\nexit 0\n",
            true));
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        ASSERT_NO_FATAL_FAILURE(MakeDesktop(root));

        // Only what the program needs comes from the test's own environment: none of the
        // machine's desktop (XDG_CURRENT_DESKTOP, BROWSER, a session bus to ask a portal).
        m_environment = QProcessEnvironment();
        const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            const QString key = QString::fromLatin1(name);
            if (outer.contains(key)) {
                m_environment.insert(key, outer.value(key));
            }
        }
        m_environment.insert(QStringLiteral("PATH"), bin);
        m_environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                             root.filePath(QStringLiteral("home/.config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             root.filePath(QStringLiteral("home/.local/share")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                             root.filePath(QStringLiteral("home/.cache")));
        m_environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                             root.filePath(QStringLiteral("share")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                             root.filePath(QStringLiteral("etc/xdg")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                             root.filePath(QStringLiteral("run")));
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    // The desktop's folders under `root`: a home with empty MIME defaults, and of the machine's
    // shared data only its MIME type database (no applications), so that the program still tells
    // a CHM file from a web page.
    void MakeDesktop(const QDir& root) {
        for (const char* folder :
             {"home/.config", "home/.local/share", "home/.cache", "share", "etc/xdg", "run"}) {
            ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
        }
        ASSERT_TRUE(QFile::setPermissions(
            root.filePath(QStringLiteral("run")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        ASSERT_TRUE(WriteFile(root.filePath(QStringLiteral("home/.config/mimeapps.list")),
                              "[Default Applications]\n"));
        // The first folder is the user's own.
        QString types;
        for (const QString& folder :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).mid(1)) {
            if (QFileInfo::exists(folder + QStringLiteral("/mime/mime.cache"))) {
                types = folder + QStringLiteral("/mime");
                break;
            }
        }
        ASSERT_FALSE(types.isEmpty()) << "no MIME type database (Debian package shared-mime-info)";
        ASSERT_TRUE(QFile::link(types, root.filePath(QStringLiteral("share/mime"))));
    }

    void TearDown() override {
        StopProcess(m_app, kWaitMs);
        StopProcess(m_xvfb, kWaitMs);
        if (!m_savedConfig.isNull()) {
            WriteFile(m_config, m_savedConfig);
        }
    }

    // A server on a random high display number, so that servers of other programs on the
    // machine, which count up from :0, are not met; taken numbers are skipped. -noreset: a server
    // resets when its last client leaves, refusing whoever connects just then (the probes here
    // come and go).
    QString StartDisplay() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QString display =
                QStringLiteral(":%1").arg(QRandomGenerator::global()->bounded(2000, 30000));
            m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_xvfb.start(QStringLiteral("Xvfb"),
                         {display, QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x800x24"), QStringLiteral("-noreset"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (m_xvfb.waitForStarted(kWaitMs) &&
                QTest::qWaitFor(
                    [&] { return m_xvfb.state() != QProcess::Running || Answers(display); },
                    kWaitMs) &&
                m_xvfb.state() == QProcess::Running) {
                return display;
            }
            StopProcess(m_xvfb, kWaitMs);
        }
        return {};
    }

    static bool Answers(const QString& display) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        return probe.waitForFinished(kWaitMs) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

    QString Run(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(m_xdotool, arguments);
        process.waitForFinished(kWaitMs);
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }

    // The program's mapped top-level window.
    QString MainWindow() {
        return Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(m_app.processId())})
            .split(QLatin1Char('\n'))
            .value(0);
    }

    QByteArray Opened() const { return testsupport::ReadAll(m_opened); }

    bool Maps(const QString& path) const {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_app.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
    }

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_app;
    QString m_config;
    QByteArray m_savedConfig;
    QString m_opened;
    QString m_xdotool;
    QProcessEnvironment m_environment;
};

TEST_P(InstalledProgram, findsItsBundleAndHelpBesideTheInstalledExecutable) {
    const InstallCase& c = GetParam();
    ASSERT_TRUE(
        WriteFile(m_config, QByteArray("[Language Setting]\nLanguage=") + c.language + '\n'));

    m_app.setProcessEnvironment(m_environment);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(kPrefix + QStringLiteral("/bin/vovaze"), {});
    ASSERT_TRUE(m_app.waitForStarted(kWaitMs));
    QString window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(window = MainWindow()).isEmpty(); }, kWaitMs))
        << "no window";

    // The kernel names a mapped file by its canonical path.
    const QFileInfo bundleFile(kAppDir + QStringLiteral("/ChineseDll.dll"));
    const QString bundle =
        bundleFile.exists() ? bundleFile.canonicalFilePath() : bundleFile.absoluteFilePath();
    const bool chinese = qstrcmp(c.language, "CHNS") == 0 && kHaveBundle;
    EXPECT_EQ(Maps(bundle), chinese) << "bundle " << qPrintable(bundle);

    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Run({QStringLiteral("key"), QStringLiteral("F1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Opened().endsWith('\n'); }, kWaitMs))
        << "F1 opened nothing";
    const QString expected =
        QFileInfo(kAppDir + (c.chmViewer && kHaveChm ? QStringLiteral("/Help.chm")
                                                     : QStringLiteral("/help/index.html")))
            .canonicalFilePath();
    ASSERT_FALSE(expected.isEmpty()) << "the help is not installed";
    const QUrl opened(QString::fromLocal8Bit(Opened().split('\n').value(0)));
    EXPECT_EQ(QFileInfo(opened.toLocalFile()).canonicalFilePath(), expected)
        << qPrintable(opened.toString());

    m_app.terminate();
    ASSERT_TRUE(m_app.waitForFinished(kWaitMs));
    EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_app.exitCode(), 0);
}

const InstallCase kCases[] = {
    {"englishWithChmViewer", "ENG", true},
    {"chineseWithoutChmViewer", "CHNS", false},
};

INSTANTIATE_TEST_SUITE_P(Installed, InstalledProgram, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
