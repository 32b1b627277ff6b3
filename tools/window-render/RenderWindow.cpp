// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-render-window [--bundle <ChineseDll.dll>] <outdir>: pictures of the main window for the
// user's guide, drawn offscreen by the program itself: idle, connected to a 7310 with the chart
// shown, replaying a recording, and in alarm over a rising VSWR. With --bundle, the program's
// windows in Chinese as start-up chooses them with that bundle beside a Config.ini saying CHNS: the
// main window connected (main-zh), the About box (about-zh) and the two settings dialogs
// (device-zh, logging-zh).
#include "link/MeterCodes.h"
#include "mainwindow/CAboutDlg.h"
#include "mainwindow/CMainDlg.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/WindowPrompts.h"
#include "platform/LanguageSetting.h"
#include "platform/LocalClock.h"
#include "platform/WindowMessage.h"
#include "recording/CLogFile.h"
#include "scripted/ScriptedCommDevice.h"
#include "settings/CDeviceSettingDlg.h"
#include "settings/CLoggingSettingDlg.h"
#include "settings/LanguageSelection.h"
#include "settings/SettingsRecord.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <optional>

namespace {

class ChosenFile : public WindowPrompts {
public:
    void ShowMessage(QWidget*, const QString& text, const QString&, MessageKind) override {
        QTextStream(stderr) << "message: " << text << "\n";
    }
    QString ChooseRecording(QWidget*, const QString&) override { return m_path; }
    void RunDeviceDialog(QWidget*, SettingsRecord&) override {}
    void RunLoggingDialog(QWidget*, SettingsRecord&) override {}
    void RunAbout(QWidget*) override {}
    void OpenHelp(QWidget*) override {}
    QString m_path;
};

platform::LocalDateTime g_now{2026, 3, 5, 14, 7, 9, 0};

platform::LocalDateTime Now() {
    return g_now;
}

void Advance(int ms) {
    int total = g_now.millisecond + ms + 1000 * (g_now.second + 60 * g_now.minute);
    g_now.millisecond = total % 1000;
    total /= 1000;
    g_now.second = total % 60;
    g_now.minute = total / 60 % 60;
}

bool Save(QWidget& widget, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // Labels whose text changed ask their bars for a new layout; the window would have it by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!widget.grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

void Trigger(CMainDlg& window, int id) {
    window.findChild<QAction*>(QString::number(id))->trigger();
}

// A tuning session: the forward power rises and settles while the match improves.
void FeedReadings(CMainDlg& window, int count) {
    static const unsigned sensorMessage = platform::RegisterWindowMessage("SensorMessage");
    for (int i = 0; i < count; ++i) {
        const double t = i / 10.0;
        const float values[2] = {
            static_cast<float>(30.0 + 8.0 * (1.0 - std::exp(-t / 2.0)) + 0.6 * std::sin(t * 1.7)),
            static_cast<float>(0.4 + 2.0 * std::exp(-t / 3.0) + 0.1 * std::sin(t * 2.3))};
        MeasurementSample sample;
        window.Session().Link().BuildSample(values, &sample);
        platform::SendMessage(&window.Session(), sensorMessage, meter::notify::kNewSample,
                              reinterpret_cast<platform::LParam>(&sample));
        Advance(500);
    }
}

// A feeder going bad: the reflected power climbs until the VSWR passes both alarm levels.
void FeedRisingVswr(CMainDlg& window, int count) {
    static const unsigned sensorMessage = platform::RegisterWindowMessage("SensorMessage");
    for (int i = 0; i < count; ++i) {
        const double t = i / 10.0;
        const float values[2] = {
            static_cast<float>(36.0 + 0.5 * std::sin(t * 1.3)),
            static_cast<float>(0.8 + 5.0 / (1.0 + std::exp(-(t - 5.0))) + 0.1 * std::sin(t * 2.9))};
        MeasurementSample sample;
        window.Session().Link().BuildSample(values, &sample);
        platform::SendMessage(&window.Session(), sensorMessage, meter::notify::kNewSample,
                              reinterpret_cast<platform::LParam>(&sample));
        Advance(500);
    }
}

// The language start-up would choose with `bundle` beside the program and Config.ini saying
// CHNS; null when the bundle does not give Chinese.
std::unique_ptr<LanguageSelection> Chinese(const QString& bundle, const QString& folder) {
    QFile ini(
        QDir(folder).filePath(QString::fromLatin1(platform::LanguageSetting::kConfigFileName)));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Language Setting]\nLanguage=CHNS\n") < 0) {
        return nullptr;
    }
    ini.close();
    if (!QFile::copy(bundle, QDir(folder).filePath(
                                 QString::fromLatin1(LanguageSelection::kBundleFileName)))) {
        return nullptr;
    }
    auto language = std::make_unique<LanguageSelection>(folder);
    if (language->Current() != LanguageSelection::Language::Chinese) {
        return nullptr;
    }
    return language;
}

