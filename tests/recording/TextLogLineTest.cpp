// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/CaseName.h"
#include "support/DecimalTexts.h"
#include "support/RecordingFixture.h"

#include "link/NumberText.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using recording::MakeSample;

// Readings carry their own date and time into the line. Only status-only lines are stamped with
// this writing time, as the status-only and odd-date tests show.
const platform::LocalDateTime kWritingTime{2008, 3, 5, 14, 7, 9, 250};

// This is a reading whose own stamp equals kWritingTime (50829250 ms is 14:07:09.250), so the
// expected line is the same whichever stamp the writer uses. Status 579 is written as SENSOR 7310,
// and valid 1 makes the ten values appear.
MeasurementSample AllTwos() {
    MeasurementSample s;
    s.date = 20080305;
    s.timeMs = 50829250;
    s.status = 579;
    s.valid = 1;
    s.fwdW = s.cfwdW = s.rflW = s.crflW = s.fwdDbm = s.rflDbm = 2.0f;
    s.matchPct = s.rho = s.vswr = s.returnLoss = 2.0f;
    return s;
}

// Splits at every comma with no trimming, so blanks and the final CR LF stay inside the fields. n
// commas give n + 1 fields, and an empty line gives one empty field.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// valid is preset to 77 so a test notices when Parse leaves it untouched. A false result from
// Parse fails the test and shows the line, but the sample is returned all the same.
MeasurementSample Parsed(std::string_view line) {
    MeasurementSample sample;
    sample.valid = 77;  // must be overwritten
    EXPECT_TRUE(LogLine::Parse(line, &sample)) << line;
    return sample;
}

// The expected line shows the layout: fields parted by a comma and a blank, eight decimals in the
// first four value columns and four in the last six, and CR LF at the end.
TEST(TextLogFormat, readingWithAllValuesTwoGivesTheDocumentedLine) {
    EXPECT_EQ(LogLine::Format(AllTwos(), kWritingTime),
              "2008-03-05, 14:07:09.250, SENSOR 7310, 2.00000000, 2.00000000, 2.00000000, "
              "2.00000000, 2.0000, 2.0000, 2.0000, 2.0000, 2.0000, 2.0000\r\n");
}

TEST(TextLogFormat, numbersUseAPointUnderACommaDecimalLocale) {
    // The test main runs under a comma-decimal locale; make sure it really is in force here,
    // otherwise this test would prove nothing.
    char probe[16];
    // snprintf follows the C locale, so under a comma-decimal locale 2.0 prints as 2,0.
    std::snprintf(probe, sizeof probe, "%.1f", 2.0);
    ASSERT_STREQ(probe, "2,0") << "comma-decimal locale not active: "
                               << std::setlocale(LC_ALL, nullptr);

    const std::string line = LogLine::Format(AllTwos(), kWritingTime);
    EXPECT_NE(line.find("2.00000000"), std::string::npos);
    EXPECT_EQ(line.find("2,0"), std::string::npos);
    // Thirteen fields are the two of the stamp, the status word and ten values. A comma used as a
    // decimal sign would raise the count.
    EXPECT_EQ(SplitFields(line).size(), 13u);

    // Only the final LF is cut off. The CR stays, and Parse must still read the last value through
    // it.
    const MeasurementSample back = Parsed(line.substr(0, line.size() - 1));
    EXPECT_EQ(back.fwdW, 2.0f);
    EXPECT_EQ(back.returnLoss, 2.0f);
}

