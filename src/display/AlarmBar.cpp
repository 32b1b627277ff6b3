// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/AlarmBar.h"

#include "alarms/AlarmText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

// A strip of bold text and an acknowledge button, hidden until ShowAlarm receives an alarm that is
// not Normal. Its colours are set through the palette for each alarm. A click is only forwarded as
// acknowledgeRequested; the bar itself changes no alarm state.
const QColor AlarmBar::kWarning(255, 191, 0);
const QColor AlarmBar::kCritical(204, 0, 0);
const QColor AlarmBar::kCleared(160, 160, 160);

AlarmBar::AlarmBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("alarmBar"));
    // Without automatic fill, the palette's Window colour would not paint the bar's background.
    setAutoFillBackground(true);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("alarmText"));
    QFont font = m_text->font();
    font.setBold(true);
    m_text->setFont(font);
    m_acknowledge = new QPushButton(AlarmText::AcknowledgeCaption(), this);
    m_acknowledge->setObjectName(QStringLiteral("acknowledgeAlarms"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_acknowledge);
    connect(m_acknowledge, &QPushButton::clicked, this, &AlarmBar::acknowledgeRequested);
    hide();
}

void AlarmBar::ShowAlarm(const std::optional<AlarmStatus>& alarm) {
    if (!alarm || alarm->state == AlarmState::Normal) {
        // Clearing the text as well keeps Text() empty while the bar is hidden.
        m_text->clear();
        hide();
        return;
    }
    QColor background = alarm->level == AlarmLevel::Critical ? kCritical : kWarning;
    QColor ink = alarm->level == AlarmLevel::Critical ? Qt::white : Qt::black;
    // A cleared but unacknowledged alarm is grey with black text whatever its level, overriding
    // the level colours chosen above.
    if (alarm->state == AlarmState::ClearedUnacknowledged) {
        background = kCleared;
        ink = Qt::black;
    }
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, ink);
    setPalette(colours);
    m_text->setText(AlarmText::Describe(*alarm));
    show();
}

QString AlarmBar::Text() const {
    return m_text->text();
}
