// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testsupport {

// The names among `programs` that are not on PATH, joined by spaces; empty when all are there.
inline QString MissingPrograms(std::initializer_list<const char*> programs) {
    QStringList missing;
    for (const char* program : programs) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            missing << QString::fromLatin1(program);
        }
    }
    return missing.join(QLatin1Char(' '));
}

// A continuous-integration run installs every program the tests use, so there a missing one
// is an install step that went wrong, never a reason to skip.
inline bool MissingProgramFailsTheTest() {
    return qEnvironmentVariableIsSet("CI");
}

}  // namespace testsupport

// Ends the test (or its SetUp) when `missing` names a program that is not there: a skip on a
// developer's machine, a failure when CI is set. A macro, because only the test body itself
// can skip or fail and return.
#define VOVAZE_SKIP_IF_MISSING(missing, package)                                         \
    do {                                                                                 \
        const QString vovazeMissing = (missing);                                         \
        if (!vovazeMissing.isEmpty()) {                                                  \
            if (testsupport::MissingProgramFailsTheTest()) {                             \
                FAIL() << vovazeMissing.toStdString() << " not found (Debian package "   \
                       << (package) << ") and CI is set";                                \
            }                                                                            \
            GTEST_SKIP() << vovazeMissing.toStdString() << " not found (Debian package " \
                         << (package) << ")";                                            \
        }                                                                                \
    } while (false)

// The same for programs looked up on PATH when the test runs.
#define VOVAZE_REQUIRE_PROGRAMS(package, ...) \
    VOVAZE_SKIP_IF_MISSING(testsupport::MissingPrograms({__VA_ARGS__}), package)
