// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A request to end the process closes the window as Exit does, finishing a running recording.
#include "app/CVOVazeApp.h"
#include "mainwindow/WindowHarness.h"
#include "scripted/ScriptedCommDevice.h"
#include "settings/LanguageSelection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace {

// Each signal gets its own temporary folder, prompt recorder and window, so one run's recording or
// closed port cannot carry into the next. All three signals must lead to the same end state.
TEST(Shutdown, terminationRequestsEndTheWindowAndCloseTheRecording) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        PromptRecorder prompts;
        CMainDlg window(&prompts);
        window.Session().UseDevice(std::make_unique<ScriptedCommDevice>());
        window.SetLogFolder(dir.path());
        // Each step is asserted before the next one runs. Configure and StartRecord depend on a
        // successful Connect, and a failed Connect would otherwise surface later as a misleading
        // file check.
        ASSERT_TRUE(harness::Trigger(window, cmd::kConnect));
        harness::Configure(window, recording::MakeConfig(20080305, 1000));
        ASSERT_TRUE(harness::Trigger(window, cmd::kStartRecord));
        // The base name is taken while recording. The reader opens the file by this name after the
        // window has shut down.
        const QString base = window.RecordingBase();
        ASSERT_FALSE(base.isEmpty());
        // Exactly one configuration and one sample are written before shutdown. The read-back
        // below therefore expects exactly one of each.
        harness::Deliver(window, recording::MakeSample(1, 20080305, 36'000'000));

        // The signal is raised from a timer inside the loop that RunMainWindow runs. RunMainWindow
        // must therefore return on its own, and the test would hang if it did not. The signal
        // number is captured by value because the lambda runs after this iteration's setup.
        QTimer::singleShot(100, [signalNumber] { std::raise(signalNumber); });
        CVOVazeApp::RunMainWindow(window);

        // After the request, the window is hidden, recording is off, the recording files are
        // closed and the port is closed.
        EXPECT_FALSE(window.isVisible()) << signalNumber;
        EXPECT_FALSE(window.State().recording) << signalNumber;
        EXPECT_FALSE(window.Session().RecordingFilesOpen()) << signalNumber;
        EXPECT_FALSE(window.Session().IsPortOpen()) << signalNumber;
        // The file opens and reads back completely, with the sample and configuration present.
        // This shows the recording was finished rather than cut off.
        CLogFile reader;
        ASSERT_TRUE(reader.Open(base, false)) << signalNumber;
        SampleList samples;
        std::vector<MeterConfig> configs;
        ASSERT_TRUE(reader.ReadAll(samples, configs)) << signalNumber;
        EXPECT_EQ(samples.size(), 1u) << signalNumber;
        EXPECT_EQ(configs.size(), 1u) << signalNumber;
    }
}

// The About box runs a nested modal loop. The termination request must end that loop as well as
// the main window's loop, or RunMainWindow would never return.
TEST(Shutdown, aTerminationRequestAlsoClosesADialogOpenOverTheWindow) {
    CMainDlg window;  // the real prompts: the About box runs its own loop
    window.Session().UseDevice(std::make_unique<ScriptedCommDevice>());
    // The About command fires at 50 ms, well before the signal at 300 ms, so the dialog is already
    // open when the request arrives. Passing the window as context ties the timer to the window's
    // lifetime.
    QTimer::singleShot(50, &window, [&window] { harness::Trigger(window, cmd::kAbout); });
    QTimer::singleShot(300, [] { std::raise(SIGTERM); });
    bool hung = false;
    // Should the request not end the run, the watchdog does, and says so.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        // Modal widgets are hidden one at a time, because dialogs may be stacked. Each hide lets
        // its nested loop return.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->hide();
        }
    });
    // The 15 s limit is far beyond the 300 ms signal, so it only fires if shutdown is stuck.
    watchdog.start(15000);
    CVOVazeApp::RunMainWindow(window);
    EXPECT_FALSE(hung);
    EXPECT_FALSE(window.isVisible());
    // No modal widget may be left once the main window has closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Shutdown, startsInEnglishWithoutConfigFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder is empty, so there is no configuration file to read, and the choice
    // falls back to English.
    const std::unique_ptr<LanguageSelection> language = CVOVazeApp::ChooseLanguage(dir.path());
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->Current(), LanguageSelection::Language::English);
}

}  // namespace
