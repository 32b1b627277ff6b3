// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "platform/LocalClock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One line of a recording's ".log": the header, a reading or a status-only line. Every line ends
// in CR LF and numbers use '.' whatever the locale, so a file reads the same everywhere.
class LogLine {
public:
    static constexpr std::string_view kHeader =
        "Date, Time, Status, Fwd W, CFwd W, Fwd dBm, Rfl W, CRfl W, Rfl dBm, Match %, rho, VSWR, "
        "RL";
    // Longer lines are skipped whole when reading (the line end not counted).
    static constexpr std::size_t kMaxLine = 1023;

    // Whether `line`, without its line end, is the header (in any case).
    static bool IsHeader(std::string_view line);
    // The status word of a sensor type code; empty for codes without one.
    static std::string_view StatusWord(std::int32_t code);
    // The code a status word stands for, matched in any case after trimming its blanks; none for
    // a word that is no status.
    static std::optional<std::int32_t> StatusCode(std::string_view word);
    // The line for a sample, with its CR LF. A status-only sample (valid 0) carries `now`.
    static std::string Format(const MeasurementSample& sample, const platform::LocalDateTime& now);
    // One line (its line end may be left on); false for a line holding only blanks.
    static bool Parse(std::string_view line, MeasurementSample* sample);
};
