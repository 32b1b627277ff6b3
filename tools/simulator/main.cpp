// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zuz-sim: the meter's side of the serial protocol, for trying the program without a meter and
// for the end-to-end tests.
#include "MeterSimulator.h"
#include "ReplyWriter.h"
#include "SimulatorOptions.h"

#include "platform/SerialPortList.h"
#include "platform/TerminationSignals.h"
#include "pty/PseudoTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Writes the text in the local 8-bit encoding, adds a newline and flushes at once, so a parent
// process reading through a pipe sees each line as soon as it is printed rather than when a buffer
// fills.
void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Renders bytes for the verbose log: CR and LF become \r and \n, printable ASCII stays as it is,
// and every other byte becomes \x with two lowercase hex digits, so the bytes 'A', 0x07, CR print
// as A\x07\r.
QString Visible(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        // Compared as unsigned, so bytes from 0x80 to 0xff fall to the hex branch and print as two
        // digits (0xff gives \xff) instead of as negative chars.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += QStringLiteral("\\r");
        } else if (c == '\n') {
            text += QStringLiteral("\\n");
        } else if (u >= 0x20 && u < 0x7f) {
            text += QLatin1Char(c);
        } else {
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        }
    }
    return text;
}

// COM<n> in the ports folder while the simulator runs.
class PortAlias {
public:
    // Creates the ports folder if needed and then points a symbolic link COM<number> at the
    // device. Whatever already holds that name is removed first. When linking fails, m_path is
    // cleared so that Remove and the destructor leave the name alone.
    bool Make(int number, const QString& device, QString* error) {
        const QString folder = platform::SerialPortList::PortsFolder();
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("cannot create the ports folder %1").arg(folder);
            return false;
        }
        // Kept with m_path so that Remove can check the link still points at this device; for
        // example COM42 links to /dev/pts/5.
        m_path = folder + QStringLiteral("/COM%1").arg(number);
        m_target = device;
        const QFileInfo existing(m_path);
        // exists() follows the link, so a link whose target has gone reports false; isSymLink()
        // catches that dangling case so it is replaced too.
        if (existing.exists() || existing.isSymLink()) {
            Print(stderr, QStringLiteral("zuz-sim: replacing %1 (was %2)")
                              .arg(m_path, existing.symLinkTarget()));
            QFile::remove(m_path);
        }
        if (!QFile::link(device, m_path)) {
            *error = QStringLiteral("cannot create %1").arg(m_path);
            m_path.clear();
            return false;
        }
        return true;
    }

    // Only our own alias: another simulator may have taken the name since.
    void Remove() {
        // A link that now points elsewhere is left in place. m_path is cleared in every case, so a
        // later call, including the one from the destructor, does nothing.
        if (!m_path.isEmpty() && QFileInfo(m_path).symLinkTarget() == m_target) {
            QFile::remove(m_path);
        }
        m_path.clear();
    }

    ~PortAlias() { Remove(); }
    QString Path() const { return m_path; }

private:
    QString m_path;
    QString m_target;
};

}  // namespace