TEST(TextLogFormat, columnsFollowTheHeaderOrderWithFourDecimalsFromCRflOn) {
    MeasurementSample s = MakeSample(0);
    // 0.123456789f gives 0.12345679 at eight decimals in Fwd W and 0.1235 at four in CRfl W, which
    // pins where the width changes. The other columns show the values MakeSample(0) carries.
    s.fwdW = 0.123456789f;
    s.crflW = 0.123456789f;
    const std::vector<std::string> fields = SplitFields(LogLine::Format(s, kWritingTime));
    ASSERT_EQ(fields.size(), 13u);
    EXPECT_EQ(fields[3], " 0.12345679");
    EXPECT_EQ(fields[4], " 2.00000000");     // CFwd W
    EXPECT_EQ(fields[5], " 5.00000000");     // Fwd dBm
    EXPECT_EQ(fields[6], " 3.00000000");     // Rfl W
    EXPECT_EQ(fields[7], " 0.1235");         // CRfl W
    EXPECT_EQ(fields[8], " 6.0000");         // Rfl dBm
    EXPECT_EQ(fields[9], " 7.0000");         // Match %
    EXPECT_EQ(fields[10], " 8.0000");        // rho
    EXPECT_EQ(fields[11], " 9.0000");        // VSWR
    EXPECT_EQ(fields[12], " -10.0000\r\n");  // RL
}

// A status-only line (valid 0) keeps all thirteen fields but leaves the ten values empty and has
// no blanks after its commas. It takes kWritingTime instead of the sample's own 1999-12-31 stamp.
TEST(TextLogFormat, statusOnlyLineCarriesTheTimeOfWritingAndThirteenFields) {
    MeasurementSample s = MakeSample(3, 19991231, 1000);
    s.status = -1;
    s.valid = 0;
    const std::string line = LogLine::Format(s, kWritingTime);
    EXPECT_EQ(line, "2008-03-05,14:07:09.250,NO ZUZ,,,,,,,,,,\r\n");
    EXPECT_EQ(SplitFields(line).size(), 13u);
}

// code is the status written, word the third field expected for it, and readCode and readValid
// what Parse gives back from that line.
struct StatusCase {
    const char* name;
    std::int32_t code;
    const char* word;
    std::int32_t readCode;
    std::int32_t readValid;
};

class StatusWords : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusWords, areWrittenAndReadBack) {
    const StatusCase& c = GetParam();
    MeasurementSample s = MakeSample(1);
    s.status = c.code;
    const std::string line = LogLine::Format(s, kWritingTime);
    // The word follows a blank. An unlisted code writes no word, leaving just the blank.
    EXPECT_EQ(SplitFields(line)[2], std::string(" ") + c.word);

    const MeasurementSample back = Parsed(line.substr(0, line.size() - 1));
    EXPECT_EQ(back.status, c.readCode);
    EXPECT_EQ(back.valid, c.readValid);
    EXPECT_EQ(back.date, 20080305);
    EXPECT_EQ(back.timeMs, 36000000);
    // Only readings carry their values.
    EXPECT_EQ(back.fwdW, c.readValid != 0 ? 1.25f : 0.0f);
}

// A code without a word, here 1234, comes back as status 0 with valid 0, the same as NO SENSOR, so
// its values are not read back.
INSTANTIATE_TEST_SUITE_P(Codes, StatusWords,
                         ::testing::Values(StatusCase{"noMeter", -1, "NO ZUZ", -1, 0},
                                           StatusCase{"noSensor", 0, "NO SENSOR", 0, 0},
                                           StatusCase{"sensor7310", 579, "SENSOR 7310", 579, 1},
                                           StatusCase{"sensor7311", 581, "SENSOR 7311", 581, 1},
                                           StatusCase{"sensor7310B", 707, "SENSOR 7310B", 707, 1},
                                           StatusCase{"sensor7312", 5087, "SENSOR 7312", 5087, 1},
                                           StatusCase{"unlistedCodeBecomesNoSensor", 1234, "", 0,
                                                      0}),
                         CaseName());

