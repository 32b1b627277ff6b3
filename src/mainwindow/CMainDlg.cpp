// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/CMainDlg.h"

#include "display/AlarmBar.h"
#include "link/MeterCodes.h"
#include "mainwindow/ChartButtonRules.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/DialogPrompts.h"
#include "mainwindow/ReplaySpeed.h"
#include "mainwindow/ResourcePaths.h"
#include "platform/WindowMessage.h"
#include "session/RecordingPath.h"
#include "settings/DialogUnits.h"
#include "settings/LogFolderField.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include <exception>

namespace {

// Registered once when the program starts; event() compares incoming window messages with this id.
const unsigned kProgressAppointed = platform::RegisterWindowMessage("ProgressAppointed");

// Dialog size in dialog units; the toolbar height and tool button size below are in pixels.
constexpr int kDialogWidth = 441;
constexpr int kDialogHeight = 225;
constexpr int kToolBarHeight = 30;
constexpr int kToolButtonSize = 28;

QIcon Picture(const char* path) {
    return QIcon(QString::fromLatin1(path));
}

// Every size that is drawn, so that the title bar and the task bar need not scale one.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString::fromLatin1(res::kIconSizes).arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace

// When no prompts are passed, the dialog makes and owns a DialogPrompts; m_prompts points to
// whichever is in use.
CMainDlg::CMainDlg(WindowPrompts* prompts, QWidget* parent)
    : QDialog(parent),
      m_ownPrompts(prompts == nullptr ? std::make_unique<DialogPrompts>() : nullptr),
      m_prompts(prompts == nullptr ? m_ownPrompts.get() : prompts) {
    setObjectName(QStringLiteral("102"));
    setWindowTitle(tr("7300-QX VOVaze"));
    m_icon = ProgramIcon();
    m_bmpButton = Picture(res::kButton);
    m_bmpExpand = Picture(res::kChartHidden);
    m_bmpCollapse = Picture(res::kChartShown);
    setWindowIcon(m_icon);

    // The default log folder goes into the settings before the session is created with them.
    SetLogFolder(recording_path::DefaultLogFolder());
    m_session.Create(&m_settings);
    ConnectSources();

    // Order matters: BuildMenu sets m_top, which the toolbar, controls and status bar use for
    // their offsets; the status bar must exist before the size below reads its height, and the
    // alarm bar before PlaceReplayControls calls PlaceBottom.
    BuildMenu();
    BuildToolBar();
    BuildControls();
    BuildStatusBar();
    BuildAlarms();

    // The whole dialog, then narrowed to the readout half as when the chart is hidden; the status
    // bar adds its height below.
    const int width = kDialogWidth * kDialogUnit;
    // Half the full width plus 10 pixels leaves only the readout half visible; the height is the
    // displays plus the menu, toolbar and status bar.
    setFixedSize(width / 2 + 10, kDialogHeight * kDialogUnit + m_top + m_statusBar->height());
    m_chartShown = false;
    PlaceReplayControls();

    // Buttons start as for no sensor.
    UpdateChartButtons(meter::kNoSensor, true);
    UpdateCommandUI();
    ResetConfig();
}

// Shutdown also runs from done(), so it runs here again for a dialog that was closed first.
CMainDlg::~CMainDlg() {
    Shutdown();
    // The displays go before the session and the player: nothing may reach them from here on.
    m_session.disconnect(this);
    m_replay.Feed().disconnect(this);
    m_replay.disconnect(this);
}

void CMainDlg::SetLogFolder(const QString& folder) {
    LogFolderField::Set(m_settings, folder);
}

QString CMainDlg::LogFolder() const {
    return LogFolderField::Get(m_settings);
}

// Each action is named by its command id, triggers RunCommand with that id and is filed in
// m_actions under it; the tooltip drops the mnemonic marker, so "E&xit" shows as "Exit".
QAction* CMainDlg::MakeAction(int id, const QString& text, const char* picture) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(id));
    if (picture != nullptr) {
        action->setIcon(Picture(picture));
    }
    action->setToolTip(QString(text).remove(QLatin1Char('&')));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions.emplace(id, action);
    return action;
}

