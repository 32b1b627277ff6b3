// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The commands of vovaze-log. Exit codes: 0 done (check: clean), 1 check found problems,
// 2 the file is no readable recording, the command line is wrong or the output was lost.
class LogTool {
public:
    static constexpr int kDone = 0;
    static constexpr int kProblems = 1;
    static constexpr int kFailed = 2;

    // `arguments` without the program name.
    static int Run(const QStringList& arguments, QIODevice& out, QIODevice& err);
    static QString Usage();

private:
    static int RunCommand(const QStringList& arguments, QIODevice& out, QIODevice& err);
};