// Time -1 taken as unsigned is 4294967295 ms. 1193 hours are 4294800000 ms, leaving 167295 ms,
// that is 2 minutes and 47.295 seconds, and the hours keep all four digits. The date 7 comes out
// with empty month and day.
TEST(TextLogFormat, oddDatesAndTimesAreWrittenWithoutOverrun) {
    MeasurementSample s = MakeSample(0, 7, -1);
    const std::vector<std::string> fields = SplitFields(LogLine::Format(s, kWritingTime));
    EXPECT_EQ(fields[0], "7--");
    EXPECT_EQ(fields[1], " 1193:02:47.295");  // the time is read as unsigned
}

TEST(TextLogFormat, infinityAndNanAreWrittenSoTheyReadBack) {
    MeasurementSample s = MakeSample(0);
    s.fwdW = std::numeric_limits<float>::infinity();
    s.rflW = -std::numeric_limits<float>::infinity();
    s.rho = std::numeric_limits<float>::quiet_NaN();
    // The largest float is written with four decimals and must still read back as exactly that
    // value.
    s.vswr = std::numeric_limits<float>::max();
    const std::string line = LogLine::Format(s, kWritingTime);
    const MeasurementSample back = Parsed(line.substr(0, line.size() - 1));
    EXPECT_EQ(back.fwdW, std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.rflW, -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(back.rho));
    EXPECT_EQ(back.vswr, std::numeric_limits<float>::max());
    // Return loss keeps the -10 of MakeSample(0), so the odd values did not shift the columns
    // after them.
    EXPECT_EQ(back.returnLoss, -10.0f);
}

// field is the text put in the time column. timeMs is what Parse must give: 0 where the text
// cannot be read or the sum leaves the int range.
struct TimeCase {
    const char* name;
    const char* field;
    std::int32_t timeMs;
};

class TimeField : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeField, readsAsMillisecondsSinceMidnight) {
    const std::string line = std::string("2008-03-05,") + GetParam().field + ", SENSOR 7310, 1";
    EXPECT_EQ(Parsed(line).timeMs, GetParam().timeMs);
}

// Worked sums: 1: 2: 3.5 is 3600000 + 120000 + 3500 = 3723500, and 00:00:01.0006 is 1000.6 ms,
// rounded to 1001. 596:31:23.5 is 2145600000 + 1860000 + 23500 = 2147483500, just under
// 2147483647, while 596:31:24 would be 2147484000 and so reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, TimeField,
    ::testing::Values(TimeCase{"documentedExample", " 14:07:09.250", 50829250},
                      // 15.999 has no exact binary form; the millisecond written comes back.
                      TimeCase{"inexactSecondsComeBackExactly", "00:00:15.999", 15999},
                      TimeCase{"moreDecimalsRoundToTheNearestMillisecond", "00:00:01.0006", 1001},
                      TimeCase{"blanksBeforeEachNumber", " 1: 2: 3.5", 3723500},
                      TimeCase{"missingSecondsKeepHoursAndMinutes", "10:30", 37800000},
                      TimeCase{"notATime", "abc", 0}, TimeCase{"nanSeconds", "00:00:nan", 0},
                      TimeCase{"infiniteSeconds", "00:00:inf", 0},
                      TimeCase{"hugeSeconds", "00:00:1e999", 0},
                      TimeCase{"hugeHours", "99999999999999:00:00", 0},
                      TimeCase{"negativeHoursWithinRange", "-1:00:00", -3600000},
                      TimeCase{"sumBeyondTheIntRange", "596:31:24", 0},
                      TimeCase{"sumJustInsideTheIntRange", "596:31:23.5", 2147483500}),
    CaseName());

// line is the text parsed. The other fields are what Parse must give, with a NaN returnLoss
// checked by isnan, since NaN never equals itself.
struct LineCase {
    const char* name;
    std::string line;
    std::int32_t date;
    std::int32_t status;
    std::int32_t valid;
    float fwdW;
    float returnLoss;
};

