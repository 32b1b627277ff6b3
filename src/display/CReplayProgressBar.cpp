// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/CReplayProgressBar.h"

#include "platform/WindowMessage.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// The message id is fetched once, when the file's statics are initialised, and every bar shares
// it.
const unsigned kProgressAppointed = platform::RegisterWindowMessage("ProgressAppointed");

}  // namespace

CReplayProgressBar::CReplayProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
}

qint64 CReplayProgressBar::PositionFor(int x) const {
    // 64 bits hold the product for any range and any x.
    const qint64 span = static_cast<qint64>(maximum()) - minimum();
    // Three pixels are taken off the width. The floor of 1 keeps a very narrow bar from dividing
    // by zero.
    const qint64 usable = std::max(width() - 3, 1);
    // Worked example: for a range of 0 to 1000 and a width of 203, usable is 200, so x = 100 gives
    // 1000 × 100 / 200 = 500.
    return span * x / usable;
}

void CReplayProgressBar::SetTimeAt(TimeAt timeAt) {
    m_timeAt = std::move(timeAt);
}

QString CReplayProgressBar::ToolTipAt(int x) const {
    if (m_timeAt) {
        // Clamping to the range first makes the narrowing to int lossless.
        const qint64 position = std::clamp<qint64>(PositionFor(x), minimum(), maximum());
        if (QString text = m_timeAt(static_cast<int>(position)); !text.isEmpty()) {
            return text;
        }
    }
    return toolTip();
}

bool CReplayProgressBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos().x());
        if (text.isEmpty()) {
            QToolTip::hideText();
            // With no text, any shown tip is hidden. Returning true still keeps the base class
            // from showing its own.
            event->ignore();
        } else {
            // A rectangle of one pixel column: the tip follows the pointer along the bar.
            QToolTip::showText(help->globalPos(), text, this,
                               QRect(help->pos().x(), 0, 1, height()));
        }
        return true;
    }
    return QProgressBar::event(event);
}

void CReplayProgressBar::SeekToPoint(QPoint point) {
    // QProgressBar ignores a value outside its range where the control keeps it at the limit.
    const qint64 position = std::clamp<qint64>(PositionFor(point.x()), minimum(), maximum());
    setValue(static_cast<int>(position));
    // A bar with no parent is its own window, so it sends nothing.
    if (parentWidget() != nullptr) {
        platform::SendMessage(window(), kProgressAppointed, 0, 0);
    }
}

void CReplayProgressBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // Both buttons seek. The base class still gets the press afterwards.
        SeekToPoint(event->position().toPoint());
    }
    QProgressBar::mousePressEvent(event);
}

void CReplayProgressBar::mouseMoveEvent(QMouseEvent* event) {
    const Qt::MouseButtons buttons = event->buttons();
    // Only these four modifiers count; any other flag, such as keypad, is masked off.
    const Qt::KeyboardModifiers keys =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The held buttons must be exactly one of the two. Holding both, or holding any counted
    // modifier, moves nothing.
    if ((buttons == Qt::LeftButton || buttons == Qt::RightButton) && keys == Qt::NoModifier) {
        SeekToPoint(event->position().toPoint());
    }
    QProgressBar::mouseMoveEvent(event);
}
