// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Numbers must not depend on the user's locale: run every test under a comma-decimal one
    // where the machine has it. QApplication applies the environment's locale at start-up.
    qputenv("LC_ALL",
            qEnvironmentVariable("VOVAZE_TEST_LOCALE", QStringLiteral("de_DE.UTF-8")).toUtf8());
    // A private runtime folder where the session has none (CI), instead of a warning per test.
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtime.isValid()) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    // Nothing a test does may read or change the user's own settings (alarms.ini, ports).
    QTemporaryDir configHome;
    if (configHome.isValid()) {
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
