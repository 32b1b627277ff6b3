// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window offscreen: its controls, commands, states and message boxes. The serial line is
// scripted; the link's notifications are sent as the link sends them.
#include "alarms/AlarmEventsFile.h"
#include "alarms/AlarmSettings.h"
#include "analysiswindow/AnalysisPlot.h"
#include "analysiswindow/AnalysisWindow.h"
#include "display/PixelProbe.h"
#include "mainwindow/CAboutDlg.h"
#include "mainwindow/DialogPrompts.h"
#include "mainwindow/EnablingTable.h"
#include "mainwindow/LoadingDialog.h"
#include "mainwindow/ReplaySpeed.h"
#include "mainwindow/WindowHarness.h"
#include "platform/LocalClock.h"
#include "platform/SerialCommDevice.h"
#include "recording/HostileRecordings.h"
#include "scripted/ScriptedCommDevice.h"
#include "support/FileSizeLimit.h"
#include "support/PortsFolderFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace {

using harness::Action;
using harness::Configure;
using harness::Trigger;

// Offscreen tests of CMainDlg. The fixture builds the window with a PromptRecorder answering every
// dialog, a ScriptedCommDevice as the serial device, a log folder inside a temp dir, and a local
// clock fixed by FixedTime at 2008-03-05 14:07:09, so recording names such as "2008-03-05
// 14-07-09" can be predicted. Tests drive the window through harness::Trigger on command ids and
// clicks on controls found by numeric object names. They feed it configurations and samples with
// Configure and Deliver, and then read back window state, widgets, recorded prompts and the files
// written. The second namespace opens real message boxes through DialogPrompts and reads them from
// a zero-delay timer while they are modal.
platform::LocalDateTime FixedTime() {
    return {2008, 3, 5, 14, 7, 9, 0};
}

// The base fixture supplies the ports folder (m_ports, Alias) that the connect tests use.
class MainWindow : public PortsFolderFixture {
protected:
    // The clock source is set before MakeWindow, so every time the window reads comes from
    // FixedTime.
    void SetUp() override {
        PortsFolderFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        platform::LocalClock::SetSource(&FixedTime);
        MakeWindow();
    }

    // Steps run in reverse of SetUp: the window is destroyed while the fixed clock and the ports
    // folder still exist.
    void TearDown() override {
        m_window.reset();
        platform::LocalClock::SetSource(nullptr);
        PortsFolderFixture::TearDown();
    }

    // The old window goes first, so tests can call this in loops, or to act as the program's next
    // run over the same settings. The session owns the device after the move; m_device keeps a
    // plain pointer to it for reading what was written.
    void MakeWindow() {
        m_window.reset();
        m_window = std::make_unique<CMainDlg>(&m_prompts);
        auto device = std::make_unique<ScriptedCommDevice>();
        m_device = device.get();
        m_window->Session().UseDevice(std::move(device));
        m_window->SetLogFolder(m_dir.filePath(QStringLiteral("logs")));
    }

    CMainDlg& W() { return *m_window; }

    // Controls carry their numeric id as object name. A missing one records a non-fatal failure
    // and yields null.
    template <typename T>
    T* Control(int id) {
        T* control = W().findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }

    QRadioButton* Radio(int id) { return Control<QRadioButton>(id); }

    // An ASSERT in a helper returns only from the helper; the failure still fails the test.
    void Connect() { ASSERT_TRUE(Trigger(W(), cmd::kConnect)); }

    // Opens a recording of `count` samples through the chooser.
    void Load(int count, const QString& name = QStringLiteral("replay")) {
        m_prompts.m_chosen = harness::WriteRecording(m_dir.filePath(name), count);
        ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    }

    // A configuration dated 20080305 for the given sensor; measType defaults to 1, which the
    // readout tests use as average, with 2 for peak and 6 for average and peak.
    MeterConfig Config(std::int32_t sensor, std::int32_t measType = 1) {
        MeterConfig config = recording::MakeConfig(20080305, 1000, sensor);
        config.measType = measType;
        return config;
    }

    QTemporaryDir m_dir;
    PromptRecorder m_prompts;
    std::unique_ptr<CMainDlg> m_window;
    ScriptedCommDevice* m_device = nullptr;
};

TEST_F(MainWindow, startsWithTheReadoutHalfAndEveryChartButtonDisabled) {
    EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze"));
    // The window starts at half width: 441 * 2 / 2 + 10 = 451, the same width the chart toggle
    // test doubles from.
    EXPECT_EQ(W().width(), 441 * 2 / 2 + 10);
    EXPECT_FALSE(W().State().chartShown);
    EXPECT_TRUE(Control<QWidget>(ctl::kChart)->isHidden());
    for (const int id : {ctl::kRadioPower, ctl::kRadioDbm, ctl::kRadioMatch, ctl::kRadioVswr,
                         ctl::kRadioReturnLoss}) {
        EXPECT_FALSE(Radio(id)->isEnabled()) << id;
        EXPECT_FALSE(Radio(id)->isChecked()) << id;
    }
    EXPECT_TRUE(Radio(ctl::kRadioRflPower)->isHidden());
    EXPECT_TRUE(Radio(ctl::kRadioRflDbm)->isHidden());
    EXPECT_TRUE(Control<QCheckBox>(ctl::kGridLines)->isHidden());
    EXPECT_TRUE(Control<QSlider>(cmd::kSpeedSlider)->isHidden());
    EXPECT_TRUE(Control<QWidget>(cmd::kProgress)->isHidden());
    EXPECT_EQ(Control<QSlider>(cmd::kSpeedSlider)->value(), 3);
    // The unary plus makes a temporary copy of the packed field, since EXPECT_EQ takes its
    // arguments by reference.
    EXPECT_EQ(+W().Config().features, meter::kNoMeter);
    EXPECT_EQ(W().Readout().SensorType(), meter::kNoMeter);
    EXPECT_EQ(W().Settings().comPort, 3);
    EXPECT_EQ(W().Settings().baudRate, 9600);
    EXPECT_EQ(W().Settings().logInterval, 1);
    // Displays at two pixels per dialog unit, below menu and toolbar.
    EXPECT_EQ(Control<QWidget>(ctl::kReadout)->size(), QSize(422, 318));
    EXPECT_EQ(Control<QWidget>(ctl::kChart)->size(), QSize(426, 318));
    EXPECT_EQ(Control<QWidget>(ctl::kSensorInfo)->size(), QSize(376, 50));
    for (const int id : {ctl::kButton1, ctl::kForwardButton, ctl::kReflectedButton, ctl::kButton4,
                         ctl::kButton5, ctl::kChartToggle}) {
        EXPECT_NE(Control<QPushButton>(id), nullptr);
    }
}

