// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's alarms: live against the meter simulator on a real pseudo-terminal (a bad match
// rises, latches, is acknowledged and lands in the events file; a silent meter is reported), and a
// replayed excursion shown without a sound or a file written.
#include "alarms/AlarmEventsFile.h"
#include "alarms/AlarmSettings.h"
#include "display/AlarmBar.h"
#include "mainwindow/ReadingTime.h"
#include "mainwindow/SimulatedWindowFixture.h"
#include "mainwindow/WindowHarness.h"
#include "platform/LocalClock.h"
#include "platform/SerialPortList.h"
#include "scripted/ScriptedCommDevice.h"
#include "support/PortsFolderFixture.h"
#include "support/ReadAll.h"
#include "support/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace {

using harness::Trigger;

constexpr int kWaitMs = 30000;

class WindowAlarms : public SimulatedWindowFixture {
protected:
    void SetUp() override {
        SimulatedWindowFixture::SetUp();
        m_window->Sound().SetBeep([this] { ++m_beeps; });
        m_window->show();
        m_restHeight = m_window->height();
    }

    const AlarmBar& Bar() { return W().AlarmStrip(); }
    bool BarShown() { return Bar().isVisibleTo(m_window.get()); }
    QColor BarColour() { return Bar().palette().color(QPalette::Window); }
    AlarmStatus Vswr() { return W().Alarms().Monitor().Status(AlarmQuantity::VswrHigh); }

    int m_beeps = 0;
    int m_restHeight = 0;
};

TEST_F(WindowAlarms, badMatchRaisesACriticalAlarmThatIsAcknowledgedAndRecorded) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--vswr"), QStringLiteral("2.5")});
    const QRect readoutBefore = W().Readout().geometry();

    qint64 firstReading = -1;
    QObject::connect(&W().Session(), &MeterSession::sampleReceived, m_window.get(),
                     [&](const MeasurementSample& s) {
                         if (firstReading < 0) {
                             firstReading = ReadingTime::EpochMs(s.date, s.timeMs).value_or(-1);
                         }
                     });
    ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().Readout().HasValidSample(); }, kWaitMs));
    ASSERT_TRUE(Trigger(W(), cmd::kToolRecord));
    const QString base = W().RecordingBase();
    ASSERT_FALSE(base.isEmpty());
    ASSERT_TRUE(QFile::exists(AlarmEventsFile::PathFor(base)));

    // Not before the delay has passed over readings beyond the level.
    ASSERT_TRUE(QTest::qWaitFor([&] { return BarShown(); }, kWaitMs)) << "no alarm shown";
    const AlarmStatus raised = Vswr();
    EXPECT_EQ(raised.level, AlarmLevel::Critical);
    EXPECT_EQ(raised.state, AlarmState::ActiveUnacknowledged);
    EXPECT_NEAR(raised.value, 2.5, 0.05);
    ASSERT_GT(firstReading, 0);
    EXPECT_GE(raised.sinceMs - firstReading, 2000) << "raised before the delay";
    EXPECT_EQ(BarColour(), AlarmBar::kCritical);
    EXPECT_TRUE(Bar().Text().startsWith(QStringLiteral("VSWR 2.5"))) << qPrintable(Bar().Text());
    EXPECT_TRUE(Bar().Text().contains(QStringLiteral("≥ 2.00 — critical since ")))
        << qPrintable(Bar().Text());
    EXPECT_GE(m_beeps, 1);
    EXPECT_TRUE(W().Sound().IsSounding());
    // The bar lies below the displays, which keep their place; the window grows by it.
    EXPECT_EQ(W().Readout().geometry(), readoutBefore);
    EXPECT_GE(Bar().geometry().top(), W().SensorInfo().geometry().bottom());
    EXPECT_EQ(W().height(), m_restHeight + Bar().height());

    // The bar's button acknowledges: the alarm stands, the sound stops.
    auto* button = Bar().findChild<QPushButton*>(QStringLiteral("acknowledgeAlarms"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(Vswr().state, AlarmState::ActiveAcknowledged);
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(Bar().Text().endsWith(QStringLiteral(", acknowledged")));
    EXPECT_FALSE(W().Sound().IsSounding());
    ASSERT_TRUE(Trigger(W(), cmd::kToolStop));

    // The feeder loss the recording was made with (none set), then one line per transition, in
    // order, the recording's files beside it.
    const QByteArray text = testsupport::ReadAll(AlarmEventsFile::PathFor(base));
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << text.constData();
    EXPECT_EQ(lines[0], AlarmEventsFile::Header().toUtf8());
    EXPECT_TRUE(lines[1].endsWith(",feeder_loss,,,0,")) << text.data();
    EXPECT_TRUE(lines[2].contains(",vswr_high,critical,active_unacknowledged,2.5")) << text.data();
    EXPECT_TRUE(lines[2].endsWith(",2")) << text.constData();
    EXPECT_TRUE(lines[3].contains(",vswr_high,critical,active_acknowledged,")) << text.data();
    std::vector<AlarmTransition> read;
    ASSERT_TRUE(AlarmEventsFile::Read(base, &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_LE(read[0].timeMs, read[1].timeMs);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".log")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".dat")));

    // Normal again once disconnected: the window returns to its size at rest.
    ASSERT_TRUE(Trigger(W(), cmd::kToolDisconnect));
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(W().height(), m_restHeight);
}

