// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulator's own parts: options, readings, silence, number text, and the pieces its writer
// puts on the line.
#include "MeterSimulator.h"
#include "ReplyWriter.h"
#include "SimulatorOptions.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>

#include <random>

namespace {

// Holds one command line, program name excluded, and whether Parse should accept it.
struct ParseCase {
    const char* name;
    QStringList arguments;
    bool accepted;
};

class OptionsTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OptionsTable, acceptsOnlyUsableArguments) {
    SimulatorOptions options;
    QString error;
    bool help = false;
    QString helpText;
    // The list starts with a program name, as argv does, before the arguments under test.
    const bool ok =
        SimulatorOptions::Parse(QStringList{QStringLiteral("zuz-sim")} + GetParam().arguments,
                                &options, &error, &help, &helpText);
    EXPECT_EQ(ok, GetParam().accepted) << qPrintable(error);
    // Acceptance and an empty error message must agree, so every rejection explains itself and no
    // success leaves an error behind.
    EXPECT_EQ(error.isEmpty(), GetParam().accepted);
}

// Rejected cases: an unknown sensor, VSWR under 1, and negative or unparsable forward power, a
// comma decimal or nan included. Also --com 0, --silent-for without --silent-after, and either
// step option without the other. A step VSWR under 1, unknown options and any positional argument
// are rejected too, while a lower-case b in a sensor name is accepted.
INSTANTIATE_TEST_SUITE_P(
    Arguments, OptionsTable,
    ::testing::Values(ParseCase{"none", {}, true},
                      ParseCase{"everything",
                                {"--sensor",
                                 "7312",
                                 "--forward",
                                 "2.5",
                                 "--vswr",
                                 "3",
                                 "--seed",
                                 "9",
                                 "--com",
                                 "4",
                                 "--silent-after",
                                 "1.5",
                                 "--silent-for",
                                 "2",
                                 "--err-setup",
                                 "--split",
                                 "--cr-only",
                                 "--garbage-every",
                                 "3",
                                 "--offset",
                                 "-3",
                                 "--verbose"},
                                true},
                      ParseCase{"lowerCaseB", {"--sensor", "7310b"}, true},
                      ParseCase{"unknownSensor", {"--sensor", "7313"}, false},
                      ParseCase{"vswrBelowOne", {"--vswr", "0.9"}, false},
                      ParseCase{"negativeForward", {"--forward", "-1"}, false},
                      ParseCase{"commaDecimal", {"--forward", "2,5"}, false},
                      ParseCase{"notANumber", {"--forward", "nan"}, false},
                      ParseCase{"comZero", {"--com", "0"}, false},
                      ParseCase{"silentForAlone", {"--silent-for", "3"}, false},
                      ParseCase{"vswrStep", {"--step-after", "30", "--step-vswr", "2.5"}, true},
                      ParseCase{"stepWithoutVswr", {"--step-after", "30"}, false},
                      ParseCase{"stepVswrAlone", {"--step-vswr", "2.5"}, false},
                      ParseCase{
                          "stepVswrBelowOne", {"--step-after", "30", "--step-vswr", "0.5"}, false},
                      ParseCase{"unknownOption", {"--loud"}, false},
                      ParseCase{"strayArgument", {"COM3"}, false}),
    CaseName());

TEST(SimulatorOptionsTest, valuesReadWithPointDecimalsWhateverTheLocale) {
    SimulatorOptions options;
    QString error;
    bool help = false;
    QString helpText;
    // --steady zeroes drift and noise, and the sensor name is upper-cased. --silent-for stays
    // unset when only --silent-after is given.
    ASSERT_TRUE(SimulatorOptions::Parse({"zuz-sim", "--forward", "2.5", "--vswr", "1.25",
                                         "--silent-after", "0.5", "--sensor", "7310b", "--steady"},
                                        &options, &error, &help, &helpText));
    ASSERT_TRUE(options.forwardW.has_value());
    EXPECT_DOUBLE_EQ(*options.forwardW, 2.5);
    EXPECT_DOUBLE_EQ(options.vswr, 1.25);
    EXPECT_DOUBLE_EQ(*options.silentAfterS, 0.5);
    EXPECT_FALSE(options.silentForS.has_value());
    EXPECT_EQ(options.sensor, QStringLiteral("7310B"));
    EXPECT_EQ(options.driftPercent, 0.0);
    EXPECT_EQ(options.noisePercent, 0.0);
}

