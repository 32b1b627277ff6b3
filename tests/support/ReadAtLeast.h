// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QIODevice>
#include <QTest>

// Collects what `device` delivers until at least `count` bytes have come or `timeoutMs` has
// passed; a shortfall is reported as a test failure, and what did come is returned.
inline QByteArray ReadAtLeast(QIODevice& device, qsizetype count, int timeoutMs) {
    QByteArray got;
    const bool enough =
        QTest::qWaitFor([&] { return (got += device.readAll()).size() >= count; }, timeoutMs);
    EXPECT_TRUE(enough) << "got only " << got.size() << " of " << count << " bytes";
    return got;
}