void CMainDlg::BuildMenu() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("129"));
    // Kept inside the window, so the geometry set below and m_top hold on every platform.
    m_menuBar->setNativeMenuBar(false);

    QMenu* file = m_menuBar->addMenu(tr("&File"));
    file->addAction(MakeAction(cmd::kExit, tr("E&xit")));

    QMenu* settings = m_menuBar->addMenu(tr("&Settings"));
    settings->addAction(MakeAction(cmd::kDevice, tr("&Device")));
    settings->addAction(MakeAction(cmd::kLoggingFile, tr("&Logging File")));
    settings->addAction(MakeAction(cmd::kFields, tr("F&ields")));
    settings->addSeparator();
    settings->addAction(MakeAction(cmd::kAlarmSettings, tr("&Alarms…")));

    QMenu* action = m_menuBar->addMenu(tr("&Action"));
    action->addAction(MakeAction(cmd::kConnect, tr("&Connect")));
    action->addAction(MakeAction(cmd::kDisconnect, tr("Di&sconnect")));
    action->addSeparator();
    action->addAction(MakeAction(cmd::kStartRecord, tr("Start &Record")));
    action->addAction(MakeAction(cmd::kStopRecord, tr("S&top Record")));
    action->addSeparator();
    action->addAction(MakeAction(cmd::kAcknowledgeAlarms, tr("Ac&knowledge Alarms")));
    action->addSeparator();
    QMenu* replay = action->addMenu(tr("Replay"));
    replay->addAction(MakeAction(cmd::kOpenFile, tr("Open File")));
    replay->addAction(MakeAction(cmd::kCloseFile, tr("Close File")));
    replay->addSeparator();
    replay->addAction(MakeAction(cmd::kStartReplay, tr("Start")));
    replay->addAction(MakeAction(cmd::kStopReplay, tr("Stop")));
    replay->addSeparator();
    replay->addAction(MakeAction(cmd::kAnalyse, tr("Analyse…")));

    QMenu* help = m_menuBar->addMenu(tr("&Help"));
    // F1 is added to the dialog as well, so the window-wide shortcut works without the menu being
    // open.
    QAction* content = MakeAction(cmd::kContent, tr("C&ontent"));
    content->setShortcut(QKeySequence(Qt::Key_F1));
    content->setShortcutContext(Qt::WindowShortcut);
    addAction(content);
    help->addAction(content);
    help->addSeparator();
    help->addAction(MakeAction(cmd::kAbout, tr("A&bout")));

    m_menuBar->setGeometry(0, 0, kDialogWidth * kDialogUnit, m_menuBar->sizeHint().height());
    // m_top is the pixel offset below the menu and toolbar; every control placed later is shifted
    // down by it.
    m_top = m_menuBar->height() + kToolBarHeight;
}

void CMainDlg::BuildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("137"));
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // Each tool button is fixed to kToolButtonSize square pixels.
    const auto add = [this](int id, const QString& text, const char* picture) {
        QAction* action = MakeAction(id, text, picture);
        m_toolBar->addAction(action);
        m_toolBar->widgetForAction(action)->setFixedSize(kToolButtonSize, kToolButtonSize);
    };
    add(cmd::kToolConnect, tr("Connect"), res::kToolConnect);
    add(cmd::kToolDisconnect, tr("Disconnect"), res::kToolDisconnect);
    m_toolBar->addSeparator();
    add(cmd::kToolOpen, tr("Open File"), res::kToolOpen);
    m_toolBar->addSeparator();
    add(cmd::kToolFirst, tr("First Sample"), res::kToolFirst);
    add(cmd::kToolStart, tr("Start Replay"), res::kToolStart);
    add(cmd::kToolStop, tr("Stop"), res::kToolStop);
    add(cmd::kToolRecord, tr("Start Record"), res::kToolRecord);
    add(cmd::kToolLast, tr("Last Sample"), res::kToolLast);
    m_toolBar->setGeometry(0, m_menuBar->height(), kDialogWidth * kDialogUnit, kToolBarHeight);

    // Stop replay without a menu item, reachable as a command only.
    auto* stopReplay = new QAction(this);
    // Only filed in m_actions; it is not connected to RunCommand here.
    stopReplay->setObjectName(QString::number(cmd::kStopReplayNoMenu));
    m_actions.emplace(cmd::kStopReplayNoMenu, stopReplay);

    // Speeds 1 to 5, starting at 3, which the tooltip matches; hidden until replay controls are
    // placed and shown.
    m_speedSlider = new QSlider(Qt::Horizontal, this);
    m_speedSlider->setObjectName(QString::number(cmd::kSpeedSlider));
    m_speedSlider->setToolTip(ReplaySpeed::ToolTip(3));
    m_speedSlider->setRange(1, 5);
    m_speedSlider->setValue(3);
    m_speedSlider->setPageStep(1);
    m_speedSlider->setTickPosition(QSlider::TicksBelow);
    m_speedSlider->hide();
    connect(m_speedSlider, &QSlider::valueChanged, this, &CMainDlg::OnSpeed);

    // A child of the toolbar, so its geometry in PlaceReplayControls is in toolbar coordinates;
    // position is turned into a time through m_replay for display.
    m_progress = new CReplayProgressBar(m_toolBar);
    m_progress->setObjectName(QString::number(cmd::kProgress));
    m_progress->setToolTip(tr("Replay Position"));
    m_progress->SetTimeAt([this](int position) { return m_replay.TimeAt(position); });
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    m_progress->hide();
}

