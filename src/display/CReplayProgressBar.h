#pragma once

#include <QProgressBar>

// The replay position bar: a click or a drag with one button moves the position there and tells
// the top-level window at once with "ProgressAppointed".
class CReplayProgressBar : public QProgressBar {
public:
    explicit CReplayProgressBar(QWidget* parent = nullptr);

    // Position for a point in client coordinates, before the bar keeps it within its range.
    qint64 PositionFor(int x) const;
    void SeekToPoint(QPoint point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