class LineParse : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineParse, fillsTheSample) {
    const LineCase& c = GetParam();
    const MeasurementSample s = Parsed(c.line);
    EXPECT_EQ(s.date, c.date);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.valid, c.valid);
    EXPECT_EQ(s.fwdW, c.fwdW);
    if (std::isnan(c.returnLoss)) {
        EXPECT_TRUE(std::isnan(s.returnLoss));
    } else {
        EXPECT_EQ(s.returnLoss, c.returnLoss);
    }
}

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The cases set out the reading rules. The status word matches in any case, with blanks, tabs and
// CR around it trimmed; an unknown word gives status 0 and valid 0 and its values are not read.
// Absent or non-numeric values read as 0, while 1e999 and -1e300 overflow to plus or minus
// infinity. Fields past the thirteenth are ignored, and a line without commas still parses. A NUL
// stops the reading of its field, and a date beyond int saturates at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineParse,
    ::testing::Values(
        LineCase{"strayCarriageReturnAfterTheLastField",
                 "2008-03-05, 14:07:09.250, SENSOR 7312, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, -13.9800\r",
                 20080305, 5087, 1, 1.5f, -13.98f},
        LineCase{"statusWordInAnyCaseWithBlanks",
                 "2008-03-05,0:0:0,\t sensor 7310b \r, 4, , , , , , , , , 3", 20080305, 707, 1,
                 4.0f, 3.0f},
        LineCase{"statusOnlyLine", "2008-03-05,14:07:09.250,NO ZUZ,,,,,,,,,,", 20080305, -1, 0,
                 0.0f, 0.0f},
        LineCase{"unknownWord", "2008-03-05,14:07:09.250,SENSOR 9999,5,5,5,5,5,5,5,5,5,5", 20080305,
                 0, 0, 0.0f, 0.0f},
        LineCase{"missingValuesStayZero", "2008-03-05,0:0:0,SENSOR 7311, 7", 20080305, 581, 1, 7.0f,
                 0.0f},
        LineCase{"valuesThatAreNoNumbersReadAsZero", "2008-03-05,0:0:0,SENSOR 7311,abc,,,,,,,,,x",
                 20080305, 581, 1, 0.0f, 0.0f},
        LineCase{"nanInfAndOverflow", "2008-03-05,0:0:0,SENSOR 7311, 1e999,,,,,,,,, nan", 20080305,
                 581, 1, kInf, kNan},
        LineCase{"valueBeyondFloatBecomesInfinite", "1,0:0:0,SENSOR 7311, -1e300", 1, 581, 1, -kInf,
                 0.0f},
        LineCase{"extraFieldsAreIgnored", "2008-03-05,0:0:0,SENSOR 7311,1,2,3,4,5,6,7,8,9,10,11,12",
                 20080305, 581, 1, 1.0f, 10.0f},
        LineCase{"garbageWithoutCommasIsAStatusSample", "hello", 0, 0, 0, 0.0f, 0.0f},
        LineCase{"nulBytesInsideFields", "2008\0-03-05,0:0:0,SENSOR 7310,\0 1"s, 2008, 579, 1, 0.0f,
                 0.0f},
        LineCase{"hugeDateSaturates", "99999999999999,0:0:0,NO SENSOR", 2147483647, 0, 0, 0.0f,
                 0.0f}),
    CaseName());

// Only lines made up of nothing but blanks, tabs, CR or LF fail to parse. Any other text, even one
// with no comma, gives a sample.
TEST(TextLogParse, blankLinesDoNotParse) {
    MeasurementSample s;
    EXPECT_FALSE(LogLine::Parse("", &s));
    EXPECT_FALSE(LogLine::Parse("\r", &s));
    EXPECT_FALSE(LogLine::Parse("\n", &s));
    EXPECT_FALSE(LogLine::Parse("\r\n", &s));
    EXPECT_FALSE(LogLine::Parse("\r\r\r\r", &s));
    EXPECT_FALSE(LogLine::Parse(" \t \r", &s));
}

