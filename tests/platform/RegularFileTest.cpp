// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/RegularFile.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RegularFile;

namespace {

enum class Kind { Regular, LinkToRegular, Folder, Fifo, Device, Missing };

struct OpenCase {
    const char* name;
    Kind kind;
    bool opens;
    const char* reason;  // part of the reason when refused
};

const OpenCase kCases[] = {
    {"regularFileOpens", Kind::Regular, true, ""},
    {"linkToARegularFileOpens", Kind::LinkToRegular, true, ""},
    {"folderIsRefused", Kind::Folder, false, "not a regular file (a folder)"},
    {"fifoWithoutWriterIsRefusedAtOnce", Kind::Fifo, false, "not a regular file (a FIFO)"},
    {"deviceIsRefused", Kind::Device, false, "not a regular file (a device)"},
    {"missingFileGivesTheSystemsReason", Kind::Missing, false, "No such file or directory"},
};

class RegularFileOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(RegularFileOpen, opensOnlyRegularFilesAndSaysWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    QString path = dir.filePath(QStringLiteral("path"));
    switch (GetParam().kind) {
        case Kind::Regular:
            path = data;
            break;
        case Kind::LinkToRegular:
            ASSERT_TRUE(QFile::link(data, path));
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Kind::Device:
            path = QStringLiteral("/dev/null");
            break;
        case Kind::Missing:
            break;
    }

    QFile file;
    QString reason;
    const bool opened = RegularFile::OpenForReading(file, path, &reason);
    EXPECT_EQ(opened, GetParam().opens);
    EXPECT_EQ(file.isOpen(), GetParam().opens);
    if (opened) {
        EXPECT_EQ(file.size(), 10);
        EXPECT_TRUE(file.seek(4));
        EXPECT_EQ(file.readAll(), QByteArray("456789"));
        EXPECT_FALSE(file.isWritable());
    } else {
        EXPECT_TRUE(reason.contains(QString::fromLatin1(GetParam().reason))) << qPrintable(reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegularFileOpen, ::testing::ValuesIn(kCases), CaseName());

// A path swapped between a regular file and a FIFO as fast as possible while it is opened again
// and again: an open that judged the path before opening it would now and then block on the
// FIFO for ever. A watchdog frees such an open by opening the FIFO for writing and counts it.
TEST(RegularFileRace, pathSwappedForAFifoNeverBlocksTheOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray data = QFile::encodeName(dir.filePath(QStringLiteral("data")));
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("path")));
    const QByteArray next = QFile::encodeName(dir.filePath(QStringLiteral("next")));
    {
        QFile file(QFile::decodeName(data));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Made here, not by a child process: the thread sanitizer cannot follow a fork.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_EQ(::symlink(data.constData(), path.constData()), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> opens{0};
    std::atomic<long> regular{0};
    std::thread swapper([&] {
        for (bool toFifo = true; !stop; toFifo = !toFifo) {
            ::unlink(next.constData());
            if (::symlink(toFifo ? fifo.constData() : data.constData(), next.constData()) == 0) {
                ::rename(next.constData(), path.constData());
            }
        }
    });
    std::atomic<bool> openerDone{false};
    std::thread opener([&] {
        const QString name = QFile::decodeName(path);
        while (!stop) {
            QFile file;
            QString reason;
            if (RegularFile::OpenForReading(file, name, &reason)) {
                ++regular;
            }
            ++opens;
        }
        openerDone = true;
    });

    // No open finished for half a second: free one waiting on the FIFO, if there is one.
    int blocked = 0;
    long seen = -1;
    const auto watch = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long now = opens;
        if (now == seen && !openerDone) {
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ++blocked;
                ::close(writer);
            }
        }
        seen = now;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        watch();
    }
    stop = true;
    while (!openerDone) {
        watch();
    }
    opener.join();
    swapper.join();
    EXPECT_EQ(blocked, 0) << "of " << opens << " opens";
    EXPECT_GT(regular, 0) << "the regular file opened too";
}

}  // namespace
