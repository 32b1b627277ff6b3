// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// "vovaze-log report PATH... [--from T] [--to T] [--format csv|json|pdf] [--output FILE]
// [--gap S] [--licensed-power W [--band LOW,HIGH]] [--feeder-loss DB]": a PeriodReport written as
// asked. Problems go to the error output as well as into the report; exit codes are LogTool's: 1
// when there were problems, 2 when the command line is wrong or the report could not be written.
class ReportCommand {
public:
    // `arguments` after the word "report".
    static int Run(const QStringList& arguments, QIODevice& out, QIODevice& err);
    // The command's lines of the usage text.
    static QString Usage();
};