TEST_F(MainWindow, everyToolbarButtonNamesItsCommand) {
    // The toolbar is found by its numeric object name like the other controls.
    auto* toolBar = W().findChild<QToolBar*>(QStringLiteral("137"));
    ASSERT_NE(toolBar, nullptr);
    const int ids[] = {cmd::kToolConnect, cmd::kToolDisconnect, cmd::kToolOpen,   cmd::kToolFirst,
                       cmd::kToolStart,   cmd::kToolStop,       cmd::kToolRecord, cmd::kToolLast};
    // Eight command buttons plus two separators make ten actions.
    ASSERT_EQ(toolBar->actions().size(), std::size(ids) + 2);  // and two separators
    for (const int id : ids) {
        QAction* action = Action(W(), id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_TRUE(toolBar->actions().contains(action)) << id;
        EXPECT_FALSE(action->toolTip().isEmpty()) << id;
    }
    EXPECT_EQ(Action(W(), cmd::kToolConnect)->toolTip(), QStringLiteral("Connect"));
    EXPECT_EQ(Action(W(), cmd::kToolRecord)->toolTip(), QStringLiteral("Start Record"));
    // All fit left of the speed slider.
    const auto* last = toolBar->widgetForAction(Action(W(), cmd::kToolLast));
    // 252 is also the left edge of the replay position bar when the chart is hidden.
    EXPECT_LE(last->geometry().right(), 252);
}

// Names each parameterised test after its row in the enabling table.
std::string StateName(const ::testing::TestParamInfo<enabling::StateIndex>& state) {
    return std::string(enabling::States()[state.param].name);
}

class EnablingInWindow : public MainWindow,
                         public ::testing::WithParamInterface<enabling::StateIndex> {};

// Each state is reached by the commands a user would give, and then every row of the table is
// checked against the widgets.
TEST_P(EnablingInWindow, commandsAndReplayControlsFollowTheTable) {
    const enabling::StateIndex state = GetParam();
    switch (state) {
        case enabling::kIdle:
            break;
        case enabling::kConnected:
            Connect();
            break;
        case enabling::kRecording:
            Connect();
            ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
            break;
        case enabling::kLoaded:
            Load(5);
            break;
        case enabling::kReplaying:
            Load(5);
            ASSERT_TRUE(Trigger(W(), cmd::kToolStart));
            break;
        default:
            FAIL();
    }
    const WindowState expected = enabling::States()[state].flags;
    EXPECT_EQ(W().State().connected, expected.connected);
    EXPECT_EQ(W().State().recording, expected.recording);
    EXPECT_EQ(W().State().fileLoaded, expected.fileLoaded);
    EXPECT_EQ(W().State().replaying, expected.replaying);
    for (const auto& row : enabling::kRows) {
        bool actual = false;
        // Replay controls count as on when visible, ids below 2000 are child widgets checked for
        // isEnabled, and the rest are menu or toolbar actions.
        if (enabling::IsReplayControl(row.command)) {
            actual = !Control<QWidget>(row.command)->isHidden();
        } else if (row.command < 2000) {
            actual = Control<QWidget>(row.command)->isEnabled();
        } else {
            QAction* action = Action(W(), row.command);
            ASSERT_NE(action, nullptr) << row.command;
            actual = action->isEnabled();
        }
        EXPECT_EQ(actual, row.enabled[state]) << "command " << row.command;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryState, EnablingInWindow,
                         ::testing::Values(enabling::kIdle, enabling::kConnected,
                                           enabling::kRecording, enabling::kLoaded,
                                           enabling::kReplaying),
                         StateName);

// Connecting drops the loaded file, so the replay controls go and the title loses the file name.
TEST_F(MainWindow, connectDropsALoadedFileAndWaitsForTheSensor) {
    Load(5);
    ASSERT_FALSE(Control<QWidget>(cmd::kProgress)->isHidden());
    Connect();
    EXPECT_TRUE(W().State().connected);
    EXPECT_FALSE(W().State().fileLoaded);
    EXPECT_TRUE(Control<QWidget>(cmd::kProgress)->isHidden());
    EXPECT_TRUE(Control<QWidget>(cmd::kSpeedSlider)->isHidden());
    EXPECT_FALSE(Action(W(), cmd::kStartReplay)->isEnabled());
    EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze"));
    // On connect the window sends the single byte "I" and shows no sensor until a configuration
    // arrives.
    EXPECT_EQ(m_device->TakeWritten(), QByteArray("I"));
    EXPECT_EQ(W().Readout().SensorType(), meter::kNoMeter);
    EXPECT_EQ(W().SensorInfo().SensorType(), meter::kNoMeter);
    EXPECT_FALSE(Radio(ctl::kRadioPower)->isEnabled());
}

TEST_F(MainWindow, configurationsSetButtonsCaptionsAndDisplays) {
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    for (const int id : {ctl::kRadioPower, ctl::kRadioDbm, ctl::kRadioMatch, ctl::kRadioVswr,
                         ctl::kRadioReturnLoss}) {
        EXPECT_TRUE(Radio(id)->isEnabled()) << id;
    }
    EXPECT_EQ(Radio(ctl::kRadioPower)->text(), QStringLiteral("Fwd && Rfl Power(kw/w/mw/uw)"));
    EXPECT_EQ(W().Readout().SensorType(), meter::kSensor7310);
    EXPECT_EQ(+W().SensorInfo().Config().features, meter::kSensor7310);
    EXPECT_TRUE(W().Chart().Data().ShowsReflected());

    // A 7311 has no reflected channel: a selected VSWR moves to the first button, while the
    // chart keeps its plot until the user clicks.
    Radio(ctl::kRadioVswr)->click();
    ASSERT_EQ(W().Chart().Plot(), meter::plot::kVswr);
    Configure(W(), Config(meter::kSensor7311));
    EXPECT_TRUE(Radio(ctl::kRadioPower)->isChecked());
    EXPECT_FALSE(Radio(ctl::kRadioVswr)->isChecked());
    EXPECT_TRUE(Radio(ctl::kRadioPower)->isEnabled());
    EXPECT_TRUE(Radio(ctl::kRadioDbm)->isEnabled());
    for (const int id : {ctl::kRadioMatch, ctl::kRadioVswr, ctl::kRadioReturnLoss}) {
        EXPECT_FALSE(Radio(id)->isEnabled()) << id;
    }
    EXPECT_EQ(Radio(ctl::kRadioPower)->text(), QStringLiteral("Fwd Power(kw/w/mw/uw)"));
    EXPECT_EQ(Radio(ctl::kRadioDbm)->text(), QStringLiteral("Fwd Power(dBm)"));
    EXPECT_EQ(W().Chart().Plot(), meter::plot::kVswr);
    EXPECT_FALSE(W().Chart().Data().ShowsReflected());
}

// Every plot button selects its plot, and the last pair checks that autoscale toggles the scale
// source between 3 and 1.
TEST_F(MainWindow, chartRadioButtonsAndAutoScaleDriveTheChart) {
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    const std::pair<int, int> cases[] = {{ctl::kRadioDbm, meter::plot::kPowerDbm},
                                         {ctl::kRadioMatch, meter::plot::kMatchEfficiency},
                                         {ctl::kRadioVswr, meter::plot::kVswr},
                                         {ctl::kRadioReturnLoss, meter::plot::kReturnLoss},
                                         {ctl::kRadioPower, meter::plot::kPowerWatts}};
    for (const auto& [id, plot] : cases) {
        Radio(id)->click();
        EXPECT_EQ(W().Chart().Plot(), plot) << id;
    }
    Control<QCheckBox>(ctl::kAutoScale)->click();
    EXPECT_EQ(W().Chart().Data().ScaleSource(), 3);
    Control<QCheckBox>(ctl::kAutoScale)->click();
    EXPECT_EQ(W().Chart().Data().ScaleSource(), 1);
}

// Codes after one click. For a 7310 both rows start at 11 and a 7311 has reflected 0, so "average:
// reflected steps" moves the reflected code from 11 to 2, while in peak mode the forward button
// sets both rows to 6.
TEST_F(MainWindow, readoutButtonsStepTheDisplayCodesAsTheMeasurementAllows) {
    struct Case {
        const char* name;
        std::int32_t sensor;
        std::int32_t measType;
        int button;
        std::int32_t fwd;
        std::int32_t rfl;
    };
    const Case cases[] = {
        {"average: reflected steps", meter::kSensor7310, 1, ctl::kReflectedButton, 11, 2},
        {"average: forward steps alone", meter::kSensor7310, 1, ctl::kForwardButton, 6, 11},
        {"peak: reflected does nothing", meter::kSensor7310, 2, ctl::kReflectedButton, 11, 11},
        {"peak: forward sets both rows", meter::kSensor7310, 2, ctl::kForwardButton, 6, 6},
        // The readout brings a hidden row back to the automatic unit for a two-channel sensor.
        {"average and peak: reflected does nothing", meter::kSensor7310, 6, ctl::kReflectedButton,
         11, 11},
        {"average and peak: forward alone", meter::kSensor7310, 6, ctl::kForwardButton, 6, 11},
        {"forward-only sensor: reflected does nothing", meter::kSensor7311, 1,
         ctl::kReflectedButton, 11, 0},
        {"forward-only sensor: forward steps", meter::kSensor7311, 1, ctl::kForwardButton, 6, 0},
    };
    for (const auto& c : cases) {
        // A fresh window per case, so each click starts from the codes a new configuration gives.
        MakeWindow();
        Connect();
        Configure(W(), Config(c.sensor, c.measType));
        Control<QPushButton>(c.button)->click();
        EXPECT_EQ(W().Readout().FwdCode(), c.fwd) << c.name;
        EXPECT_EQ(W().Readout().RflCode(), c.rfl) << c.name;
    }
}

TEST_F(MainWindow, readoutButtonsSayWhatTheyDoForTheConnectedSensor) {
    const QString none = QStringLiteral("No function");
    const QString idle = QStringLiteral("No function for the connected sensor");
    const QString upper = QStringLiteral("Upper row: switch between dBm and watts");
    const QString both = QStringLiteral("Both rows: switch between dBm and watts");
    const QString lower =
        QStringLiteral("Lower row: step through rho, VSWR, return loss, dBm and watts");
    struct Case {
        const char* name;
        std::int32_t sensor;
        std::int32_t measType;
        QString forward;
        QString reflected;
    };
    const Case cases[] = {
        {"average", meter::kSensor7310, 1, upper, lower},
        {"peak", meter::kSensor7310, 2, both, idle},
        {"average and peak", meter::kSensor7310B, 6, upper, idle},
        {"forward-only sensor", meter::kSensor7311, 1, upper, idle},
    };
    // One window: the tips follow each new sensor.
    Connect();
    for (const auto& c : cases) {
        Configure(W(), Config(c.sensor, c.measType));
        EXPECT_EQ(Control<QPushButton>(ctl::kForwardButton)->toolTip(), c.forward) << c.name;
        EXPECT_EQ(Control<QPushButton>(ctl::kReflectedButton)->toolTip(), c.reflected) << c.name;
        for (const int id : {ctl::kButton1, ctl::kButton4, ctl::kButton5}) {
            EXPECT_EQ(Control<QPushButton>(id)->toolTip(), none) << c.name << " " << id;
        }
        // What the tip says is what the button does.
        const std::int32_t rflBefore = W().Readout().RflCode();
        Control<QPushButton>(ctl::kReflectedButton)->click();
        // The reflected code changes exactly when the tip promises the lower-row cycle.
        EXPECT_EQ(W().Readout().RflCode() != rflBefore, c.reflected == lower) << c.name;
    }
}

// In replay the buttons act on the recorded sensor, and the tips say so, with no meter connected.
TEST_F(MainWindow, readoutButtonsSayWhatTheyDoForTheReplayedSensor) {
    // Played to its last reading, so the readout holds the recorded 7310 configuration.
    Load(5);
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_EQ(Control<QPushButton>(ctl::kForwardButton)->toolTip(),
              QStringLiteral("Upper row: switch between dBm and watts"));
    EXPECT_EQ(Control<QPushButton>(ctl::kReflectedButton)->toolTip(),
              QStringLiteral("Lower row: step through rho, VSWR, return loss, dBm and watts"));
    const std::int32_t rflBefore = W().Readout().RflCode();
    Control<QPushButton>(ctl::kReflectedButton)->click();
    EXPECT_NE(W().Readout().RflCode(), rflBefore);
}

TEST_F(MainWindow, statusBarShowsTheTimeOfTheReadingLiveAndReplayed) {
    auto* time = W().findChild<QLabel*>(QStringLiteral("readingTime"));
    auto* bar = W().findChild<QStatusBar*>();
    ASSERT_NE(time, nullptr);
    ASSERT_NE(bar, nullptr);
    // Below the displays and buttons, which keep their places; the window grows by the bar.
    const int displaysBottom = Control<QWidget>(ctl::kReadout)->y() - 14 + 225 * 2;
    EXPECT_EQ(bar->y(), displaysBottom);
    EXPECT_EQ(W().height(), displaysBottom + bar->height());
    EXPECT_GT(bar->height(), 0);
    EXPECT_EQ(bar->width(), W().width());
    EXPECT_TRUE(time->text().isEmpty());

    Connect();
    Configure(W(), Config(meter::kSensor7310));
    // 14 h, 7 min and 9.5 s after midnight is 50,829,500 ms, yet the live line shows "14:07:09":
    // live readings drop milliseconds.
    harness::Deliver(W(), recording::MakeSample(1, 20080305, 14 * 3'600'000 + 7 * 60'000 + 9'500));
    EXPECT_EQ(time->text(), QStringLiteral("2008-03-05 14:07:09"));
    // A meter-lost notification clears the time, because the readout no longer holds a reading.
    platform::SendMessage(&W().Session(), harness::SensorMessage(), meter::notify::kLinkStatus,
                          meter::notify::kMeterLost);
    EXPECT_TRUE(time->text().isEmpty()) << "the readout shows no reading";
    ASSERT_TRUE(Trigger(W(), cmd::kDisconnect));

    // Replay: the reading on the readout, and the position bar's tip at the pointer. Readings
    // half a second apart are told apart by their milliseconds.
    auto* position = W().findChild<QLabel*>(QStringLiteral("replayPosition"));
    auto* span = W().findChild<QLabel*>(QStringLiteral("recordingSpan"));
    ASSERT_NE(position, nullptr);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(W().Progress().ToolTipAt(0), QStringLiteral("Replay Position"));
    Load(4);  // readings at 10:00:00.0, 10:00:00.5, 10:00:01.0, 10:00:01.5
    EXPECT_EQ(time->text(), QStringLiteral("2008-03-05 10:00:00.000"));
    EXPECT_EQ(position->text(), QStringLiteral("reading 1 of 4"));
    EXPECT_EQ(span->text(),
              QStringLiteral("2008-03-05 10:00:00.000 to 10:00:01.500 · 1.500 s · 4 readings"));
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    EXPECT_EQ(time->text(), QStringLiteral("2008-03-05 10:00:00.000"));
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_EQ(time->text(), QStringLiteral("2008-03-05 10:00:01.500"));
    EXPECT_EQ(position->text(), QStringLiteral("reading 4 of 4"));
    EXPECT_EQ(W().Progress().ToolTipAt(0), QStringLiteral("2008-03-05 10:00:00.000"));
    EXPECT_EQ(W().Progress().ToolTipAt(W().Progress().width() - 3),
              QStringLiteral("2008-03-05 10:00:01.500"));
    // A point past the bar's right end shows the last reading's time, not an empty tip.
    EXPECT_EQ(W().Progress().ToolTipAt(W().Progress().width() * 10),
              QStringLiteral("2008-03-05 10:00:01.500"));
    ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));
    // With no file, the tip reverts to the bar's plain label.
    EXPECT_EQ(W().Progress().ToolTipAt(0), QStringLiteral("Replay Position"));
    EXPECT_TRUE(position->text().isEmpty());
    EXPECT_TRUE(span->text().isEmpty());

    // One reading a second: whole seconds.
    m_prompts.m_chosen = m_dir.filePath(QStringLiteral("seconds.log"));
    {
        // The log is written directly by CLogFile and closed at the end of the scope, before the
        // window opens it.
        CLogFile log;
        ASSERT_TRUE(log.Open(m_dir.filePath(QStringLiteral("seconds")), true));
        log.WriteConfig(recording::MakeConfig(20080305, 0));
        for (int i = 0; i < 3; ++i) {
            // 36,000,000 ms is 10:00:00, and readings 1000 ms apart span 2 s, so the span and the
            // time show whole seconds.
            log.WriteSample(recording::MakeSample(i, 20080305, 36'000'000 + i * 1000));
        }
    }
    ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    EXPECT_EQ(time->text(), QStringLiteral("2008-03-05 10:00:00"));
    EXPECT_EQ(span->text(), QStringLiteral("2008-03-05 10:00:00 to 10:00:02 · 2 s · 3 readings"));
}

