// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/LocalClock.h"

namespace testsupport {

// A wall clock that stands still until a test moves it, for the link's and the session's
// stamps: install with `platform::LocalClock::SetSource(&SteppedClock::Now)`. Within one day.
class SteppedClock {
public:
    static platform::LocalDateTime& Time() {
        static platform::LocalDateTime now{2008, 3, 5, 10, 0, 0, 0};
        return now;
    }
    static platform::LocalDateTime Now() { return Time(); }
    static void Reset() { Time() = {2008, 3, 5, 10, 0, 0, 0}; }
    static void Advance(int ms) {
        platform::LocalDateTime& now = Time();
        int total = ((now.hour * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond;
        total += ms;
        now.millisecond = total % 1000;
        now.second = total / 1000 % 60;
        now.minute = total / 60000 % 60;
        now.hour = total / 3600000;
    }
};

}  // namespace testsupport
