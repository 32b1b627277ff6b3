// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/AlarmSound.h"

#include "support/EventWait.h"

#include <gtest/gtest.h>

namespace {

TEST(AlarmSound, beepsWhileDueAndOnlyWhenWantedAndLive) {
    AlarmSound sound;
    int beeps = 0;
    sound.SetBeep([&beeps] { ++beeps; });
    sound.SetInterval(std::chrono::milliseconds(10));

    sound.SetDue(true);
    EXPECT_EQ(beeps, 1);  // at once, not only after the first interval
    EXPECT_TRUE(WaitUntil([&] { return beeps >= 3; }));
    sound.SetDue(true);  // still due: no extra beep
    const int sofar = beeps;
    sound.SetDue(true);
    EXPECT_EQ(beeps, sofar);

    sound.SetDue(false);
    EXPECT_FALSE(sound.IsSounding());

    // Each of these keeps it silent while a critical alarm is due.
    sound.SetSoundOn(false);
    sound.SetDue(true);
    EXPECT_FALSE(sound.IsSounding());
    sound.SetSoundOn(true);
    EXPECT_TRUE(sound.IsSounding());
    sound.SetMuted(true);
    EXPECT_FALSE(sound.IsSounding());
    const int muted = beeps;
    sound.SetDue(true);
    EXPECT_EQ(beeps, muted);
    sound.SetMuted(false);
    EXPECT_EQ(beeps, muted + 1);
    EXPECT_TRUE(sound.IsSounding());
}

}  // namespace
