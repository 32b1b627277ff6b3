// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/CMainDlg.h"
#include "mainwindow/WindowHarness.h"
#include "platform/SerialPortList.h"
#include "support/PortsFolderFixture.h"
#include "support/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>

// The window, with its recordings in a temporary folder, and the simulator program as COM3 once
// a test starts it. Fixtures add their own hooks in SetUp, then show the window.
class SimulatedWindowFixture : public PortsFolderFixture {
protected:
    void SetUp() override {
        PortsFolderFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_window = std::make_unique<CMainDlg>(&m_prompts);
        m_window->SetLogFolder(m_dir.filePath(QStringLiteral("logs")));
    }

    void TearDown() override {
        m_window.reset();
        m_simulator.Stop();
        PortsFolderFixture::TearDown();
    }

    void StartSimulator(QStringList arguments) {
        m_simulator.Start(QStringLiteral(ZUZ_SIM_PROGRAM), 3, m_home.path(), std::move(arguments));
        ASSERT_FALSE(platform::SerialPortList::DeviceFor(3).isEmpty());
    }

    CMainDlg& W() { return *m_window; }

    QTemporaryDir m_dir;
    PromptRecorder m_prompts;
    std::unique_ptr<CMainDlg> m_window;
    SimulatorProcess m_simulator;
};