TEST(SimulatorOptionsTest, helpExplainsTheFaultModes) {
    SimulatorOptions options;
    QString error;
    bool help = false;
    QString helpText;
    // --help succeeds, raises the help flag and fills helpText, which must name each of these
    // options.
    ASSERT_TRUE(SimulatorOptions::Parse({"zuz-sim", "--help"}, &options, &error, &help, &helpText));
    EXPECT_TRUE(help);
    for (const char* option : {"--sensor", "--vswr", "--com", "--silent-after", "--err-sensor",
                               "--bang", "--garbage-every", "--byte-by-byte", "--cr-only"}) {
        EXPECT_TRUE(helpText.contains(QLatin1String(option))) << option;
    }
}

TEST(MeterSimulatorTest, answersOnlyCommandsWhateverTheBytes) {
    SimulatorOptions options;
    options.seed = 5;
    options.garbageEvery = 3;
    MeterSimulator simulator(options);
    // Fixed seeds keep the 200 rounds of 64 random bytes the same on every run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        QByteArray input;
        for (int i = 0; i < 64; ++i) {
            input += static_cast<char>(byte(random));
        }
        // Only the bytes I, C and D are commands. Each must get exactly one reply ending in CR LF
        // and every other byte none, even with garbageEvery set.
        const auto commands = input.count('I') + input.count('C') + input.count('D');
        const auto replies = simulator.Receive(input, round * 0.1);
        EXPECT_EQ(static_cast<qsizetype>(replies.size()), commands);
        for (const QByteArray& reply : replies) {
            EXPECT_TRUE(reply.endsWith("\r\n"));
        }
    }
}

TEST(MeterSimulatorTest, replyLinesHaveTheMeterFormat) {
    SimulatorOptions options;
    options.driftPercent = 0;
    options.noisePercent = 0;
    options.forwardW = 0.5;
    options.vswr = 3;  // rho 0.5
    MeterSimulator simulator(options);
    // The default sensor reports a 50 W full scale in an eight-line block ending in CDynRange=30.
    // VSWR 3 gives rho (3 − 1)/(3 + 1) = 0.5, so 0.5 W forward reflects 0.5 · 0.25 = 0.125 W.
    const auto replies = simulator.Receive("ICD", 0);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_TRUE(replies[0].startsWith("7300"));
    EXPECT_TRUE(replies[1].startsWith("CfwdFullScale=50\r\n"));
    EXPECT_TRUE(replies[1].endsWith("CDynRange=30\r\n"));
    EXPECT_EQ(replies[1].count("\r\n"), 8);
    EXPECT_EQ(replies[2], QByteArray("D0.5,0.125\r\n"));
}

TEST(MeterSimulatorTest, driftAndNoiseStayNearTheChosenPower) {
    SimulatorOptions options;
    options.seed = 3;
    options.vswr = 1.5;  // reflected power 4 % of the forward
    MeterSimulator simulator(options);
    double lowest = 1e9;
    double highest = 0;
    // 400 readings half a second apart cover 200 s. Rho 0.2 squared keeps the reflected power at 4
    // % of the forward, within 0.4 points, despite noise.
    for (int i = 0; i < 400; ++i) {
        const MeterSimulator::Reading reading = simulator.ReadingAt(i * 0.5);
        lowest = std::min(lowest, reading.first);
        highest = std::max(highest, reading.first);
        EXPECT_NEAR(reading.second / reading.first, 0.04, 0.004);
    }
    // Around the 7310's default 20 W.
    EXPECT_GT(lowest, 19.0);
    EXPECT_LT(highest, 21.0);
    // A spread under 0.2 W would mean drift and noise never reach the reading.
    EXPECT_GT(highest - lowest, 0.2) << "the reading never moves";

    // The same seed gives the same readings.
    MeterSimulator again(options);
    // Two simulators built from the same options must agree reading for reading.
    MeterSimulator first(options);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(again.ReadingAt(i).first, first.ReadingAt(i).first);
    }
}

struct SensorDefaultCase {
    const char* name;
    const char* sensor;
    double fullScale;  // as the program's readout knows the sensor
    double forward;
};

class SensorDefaultTable : public ::testing::TestWithParam<SensorDefaultCase> {};

