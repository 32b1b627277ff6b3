// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// The strip under the displays that shows the most urgent alarm: amber for a warning, red for a
// critical alarm, grey for one that cleared before anyone acknowledged it. Hidden while all is
// normal. Its button asks for every alarm to be acknowledged.
class AlarmBar : public QWidget {
    Q_OBJECT

public:
    static const QColor kWarning;
    static const QColor kCritical;
    static const QColor kCleared;

    explicit AlarmBar(QWidget* parent = nullptr);

    // Nothing, or a Normal alarm, hides the bar.
    void ShowAlarm(const std::optional<AlarmStatus>& alarm);
    QString Text() const;

signals:
    void acknowledgeRequested();

private:
    QLabel* m_text = nullptr;
    QPushButton* m_acknowledge = nullptr;
};