// An alarm raised, and acknowledged, before Start Record is in force for the whole recording:
// the new events file says so in its first line.
TEST_F(WindowAlarms, recordingStartedDuringAnAlarmBeginsWithItInItsEventsFile) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--vswr"), QStringLiteral("2.5")});
    ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BarShown(); }, kWaitMs)) << "no alarm shown";
    ASSERT_TRUE(Trigger(W(), cmd::kAcknowledgeAlarms));
    ASSERT_EQ(Vswr().state, AlarmState::ActiveAcknowledged);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(Trigger(W(), cmd::kToolRecord));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const QString base = W().RecordingBase();
    ASSERT_FALSE(base.isEmpty());
    ASSERT_TRUE(Trigger(W(), cmd::kToolStop));

    std::vector<AlarmTransition> events;
    ASSERT_TRUE(AlarmEventsFile::Read(base, &events));
    ASSERT_EQ(events.size(), 1u);
    const AlarmTransition& standing = events.front();
    EXPECT_EQ(standing.quantity, AlarmQuantity::VswrHigh);
    EXPECT_EQ(standing.level, AlarmLevel::Critical);
    EXPECT_EQ(standing.state, AlarmState::ActiveAcknowledged);
    EXPECT_NEAR(standing.value, 2.5, 0.05);
    EXPECT_EQ(standing.limit, 2.0);
    // Stamped with the recording's start, not with the rise.
    EXPECT_GE(standing.timeMs, before);
    EXPECT_LE(standing.timeMs, after);
}

TEST_F(WindowAlarms, silentMeterRaisesMeterLost) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--silent-after"),
                    QStringLiteral("3"), QStringLiteral("--silent-for"), QStringLiteral("60")});
    ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return W().Alarms().Monitor().Status(AlarmQuantity::MeterLost).state ==
                   AlarmState::ActiveUnacknowledged;
        },
        kWaitMs))
        << "the silence raised no alarm";
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(Bar().Text().startsWith(QStringLiteral("No ZUZ"))) << qPrintable(Bar().Text());
    EXPECT_EQ(BarColour(), AlarmBar::kCritical);
    EXPECT_GE(m_beeps, 1);

    ASSERT_TRUE(Trigger(W(), cmd::kAcknowledgeAlarms));
    EXPECT_EQ(W().Alarms().Monitor().Status(AlarmQuantity::MeterLost).state,
              AlarmState::ActiveAcknowledged);
    EXPECT_FALSE(W().Sound().IsSounding());
}

// The simulator as a first run starts it, without options: its antenna is a healthy one, so a new
// user's first Connect shows readings and no alarm.
TEST_F(WindowAlarms, simulatorWithItsDefaultsRaisesNoAlarm) {
    StartSimulator({});
    std::vector<float> vswr;
    QObject::connect(&W().Session(), &MeterSession::sampleReceived, m_window.get(),
                     [&](const MeasurementSample& s) { vswr.push_back(s.vswr); });
    ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
    // Two readings a second, for well beyond the time an alarm waits before it rises.
    const AlarmLimit limit = AlarmSettings::DefaultLimit(AlarmQuantity::VswrHigh);
    const auto wanted = static_cast<std::size_t>(2 * limit.delaySeconds) + 6;
    ASSERT_TRUE(QTest::qWaitFor([&] { return vswr.size() >= wanted; }, kWaitMs))
        << vswr.size() << " readings";
    EXPECT_LT(*std::max_element(vswr.begin(), vswr.end()), limit.warning);
    EXPECT_EQ(Vswr().state, AlarmState::Normal);
    EXPECT_FALSE(BarShown());
}