// Open File shows the first reading as a paused replay would: readout, chart, position and
// the configuration in force; Start plays on from there.
TEST_F(MainWindow, openFileShowsTheFirstReadingPaused) {
    Load(4);
    EXPECT_FALSE(W().State().replaying);
    EXPECT_FALSE(W().Replay().Player().IsPlaying());
    EXPECT_EQ(W().Replay().Player().Position(), 0);
    EXPECT_EQ(W().Progress().value(), 0);
    ASSERT_EQ(W().Chart().Data().Samples().size(), 1u);
    EXPECT_TRUE(
        recording::SameSample(W().Chart().Data().Samples()[0], W().Replay().Player().Samples()[0]));
    EXPECT_TRUE(W().Chart().Data().ShowsReflected());
    const std::int32_t features = W().Config().features;  // a packed record's field
    EXPECT_EQ(features, meter::kSensor7310);
    EXPECT_TRUE(Action(W(), cmd::kStartReplay)->isEnabled());

    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    // The replay advances from a timer, so the test waits up to 10 s for the second reading to
    // reach the chart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().Replay().Player().Position() == 1; }, 10000));
    EXPECT_EQ(W().Chart().Data().Samples().size(), 2u);
}

TEST_F(MainWindow, analysisWindowLooksAtTheLoadedRecordingAndClosesWithIt) {
    // Analysis windows are children of the main window, so counting children counts open ones.
    const auto open = [&] { return W().findChildren<AnalysisWindow*>(); };
    Load(4);
    ASSERT_TRUE(Trigger(W(), cmd::kAnalyse));
    ASSERT_EQ(open().size(), 1);
    EXPECT_TRUE(open().front()->isVisible());
    EXPECT_EQ(open().front()->Series().Size(), 4U);
    ASSERT_TRUE(Trigger(W(), cmd::kAnalyse));  // raised, not opened twice
    EXPECT_EQ(open().size(), 1);

    // Another recording replaces the samples the window reads: it goes first.
    Load(6, QStringLiteral("second"));
    // Loading another file closed the window, so it never reads samples that were replaced.
    EXPECT_TRUE(open().isEmpty());
    ASSERT_TRUE(Trigger(W(), cmd::kAnalyse));
    ASSERT_EQ(open().size(), 1);
    EXPECT_EQ(open().front()->Series().Size(), 6U);
    ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));
    EXPECT_TRUE(open().isEmpty());
    // With no recording loaded, the command is refused.
    EXPECT_FALSE(Trigger(W(), cmd::kAnalyse));
}

