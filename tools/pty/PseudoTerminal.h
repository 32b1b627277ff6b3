// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QSocketNotifier;

namespace pty {

// The master side of a new pseudo-terminal as a sequential device. Its slave side is a serial-like
// device (e.g. /dev/pts/4) that any program can open as a port. The slave is set raw, so bytes pass
// untranslated and unechoed. A slave descriptor is held open inside, so that a client closing and
// reopening the slave never hangs up the master.
class PseudoTerminal : public QIODevice {
    Q_OBJECT

public:
    explicit PseudoTerminal(QObject* parent = nullptr);
    ~PseudoTerminal() override;

    // Creates the pseudo-terminal and opens this device read-write. False with ErrorText() when the
    // system refuses.
    bool Start();
    QString SlavePath() const { return m_slavePath; }
    QString ErrorText() const { return m_error; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override { return m_pending.size(); }
    void close() override;

    // Output not yet taken by the terminal beyond this is dropped, as a line with nobody listening
    // would lose it.
    static constexpr qint64 kMaxPending = 1 << 16;
    // Received bytes held for a reader; reading from the terminal pauses while this many wait.
    static constexpr qint64 kMaxReceived = 1 << 20;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Release();
    void Fill();
    void Flush();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
    QByteArray m_pending;
    QByteArray m_received;
    bool m_hungUp = false;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
};

}  // namespace pty
