// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ComName.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using platform::ComName;

namespace {

struct NameCase {
    const char* name;
    const char* text;  // UTF-8
    int device;        // the number as a device name; 0: refused
    int typed;         // the number as typed text; 0: refused
};

class ComNameTable : public ::testing::TestWithParam<NameCase> {};

// Device names take plain "COM<n>" only; typed text also takes blanks anywhere, but no number the
// settings record cannot hold.
TEST_P(ComNameTable, comNameGivesItsNumberAndAnythingElseIsRefused) {
    // The row's text is decoded as UTF-8, so the last two rows reach NumberOf as their
    // Arabic-Indic digit and full-width letters, not as raw bytes.
    const QString text = QString::fromUtf8(GetParam().text);
    // Each row is checked twice, once per source, and each pass uses its own column. For example,
    // "COM 3" must be refused as a device name but give 3 as typed text.
    for (const auto& [source, expected] : {std::pair{ComName::Source::Device, GetParam().device},
                                           std::pair{ComName::Source::Typed, GetParam().typed}}) {
        // Names the pass in any failure message, since both passes run the same assertions.
        SCOPED_TRACE(source == ComName::Source::Device ? "device name" : "typed");
        const std::optional<int> number = ComName::NumberOf(text, source);
        if (expected == 0) {
            // The streamed message is only built when the check fails, which is when a number came
            // back, so the dereference only runs with a value present.
            EXPECT_FALSE(number.has_value()) << *number;
        } else {
            // ASSERT ends the pass here, so the next line never dereferences an empty optional.
            ASSERT_TRUE(number.has_value());
            EXPECT_EQ(*number, expected);
        }
    }
}

// These rows mark the edges. 32767 is accepted both ways, but 32768 is accepted only as a device
// name. 2147483647 still parses as a device name, while 2147483648 and longer numbers are refused
// both ways. Zero, a sign, any extra character or non-ASCII look-alikes are refused everywhere.
INSTANTIATE_TEST_SUITE_P(
    Names, ComNameTable,
    ::testing::Values(
        NameCase{"plain", "COM1", 1, 1}, NameCase{"twoDigits", "COM12", 12, 12},
        NameCase{"lowerCase", "com4", 4, 4}, NameCase{"capitalised", "Com7", 7, 7},
        NameCase{"mixedCase", "cOm12", 12, 12}, NameCase{"leadingZeros", "COM007", 7, 7},
        NameCase{"largestTyped", "COM32767", 32767, 32767},
        NameCase{"beyondTheRecord", "COM32768", 32768, 0},
        NameCase{"largestInt", "COM2147483647", 2147483647, 0},
        NameCase{"beyondInt", "COM2147483648", 0, 0},
        NameCase{"hugeNumber", "COM99999999999999999999", 0, 0}, NameCase{"zero", "COM0", 0, 0},
        NameCase{"noNumber", "COM", 0, 0}, NameCase{"empty", "", 0, 0},
        NameCase{"blanksOnly", "   ", 0, 0}, NameCase{"blank", "COM 3", 0, 3},
        NameCase{"blanksAnywhere", " C O M 1 2 \t", 0, 12},
        NameCase{"trailingBlank", "COM3 ", 0, 3}, NameCase{"trailingLineEnd", "COM3\n", 0, 3},
        NameCase{"negative", "COM-1", 0, 0}, NameCase{"plusSign", "COM+3", 0, 0},
        NameCase{"trailingText", "COM3x", 0, 0}, NameCase{"prefix", "XCOM3", 0, 0},
        NameCase{"numberAlone", "7", 0, 0}, NameCase{"lettersOutOfOrder", "MOC7", 0, 0},
        NameCase{"otherName", "ttyS0", 0, 0}, NameCase{"deviceName", "/dev/ttyS0", 0, 0},
        NameCase{"otherScriptsDigits", "COM\u0667", 0, 0},
        NameCase{"fullWidthLetters", "\uFF23\uFF2F\uFF2D3", 0, 0}),
    CaseName());

}  // namespace