TEST_F(MainWindow, analysisWindowMarksTheAlarmEventsOpenFileLoaded) {
    const QString base = m_dir.filePath(QStringLiteral("alarmed"));
    m_prompts.m_chosen = harness::WriteRecording(base, 4);
    std::vector<qint64> times;
    {
        AlarmEventsFile events;
        ASSERT_TRUE(events.Open(base));
        // Two transitions half a second apart; their times are the marks the plot is expected to
        // carry.
        for (const qint64 t : {qint64{1'204'711'200'500}, qint64{1'204'711'201'000}}) {
            AlarmTransition transition;
            transition.timeMs = t;
            transition.level = AlarmLevel::Warning;
            transition.state = AlarmState::ActiveUnacknowledged;
            ASSERT_TRUE(events.Write(transition));
            times.push_back(t);
        }
    }
    ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    ASSERT_EQ(W().LoadedAlarmEvents().size(), 2u);
    // What was loaded is what the analysis shows, whatever became of the file since.
    ASSERT_TRUE(QFile::remove(AlarmEventsFile::PathFor(base)));
    ASSERT_TRUE(Trigger(W(), cmd::kAnalyse));
    const auto open = W().findChildren<AnalysisWindow*>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.front()->Plot().EventMarks(), times);
}

// The chart opens by doubling the inner width and moving the window left by half the added width.
// For example, a width of 451 gives a = 441, a new width of 882 and x = 300 − 220 = 80; the second
// click restores the saved geometry exactly.
TEST_F(MainWindow, togglingTheChartTwiceRestoresPositionAndWidth) {
    W().move(300, 40);
    const QRect before = W().geometry();
    auto* toggle = Control<QPushButton>(ctl::kChartToggle);
    const QIcon hidden = toggle->icon();
    toggle->click();
    EXPECT_TRUE(W().State().chartShown);
    EXPECT_FALSE(Control<QWidget>(ctl::kChart)->isHidden());
    const int a = before.width() - 10;
    EXPECT_EQ(W().width(), 2 * a);
    EXPECT_EQ(W().x(), before.x() - a / 2);
    EXPECT_EQ(W().height(), before.height());
    toggle->click();
    EXPECT_FALSE(W().State().chartShown);
    EXPECT_TRUE(Control<QWidget>(ctl::kChart)->isHidden());
    EXPECT_EQ(W().geometry(), before);
    // The cache key shows the button's icon went back to the same icon, not an equal-looking copy.
    EXPECT_EQ(toggle->icon().cacheKey(), hidden.cacheKey());
}

TEST_F(MainWindow, replayControlsMoveWithTheChartAndKeepTheirVisibility) {
    Load(5);
    auto* slider = Control<QSlider>(cmd::kSpeedSlider);
    auto* progress = Control<QWidget>(cmd::kProgress);
    Control<QPushButton>(ctl::kChartToggle)->click();
    // With the chart shown, the position bar spans the top of the chart area; hidden, it returns
    // beside the toolbar.
    EXPECT_EQ(progress->geometry(), QRect(QPoint(442, 5), QPoint(871, 25)));
    EXPECT_EQ(slider->width(), 184);
    EXPECT_FALSE(slider->isHidden());
    EXPECT_FALSE(progress->isHidden());
    Control<QPushButton>(ctl::kChartToggle)->click();
    EXPECT_EQ(progress->geometry(), QRect(QPoint(252, 20), QPoint(435, 28)));
    EXPECT_FALSE(progress->isHidden());
}

TEST_F(MainWindow, enterAndEscapeNeverCloseTheWindow) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    Control<QPushButton>(ctl::kChartToggle)->setFocus();
    // Each key goes to the window and then to the focused widget, so both dialog-style handling
    // paths are exercised.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&W(), key);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(W().isVisible()) << key;
    }
    EXPECT_FALSE(W().State().chartShown) << "Enter pressed the focused button";
}

TEST_F(MainWindow, f1AndTheHelpMenuOpenTheHelpAndAboutComesFromTheHelpMenu) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    QTest::keyClick(&W(), Qt::Key_F1);
    // Help and About runs are counted by the recorder instead of opening anything.
    EXPECT_EQ(m_prompts.m_helpRuns, 1);
    ASSERT_TRUE(Trigger(W(), cmd::kContent));
    EXPECT_EQ(m_prompts.m_helpRuns, 2);
    ASSERT_TRUE(Trigger(W(), cmd::kAbout));
    EXPECT_EQ(m_prompts.m_aboutRuns, 1);
}

TEST_F(MainWindow, exitEndsTheWindowAndClosesARunningRecording) {
    W().show();
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    const QString base = W().RecordingBase();
    // One sample is delivered, so the files must hold it after Exit closes them.
    harness::Deliver(W(), recording::MakeSample(1, 20080305, 36'000'000));
    ASSERT_TRUE(Trigger(W(), cmd::kExit));
    EXPECT_FALSE(W().isVisible());
    EXPECT_FALSE(W().Session().RecordingFilesOpen());
    EXPECT_FALSE(W().Session().Link().IsPortOpen());
    CLogFile reader;
    ASSERT_TRUE(reader.Open(base, false));
    SampleList samples;
    std::vector<MeterConfig> configs;
    ASSERT_TRUE(reader.ReadAll(samples, configs));
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(configs.size(), 1u);
}

// The nested folder does not exist yet; Start Record must create it.
TEST_F(MainWindow, startRecordCreatesTheFolderWritesTheConfigurationAndNamesTheFile) {
    const QString folder = m_dir.filePath(QStringLiteral("fresh/install/logs"));
    W().SetLogFolder(folder);
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    EXPECT_TRUE(m_prompts.m_messages.empty());
    EXPECT_TRUE(W().State().recording);
    EXPECT_TRUE(W().Readout().IsLogging());
    // The base name comes from the fixed clock; the title adds the text log's extension.
    EXPECT_EQ(W().RecordingBase(), folder + QStringLiteral("/2008-03-05 14-07-09"));
    EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze — 2008-03-05 14-07-09.log"));
    ASSERT_TRUE(Trigger(W(), cmd::kToolStop));
    EXPECT_FALSE(W().State().recording);
    EXPECT_FALSE(W().Readout().IsLogging());
    EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze"));
    CLogFile reader;
    ASSERT_TRUE(reader.Open(folder + QStringLiteral("/2008-03-05 14-07-09"), false));
    SampleList samples;
    std::vector<MeterConfig> configs;
    ASSERT_TRUE(reader.ReadAll(samples, configs));
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(+configs[0].features, meter::kSensor7310);
}

// With no configuration received, the recording holds none, so a reader finds an empty
// configuration list.
TEST_F(MainWindow, startRecordWithoutASensorWritesNoConfigurationYet) {
    Connect();
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    ASSERT_TRUE(Trigger(W(), cmd::kStopRecord));
    CLogFile reader;
    ASSERT_TRUE(reader.Open(m_dir.filePath(QStringLiteral("logs/2008-03-05 14-07-09")), false));
    SampleList samples;
    std::vector<MeterConfig> configs;
    ASSERT_TRUE(reader.ReadAll(samples, configs));
    EXPECT_TRUE(configs.empty());
}

TEST_F(MainWindow, pathsLongerThanTheOldLimitAreUsedInFull) {
    QString folder = m_dir.path();
    // Segments of 41 characters are appended until the path reaches 320 characters, whatever the
    // temp folder's own length.
    while (folder.size() < 320) {
        folder += QStringLiteral("/a-rather-long-folder-name-for-recordings");
    }
    W().SetLogFolder(folder);
    EXPECT_EQ(W().LogFolder(), folder);
    Connect();
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    EXPECT_TRUE(m_prompts.m_messages.empty());
    ASSERT_TRUE(Trigger(W(), cmd::kStopRecord));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/2008-03-05 14-07-09.log")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/2008-03-05 14-07-09.dat")));

    m_prompts.m_chosen = folder + QStringLiteral("/2008-03-05 14-07-09.log");
    // The result is ignored: opening a file needs the port closed, and this only ensures it.
    Trigger(W(), cmd::kDisconnect);
    ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    // The chooser starts in the folder of the last recording, given in full.
    EXPECT_EQ(m_prompts.m_chooserFolders.back(), folder);
    EXPECT_TRUE(W().State().fileLoaded);
}

