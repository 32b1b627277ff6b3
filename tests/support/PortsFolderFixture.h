// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SerialPortList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME at a fresh folder for the test and makes the ports folder in it.
class PortsFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_savedHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        m_ports = platform::SerialPortList::PortsFolder();
        ASSERT_TRUE(QDir().mkpath(m_ports));
    }

    void TearDown() override {
        if (m_hadHome) {
            qputenv("XDG_CONFIG_HOME", m_savedHome);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    // A symbolic link `name` in the ports folder pointing at `target`.
    void Alias(const QString& name, const QString& target) {
        ASSERT_TRUE(QFile::link(target, m_ports + QLatin1Char('/') + name)) << qPrintable(name);
    }

    QTemporaryDir m_home;
    QString m_ports;
    bool m_hadHome = false;
    QByteArray m_savedHome;
};