// Readings delivered to the session as the link would, stamped from now on, every 500 ms.
void DeliverHighVswr(CMainDlg& window, int count) {
    harness::Configure(window, recording::MakeConfig(20080305, 0));
    const QDateTime start = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addMSecs(500LL * i);
        harness::Deliver(
            window, recording::MakeSample(
                        0, at.date().year() * 10000 + at.date().month() * 100 + at.date().day(),
                        at.time().msecsSinceStartOfDay()));
    }
}

TEST_F(WindowAlarms, criticalAlarmBeepsUnlessTheSoundIsOff) {
    struct Case {
        const char* name;
        bool soundOn;
        bool beeps;
    };
    for (const Case c : {Case{"sound on", true, true}, Case{"sound off", false, false}}) {
        AlarmSettings settings;
        settings.SetSoundOn(c.soundOn);
        ASSERT_TRUE(settings.Save(AlarmSettings::DefaultFile()));
        CMainDlg window(&m_prompts);
        int beeps = 0;
        window.Sound().SetBeep([&] { ++beeps; });
        window.Session().UseDevice(std::make_unique<ScriptedCommDevice>());
        ASSERT_TRUE(harness::Trigger(window, cmd::kConnect));

        DeliverHighVswr(window, 6);
        EXPECT_EQ(window.Alarms().Monitor().Status(AlarmQuantity::VswrHigh).state,
                  AlarmState::ActiveUnacknowledged)
            << c.name;
        EXPECT_EQ(beeps > 0, c.beeps) << c.name;
        EXPECT_EQ(window.Sound().IsSounding(), c.beeps) << c.name;
        ASSERT_TRUE(harness::Trigger(window, cmd::kAcknowledgeAlarms));
        EXPECT_FALSE(window.Sound().IsSounding()) << c.name;
    }
}

// A recording whose VSWR rises past the critical level for five seconds in its middle.
QString WriteExcursion(const QString& base) {
    CLogFile log;
    EXPECT_TRUE(log.Open(base, true));
    log.WriteConfig(recording::MakeConfig(20080305, 36'000'000));
    for (int i = 0; i < 60; ++i) {
        MeasurementSample sample = recording::MakeSample(0, 20080305, 36'000'000 + i * 500);
        const bool high = i >= 20 && i < 30;
        sample.cfwdW = 20.0f;
        sample.crflW = high ? 5.0f : 0.2f;
        sample.rho = high ? 0.5f : 0.1f;
        sample.vswr = high ? 3.0f : 1.22f;
        log.WriteSample(sample);
    }
    log.Close();
    return base + QStringLiteral(".log");
}

TEST_F(WindowAlarms, replayedExcursionIsShownWithoutSoundOrFile) {
    const QString base = m_dir.filePath(QStringLiteral("2008-03-05 10-00-00"));
    m_prompts.m_chosen = WriteExcursion(base);
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

    ASSERT_TRUE(Trigger(W(), cmd::kToolOpen));
    ASSERT_TRUE(W().State().fileLoaded);
    EXPECT_TRUE(W().LoadedAlarmEvents().empty());  // none beside it, and no complaint
    EXPECT_TRUE(m_prompts.m_messages.empty());

    // Played through: the alarm rises where the recording crossed the level, and stays shown
    // (grey) after it cleared.
    W().findChild<QSlider*>(QString::number(cmd::kSpeedSlider))->setValue(5);
    ASSERT_TRUE(Trigger(W(), cmd::kToolStart));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BarShown(); }, kWaitMs)) << "no alarm in replay";
    EXPECT_EQ(Vswr().level, AlarmLevel::Critical);
    EXPECT_EQ(BarColour(), AlarmBar::kCritical);
    EXPECT_TRUE(Bar().Text().contains(QStringLiteral("since 10:00:1"))) << qPrintable(Bar().Text());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !W().State().replaying; }, kWaitMs));
    EXPECT_EQ(Vswr().state, AlarmState::ClearedUnacknowledged);
    EXPECT_EQ(BarColour(), AlarmBar::kCleared);
    EXPECT_EQ(m_beeps, 0);

    // A seek judges the recording again up to the new place.
    ASSERT_TRUE(Trigger(W(), cmd::kToolFirst));
    EXPECT_FALSE(BarShown());
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_EQ(Vswr().state, AlarmState::ClearedUnacknowledged);
    EXPECT_EQ(m_beeps, 0);

    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), before);
}