void CMainDlg::BuildStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_readingTime = new QLabel(m_statusBar);
    m_readingTime->setObjectName(QStringLiteral("readingTime"));
    m_readingTime->setToolTip(tr("Date and time of the reading shown"));
    m_statusBar->addWidget(m_readingTime);
    m_replayPosition = new QLabel(m_statusBar);
    m_replayPosition->setObjectName(QStringLiteral("replayPosition"));
    m_statusBar->addWidget(m_replayPosition);
    m_antennaMatch = new QLabel(m_statusBar);
    m_antennaMatch->setObjectName(QStringLiteral("antennaMatch"));
    m_antennaMatch->setToolTip(tr("The match at the antenna, through the feeder loss"));
    m_statusBar->addWidget(m_antennaMatch);
    m_recordingSpan = new QLabel(m_statusBar);
    m_recordingSpan->setObjectName(QStringLiteral("recordingSpan"));
    m_recordingSpan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Takes only the room the reading's time and place leave; the tooltip has it whole.
    m_recordingSpan->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A stretch of 1 gives this label whatever width the other labels leave.
    m_statusBar->addWidget(m_recordingSpan, 1);
    // Placed just under the displays, below m_top plus the dialog height.
    m_statusBar->setGeometry(0, kDialogHeight * kDialogUnit + m_top, kDialogWidth * kDialogUnit,
                             m_statusBar->sizeHint().height());
}

// Geometry in dialog units shifted down by m_top pixels, so BuildMenu must have run first.
QPushButton* CMainDlg::MakeButton(int id, int x, int y, int width, int height) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::number(id));
    button->setGeometry(DialogUnits(x, y, width, height).translated(0, m_top));
    // Enter must never press a button of this window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Adds the radio to m_chartGroup under its id, which must already exist, and files it in m_radios
// for SetChartCaptions.
QRadioButton* CMainDlg::MakeRadio(int id, const QString& text, int x, int y, int width,
                                  int height) {
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(QString::number(id));
    radio->setGeometry(DialogUnits(x, y, width, height).translated(0, m_top));
    m_chartGroup->addButton(radio, id);
    m_radios[id] = radio;
    return radio;
}

