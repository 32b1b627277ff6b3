// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmCenter.h"
#include "alarms/SessionAlarms.h"
#include "analysiswindow/AnalysisWindow.h"
#include "display/AlarmSound.h"
#include "display/CReadoutPanel.h"
#include "display/CReplayProgressBar.h"
#include "display/CSensorInfoPanel.h"
#include "display/CTrendChart.h"
#include "link/CMeterLink.h"
#include "link/MeterConfig.h"
#include "mainwindow/ReplayController.h"
#include "mainwindow/WindowState.h"
#include "session/MeterSession.h"
#include "session/MeterStatus.h"
#include "settings/SettingsRecord.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <vector>

class AlarmBar;
class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QToolBar;
class WindowPrompts;

// The application's one top-level window: menu, toolbar, readout, sensor strip and chart; it
// drives the meter session (link and recording) and the replay, and shows what either of them
// delivers through one path. The replay lives in ReplayController, the state's rules in
// WindowState and ChartButtonRules.
class CMainDlg : public QDialog {
    Q_OBJECT

public:
    // `prompts` (not owned) replaces the message boxes and choosers; null uses the real ones.
    explicit CMainDlg(WindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Runs a command by id as the menu, the toolbar or F1 would; false for an unknown or disabled
    // command.
    bool RunCommand(int id);
    // Closes the recording as Stop Record does; the window's end and the termination signals
    // come here.
    void Shutdown();
    // Every way of ending the window (Exit, title bar, termination request) passes here.
    void done(int result) override;

    // What the window is doing, as the session, the replay and the window itself tell it.
    WindowState State() const;
    QString LogFolder() const;
    void SetLogFolder(const QString& folder);
    // The base path of the recording being written; empty when none.
    QString RecordingBase() const { return m_session.RecordingBase(); }

    // The connection and its recording; tests and tools give it their own serial line.
    MeterSession& Session() { return m_session; }
    const ReplayController& Replay() const { return m_replay; }
    const SettingsRecord& Settings() const { return m_settings; }
    // The configuration in force, live or replayed; its `features` is the sensor type code.
    const MeterConfig& Config() const { return m_config; }
    // Whether the recording read for replay is still open (Stop Record and Close File close it).
    bool ReplayFilesOpen() const { return m_replay.FilesOpen(); }
    const CReadoutPanel& Readout() const { return *m_readout; }
    const CTrendChart& Chart() const { return *m_chart; }
    const CSensorInfoPanel& SensorInfo() const { return *m_sensorInfo; }
    const CReplayProgressBar& Progress() const { return *m_progress; }
    // The alarms on the readings shown, live or replayed.
    const AlarmCenter& Alarms() const { return m_alarms; }
    const AlarmBar& AlarmStrip() const { return *m_alarmBar; }
    // The beep of a critical alarm; tests replace the sound.
    AlarmSound& Sound() { return m_alarmSound; }
    // The alarm transitions stored beside the recording Open File loaded; empty without them.
    const std::vector<AlarmTransition>& LoadedAlarmEvents() const { return m_replay.Events(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window's parts, in the order they are laid out and owned
    QRadioButton* m_radioFwdPower = nullptr;
    QCheckBox* m_autoScale = nullptr;
    CSensorInfoPanel* m_sensorInfo = nullptr;
    CReadoutPanel* m_readout = nullptr;
    QPushButton* m_chartToggle = nullptr;
    CTrendChart* m_chart = nullptr;
    std::array<QPushButton*, 5> m_buttons{};  // 1005, 1004, 1003, 1002, 1001
    QToolBar* m_toolBar = nullptr;
    QSlider* m_speedSlider = nullptr;
    CReplayProgressBar* m_progress = nullptr;
    QIcon m_icon;
    QIcon m_bmpButton;
    QIcon m_bmpExpand;
    QIcon m_bmpCollapse;
    SettingsRecord m_settings;
    MeterConfig m_config;
    MeterSession m_session;
    CMeterLink& m_link = m_session.Link();
    ReplayController m_replay;
    AlarmCenter m_alarms;
    AlarmSound m_alarmSound;
    SessionAlarms m_sessionAlarms{m_alarms};  // feeds m_alarms, live or replayed

    // --- building (CMainDlg.cpp)
    void BuildControls();
    void BuildMenu();
    void BuildToolBar();
    void BuildStatusBar();
    QAction* MakeAction(int id, const QString& text, const char* picture = nullptr);
    QPushButton* MakeButton(int id, int x, int y, int width, int height);
    QRadioButton* MakeRadio(int id, const QString& text, int x, int y, int width, int height);
    void PlaceReplayControls();
    void SetChartCaptions(bool reflected);
    void UpdateButtonTips();

    // --- commands (CMainDlgCommands.cpp)
    void OnConnect();
    void OnDisconnect();
    void OnStartRecord();
    void OnStopRecord();
    void OnToolStop();
    void OnOpenFile();
    // Open File's message for a load that failed; none for a cancelled one.
    void ShowLoadFailure(ReplayController::LoadResult result);
    void OnCloseFile();
    void OnStartReplay();
    void OnStopReplay();
    void OnDeviceSettings();
    void OnLoggingSettings();
    void OnForwardButton();
    void OnReflectedButton();
    // The arithmetic the readout follows: the replayed sensor's while a recording is loaded.
    const PowerArithmetic& ShownArithmetic() const;
    void OnChartToggle();
    void OnRadio(int id);
    void OnAutoScale();
    void OnSpeed(int position);
    void OnProgressAppointed();
    void SelectChartView();
    void ResetConfig();
    void ApplySensorType();
    void UpdateChartButtons(std::int32_t sensorType, bool noSensorYet);
    void UpdateCommandUI();
    void UpdateTitle();
    void Dispatch(int id);

    // --- what the session and the replay deliver (CMainDlgCommands.cpp)
    void ShowSensorType(std::int32_t sensorType);
    // A configuration is in force, live or replayed.
    void ApplyConfig(const MeterConfig& config);
    void ShowConfig(const MeterConfig& config, bool showReflected);
    // A reading to show, live or replayed: the readout and the chart.
    void ShowReading(const MeasurementSample& sample);
    // The readout and the status bar show this reading.
    void ShowOnReadout(const MeasurementSample& sample);
    void ShowMeterStatus(MeterStatus status);
    void ShowReplayPosition(int position);
    // The status bar's account of the loaded recording; empty without one.
    void ShowRecordingSpan();
    void ShowRewound(ReplayFeed::Samples samples);
    void ShowAdvanced(ReplayFeed::Samples samples);
    void OnReplayEnded();
    void OnAnalyse();
    void OnRecordingStarted();
    void OnRecordingStopped();
    void OnRecordingFailed(const QString& file, const QString& reason);
    void ConnectSources();

    // --- alarms (CMainDlgAlarms.cpp)
    void BuildAlarms();
    void ApplyAlarmSettings(const AlarmSettings& settings);
    void OnAcknowledgeAlarms();
    void OnAlarmSettings();
    // The bar, the sound and the window's height follow the alarms.
    void ShowAlarms();
    void PlaceBottom();

    std::unique_ptr<WindowPrompts> m_ownPrompts;
    WindowPrompts* m_prompts;
    bool m_connected = false;  // from Connect to Disconnect, while the device may come and go
    bool m_chartShown = false;
    QMenuBar* m_menuBar = nullptr;
    QButtonGroup* m_chartGroup = nullptr;
    std::map<int, QRadioButton*> m_radios;
    std::multimap<int, QAction*> m_actions;  // by command id; a command may have two
    QPointer<AnalysisWindow> m_analysis;     // open while a recording is loaded
    QStatusBar* m_statusBar = nullptr;       // below the displays, not part of them
    QLabel* m_antennaMatch = nullptr;        // in the status bar; empty without a feeder loss
    QLabel* m_readingTime = nullptr;         // date and time of the reading on the readout
    QLabel* m_replayPosition = nullptr;      // which reading of the loaded recording is shown
    QLabel* m_recordingSpan = nullptr;       // start, end, length and size of the loaded recording
    AlarmBar* m_alarmBar = nullptr;          // between the displays and the status bar
    int m_top = 0;                           // height of menu and toolbar above the controls
};