TEST_F(MainWindow, recordingFilesThatCannotBeCreatedSayFailedWithPathAndReason) {
    // A file where the folder should be, then a folder where the text log should be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(recording::WriteBytes(blocker, "x"));
    W().SetLogFolder(blocker + QStringLiteral("/logs"));
    Connect();
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    ASSERT_EQ(m_prompts.m_messages.size(), 1u);
    EXPECT_EQ(m_prompts.m_messages[0].text, QStringLiteral("FAILED"));
    EXPECT_TRUE(m_prompts.m_messages[0].detail.contains(blocker + QStringLiteral("/logs")))
        << qPrintable(m_prompts.m_messages[0].detail);
    EXPECT_FALSE(W().State().recording);
    EXPECT_TRUE(W().State().connected);

    // Files that cannot be written (as on a full disk) leave none behind.
    const QString folder = m_dir.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    W().SetLogFolder(folder);
    {
        // While `full` lives, files may hold nothing, so both recording files fail on their first
        // write; the limit ends with the scope.
        FileSizeLimit full(0);
        ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    }
    ASSERT_EQ(m_prompts.m_messages.size(), 2u);
    EXPECT_EQ(m_prompts.m_messages[1].text, QStringLiteral("FAILED"));
    EXPECT_TRUE(m_prompts.m_messages[1].detail.contains(QStringLiteral("2008-03-05 14-07-09.log")))
        << qPrintable(m_prompts.m_messages[1].detail);
    // The detail must be longer than the path and separator, so a reason follows them.
    EXPECT_GT(m_prompts.m_messages[1].detail.size(),
              (folder + QStringLiteral("/2008-03-05 14-07-09.log: ")).size());
    EXPECT_FALSE(W().State().recording);
    EXPECT_TRUE(Action(W(), cmd::kStartRecord)->isEnabled());
    // The partly made files were removed, leaving the folder empty.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A folder in the way of the name is no failure: the recording takes the next name.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/2008-03-05 14-07-09.log")));
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    EXPECT_EQ(m_prompts.m_messages.size(), 2u);
    EXPECT_TRUE(W().State().recording);
    // The taken name gets " (2)", and nothing is reported.
    EXPECT_EQ(W().RecordingBase(), folder + QStringLiteral("/2008-03-05 14-07-09 (2)"));
    ASSERT_TRUE(Trigger(W(), cmd::kStopRecord));
}

TEST_F(MainWindow, failedOpenFileKeepsThePreviousRecordingLoaded) {
    Load(3, QStringLiteral("good"));
    ASSERT_TRUE(W().State().fileLoaded);
    EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze — good.log"));
    EXPECT_EQ(m_prompts.m_chooserFolders.back(), m_dir.filePath(QStringLiteral("logs")));

    struct Case {
        const char* name;
        QByteArray dat;  // empty: no .dat at all
        const char* message;
    };
    const Case cases[] = {
        {"no .dat", QByteArray(), "Failed to Open File!"},
        {"short .dat header", QByteArray("\x01\x05", 2), "Failed to read data!"},
    };
    for (const auto& c : cases) {
        m_prompts.m_messages.clear();
        const QString base = m_dir.filePath(QStringLiteral("bad"));
        // The previous case's .dat is removed first, so each case starts from a full, freshly
        // written recording.
        QFile::remove(base + QStringLiteral(".dat"));
        harness::WriteRecording(base, 7);
        if (c.dat.isEmpty()) {
            ASSERT_TRUE(QFile::remove(base + QStringLiteral(".dat")));
        } else {
            ASSERT_TRUE(recording::WriteBytes(base + QStringLiteral(".dat"), c.dat));
        }
        m_prompts.m_chosen = base + QStringLiteral(".log");
        ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
        ASSERT_EQ(m_prompts.m_messages.size(), 1u) << c.name;
        EXPECT_EQ(m_prompts.m_messages[0].text, QString::fromLatin1(c.message)) << c.name;
        EXPECT_TRUE(W().State().fileLoaded) << c.name;
        EXPECT_EQ(W().Replay().Player().SampleCount(), 3) << c.name;
        // Three samples give positions 0 to 2, so the bar's maximum stays 2 from the kept
        // recording.
        EXPECT_EQ(W().Progress().maximum(), 2) << c.name;
        EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze — good.log")) << c.name;
        // The busy cursor set for loading must be removed on the failure path too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name << ": busy cursor left on";
    }
    // And the kept recording still plays.
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_EQ(W().Readout().Sample().fwdW, recording::MakeSample(2).fwdW);
}

TEST_F(MainWindow, cancelledLoadingKeepsThePreviousRecordingPlayable) {
    Load(3, QStringLiteral("good"));
    ASSERT_TRUE(W().State().fileLoaded);
    // Big enough to be read in several steps.
    const QString big = harness::WriteRecording(m_dir.filePath(QStringLiteral("big")), 30'000);
    for (const std::size_t cancelAt : {std::size_t{1}, std::size_t{3}}) {
        m_prompts.m_steps.clear();
        // The step hook answers "go on" until `cancelAt` steps have been seen; the next check
        // proves reading stopped at that count.
        m_prompts.m_onStep = [&](qint64, qint64) { return m_prompts.m_steps.size() < cancelAt; };
        m_prompts.m_chosen = big;
        ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
        EXPECT_EQ(m_prompts.m_steps.size(), cancelAt) << "reading went on after Cancel";
        EXPECT_EQ(m_prompts.m_loadingFiles.back(), QStringLiteral("big.log"));
        EXPECT_TRUE(m_prompts.m_messages.empty()) << "Cancel is no failure";
        EXPECT_TRUE(W().State().fileLoaded);
        EXPECT_EQ(W().Replay().Player().SampleCount(), 3);
        EXPECT_EQ(W().Progress().maximum(), 2);
        EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze — good.log"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_EQ(W().Readout().Sample().fwdW, recording::MakeSample(2).fwdW);

    // Not cancelled, the same file loads, with its progress told to the end.
    m_prompts.m_steps.clear();
    m_prompts.m_onStep = nullptr;
    ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    EXPECT_EQ(W().Replay().Player().SampleCount(), 30'000);
    ASSERT_GE(m_prompts.m_steps.size(), 2u);
    // The last step reports the whole file size as both done and total.
    EXPECT_EQ(m_prompts.m_steps.back().first, QFileInfo(big).size());
    EXPECT_EQ(m_prompts.m_steps.back().second, QFileInfo(big).size());
}

TEST_F(MainWindow, hostileRecordingsEndInTheirMessageOrLoad) {
    Load(3, QStringLiteral("good"));
    ASSERT_TRUE(W().State().fileLoaded);
    int folder = 0;
    for (const auto& c : hostile::kCases) {
        m_prompts.m_messages.clear();
        m_prompts.m_steps.clear();
        // Each case gets its own folder, so no files left from an earlier case are read.
        const QString base = m_dir.filePath(QStringLiteral("hostile%1/hostile").arg(++folder));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(base).path()));
        ASSERT_TRUE(c.make(base)) << c.name;
        m_prompts.m_chosen = base + QStringLiteral(".log");
        ASSERT_TRUE(Trigger(W(), cmd::kOpenFile)) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
        if (c.outcome == hostile::Outcome::Loads) {
            EXPECT_TRUE(m_prompts.m_messages.empty()) << c.name;
            if (c.exactly) {
                EXPECT_EQ(W().Replay().Player().SampleCount(), static_cast<int>(c.samples))
                    << c.name;
            } else {
                EXPECT_GE(W().Replay().Player().SampleCount(), static_cast<int>(c.samples))
                    << c.name;
            }
            EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze — hostile.log")) << c.name;
            // Followed step by step to its end, so that a long load shows progress.
            ASSERT_FALSE(m_prompts.m_steps.empty()) << c.name;
            EXPECT_EQ(m_prompts.m_steps.back().first,
                      QFileInfo(base + QStringLiteral(".log")).size())
                << c.name;
            // The good recording is reloaded, so the next failing case has three samples to keep.
            Load(3, QStringLiteral("good"));
            continue;
        }
        ASSERT_EQ(m_prompts.m_messages.size(), 1u) << c.name;
        EXPECT_EQ(m_prompts.m_messages[0].text, c.outcome == hostile::Outcome::CannotOpen
                                                    ? QStringLiteral("Failed to Open File!")
                                                    : QStringLiteral("Failed to read data!"))
            << c.name;
        const QString detail = m_prompts.m_messages[0].detail;
        // The detail names the file that failed, as the case gives it, and the case's reason.
        EXPECT_TRUE(detail.contains(base + QString::fromLatin1(c.failedFile))) << c.name;
        EXPECT_TRUE(detail.contains(QString::fromLatin1(c.reason))) << qPrintable(detail);
        EXPECT_TRUE(W().State().fileLoaded) << c.name;
        EXPECT_EQ(W().Replay().Player().SampleCount(), 3) << c.name;
        EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze — good.log")) << c.name;
    }
}

TEST_F(MainWindow, aRecordingThatCannotBeWrittenStopsOnceAndLiveDisplayGoesOn) {
    // A file system of a few pages fills up during the recording.
    const QString small = m_dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    QProcess mount;
    // A 16 KiB tmpfs fills after a few pages; mounting needs privileges, so the test is skipped
    // where the mount fails.
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=16k"), QStringLiteral("tmpfs"), small});
    if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0) {
        GTEST_SKIP() << "no tmpfs may be mounted here";
    }
    struct Unmount {
        QString path;
        // The lazy unmount runs in the destructor, so it also happens when an ASSERT leaves the
        // test early.
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path}); }
    } unmount{small};

    W().SetLogFolder(small);
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    ASSERT_TRUE(m_prompts.m_messages.empty());
    const QString base = W().RecordingBase();
    int delivered = 0;
    const auto deliver = [&] {
        MeasurementSample sample =
            recording::MakeSample(delivered, 20080305, 36'000'000 + delivered * 1000);
        harness::Deliver(W(), sample);
        ++delivered;
        // Shown whether or not it could be written.
        EXPECT_FLOAT_EQ(+W().Readout().Sample().fwdW, sample.fwdW) << delivered;
    };
    // Samples are delivered until the first message, capped at 5000 so a file system that never
    // fills cannot loop forever.
    while (m_prompts.m_messages.empty() && delivered < 5000) {
        deliver();
    }
    ASSERT_EQ(m_prompts.m_messages.size(), 1u);
    EXPECT_GT(delivered, 10);
    EXPECT_EQ(m_prompts.m_messages[0].text, QStringLiteral("FAILED"));
    EXPECT_TRUE(m_prompts.m_messages[0].detail.startsWith(base + QStringLiteral(".log: ")))
        << qPrintable(m_prompts.m_messages[0].detail);
    // The system's reason, in the system's language: what a write to the full file system says.
    QFile probe(small + QStringLiteral("/probe"));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // An unbuffered 64 KiB write cannot fit in 16 KiB, so it falls short, and its error text is
    // the reason expected in the message.
    ASSERT_LT(probe.write(QByteArray(64 * 1024, 'x')), 64 * 1024);
    const QString full = probe.errorString();
    probe.close();
    EXPECT_FALSE(full.isEmpty());
    EXPECT_EQ(m_prompts.m_messages[0].detail, base + QStringLiteral(".log: ") + full);
    // Stopped as Stop Record stops.
    EXPECT_FALSE(W().State().recording);
    EXPECT_TRUE(W().State().connected);
    EXPECT_FALSE(W().Readout().IsLogging());
    EXPECT_FALSE(W().Session().RecordingFilesOpen());
    EXPECT_TRUE(W().RecordingBase().isEmpty());
    EXPECT_TRUE(Action(W(), cmd::kStartRecord)->isEnabled());
    EXPECT_EQ(W().windowTitle(), QStringLiteral("7300-QX VOVaze"));

    // The display goes on, and nothing more is said.
    const int failedAt = delivered;
    for (int i = 0; i < 5; ++i) {
        deliver();
    }
    // A new configuration is written to the recording only while recording; no second message
    // shows none was tried.
    Configure(W(), Config(meter::kSensor7310));
    EXPECT_EQ(m_prompts.m_messages.size(), 1u);

    // Every line before the failing one reads back whole; the part-line at the end is dropped.
    CLogFile reader;
    ASSERT_TRUE(reader.Open(base, false));
    SampleList samples;
    std::vector<MeterConfig> configs;
    ASSERT_TRUE(reader.ReadAll(samples, configs));
    EXPECT_EQ(configs.size(), 1u);
    // `failedAt` counts the failing sample too, so failedAt − 1 samples came before it and read
    // back whole.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(failedAt - 1));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        MeasurementSample expected = recording::MakeSample(
            static_cast<int>(i), 20080305, 36'000'000 + static_cast<std::int32_t>(i) * 1000);
        // The recorded status carries the sensor type from the configuration.
        expected.status = meter::kSensor7310;
        EXPECT_TRUE(recording::SameSample(samples[i], expected)) << i;
    }
}

