// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns the requests to end the process (interrupt, terminate, hang-up) into the signal Requested,
// delivered through the event loop of the thread that made the object, so that a program can tidy
// up (e.g. remove files it made) and quit normally. One instance at a time; the previous handling
// returns when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the handling could not be installed.
    bool IsActive() const { return m_notifier != nullptr; }

    // Asks the system to send this process a termination request when its parent ends, so a helper
    // started by a program that crashed does not live on. False where the system cannot do it.
    static bool EndWithParent();

signals:
    void Requested(int signalNumber);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace platform