// The clock the status-only lines of a recording are stamped with.
platform::LocalDateTime g_lineTime;
platform::LocalDateTime LineTime() {
    return g_lineTime;
}

// Twenty steps of 0.5 s from 10:00:00 with a healthy match; the meter is lost over steps 8 to 11
// (10:00:04 to 10:00:05.5), each of them a "No ZUZ" line.
QString WriteLoss(const QString& base) {
    CLogFile log;
    EXPECT_TRUE(log.Open(base, true));
    log.WriteConfig(recording::MakeConfig(20080305, 36'000'000));
    platform::LocalClock::SetSource(&LineTime);
    for (int i = 0; i < 20; ++i) {
        const std::int32_t timeMs = 36'000'000 + i * 500;
        if (i >= 8 && i <= 11) {
            g_lineTime = {2008, 3, 5, 10, 0, timeMs / 1000 % 60, timeMs % 1000};
            log.WriteSample(MeterSession::StatusSample(meter::kNoMeter));
            continue;
        }
        MeasurementSample sample = recording::MakeSample(0, 20080305, timeMs);
        sample.cfwdW = 20.0f;
        sample.crflW = 0.2f;
        sample.rho = 0.1f;
        sample.vswr = 1.22f;
        log.WriteSample(sample);
    }
    platform::LocalClock::SetSource(nullptr);
    log.Close();
    return base + QStringLiteral(".log");
}

TEST_F(WindowAlarms, replayStartedAgainShowsNoAlarmFromLaterInTheRecording) {
    m_prompts.m_chosen = WriteLoss(m_dir.filePath(QStringLiteral("2008-03-05 10-00-00")));
    ASSERT_TRUE(Trigger(W(), cmd::kToolOpen));
    W().findChild<QSlider*>(QString::number(cmd::kSpeedSlider))->setValue(5);
    const QString lost = QStringLiteral("No ZUZ — critical since 10:00:04");
    const QString cleared = QStringLiteral("No ZUZ — critical from 10:00:04, cleared at 10:00:06");

    // The bar as each step left it, read once the step has been handled in full.
    std::map<int, QString> shown;
    QObject::connect(&W().Progress(), &QProgressBar::valueChanged, m_window.get(),
                     [&](int position) {
                         QTimer::singleShot(0, m_window.get(), [&, position] {
                             shown[position] = BarShown() ? Bar().Text() : QString();
                         });
                     });
    const auto playToTheEnd = [&] {
        shown.clear();
        ASSERT_TRUE(Trigger(W(), cmd::kToolStart));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !W().State().replaying; }, kWaitMs));
        QTest::qWait(50);
    };

    playToTheEnd();
    EXPECT_EQ(Bar().Text(), cleared);
    playToTheEnd();
    ASSERT_EQ(shown.size(), 20u);
    for (const auto& [position, text] : shown) {
        const QString expected = position < 8 ? QString() : position <= 11 ? lost : cleared;
        EXPECT_EQ(text, expected) << "step " << position;
    }
}

