// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/LocalClock.h"

#include <QString>

// Where recordings go and what they are called.
namespace recording_path {

// "2008-03-05 14-07-09" for 5 March 2008, 14:07:09.
QString BaseName(const platform::LocalDateTime& time);
// The n-th name for a recording of base name `base`: the base itself for 1, "<base> (n)" after
// it, so that two recordings started in the same second keep their own files.
QString Numbered(const QString& base, int n);
// The folder and the base name with one separator between them.
QString Join(const QString& folder, const QString& baseName);
// The alarm events file that goes with the recording of base `base`: "<base>.events.csv". The
// session keeps its name free with the .log and .dat; the alarms write it.
QString EventsFile(const QString& base);
// The base of a chosen recording: the path without the extension of its file name (".log" as
// a rule, in any case), or the whole path when the name has none. Dots in folder names count
// for nothing.
QString BaseOfChosen(const QString& path);
// The configurations file that replay reads beside a chosen recording: its base and ".dat", as
// recordings are written.
QString DatOfChosen(const QString& path);

// The logging folder a run starts with.
QString DefaultLogFolder();
// Creates the folder with its parents when missing; false with the reason when that fails or
// the path is not a folder.
bool EnsureFolder(const QString& path, QString* reason);

}  // namespace recording_path