TEST_F(MainWindow, aRecordingWithOnlyItsHeaderEndsAtTheFirstTick) {
    // Zero samples: the file has a header and nothing to play.
    Load(0);
    ASSERT_TRUE(W().State().fileLoaded);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    // Playing nothing ends at the first timer tick and leaves a rewind pending.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !W().State().replaying; }, 20000));
    EXPECT_TRUE(W().State().rewindPending);
    EXPECT_TRUE(Action(W(), cmd::kStartReplay)->isEnabled());
}

TEST_F(MainWindow, cancelledChooserChangesNothing) {
    // An empty choice stands for a cancelled chooser.
    m_prompts.m_chosen.clear();
    ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    EXPECT_FALSE(W().State().fileLoaded);
    EXPECT_TRUE(m_prompts.m_messages.empty());
}

TEST_F(MainWindow, positionBarCoversRecordingsBeyondSixteenBits) {
    // 70,000 samples exceed 65,535, so the bar's range must not be cut to 16 bits; its maximum is
    // 69,999.
    Load(70'000);
    EXPECT_EQ(W().Progress().maximum(), 69'999);
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_EQ(W().Progress().value(), 69'999);
    EXPECT_EQ(W().Replay().Player().Position(), 69'999);
}

TEST_F(MainWindow, stopRecordDuringReplayClosesTheFilesAndKeepsPlaying) {
    Load(5);
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    ASSERT_TRUE(W().ReplayFilesOpen());
    ASSERT_TRUE(Action(W(), cmd::kStopRecord)->isEnabled());
    // During replay, Stop Record closes the replay's open files while the samples already in
    // memory go on playing.
    ASSERT_TRUE(Trigger(W(), cmd::kStopRecord));
    EXPECT_FALSE(W().ReplayFilesOpen());
    EXPECT_TRUE(W().State().replaying);
    EXPECT_TRUE(W().Replay().Player().IsPlaying());
    EXPECT_EQ(W().Replay().Player().SampleCount(), 5);
}

TEST_F(MainWindow, replayStartsFromTheFirstSampleAfterTheEnd) {
    Load(4);
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    EXPECT_EQ(W().Replay().Player().Position(), 0);
    EXPECT_EQ(W().Chart().Data().Samples().size(), 1u);
    // Jumping to the end stops the replay with a rewind pending, and the chart then holds all four
    // samples.
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_FALSE(W().State().replaying);
    EXPECT_TRUE(W().State().rewindPending);
    EXPECT_EQ(W().Progress().value(), 3);
    EXPECT_TRUE(Action(W(), cmd::kStartReplay)->isEnabled());
    EXPECT_EQ(W().Chart().Data().Samples().size(), 4u);
    // Starting again rewinds to the first sample and clears the chart to one sample.
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    EXPECT_EQ(W().Replay().Player().Position(), 0);
    EXPECT_EQ(W().Chart().Data().Samples().size(), 1u);
    EXPECT_TRUE(W().State().replaying);
    ASSERT_TRUE(Trigger(W(), cmd::kStopReplay));
    EXPECT_FALSE(W().Replay().Player().IsPlaying());
    ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));
    EXPECT_FALSE(W().State().fileLoaded);
    EXPECT_TRUE(Control<QWidget>(cmd::kProgress)->isHidden());
}

// A live reading below the link's floor reads 0 in the floor's unit, whether or not a recording
// was opened before: live readings follow the link's rules, replayed ones the panel's own.
TEST_F(MainWindow, liveReadingsBelowTheFloorReadTheSameAfterAReplay) {
    const auto liveBelowFloor = [&] {
        Connect();
        // 100 W with 30 dB of range: a floor of 0.1 W.
        Configure(W(), Config(meter::kSensor7310));
        // Forward 0.01 W lies below the 0.1 W floor, so it is shown as "0" in milliwatts.
        const float values[2] = {0.01f, 0.0f};
        MeasurementSample sample;
        // The link builds the sample from raw values, as live readings are built, so the link's
        // floor rules apply.
        W().Session().Link().BuildSample(values, &sample);
        harness::Deliver(W(), sample);
        const std::string text =
            Control<CReadoutPanel>(ctl::kReadout)->FormatForward().toStdString();
        const std::int32_t code = W().Readout().FwdCode();
        EXPECT_TRUE(Trigger(W(), cmd::kDisconnect));
        return std::make_pair(text, code);
    };
    const auto fresh = liveBelowFloor();
    EXPECT_EQ(fresh.first, "0");
    EXPECT_EQ(fresh.second, meter::display::kMilliWatt);

    Load(3);
    ASSERT_TRUE(Trigger(W(), cmd::kStartReplay));
    ASSERT_TRUE(Trigger(W(), cmd::kStopReplay));
    // The pair compares both the text and the display code with the first run.
    EXPECT_EQ(liveBelowFloor(), fresh);
}

// A replay shows a reading as the recording's own configuration scaled it when live: within its
// full scale, with the same decimals. A recording without a full scale takes the sensor's usual.
TEST_F(MainWindow, replayedReadingsUseTheRecordedFullScales) {
    MeterConfig config = Config(meter::kSensor7310);
    // A full scale of 500 W keeps the 98.9 W reading in range, unlike the 7310's usual 50 W.
    config.fwdFullScale = 500.0f;
    config.rflFullScale = 50.0f;
    config.offset = 0.0f;
    MeasurementSample reading = recording::MakeSample(0, 20080305, 36'000'000, meter::kSensor7310);
    reading.fwdW = reading.cfwdW = 98.9f;
    reading.rflW = reading.crflW = 1.5f;

    Connect();
    Configure(W(), config);
    harness::Deliver(W(), reading);
    const std::string live = Control<CReadoutPanel>(ctl::kReadout)->FormatForward().toStdString();
    ASSERT_FALSE(live.empty());
    EXPECT_FALSE(W().Readout().IsOverrange());
    ASSERT_TRUE(Trigger(W(), cmd::kDisconnect));

    // Writes a recording holding one configuration and the one reading, then opens and plays it.
    const auto replay = [&](const MeterConfig& recorded, const QString& name) {
        const QString base = m_dir.filePath(name);
        CLogFile log;
        EXPECT_TRUE(log.Open(base, true));
        EXPECT_TRUE(log.WriteConfig(recorded));
        EXPECT_TRUE(log.WriteSample(reading));
        log.Close();
        m_prompts.m_chosen = base + QStringLiteral(".log");
        EXPECT_TRUE(Trigger(W(), cmd::kOpenFile));
        EXPECT_TRUE(Trigger(W(), cmd::kStartReplay));
        EXPECT_TRUE(W().Readout().HasValidSample());
    };
    replay(config, QStringLiteral("recorded"));
    EXPECT_FLOAT_EQ(W().Readout().Config().fwdFullScale, 500.0f);
    EXPECT_FALSE(W().Readout().IsOverrange());
    EXPECT_EQ(Control<CReadoutPanel>(ctl::kReadout)->FormatForward().toStdString(), live);
    ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));

    MeterConfig withoutFullScale = config;
    withoutFullScale.fwdFullScale = 0.0f;
    // A zero and a NaN both count as no full scale, so the sensor's usual 50 W and 5 W are used
    // instead.
    withoutFullScale.rflFullScale = std::numeric_limits<float>::quiet_NaN();
    replay(withoutFullScale, QStringLiteral("without"));
    EXPECT_FLOAT_EQ(W().Readout().Config().fwdFullScale, 50.0f);
    EXPECT_FLOAT_EQ(W().Readout().Config().rflFullScale, 5.0f);
    EXPECT_TRUE(W().Readout().IsOverrange()) << "98.9 W beyond the 7310's usual 50 W";
}

