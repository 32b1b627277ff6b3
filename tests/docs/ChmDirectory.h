// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The directory of a CHM archive (ITSF header, ITSP directory header, PMGL listing chunks), read
// to check what the help compiler produced. The contents themselves are not decompressed.
struct ChmEntry {
    QString name;  // e.g. "/index.html"
    std::uint64_t section = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // uncompressed length
};

struct ChmDirectory {
    std::vector<ChmEntry> entries;
    QString error;  // empty when the archive was read

    static ChmDirectory Read(const QByteArray& bytes);
    const ChmEntry* Find(const QString& name) const;
};