void CMainDlg::BuildControls() {
    m_readout = new CReadoutPanel(this);
    m_readout->setObjectName(QString::number(ctl::kReadout));
    m_readout->setGeometry(DialogUnits(7, 7, 211, 159).translated(0, m_top));

    m_chart = new CTrendChart(this);
    m_chart->setObjectName(QString::number(ctl::kChart));
    m_chart->setGeometry(DialogUnits(221, 7, 213, 159).translated(0, m_top));
    m_chart->hide();

    m_sensorInfo = new CSensorInfoPanel(this);
    m_sensorInfo->setObjectName(QString::number(ctl::kSensorInfo));
    m_sensorInfo->setGeometry(DialogUnits(17, 169, 188, 25).translated(0, m_top));

    m_chartToggle = MakeButton(ctl::kChartToggle, 205, 173, 10, 10);
    m_chartToggle->setIcon(m_bmpExpand);
    m_chartToggle->setToolTip(tr("Show or hide the chart"));
    connect(m_chartToggle, &QPushButton::clicked, this, &CMainDlg::OnChartToggle);

    // Ids and x positions run right to left, so index 3 is the forward button and index 2 the
    // reflected one, as the connections below and UpdateButtonTips assume.
    const std::array<int, 5> ids{ctl::kButton5, ctl::kButton4, ctl::kReflectedButton,
                                 ctl::kForwardButton, ctl::kButton1};
    const std::array<int, 5> xs{179, 140, 100, 60, 21};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        m_buttons[i] = MakeButton(ids[i], xs[i], 197, 20, 19);
        m_buttons[i]->setIcon(m_bmpButton);
        // The icon is 6 pixels smaller than the button each way, leaving a margin.
        m_buttons[i]->setIconSize(m_buttons[i]->size() - QSize(6, 6));
    }
    connect(m_buttons[3], &QPushButton::clicked, this, &CMainDlg::OnForwardButton);
    connect(m_buttons[2], &QPushButton::clicked, this, &CMainDlg::OnReflectedButton);

    // Created before the radios, which MakeRadio adds to it.
    m_chartGroup = new QButtonGroup(this);
    m_radioFwdPower =
        MakeRadio(ctl::kRadioPower, tr("Fwd && Rfl Power(kw/w/mw/uw)"), 226, 168, 110, 10);
    MakeRadio(ctl::kRadioDbm, tr("Fwd && Rfl Power(dBm)"), 226, 178, 96, 10);
    MakeRadio(ctl::kRadioMatch, tr("Match Eff%"), 226, 188, 56, 10);
    MakeRadio(ctl::kRadioVswr, tr("VSWR"), 226, 198, 32, 10);
    MakeRadio(ctl::kRadioReturnLoss, tr("Return Loss"), 226, 208, 60, 10);
    // Hidden radios still belong to the group and m_radios.
    MakeRadio(ctl::kRadioRflPower, tr("Rfl Power(kw/w/mw/uw)"), 335, 168, 88, 10)->hide();
    MakeRadio(ctl::kRadioRflDbm, tr("Rfl Power(dBm)"), 335, 178, 72, 10)->hide();
    connect(m_chartGroup, &QButtonGroup::idClicked, this, &CMainDlg::OnRadio);

    m_autoScale = new QCheckBox(tr("Auto Scale"), this);
    m_autoScale->setObjectName(QString::number(ctl::kAutoScale));
    m_autoScale->setGeometry(DialogUnits(369, 208, 56, 10).translated(0, m_top));
    connect(m_autoScale, &QCheckBox::clicked, this, &CMainDlg::OnAutoScale);

    // Created hidden and not kept in a member.
    auto* grid = new QCheckBox(tr("Draw Drid Line"), this);
    grid->setObjectName(QString::number(ctl::kGridLines));
    grid->setGeometry(DialogUnits(369, 195, 60, 10).translated(0, m_top));
    grid->hide();

    m_readout->SetArithmetic(&m_link.Arithmetic(), false);
    m_readout->CreateBackBuffer();
    m_sensorInfo->CreateBackBuffer();
    m_chart->Reset();
    m_chart->CreateBackBuffer();
}

// Sizes the slider and progress bar for the chart's state. QRect from a top-left to one pixel
// short of the end point spans exactly the gap; e.g. 252 to 436 gives 184 pixels wide.
void CMainDlg::PlaceReplayControls() {
    const int top = m_toolBar->y();
    if (m_chartShown) {
        m_speedSlider->setGeometry(
            QRect(QPoint(252, top + 2), QPoint(436, top + 28) - QPoint(1, 1)));
        m_progress->setGeometry(QRect(QPoint(442, 5), QPoint(872, 26) - QPoint(1, 1)));
    } else {
        m_speedSlider->setGeometry(QRect(QPoint(252, top), QPoint(436, top + 20) - QPoint(1, 1)));
        m_progress->setGeometry(QRect(QPoint(252, 20), QPoint(436, 29) - QPoint(1, 1)));
    }
    // Menu and toolbar are stretched to the current width, which changes when the chart is shown
    // or hidden.
    m_toolBar->setGeometry(0, top, width(), kToolBarHeight);
    m_menuBar->setGeometry(0, 0, width(), m_menuBar->height());
    PlaceBottom();
    // The slider is a child of the dialog overlapping the toolbar, so it is raised to stay on top.
    m_speedSlider->raise();
}