TEST_F(MainWindow, speedSliderSetsThePlayersSpeed) {
    Load(3);
    auto* slider = Control<QSlider>(cmd::kSpeedSlider);
    EXPECT_EQ(slider->toolTip(), ReplaySpeed::ToolTip(3));
    // The values end on 3, the starting value, after passing both ends of the range.
    for (const int speed : {1, 5, 2, 3}) {
        slider->setValue(speed);
        EXPECT_EQ(W().Replay().Player().Speed(), speed);
        EXPECT_EQ(slider->toolTip(), ReplaySpeed::ToolTip(speed));
    }
}

// A serial device that refuses to open with the system's reason.
class RefusingDevice : public ScriptedCommDevice {
public:
    explicit RefusingDevice(QString reason) : m_reason(std::move(reason)) {}
    // Fills both out-parameters before failing, as a real device open would.
    bool Open(int, const platform::LineSettings&, qint64, QString* device,
              QString* reason) override {
        *device = QStringLiteral("/dev/ttyUSB0");
        *reason = m_reason;
        return false;
    }

private:
    QString m_reason;
};

TEST_F(MainWindow, connectFailuresAreShownAndChangeNothing) {
    struct Case {
        const char* name;
        const char* reason;  // null: the real serial device on a COM number without a device
        std::vector<const char*> inText;
        const char* inDetail;
    };
    const Case cases[] = {
        {"permission denied",
         "Permission denied",
         {"COM3", "/dev/ttyUSB0", "Permission denied"},
         "dialout"},
        {"busy", "Device or resource busy", {"COM3", "/dev/ttyUSB0", "busy"}, "Another program"},
        {"no such port", nullptr, {"COM250"}, "COM"},
    };
    // A fresh window per case, so each connect starts from the disconnected state.
    for (const auto& c : cases) {
        MakeWindow();
        if (c.reason != nullptr) {
            W().Session().UseDevice(
                std::make_unique<RefusingDevice>(QString::fromLatin1(c.reason)));
        } else {
            W().Session().UseDevice(std::make_unique<platform::SerialCommDevice>());
            // Chosen in the Device dialog, as a user would.
            m_prompts.m_onDevice = [](SettingsRecord& settings) { settings.comPort = 250; };
            ASSERT_TRUE(Trigger(W(), cmd::kDevice)) << c.name;
            // The alias is made after the Device dialog ran; the message detail is expected to
            // list it among the ports present.
            Alias(QStringLiteral("COM7"), QStringLiteral("/dev/null"));
        }
        m_prompts.m_messages.clear();
        ASSERT_TRUE(Trigger(W(), cmd::kConnect)) << c.name;
        ASSERT_EQ(m_prompts.m_messages.size(), 1u) << c.name;
        for (const char* part : c.inText) {
            EXPECT_TRUE(m_prompts.m_messages[0].text.contains(QString::fromLatin1(part)))
                << c.name << ": " << qPrintable(m_prompts.m_messages[0].text);
        }
        EXPECT_TRUE(m_prompts.m_messages[0].detail.contains(QString::fromLatin1(c.inDetail)))
            << c.name << ": " << qPrintable(m_prompts.m_messages[0].detail);
        EXPECT_FALSE(W().State().connected) << c.name;
        EXPECT_TRUE(Action(W(), cmd::kConnect)->isEnabled()) << c.name;
        if (c.reason == nullptr) {
            EXPECT_TRUE(m_prompts.m_messages[0].detail.contains(QStringLiteral("COM7")))
                << qPrintable(m_prompts.m_messages[0].detail);
            // The alias is removed so the ports folder is as before.
            QFile::remove(m_ports + QStringLiteral("/COM7"));
        }
    }
}

TEST_F(MainWindow, settingsDialogsEditTheRecordTheLinkAndRecordingsUse) {
    const QString chosen = m_dir.filePath(QStringLiteral("chosen"));
    m_prompts.m_onDevice = [](SettingsRecord& settings) { settings.comPort = 5; };
    m_prompts.m_onLogging = [&](SettingsRecord& settings) {
        // The log folder is a fixed-size char array; qstrncpy truncates to its size and always
        // terminates the string.
        qstrncpy(settings.logFolder, chosen.toLocal8Bit().constData(), sizeof settings.logFolder);
        settings.logInterval = 60;
    };
    ASSERT_TRUE(Trigger(W(), cmd::kDevice));
    ASSERT_TRUE(Trigger(W(), cmd::kLoggingFile));
    EXPECT_EQ(m_prompts.m_deviceRuns, 1);
    EXPECT_EQ(m_prompts.m_loggingRuns, 1);
    EXPECT_EQ(W().Settings().comPort, 5);
    EXPECT_EQ(W().LogFolder(), chosen);
    EXPECT_EQ(W().Session().Link().Settings(), &W().Settings());
    Connect();
    EXPECT_EQ(m_device->m_openedPort, 5);
    // While connected, the Device command is refused and the dialog does not run.
    EXPECT_FALSE(Trigger(W(), cmd::kDevice));
    EXPECT_EQ(m_prompts.m_deviceRuns, 1);
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    EXPECT_TRUE(W().RecordingBase().startsWith(chosen + QLatin1Char('/')));
}

// 100 W forward and 5.01 W reflected: 13 dB of return loss at the meter, 10 dB at the antenna
// behind 1.5 dB of feeder. The line stays away until a feeder loss is set (in the alarm
// settings); the loss is kept for the window's next run, and the recording notes it.
TEST_F(MainWindow, statusBarShowsTheAntennasMatchAndTheRecordingNotesTheFeederLoss) {
    const auto line = [this] { return W().findChild<QLabel*>(QStringLiteral("antennaMatch")); };
    ASSERT_NE(line(), nullptr);
    MeasurementSample sample = recording::MakeSample(0, 20080305, 10 * 3'600'000);
    sample.cfwdW = 100.0f;
    // 5.011872 W over 100 W is −13 dB, giving rho 0.2239 and VSWR 1.577. A 1.5 dB feeder counts
    // twice, giving 10 dB at the antenna, so rho = 0.3162, VSWR = 1.3162 / 0.6838 = 1.925, and
    // match = 1 − rho² = 90.0 %.
    sample.crflW = 5.011872f;
    sample.rho = 0.2238721f;
    sample.vswr = 1.576945f;
    sample.returnLoss = -13.0f;
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    harness::Deliver(W(), sample);
    // With no feeder loss set, the antenna line stays empty.
    EXPECT_TRUE(line()->text().isEmpty()) << qPrintable(line()->text());
    ASSERT_TRUE(Trigger(W(), cmd::kDisconnect));

    m_prompts.m_onAlarms = [](AlarmSettings& settings) { settings.SetFeederLossDb(1.5); };
    ASSERT_TRUE(Trigger(W(), cmd::kAlarmSettings));
    m_prompts.m_onAlarms = nullptr;
    MakeWindow();  // the next run, over the same settings folder
    EXPECT_EQ(W().Alarms().FeederLossDb(), 1.5);
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    harness::Deliver(W(), sample);
    EXPECT_EQ(line()->text(), QStringLiteral("Antenna (feeder 1.5 dB): VSWR 1.925, return loss "
                                             "-10.00 dB, match 90.0 %"));
    const QString base = W().RecordingBase();
    ASSERT_TRUE(Trigger(W(), cmd::kStopRecord));

    std::vector<AlarmTransition> transitions;
    std::vector<FeederLossChange> losses;
    // The feeder loss in force when recording started is noted in the recording's alarm events
    // file.
    ASSERT_TRUE(AlarmEventsFile::Read(base, &transitions, &losses));
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].lossDb, 1.5);

    // Replayed with another loss set, the line and the alarms take the loss the recording noted;
    // once it is closed, the one set is in force again.
    ASSERT_TRUE(Trigger(W(), cmd::kDisconnect));
    m_prompts.m_onAlarms = [](AlarmSettings& settings) { settings.SetFeederLossDb(4.0); };
    ASSERT_TRUE(Trigger(W(), cmd::kAlarmSettings));
    EXPECT_EQ(W().Alarms().FeederLossDb(), 4.0);
    m_prompts.m_chosen = base + QStringLiteral(".log");
    ASSERT_TRUE(Trigger(W(), cmd::kOpenFile));
    EXPECT_TRUE(line()->text().startsWith(QStringLiteral("Antenna (feeder 1.5 dB): VSWR 1.925")))
        << qPrintable(line()->text());
    EXPECT_EQ(W().Alarms().FeederLossDb(), 1.5);
    ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));
    EXPECT_EQ(W().Alarms().FeederLossDb(), 4.0);
}