TEST(TextLogParse, everyWrittenFieldComesBackInItsOwnPlace) {
    for (int i = 0; i < 50; ++i) {
        // Times run down from 86399750 ms (23:59:59.750) by 250 ms per sample, with status 5087,
        // which is SENSOR 7312.
        const MeasurementSample s = MakeSample(i, 20231231, 86399750 - i * 250, 5087);
        const std::string line = LogLine::Format(s, kWritingTime);
        const MeasurementSample back = Parsed(line.substr(0, line.size() - 1));
        EXPECT_TRUE(recording::SameSample(back, s)) << line;
    }
}

}  // namespace

namespace {

// The reader takes the short cut for plain decimals (its differential test is NumberText's); the
// columns must give exactly what the general conversion gives, down to the last bit.
float ReadBack(const std::string& text) {
    // The text sits in the Fwd W column with a comma after it, as a value has inside a written
    // line.
    MeasurementSample s;
    EXPECT_TRUE(LogLine::Parse("2008-03-05,0:0:0,SENSOR 7310," + text + ",1", &s));
    return s.fwdW;
}

float General(const std::string& text) {
    // The reference result goes through a double before the float. The column reader must match
    // this two-step result wherever it differs from a direct text-to-float reading.
    return NumberText::ToFloat(NumberText::ToDouble(text));
}

// Comparing bit patterns makes 0 and -0 differ and lets a NaN equal the same NaN, which an
// EXPECT_EQ on the floats would not.
void ExpectSameBits(float a, float b, const std::string& text) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b))
        << text << ": " << a << " vs " << b;
}

TEST(TextLogParse, valuesReadExactlyAsTheGeneralConversion) {
    for (const std::string& text : DecimalTexts()) {
        ExpectSameBits(ReadBack(text), General(text), text);
    }
}

// The writer's stamp is read at fixed places; a blank before the first comma sends the same line
// the general way. Both must give the same sample for any digits, and misfits must fall through.
TEST(TextLogParse, stampsReadTheSameOnTheShortAndTheGeneralWay) {
    // The fixed stamps are the documented one, all zeros, all nines (digits no real date or time
    // has), and the last millisecond of a day.
    std::vector<std::string> stamps{"2008-03-05, 14:07:09.250", "0000-00-00, 00:00:00.000",
                                    "9999-99-99, 99:99:99.999", "2008-03-05, 23:59:59.999"};
    // A fixed seed gives the same 2000 random stamps on every run.
    std::mt19937 random(3);
    for (int i = 0; i < 2000; ++i) {
        std::string stamp = "dddd-dd-dd, dd:dd:dd.ddd";
        for (char& c : stamp) {
            if (c == 'd') {
                c = static_cast<char>('0' + random() % 10);
            }
        }
        // Now and then one character that does not fit the shape.
        if (i % 4 == 0) {
            // Every fourth stamp gets one of nine characters at a random place. Some of these,
            // such as a digit or a dash where one belongs, still fit the shape, and a comma adds a
            // field.
            stamp[random() % stamp.size()] = "x-+ :./,0"[random() % 9];
        }
        stamps.push_back(stamp);
    }
    for (const std::string& stamp : stamps) {
        const std::string rest = ", SENSOR 7311, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, -10";
        std::string general = stamp + rest;
        general.insert(general.find(','), " ");
        const MeasurementSample a = Parsed(stamp + rest);
        const MeasurementSample b = Parsed(general);
        // memcmp compares every byte, so NaNs, the sign of a zero and each value column must match
        // as well as the stamp.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
            << stamp << ": " << a.date << " " << a.timeMs << " vs " << b.date << " " << b.timeMs;
    }
    // The two ways could agree and both be wrong, so the documented stamp is also checked against
    // its known numbers.
    EXPECT_EQ(Parsed("2008-03-05, 14:07:09.250, SENSOR 7311, 1").timeMs, 50829250);
    EXPECT_EQ(Parsed("2008-03-05, 14:07:09.250, SENSOR 7311, 1").date, 20080305);
}

}  // namespace