TEST_F(WindowAlarms, openFileLoadsTheEventsBesideTheRecording) {
    // Two recordings of one second in one folder: each .log finds its own .dat and events.
    const QString name = m_dir.filePath(QStringLiteral("2008-03-05 10-00-00"));
    for (const QString& base : {name, name + QStringLiteral(" (2)")}) {
        m_prompts.m_chosen = WriteExcursion(base);
        AlarmTransition raised;
        raised.timeMs = 1'204'707'610'000 + (base == name ? 0 : 1000);
        raised.level = AlarmLevel::Critical;
        raised.state = AlarmState::ActiveUnacknowledged;
        raised.value = 3.0;
        raised.limit = 2.0;
        AlarmEventsFile events;
        ASSERT_TRUE(events.Open(base));
        ASSERT_TRUE(events.Write(raised));
        events.Close();

        ASSERT_TRUE(Trigger(W(), cmd::kToolOpen)) << base.toStdString();
        ASSERT_EQ(W().LoadedAlarmEvents().size(), 1u) << base.toStdString();
        EXPECT_EQ(W().LoadedAlarmEvents()[0], raised) << base.toStdString();

        // Gone with the file.
        ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));
        EXPECT_TRUE(W().LoadedAlarmEvents().empty());
    }
}

// A kept limit that cannot mean anything is not used in silence: a VSWR warning below 1 would
// never clear.
TEST_F(WindowAlarms, storedMeaninglessLevelGivesItsDefaultsAndAMessageAtStart) {
    const QString path = AlarmSettings::DefaultFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[vswr-high]\nenabled=true\nwarning=0.9\ncritical=2\n"
        "[forward-high]\nenabled=true\nwarning=400\ncritical=500\n");
    file.close();

    PromptRecorder prompts;
    CMainDlg window(&prompts);
    EXPECT_EQ(window.Alarms().Settings().Limit(AlarmQuantity::VswrHigh),
              AlarmSettings::DefaultLimit(AlarmQuantity::VswrHigh));
    EXPECT_EQ(window.Alarms().Settings().Limit(AlarmQuantity::ForwardHigh).warning, 400);
    QTest::qWait(0);
    ASSERT_EQ(prompts.m_messages.size(), 1u);
    EXPECT_EQ(prompts.m_messages[0].kind, MessageKind::Warning);
    EXPECT_TRUE(prompts.m_messages[0].detail.contains(QStringLiteral("[vswr-high]")) &&
                prompts.m_messages[0].detail.contains(QStringLiteral("above 1")))
        << prompts.m_messages[0].detail.toStdString();
}

TEST_F(WindowAlarms, settingsFromTheDialogApplyAndAreKept) {
    AlarmSettings wanted;
    AlarmLimit vswr = wanted.Limit(AlarmQuantity::VswrHigh);
    vswr.warning = 1.8;
    vswr.critical = 2.8;
    wanted.SetLimit(AlarmQuantity::VswrHigh, vswr);
    wanted.SetSoundOn(false);
    class AlarmPrompts : public PromptRecorder {
    public:
        bool RunAlarmDialog(QWidget*, AlarmSettings& settings) override {
            m_shown = settings;
            settings = m_answer;
            return m_accept;
        }
        AlarmSettings m_shown;
        AlarmSettings m_answer;
        bool m_accept = true;
    } prompts;
    prompts.m_answer = wanted;
    CMainDlg window(&prompts);

    ASSERT_TRUE(harness::Trigger(window, cmd::kAlarmSettings));
    EXPECT_EQ(prompts.m_shown, AlarmSettings());
    EXPECT_EQ(window.Alarms().Settings(), wanted);
    EXPECT_EQ(AlarmSettings::Load(AlarmSettings::DefaultFile()), wanted);
    EXPECT_TRUE(AlarmSettings::DefaultFile().startsWith(m_home.path()));

    // A cancelled dialog changes nothing; a new window starts from the kept settings.
    prompts.m_answer = AlarmSettings();
    prompts.m_accept = false;
    ASSERT_TRUE(harness::Trigger(window, cmd::kAlarmSettings));
    EXPECT_EQ(window.Alarms().Settings(), wanted);
    CMainDlg next(&m_prompts);
    EXPECT_EQ(next.Alarms().Settings(), wanted);

    // Settings that cannot be kept still apply for this run, and the user is told.
    const QString folder = QFileInfo(AlarmSettings::DefaultFile()).path();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompts.m_accept = true;
    ASSERT_TRUE(harness::Trigger(window, cmd::kAlarmSettings));
    EXPECT_EQ(window.Alarms().Settings(), AlarmSettings());
    ASSERT_EQ(prompts.m_messages.size(), 1u);
    EXPECT_EQ(prompts.m_messages[0].kind, MessageKind::Warning);
}

}  // namespace