// A kept feeder loss that cannot be one (written with the decimal comma of the locale the tests
// run in) is none, and the user is told once the window is up.
TEST_F(MainWindow, brokenKeptFeederLossIsNoneWithAMessage) {
    const QString path = AlarmSettings::DefaultFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "1,5" is not a number for the settings reader, so the loss is treated as zero while the
    // other sections are still read.
    file.write("[vswr_high]\nat=antenna\n[feeder]\nloss_db=1,5\n");
    file.close();
    m_prompts.m_messages.clear();
    MakeWindow();
    EXPECT_EQ(W().Alarms().Settings().FeederLossDb(), 0.0);
    EXPECT_EQ(W().Alarms().FeederLossDb(), 0.0);
    EXPECT_TRUE(W().Alarms().Settings().VswrAtAntenna());
    // Waiting zero ms runs the queued message, which waits for the window to be up.
    QTest::qWait(0);
    ASSERT_EQ(m_prompts.m_messages.size(), 1u);
    EXPECT_TRUE(m_prompts.m_messages[0].detail.contains(QStringLiteral("[feeder] loss_db")))
        << qPrintable(m_prompts.m_messages[0].detail);
}

TEST_F(MainWindow, disconnectClosesTheRecordingAndForgetsTheSensor) {
    Connect();
    Configure(W(), Config(meter::kSensor7310));
    ASSERT_TRUE(Trigger(W(), cmd::kStartRecord));
    ASSERT_TRUE(Trigger(W(), cmd::kToolDisconnect));
    EXPECT_FALSE(W().State().connected);
    EXPECT_FALSE(W().State().recording);
    EXPECT_FALSE(W().Session().RecordingFilesOpen());
    EXPECT_FALSE(W().Session().Link().IsPortOpen());
    EXPECT_EQ(+W().Config().features, meter::kNoMeter);
    EXPECT_EQ(W().Readout().SensorType(), meter::kNoMeter);
    EXPECT_FALSE(W().Readout().IsLogging());
}

TEST(LoadingDialogShown, onlyForLoadsLongerThanHalfASecondAndCancelStopsThem) {
    QWidget parent;
    parent.show();
    // Done at its first step: never shown, however long that step took (the test makes it late
    // on purpose, as a loaded machine may).
    LoadingDialog quick(&parent, QStringLiteral("quick.log"));
    // The sleep makes the first step late on purpose; a load finished at its first step is never
    // shown anyway.
    QThread::msleep(LoadingDialog::kShowAfterMs + 100);
    EXPECT_TRUE(quick.Step(1000, 1000));
    EXPECT_FALSE(quick.m_dialog.isVisible());

    LoadingDialog slow(&parent, QStringLiteral("slow.log"));
    EXPECT_TRUE(slow.m_dialog.labelText().contains(QStringLiteral("slow.log")));
    QThread::msleep(LoadingDialog::kShowAfterMs + 100);
    EXPECT_TRUE(slow.Step(100, 1000));
    EXPECT_TRUE(slow.m_dialog.isVisible()) << "a long load shows no progress";
    EXPECT_EQ(slow.m_dialog.value(), 100);
    // A total of −1 means an unknown size, and the step still goes on.
    EXPECT_TRUE(slow.Step(300, -1)) << "an unknown size is no reason to stop";
    slow.m_dialog.cancel();
    // After Cancel, the next step answers false, which stops the load.
    EXPECT_FALSE(slow.Step(400, 1000));
}

TEST(AboutBox, showsNameVersionBuildQtAndLicence) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About 7300-QX VOVaze"));
    EXPECT_EQ(about.size(), QSize(522, 230));
    auto* version = about.findChild<QLabel*>(QString::number(ctl::kVersion));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version 1.1.4"));
    auto* name = about.findChild<QLabel*>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("ZUZ 7300-QX VOVaze"));
    auto* build = about.findChild<QLabel*>(QStringLiteral("build"));
    ASSERT_NE(build, nullptr);
    // The build line names the Qt version the program runs with.
    EXPECT_TRUE(build->text().contains(QString::fromLatin1(qVersion())));
    // The build line names this build, not the version a second time.
    EXPECT_TRUE(build->text().contains(QStringLiteral(VOVAZE_BUILD_ID)))
        << qPrintable(build->text());
    EXPECT_FALSE(build->text().contains(QStringLiteral("1.1.4"))) << qPrintable(build->text());
    auto* licence = about.findChild<QLabel*>(QStringLiteral("licence"));
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->text(),
              QStringLiteral("Licence: GNU General Public License, version 3 or later"));
    // The licence fits on one line, and it does not overlap the build line.
    EXPECT_LE(licence->fontMetrics().horizontalAdvance(licence->text()), licence->width());
    EXPECT_FALSE(licence->geometry().intersects(build->geometry()));
    // The OK button carries the numeric object name "1".
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    about.show();
    ok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace

namespace {

// The real message box, read while it is open and then closed.
struct ShownBox {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString detail;
    int detailWidth = 0;
    int longestLine = 0;
};

// A zero-delay timer fires once the modal box's event loop runs. It reads the box, measures the
// widest detail line in the label's font, and accepts the box, so ShowMessage returns. `shown` is
// captured by reference and lives until the return.
ShownBox ShowAndRead(const QString& text, const QString& detail, std::optional<MessageKind> kind) {
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.icon = box->icon();
        shown.text = box->text();
        shown.detail = box->informativeText();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            shown.detailWidth = label->width();
            for (const QString& line : detail.split(QLatin1Char('\n'))) {
                shown.longestLine =
                    std::max(shown.longestLine, label->fontMetrics().horizontalAdvance(line));
            }
        }
        box->accept();
    });
    DialogPrompts prompts;
    if (kind) {
        prompts.ShowMessage(nullptr, text, detail, *kind);
    } else {
        // The cast reaches the base-class overload that takes no kind.
        static_cast<WindowPrompts&>(prompts).ShowMessage(nullptr, text, detail);
    }
    return shown;
}

TEST(MessageBoxes, carryTheProgramsNameAndTheIconOfTheirKind) {
    struct Case {
        const char* name;
        std::optional<MessageKind> kind;
        QMessageBox::Icon icon;
    };
    // A message with no kind is shown as an error.
    const Case cases[] = {
        {"unnamed kind is an error", std::nullopt, QMessageBox::Critical},
        {"error", MessageKind::Error, QMessageBox::Critical},
        {"warning", MessageKind::Warning, QMessageBox::Warning},
        {"information", MessageKind::Information, QMessageBox::Information},
    };
    for (const auto& c : cases) {
        const ShownBox shown =
            ShowAndRead(QStringLiteral("FAILED"), QStringLiteral("/tmp/x: denied"), c.kind);
        EXPECT_EQ(shown.title, QStringLiteral("7300-QX VOVaze")) << c.name;
        EXPECT_EQ(shown.icon, c.icon) << c.name;
        EXPECT_EQ(shown.text, QStringLiteral("FAILED")) << c.name;
    }
}

TEST(MessageBoxes, aPathIsShownWholeOnItsLine) {
    const QString path =
        QStringLiteral("/home/someone/logs/2008-03-05 14-07-09.dat: No space left on device");
    const ShownBox shown = ShowAndRead(QStringLiteral("FAILED"), path, MessageKind::Error);
    // Without the invisible break chances, the text is the path as given.
    EXPECT_EQ(QString(shown.detail).remove(QChar(0x200B)), path);
    // The label is at least as wide as the longest line, so the path is not wrapped.
    EXPECT_GE(shown.detailWidth, shown.longestLine);
}

}  // namespace
