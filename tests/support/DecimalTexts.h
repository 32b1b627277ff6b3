// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// Texts at the edges of the fast decimal reader: runs of 8 and 4 decimals, digit counts around
// its limits, signs, blanks, exponents, inf and nan, and texts that are no number at all.
inline const std::vector<std::string>& DecimalTexts() {
    static const std::vector<std::string> texts{
        "0.1",
        ".5",
        "5.",
        "-0.00000000",
        "123.45678901",
        "999999.9999",
        "1234567890.12345",
        "1234567890.123456",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "00000000000000001.5",
        "12abc",
        "1.2.3",
        "1e3",
        "-7.5e-3",
        "3.40282347e38",
        "3.5e38",
        "  42.25",
        "\t42.25",
        "+1.5",
        "-",
        ".",
        "",
        " ",
        "-.",
        "--1",
        "4294967296.5",
        "0.30000001192092896",
        "16777217.00000000",
        "0.00000001",
        "9007199254740993",
        "999999999999999.9",
        "1.5 ",
        "inf",
        "-nan",
        "1e999",
        "12345678.1234x5678",
        // The bytes on either side of the digits, and high bytes, at each end of a word of
        // eight or four decimals: a word read at once must stop where a digit loop would.
        "1.2345678/",
        "1.2345678:9",
        "1./2345678",
        "1.:2345678",
        "1.234\xff"
        "5678",
        "1.\x80"
        "2345678",
        "1.2345\xb9",
        "1.234/",
        "1.23:4",
        "7.1234,",
        "7.12345678,",
        "-340282346638528859811704183484516925440.00000000",
    };
    return texts;
}