std::vector<platform::SerialPortEntry> SomePorts() {
    return {{1, QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), {}},
            {3, QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R")}};
}

// The dialogs the main window opens, as they come up.
bool SaveDialogs(const QDir& dir, const QString& suffix) {
    bool ok = true;
    CAboutDlg about;
    about.show();
    ok &= Save(about, dir, QStringLiteral("about") + suffix);
    SettingsRecord settings;
    CDeviceSettingDlg device;
    device.SetSettings(&settings);
    device.SetPortSource(&SomePorts);
    device.show();
    ok &= Save(device, dir, QStringLiteral("device") + suffix);
    CLoggingSettingDlg logging;
    logging.SetSettings(&settings);
    logging.show();
    ok &= Save(logging, dir, QStringLiteral("logging") + suffix);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    std::optional<QString> bundle;
    if (args.size() == 3 && args[0] == QStringLiteral("--bundle")) {
        bundle = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: vovaze-render-window [--bundle <ChineseDll.dll>] <outdir>\n";
        return 2;
    }
    QDir dir(args[0]);
    QTemporaryDir work;
    QTemporaryDir beside;  // the program's folder as start-up sees it
    if (!dir.mkpath(QStringLiteral(".")) || !work.isValid() || !beside.isValid()) {
        QTextStream(stderr) << "cannot create " << args[0] << "\n";
        return 1;
    }
    std::unique_ptr<LanguageSelection> language;
    if (bundle) {
        language = Chinese(*bundle, beside.path());
        if (!language) {
            QTextStream(stderr) << *bundle << " gives no Chinese user interface\n";
            return 1;
        }
    }
    const bool chinese = language != nullptr;
    platform::LocalClock::SetSource(&Now);
    // The alarm settings at their defaults, whatever the user of this machine keeps.
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit());
    bool ok = true;

    ChosenFile prompts;
    CMainDlg window(&prompts);
    window.SetLogFolder(work.path());
    window.Session().UseDevice(std::make_unique<ScriptedCommDevice>());
    window.Sound().SetBeep([] {});
    window.show();
    if (!chinese) {
        ok &= Save(window, dir, QStringLiteral("window-idle"));
    }

    // Connected to a 7310 as the simulator presents it, recording, with the chart shown.
    Trigger(window, cmd::kConnect);
    static const unsigned sensorMessage = platform::RegisterWindowMessage("SensorMessage");
    MeterConfig config;
    config.date = g_now.year * 10000 + g_now.month * 100 + g_now.day;
    config.elemType = 3;
    config.measType = 1;
    config.fwdFullScale = 500.0f;
    config.rflFullScale = 50.0f;
    config.setupNum = 1;
    config.fwdRflRatio = 10.0f;
    config.features = meter::kSensor7310;
    config.dynRange = 30.0f;
    window.Session().Link().TakeConfig(config);
    platform::SendMessage(&window.Session(), sensorMessage, meter::notify::kConfigComplete,
                          reinterpret_cast<platform::LParam>(&config));
    window.findChild<QRadioButton*>(QString::number(ctl::kRadioPower))->click();
    window.findChild<QCheckBox*>(QString::number(ctl::kAutoScale))->click();
    window.findChild<QPushButton*>(QString::number(ctl::kChartToggle))->click();
    Trigger(window, cmd::kStartRecord);
    FeedReadings(window, 120);
    // The tuning began above the warning level; seen and gone.
    Trigger(window, cmd::kAcknowledgeAlarms);
    ok &=
        Save(window, dir, chinese ? QStringLiteral("main-zh") : QStringLiteral("window-connected"));
    const QString recording = window.RecordingBase() + QStringLiteral(".log");
    Trigger(window, cmd::kStopRecord);
    Trigger(window, cmd::kDisconnect);

    // That recording replayed, stopped two thirds of the way through.
    prompts.m_path = recording;
    Trigger(window, cmd::kOpenFile);
    Trigger(window, cmd::kStartReplay);
    // As a click on the position bar picks it.
    window.findChild<CReplayProgressBar*>(QString::number(cmd::kProgress))
        ->setValue(window.Replay().Player().SampleCount() * 2 / 3);
    platform::SendMessage(&window, platform::RegisterWindowMessage("ProgressAppointed"), 0, 0);
    Trigger(window, cmd::kStopReplay);
    Trigger(window, cmd::kAcknowledgeAlarms);
    if (!chinese) {
        ok &= Save(window, dir, QStringLiteral("window-replay"));
    } else {
        ok &= SaveDialogs(dir, QStringLiteral("-zh"));
    }

    // Connected again, the VSWR plotted, as the match goes bad.
    if (!chinese) {
        Trigger(window, cmd::kCloseFile);
        Trigger(window, cmd::kConnect);
        window.Session().Link().TakeConfig(config);
        platform::SendMessage(&window.Session(), sensorMessage, meter::notify::kConfigComplete,
                              reinterpret_cast<platform::LParam>(&config));
        window.findChild<QRadioButton*>(QString::number(ctl::kRadioVswr))->click();
        FeedRisingVswr(window, 120);
        ok &= Save(window, dir, QStringLiteral("window-alarm"));
        Trigger(window, cmd::kDisconnect);
    }

    platform::LocalClock::SetSource(nullptr);
    return ok ? 0 : 1;
}