// Exit codes: 2 for a usage error, 0 after help, 1 when the first plug fails, and otherwise the
// event loop's code, which is 1 when a real port goes away or a replug fails.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuz-sim"));

    SimulatorOptions options;
    QString error;
    bool help = false;
    QString helpText;
    if (!SimulatorOptions::Parse(QCoreApplication::arguments(), &options, &error, &help,
                                 &helpText)) {
        Print(stderr, QStringLiteral("zuz-sim: %1\nTry zuz-sim --help.").arg(error));
        return 2;
    }
    if (help) {
        std::fputs(helpText.toLocal8Bit().constData(), stdout);
        return 0;
    }

    // A termination signal only quits the event loop, so the code after exec still runs: the alias
    // is removed and the played line is printed.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::Requested, &app,
                     [&app](int) { app.quit(); });
    // Failing to tie the simulator's life to its parent is only a warning; the simulator runs on.
    if (options.endWithParent && !platform::TerminationSignals::EndWithParent()) {
        std::fprintf(stderr, "zuz-sim: --end-with-parent is not supported here\n");
    }

    MeterSimulator simulator(options);
    // Byte-by-byte wins when both it and split are asked for. The pause passed along follows that
    // choice: byteGapMs for byte-by-byte, splitPauseMs otherwise. The writer starts with no
    // device; plug gives it one.
    const ReplyWriter::Pieces pieces = options.byteByByte ? ReplyWriter::Pieces::ByteByByte
                                       : options.split    ? ReplyWriter::Pieces::Split
                                                          : ReplyWriter::Pieces::Whole;
    ReplyWriter writer(nullptr, pieces,
                       options.byteByByte ? options.byteGapMs : options.splitPauseMs);
    QElapsedTimer clock;
    clock.start();
    // -1 means nothing has been received yet. Unplug timing counts from the first non-empty read.
    double firstCommandAt = -1;
    bool stepAnnounced = false;
    // All timings are seconds since start as a double; for example, 1234 ms elapsed gives 1.234.
    const auto seconds = [&clock] { return static_cast<double>(clock.elapsed()) / 1000.0; };

    std::unique_ptr<QIODevice> device;
    PortAlias alias;
    // Reads every pending byte, stamps the first arrival, gives the bytes to the simulator and
    // writes its replies in the order returned. An empty read does not start the first-command
    // clock.
    const auto received = [&] {
        const QByteArray bytes = device->readAll();
        const double now = seconds();
        if (firstCommandAt < 0 && !bytes.isEmpty()) {
            firstCommandAt = now;
        }
        if (options.verbose) {
            Print(stderr, QStringLiteral("%1 < %2").arg(now, 0, 'f', 3).arg(Visible(bytes)));
        }
        // One read may yield several replies or none, because a command may arrive in pieces or
        // several may arrive together.
        for (const QByteArray& reply : simulator.Receive(bytes, now)) {
            if (options.verbose) {
                Print(stderr, QStringLiteral("%1 > %2").arg(now, 0, 'f', 3).arg(Visible(reply)));
            }
            writer.Write(reply);
        }
        // When the load's VSWR changed, for a benchmark that times what follows.
        if (simulator.Stepped() && !stepAnnounced) {
            // The flag keeps the stepped line to a single print, however many reads follow.
            stepAnnounced = true;
            Print(stdout,
                  QStringLiteral("stepped: vswr %1")
                      .arg(QString::fromLatin1(MeterSimulator::FormatNumber(options.stepVswr))));
        }
    };

    // Plugs a device in: a new pseudo-terminal (or the real port), its alias, its reader.
    const auto plug = [&]() -> bool {
        // Holds the path that clients open: the terminal's slave path, or the real port's name.
        // The simulator itself reads and writes through the object stored in device.
        QString devicePath;
        if (options.device.isEmpty()) {
            auto terminal = std::make_unique<pty::PseudoTerminal>();
            if (!terminal->Start()) {
                Print(stderr,
                      QStringLiteral("zuz-sim: no pseudo-terminal: %1").arg(terminal->ErrorText()));
                return false;
            }
            devicePath = terminal->SlavePath();
            device = std::move(terminal);
        } else {
            auto port = std::make_unique<QSerialPort>(options.device);
            // The chain stops at the first call that fails, and errorString() then reports that
            // failure.
            const bool opened =
                port->open(QIODevice::ReadWrite) && port->setBaudRate(options.baudRate) &&
                port->setDataBits(QSerialPort::Data8) && port->setParity(QSerialPort::NoParity) &&
                port->setStopBits(QSerialPort::OneStop) &&
                port->setFlowControl(QSerialPort::NoFlowControl);
            if (!opened) {
                Print(stderr, QStringLiteral("zuz-sim: cannot use %1: %2")
                                  .arg(options.device, port->errorString()));
                return false;
            }
            // Only a ResourceError, such as a vanished adapter, ends the event loop with code 1;
            // every other port error is ignored. The path is captured by copy for the message.
            QObject::connect(port.get(), &QSerialPort::errorOccurred, &app,
                             [&app, path = options.device](QSerialPort::SerialPortError e) {
                                 if (e == QSerialPort::ResourceError) {
                                     Print(stderr, QStringLiteral("zuz-sim: %1 is gone").arg(path));
                                     app.exit(1);
                                 }
                             });
            devicePath = options.device;
            device = std::move(port);
        }
        // The alias is made only once the device path exists. Failing to make it makes the whole
        // plug fail.
        if (options.comNumber > 0) {
            QString aliasError;
            if (!alias.Make(options.comNumber, devicePath, &aliasError)) {
                Print(stderr, QStringLiteral("zuz-sim: %1").arg(aliasError));
                return false;
            }
            Print(stdout,
                  QStringLiteral("alias: COM%1 %2").arg(options.comNumber).arg(alias.Path()));
        }
        // Printed after the alias line, so a reader waiting for "device: ", as the soak tool does,
        // already has COM<n> in place when it sees this line.
        Print(stdout, QStringLiteral("device: %1").arg(devicePath));
        // Each new device gets its own readyRead connection. The unplug step disconnects the old
        // device before destroying it, so no slot fires on a dead object.
        QObject::connect(device.get(), &QIODevice::readyRead, &app, received);
        writer.SetDevice(device.get());
        return true;
    };
    // Failing to plug at start ends the program with code 1 before the event loop starts.
    if (!plug()) {
        return 1;
    }

    // Unplugging: the terminal closes (the client's reads and writes fail) and the alias goes;
    // after a pause a new terminal takes the same alias.
    int unplugs = 0;
    // Polled every 20 ms, and nothing happens until a client has sent its first command, because
    // all unplug times are measured from that moment.
    QTimer unplugClock;
    if (options.unplugAfterS) {
        // Both times are copied into the mutable lambda and kept there between ticks; -1 means
        // nothing is pending. With unplug-after 50, unplug-for 3 and unplug-every 57: unplug at
        // about 50 s, replug at about 53 s, next unplug at about 110 s.
        double nextUnplugAt = *options.unplugAfterS;
        double replugAt = -1;
        QObject::connect(&unplugClock, &QTimer::timeout, &app,
                         [&, nextUnplugAt, replugAt]() mutable {
                             if (firstCommandAt < 0) {
                                 return;
                             }
                             const double since = seconds() - firstCommandAt;
                             if (device && nextUnplugAt >= 0 && since >= nextUnplugAt) {
                                 // The order matters: the writer lets go first so no reply goes to
                                 // a destroyed device, disconnect drops the read and error slots,
                                 // reset closes the terminal so the client's reads and writes
                                 // fail, and then the alias goes.
                                 writer.SetDevice(nullptr);
                                 device->disconnect();
                                 device.reset();
                                 alias.Remove();
                                 Print(stdout, QStringLiteral("unplugged"));
                                 ++unplugs;
                                 replugAt = since + options.unplugForS;
                                 // Cleared so that each cycle unplugs only once. Without
                                 // --unplug-every it stays -1 after the replug, so the device is
                                 // unplugged just once.
                                 nextUnplugAt = -1;
                             } else if (!device && replugAt >= 0 && since >= replugAt) {
                                 // If replugging fails, the event loop ends with code 1.
                                 if (!plug()) {
                                     app.exit(1);
                                     return;
                                 }
                                 replugAt = -1;
                                 if (options.unplugEveryS) {
                                     // Counted from the return, not from the unplug, so each cycle
                                     // takes unplugForS plus unplugEveryS.
                                     nextUnplugAt = since + *options.unplugEveryS;
                                 }
                             }
                         });
        unplugClock.start(20);
    }

    const int code = QCoreApplication::exec();
    // Removed before the summary, so the link is gone by the time a parent reads the played line.
    alias.Remove();
    // What a soak run compares with what the program saw.
    Print(stdout, QStringLiteral("played: readings %1 silences %2 unplugs %3")
                      .arg(simulator.ReadingsSent())
                      .arg(simulator.SilencesPlayed())
                      .arg(unplugs));
    // The played line is printed on every exit path that reaches the event loop. The soak tool
    // parses it.
    return code;
}