// Stacks the alarm bar, when visible, under the displays and the status bar under that, and
// resizes the window only when the total height changed; e.g. a 20-pixel alarm bar makes the
// window 20 pixels taller.
void CMainDlg::PlaceBottom() {
    const int displaysBottom = kDialogHeight * kDialogUnit + m_top;
    // The window grows by the bar while it is shown: at rest it keeps its size.
    const int bar = m_alarmBar->isVisibleTo(this) ? m_alarmBar->sizeHint().height() : 0;
    if (bar > 0) {
        m_alarmBar->setGeometry(0, displaysBottom, width(), bar);
    }
    m_statusBar->setGeometry(0, displaysBottom + bar, width(), m_statusBar->height());
    const int height = displaysBottom + bar + m_statusBar->height();
    if (height != this->height()) {
        setFixedSize(width(), height);
    }
}

void CMainDlg::UpdateButtonTips() {
    // The sensor the buttons act on: the recorded one in replay.
    const PowerArithmetic& shown = ShownArithmetic();
    // HasFeature returns a nonzero value for a present channel.
    const bool forward = shown.HasFeature(meter::kForwardChannel) != 0;
    const bool reflected = shown.HasFeature(meter::kReflectedChannel) != 0;
    // A button with nothing to do still gets a tooltip saying so.
    const QString idle = tr("No function for the connected sensor");
    QString forwardTip = idle;
    if (ChartButtonRules::ForwardButtonActs(forward)) {
        forwardTip = ChartButtonRules::ForwardStepSetsBothRows(reflected, m_config.measType)
                         ? tr("Both rows: switch between dBm and watts")
                         : tr("Upper row: switch between dBm and watts");
    }
    const QString reflectedTip =
        ChartButtonRules::ReflectedButtonActs(reflected, m_config.measType)
            ? tr("Lower row: step through rho, VSWR, return loss, dBm and watts")
            : idle;
    // In member order: 1005, 1004, 1003, 1002, 1001.
    m_buttons[0]->setToolTip(tr("No function"));
    m_buttons[1]->setToolTip(tr("No function"));
    m_buttons[2]->setToolTip(reflectedTip);
    m_buttons[3]->setToolTip(forwardTip);
    m_buttons[4]->setToolTip(tr("No function"));
}

// In button text "&&" shows as a single ampersand; a sensor without a reflected channel drops
// "Rfl" from the power captions.
void CMainDlg::SetChartCaptions(bool reflected) {
    if (reflected) {
        m_radios[ctl::kRadioPower]->setText(tr("Fwd && Rfl Power(kw/w/mw/uw)"));
        m_radios[ctl::kRadioDbm]->setText(tr("Fwd && Rfl Power(dBm)"));
    } else {
        m_radios[ctl::kRadioPower]->setText(tr("Fwd Power(kw/w/mw/uw)"));
        m_radios[ctl::kRadioDbm]->setText(tr("Fwd Power(dBm)"));
    }
}

// Only the progress message is handled here; any other window message and every other event go on
// to QDialog.
bool CMainDlg::event(QEvent* event) {
    if (event->type() == platform::WindowMessage::Type()) {
        auto* message = static_cast<platform::WindowMessage*>(event);
        // Nothing may escape into the event loop; a failing reading is dropped.
        try {
            // A handled message reports 0 as its result.
            if (message->Message() == kProgressAppointed) {
                OnProgressAppointed();
                message->SetResult(0);
                return true;
            }
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
            return true;
        }
    }
    return QDialog::event(event);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // Neither key closes the window or presses a button.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Stops replay and the link before the dialog closes.
void CMainDlg::done(int result) {
    Shutdown();
    QDialog::done(result);
}

// Replay stops before the session disconnects.
void CMainDlg::Shutdown() {
    m_replay.Shutdown();
    m_session.Disconnect();
}

// A snapshot of the window's state read from the chart flag, the link and the replay player.
WindowState CMainDlg::State() const {
    WindowState state;
    state.chartShown = m_chartShown;
    state.connected = m_connected;
    state.recording = m_session.IsRecording();
    state.fileLoaded = m_replay.IsLoaded();
    state.replaying = m_replay.IsPlaying();
    state.rewindPending = m_replay.RewindPending();
    return state;
}
