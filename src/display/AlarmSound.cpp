// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/AlarmSound.h"

#include <QApplication>

// m_beep starts as the system beep; SetBeep may swap it later, and the timer's lambda calls
// whatever m_beep holds at each tick.
AlarmSound::AlarmSound(QObject* parent) : QObject(parent), m_beep(&QApplication::beep) {
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_beep(); });
}

void AlarmSound::SetInterval(std::chrono::milliseconds interval) {
    m_timer.setInterval(interval);
}

void AlarmSound::SetSoundOn(bool on) {
    m_soundOn = on;
    Update();
}

void AlarmSound::SetMuted(bool muted) {
    m_muted = muted;
    Update();
}

void AlarmSound::SetDue(bool due) {
    m_due = due;
    Update();
}

void AlarmSound::Update() {
    const bool sound = m_soundOn && !m_muted && m_due;
    // Checking isActive means a repeated Set call while already sounding neither beeps again nor
    // restarts the period: the first beep comes at once and the rest follow at each interval.
    if (sound && !m_timer.isActive()) {
        m_beep();
        m_timer.start();
    } else if (!sound) {
        m_timer.stop();
    }
}
