// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "link/AntennaMatch.h"

#include <QFile>
#include <QString>

#include <vector>

// "<base>.events.csv" beside a recording's .log and .dat: one line per alarm transition,
//   time,quantity,level,state,value,limit
// with ISO 8601 local time (milliseconds and the offset from UTC) and numbers written the same in
// every locale. The feeder loss in force is a line of its own, written when an events file
// starts and whenever the loss changes,
//   time,feeder_loss,,,DB,
// which readers that know only alarms pass over as a line of an unknown quantity. Each line is
// flushed as it is written, so an abrupt end loses nothing written.
// It lives with the alarms rather than with the recording files because it speaks of alarms.
class AlarmEventsFile {
public:
    static QString PathFor(const QString& base);
    static QString Header();
    // One line without its end.
    static QString Line(const AlarmTransition& transition);
    static QString FeederLossLine(const FeederLossChange& change);

    // Creates the file of `base`, never one that exists, and writes the header. False with the
    // reason when it cannot be created; a file it created without its header is removed.
    bool Open(const QString& base, QString* reason = nullptr);
    bool IsOpen() const { return m_file.isOpen(); }
    // False when the line could not be written.
    bool Write(const AlarmTransition& transition);
    bool Write(const FeederLossChange& change);
    void Close();
    // Closes and removes the file this object created for `base`, if it did.
    void Discard(const QString& base);

    // The transitions of the file of `base`; false when there is no such file or its first line is
    // not the header. Lines that do not read or are longer than any of ours are skipped; a last
    // line without its line end was cut short by a crash and is dropped. The feeder losses go to
    // *feederLosses when it is given; a loss outside 0 to 20 dB is skipped like a broken line.
    static bool Read(const QString& base, std::vector<AlarmTransition>* transitions,
                     std::vector<FeederLossChange>* feederLosses = nullptr);

private:
    bool WriteLine(const QString& line);

    QFile m_file;
    bool m_created = false;  // m_file names a file this object made
};