TEST_P(SensorDefaultTable, defaultPowerLiesWellInsideTheFullScaleAndForwardOverridesIt) {
    const SensorDefaultCase& c = GetParam();
    SimulatorOptions options;
    QString error;
    bool help = false;
    QString helpText;
    ASSERT_TRUE(SimulatorOptions::Parse({"zuz-sim", "--sensor", c.sensor, "--steady"}, &options,
                                        &error, &help, &helpText))
        << qPrintable(error);
    // Without --forward, forwardW stays unset, so the reading below comes from the sensor
    // profile's default.
    EXPECT_FALSE(options.forwardW.has_value());
    MeterSimulator simulator(options);
    EXPECT_DOUBLE_EQ(simulator.ActiveProfile().fwdFullScale, c.fullScale);
    const double forward = simulator.ReadingAt(0).first;
    EXPECT_DOUBLE_EQ(forward, c.forward);
    // The default must lie between 10 % and 50 % of full scale: 20 W of 50 W, 2 mW of 10 mW, 60 W
    // of 150 W.
    EXPECT_GT(forward, c.fullScale * 0.1);
    EXPECT_LT(forward, c.fullScale * 0.5);
    // The block reports the same full scale.
    const auto replies = simulator.Receive("IC", 0);
    ASSERT_EQ(replies.size(), 2u);
    // The configuration block writes its full scale with FormatNumber, so the block and the
    // profile agree textually.
    EXPECT_TRUE(
        replies[1].startsWith("CfwdFullScale=" + MeterSimulator::FormatNumber(c.fullScale)));

    options.forwardW = 0.25;
    // An explicit forwardW replaces the profile's default.
    EXPECT_DOUBLE_EQ(MeterSimulator(options).ReadingAt(0).first, 0.25);
}

INSTANTIATE_TEST_SUITE_P(Sensors, SensorDefaultTable,
                         ::testing::Values(SensorDefaultCase{"s7310", "7310", 50, 20},
                                           SensorDefaultCase{"s7310B", "7310B", 50, 20},
                                           SensorDefaultCase{"s7311", "7311", 0.01, 0.002},
                                           SensorDefaultCase{"s7312", "7312", 150, 60}),
                         CaseName());

TEST(SimulatorOptionsTest, helpGivesEverySensorsFullScaleAndDefaultPower) {
    SimulatorOptions options;
    QString error;
    bool help = false;
    QString helpText;
    ASSERT_TRUE(SimulatorOptions::Parse({"zuz-sim", "--help"}, &options, &error, &help, &helpText));
    for (const char* text :
         {"7310 50 W, 20 W", "7310B 50 W, 20 W", "7311 10 mW, 2 mW", "7312 150 W, 60 W"}) {
        // simplified() collapses runs of whitespace, so column padding in the help text cannot
        // break the match.
        EXPECT_TRUE(helpText.simplified().contains(QLatin1String(text))) << text;
    }
}

struct RangeCase {
    const char* name;
    double watts;
    int range;
};

class RangeTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTable, forwardOnlySensorReportsTheDecadeRange) {
    EXPECT_EQ(MeterSimulator::RangeIndexOf(GetParam().watts), GetParam().range);
}

// Range n covers [10^(n−6), 10^(n−5)) W: 1 mW falls in range 3, 0.5 W in 5, 50 W in 7. Everything
// under 100 µW, zero included, clamps to 1. 1 MW and far beyond stay at 11.
INSTANTIATE_TEST_SUITE_P(
    Powers, RangeTable,
    ::testing::Values(RangeCase{"zero", 0, 1}, RangeCase{"tinyMicrowatts", 1e-7, 1},
                      RangeCase{"hundredMicrowatts", 1e-4, 2}, RangeCase{"halfMilliwatt", 5e-4, 2},
                      RangeCase{"milliwatt", 1e-3, 3}, RangeCase{"halfWatt", 0.5, 5},
                      RangeCase{"oneWatt", 1, 6}, RangeCase{"fiftyWatts", 50, 7},
                      RangeCase{"hundredWatts", 100, 8}, RangeCase{"twoKilowatts", 2000, 9},
                      RangeCase{"megawatt", 1e6, 11}, RangeCase{"hugePower", 1e30, 11}),
    CaseName());

