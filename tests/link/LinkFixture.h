// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/CMeterLink.h"
#include "scripted/ScriptedCommDevice.h"
#include "settings/SettingsRecord.h"
#include "support/SensorMessageRecorder.h"
#include "support/StopRealTimer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// A link on a scripted serial line, opened, with a recorder as its main window. The tests tick
// the link by hand; its real timer never runs.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_link = MakeLink();
        StopRealTimer(m_link->Timer());
        auto device = std::make_unique<ScriptedCommDevice>();
        m_device = device.get();
        ASSERT_EQ(m_link->Create(&m_settings), 1);
        m_link->UseDevice(std::move(device));
        m_link->SetNotifyWindow(&m_recorder);
        ASSERT_EQ(m_link->OpenPort(), CMeterLink::kDone);
    }

    // Bytes the meter sends, as one receive event.
    void Meter(const QByteArray& bytes) { m_device->Deliver(bytes); }
    QByteArray Wire() { return m_device->TakeWritten(); }

    void Configure(const char* block) {
        Meter("7300 ZUZ V1.0\r\n");
        Meter(block);
        Wire();
    }

    int Phase() const { return m_link->Timer().Id(); }
    unsigned Period() const { return m_link->Timer().Interval(); }

    SettingsRecord m_settings;
    SensorMessageRecorder m_recorder;
    std::unique_ptr<CMeterLink> m_link;
    ScriptedCommDevice* m_device = nullptr;

    virtual std::unique_ptr<CMeterLink> MakeLink() { return std::make_unique<CMeterLink>(); }
};

inline constexpr const char* kConfigBlock =
    "CfwdFullScale=100\r\n"
    "CFeatures=579\r\n"
    "CmeasType=1\r\n"
    "CsetupNum=4\r\n"
    "Coffset=0\r\n"
    "CfwdRflRatio=10\r\n"
    "CelemType=7\r\n"
    "CDynRange=30\r\n";
