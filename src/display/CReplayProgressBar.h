// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProgressBar>
#include <QString>

#include <functional>

// The replay position bar: a click or a drag with one button moves the position there and tells
// the top-level window at once with "ProgressAppointed".
class CReplayProgressBar : public QProgressBar {
public:
    // The text for a position, shown as the tooltip at the pointer; empty keeps the bar's own.
    using TimeAt = std::function<QString(int position)>;

    explicit CReplayProgressBar(QWidget* parent = nullptr);

    void SetTimeAt(TimeAt timeAt);
    // The tooltip at client x: the position's text, else the bar's own tooltip.
    QString ToolTipAt(int x) const;

    // Position for a point in client coordinates, before the bar keeps it within its range.
    qint64 PositionFor(int x) const;
    void SeekToPoint(QPoint point);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TimeAt m_timeAt;
};