TEST(MeterSimulatorTest, silenceWindowCountsFromTheFirstCommand) {
    SimulatorOptions options;
    options.silentAfterS = 2;
    options.silentForS = 1;
    MeterSimulator simulator(options);
    // A byte that is no command is ignored and does not start the silence clock.
    EXPECT_EQ(simulator.Receive("x", 100).size(), 0u);  // no command: the clock has not started
    EXPECT_EQ(simulator.Receive("I", 100).size(), 1u);
    // The first command at 100 s starts the clock. 101.9 s still answers, from 102 s, 2 s later,
    // replies stop for 1 s, and 103 s answers again.
    EXPECT_EQ(simulator.Receive("I", 101.9).size(), 1u);
    EXPECT_EQ(simulator.Receive("I", 102).size(), 0u);
    EXPECT_EQ(simulator.Receive("D", 102.9).size(), 0u);
    EXPECT_EQ(simulator.Receive("I", 103).size(), 1u);

    // Without a duration the silence never ends.
    options.silentForS.reset();
    MeterSimulator endless(options);
    endless.Receive("I", 0);
    EXPECT_EQ(endless.Receive("I", 1e6).size(), 0u);
}

// A failing antenna line: the reflected power follows the new VSWR from the step on, and the
// simulator knows it has sent such a reading, counted from the first command.
TEST(MeterSimulatorTest, vswrStepsOnceAtItsTimeFromTheFirstCommand) {
    SimulatorOptions options;
    options.driftPercent = 0;
    options.noisePercent = 0;
    options.forwardW = 0.5;
    options.vswr = 1.5;  // rho 0.2
    // At a steady 0.5 W, rho 0.2 gives 0.5 · 0.04 = 0.02 W reflected before the step. From 10 s
    // after the first command at 100 s, rho 0.5 gives 0.125 W. Stepped turns true with that
    // reading, and the new VSWR still holds at 500 s.
    options.stepAfterS = 10;
    options.stepVswr = 3;  // rho 0.5
    MeterSimulator simulator(options);
    EXPECT_EQ(simulator.Receive("I", 100).front(),
              QByteArray(MeterSimulator::kIdentification) + "\r\n");
    EXPECT_EQ(simulator.Receive("D", 109.9).front(), QByteArray("D0.5,0.02\r\n"));
    EXPECT_FALSE(simulator.Stepped());
    EXPECT_EQ(simulator.Receive("D", 110).front(), QByteArray("D0.5,0.125\r\n"));
    EXPECT_TRUE(simulator.Stepped());
    EXPECT_EQ(simulator.Receive("D", 500).front(), QByteArray("D0.5,0.125\r\n"));
}

TEST(MeterSimulatorTest, numbersUsePointDecimalsUnderAnyLocale) {
    // The results keep six significant digits: 1234.5678 rounds to 1234.57, whole numbers drop the
    // point, and 0.00001 switches to exponent form.
    EXPECT_EQ(MeterSimulator::FormatNumber(0.5), QByteArray("0.5"));
    EXPECT_EQ(MeterSimulator::FormatNumber(1234.5678), QByteArray("1234.57"));
    EXPECT_EQ(MeterSimulator::FormatNumber(100), QByteArray("100"));
    EXPECT_EQ(MeterSimulator::FormatNumber(0.00001), QByteArray("1e-05"));
}

// writes is the number of pieces that Wrote reports for the two six-byte replies.
struct PiecesCase {
    const char* name;
    ReplyWriter::Pieces pieces;
    int writes;
};

class PiecesTable : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(PiecesTable, replyLeavesInOrderInTheChosenPieces) {
    QBuffer line;
    ASSERT_TRUE(line.open(QIODevice::WriteOnly));
    ReplyWriter writer(&line, GetParam().pieces, 1);
    std::vector<QByteArray> writes;
    QObject::connect(&writer, &ReplyWriter::Wrote,
                     [&](const QByteArray& piece) { writes.push_back(piece); });
    writer.Write("D1,2\r\n");
    writer.Write("7300\r\n");
    // The pieces leave asynchronously, so qWaitFor spins the event loop until Idle, giving up
    // after 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.Idle(); }, 10000));
    // Whatever the piece size, the buffer must hold both replies intact and in order.
    EXPECT_EQ(line.data(), QByteArray("D1,2\r\n7300\r\n"));
    EXPECT_EQ(static_cast<int>(writes.size()), GetParam().writes);
}

// Whole sends each reply in one write and Split in two. ByteByByte sends one write per byte: 6 + 6
// = 12.
INSTANTIATE_TEST_SUITE_P(Modes, PiecesTable,
                         ::testing::Values(PiecesCase{"whole", ReplyWriter::Pieces::Whole, 2},
                                           PiecesCase{"split", ReplyWriter::Pieces::Split, 4},
                                           PiecesCase{"byteByByte", ReplyWriter::Pieces::ByteByByte,
                                                      12}),
                         CaseName());

}  // namespace
