// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// The system beep, once at once and then every 2 s, while a critical alarm stands unacknowledged,
// the user wants sound and the readings are live (a replay is silent).
class AlarmSound : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{2000};

    explicit AlarmSound(QObject* parent = nullptr);

    // Replaces QApplication::beep.
    void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }
    void SetInterval(std::chrono::milliseconds interval);

    void SetSoundOn(bool on);   // the user's setting
    void SetMuted(bool muted);  // during replay
    void SetDue(bool due);      // a critical alarm is unacknowledged
    bool IsSounding() const { return m_timer.isActive(); }

private:
    void Update();

    std::function<void()> m_beep;
    QTimer m_timer;
    bool m_soundOn = true;
    bool m_muted = false;
    bool m_due = false;
};
