// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end: its exit code (-2 when it crashed, -1 when it hung), its standard
// output as bytes and as text, and its standard error.
struct ToolRun {
    int code = -1;
    QByteArray bytes;
    QString out;
    QString err;
};

struct ToolEnvironment {
    QString zone = QStringLiteral("UTC");  // the program's local time
    QString locale;                        // LC_ALL; empty: the test's own
    int patienceMs = 120000;               // generous: a hang is what this catches, not slowness
};

inline ToolRun RunProgram(const QString& program, const QStringList& arguments,
                          const ToolEnvironment& environment = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), environment.zone);
    if (!environment.locale.isEmpty()) {
        env.insert(QStringLiteral("LC_ALL"), environment.locale);
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(environment.patienceMs)) {
        StopProcess(process);
        ADD_FAILURE() << program.toStdString()
                      << " did not finish: " << arguments.join(u' ').toStdString();
        return run;
    }
    run.bytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.bytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    return run;
}
