// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-log's licensed band, run as the program on recordings written here: the band command's
// list of excursions, the block stats adds, and the options it refuses.
#include "logtool/ToolRun.h"
#include "recording/HostileRecordings.h"
#include "support/CaseName.h"
#include "support/RecordingFixture.h"

#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

using recording::MakeSample;
using recording::WriteBytes;

// Runs the binary whose path the build gives as VOVAZE_LOG_TOOL with these arguments, and returns
// its exit code and its standard output and error as text.
ToolRun RunTool(const QStringList& arguments) {
    return RunProgram(QStringLiteral(VOVAZE_LOG_TOOL), arguments);
}

// Builds one formatted log line whose only set value is the forward power, from a date written as
// yyyymmdd and a clock time turned into milliseconds of the day; for example 23:59:57 gives
// ((23*60+59)*60+57)*1000 = 86397000.
QByteArray At(std::int32_t date, int hour, int minute, int second, float fwdW) {
    MeasurementSample s = MakeSample(0, date, ((hour * 60 + minute) * 60 + second) * 1000);
    s.cfwdW = fwdW;
    return QByteArray::fromStdString(LogLine::Format(s, {}));
}

// Drops empty lines and collapses each line's runs of spaces, so expected lines can be compared
// without the report's column padding.
QStringList Simplified(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        lines << line.simplified();
    }
    return lines;
}

// Forward power of 100 W licensed: below the band across midnight, above it up to a gap, above
// again after it. The sensor's floor (the .dat's 100 W full scale, 30 dB) is 0.1 W.
class BandTool : public ::testing::Test {
protected:
    // With the default band of 90 W to 105 W the readings give: inside from 23:59:57 to :58, below
    // from :58 to 00:00:01 (80, 70, 85), inside to :02, above from :02 to :03, then a 27 s gap to
    // :30, above to :31 and inside to :32. That makes 3 s below, 3 s inside, 2 s above and 27 s
    // unknown.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("rec.log"));
        // The header is copied by its data and size, and the CRLF ends it like every other line.
        const QByteArray header(LogLine::kHeader.data(), LogLine::kHeader.size());
        ASSERT_TRUE(WriteBytes(log, header + "\r\n" + At(20080305, 23, 59, 57, 100) +
                                        At(20080305, 23, 59, 58, 80) +
                                        At(20080305, 23, 59, 59, 70) + At(20080306, 0, 0, 0, 85) +
                                        At(20080306, 0, 0, 1, 100) + At(20080306, 0, 0, 2, 110) +
                                        At(20080306, 0, 0, 3, 120) + At(20080306, 0, 0, 30, 115) +
                                        At(20080306, 0, 0, 31, 100) + At(20080306, 0, 0, 32, 100)));
        // The .dat takes the log's base name so the tool finds it beside rec.log.
        ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("rec.dat")), hostile::DatHolding(1, 1)));
    }
    QTemporaryDir dir;
    QString log;
};

// The below excursion runs across midnight as one, from its first reading out of band to the first
// reading back inside, with its lowest value 70. The first above excursion ends at its last
// reading before the gap and is marked so. The third runs from :30 to :31 with 115. The longest is
// the 3 s below one.
TEST_F(BandTool, listsEachExcursionWithItsSideTimesAndExtreme) {
    const ToolRun run = RunTool(
        {QStringLiteral("band"), log, QStringLiteral("--licensed-power"), QStringLiteral("100")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList lines = Simplified(run.out);
    const QStringList expected{
        QStringLiteral("Licensed band: 100 W, 90 % to 105 % (90 W to 105 W)"),
        QStringLiteral("time below the band: 3.000 s"),
        QStringLiteral("time inside the band: 3.000 s"),
        QStringLiteral("time above the band: 2.000 s"),
        QStringLiteral("time unknown (gaps, meter lost): 27.000 s"),
        QStringLiteral("excursions: 3"),
        QStringLiteral("longest excursion: 3.000 s below from 2008-03-05T23:59:58.000+00:00 to "
                       "2008-03-06T00:00:01.000+00:00"),
        QStringLiteral("below 2008-03-05T23:59:58.000+00:00 2008-03-06T00:00:01.000+00:00 "
                       "3.000 s 70"),
        QStringLiteral("above 2008-03-06T00:00:02.000+00:00 2008-03-06T00:00:03.000+00:00 "
                       "1.000 s 120 ended at a gap"),
        QStringLiteral("above 2008-03-06T00:00:30.000+00:00 2008-03-06T00:00:31.000+00:00 "
                       "1.000 s 115")};
    // Each expected line only has to appear somewhere, so the order of the report and any further
    // lines are not fixed here.
    for (const QString& line : expected) {
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << run.out.toStdString();
    }
}

// The range starts at 23:59:59, so the below excursion that began at :58 is cut to 2 s and marked
// as begun before the range. The range ends at 00:00:02.5, so the above excursion keeps only its
// 110 W reading at :02: it starts and ends there, lasts 0.000 s and is marked as going on. A
// fractional edge prints as 104.5 % and 104.5 W.
TEST_F(BandTool, rangeCutsExcursionsAndSaysSo) {
    const ToolRun run =
        RunTool({QStringLiteral("band"), log, QStringLiteral("--licensed-power"),
                 QStringLiteral("100"), QStringLiteral("--band"), QStringLiteral("90,104.5"),
                 QStringLiteral("--from"), QStringLiteral("2008-03-05T23:59:59Z"),
                 QStringLiteral("--to"), QStringLiteral("2008-03-06T00:00:02.5Z")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList lines = Simplified(run.out);
    const QStringList expected{
        QStringLiteral("Licensed band: 100 W, 90 % to 104.5 % (90 W to 104.5 W)"),
        QStringLiteral("excursions: 2"),
        QStringLiteral("below 2008-03-05T23:59:59.000+00:00 2008-03-06T00:00:01.000+00:00 "
                       "2.000 s 70 began before the range"),
        QStringLiteral("above 2008-03-06T00:00:02.000+00:00 2008-03-06T00:00:02.000+00:00 "
                       "0.000 s 110 goes on after the range")};
    for (const QString& line : expected) {
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << run.out.toStdString();
    }
}

// Without a licensed power the stats carry no band section. With one, the output must begin with
// exactly the plain output and then add seven lines: the band, below, inside, above, unknown, the
// excursion count and the longest excursion.
TEST_F(BandTool, statsAddTheBandAfterTheirOwnFigures) {
    const ToolRun plain = RunTool({QStringLiteral("stats"), log});
    ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
    EXPECT_FALSE(plain.out.contains(QStringLiteral("Licensed band")));
    const ToolRun run =
        RunTool({QStringLiteral("stats"), log, QStringLiteral("--licensed-power"),
                 QStringLiteral("100"), QStringLiteral("--band"), QStringLiteral("90,105")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The prefix check shows that adding a band leaves every ordinary figure unchanged.
    ASSERT_TRUE(run.out.startsWith(plain.out)) << run.out.toStdString();
    // Cutting at the plain output's length leaves only the band's lines.
    const QStringList added = Simplified(run.out.mid(plain.out.size()));
    ASSERT_EQ(added.size(), 7) << run.out.toStdString();
    EXPECT_EQ(added[0], QStringLiteral("Licensed band: 100 W, 90 % to 105 % (90 W to 105 W)"));
    EXPECT_EQ(added[1], QStringLiteral("time below the band: 3.000 s"));
    EXPECT_EQ(added[5], QStringLiteral("excursions: 3"));
    EXPECT_TRUE(added[6].startsWith(QStringLiteral("longest excursion: 3.000 s below")));
}

TEST_F(BandTool, statsJsonCarriesTheBandOnlyWhenOneIsGiven) {
    const ToolRun plain = RunTool({QStringLiteral("stats"), log, QStringLiteral("--json")});
    ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
    // isNull is true only for a JSON null, not for a missing key (that reads as undefined), so the
    // plain output must carry "licensed_band" as null.
    EXPECT_TRUE(
        QJsonDocument::fromJson(plain.out.toUtf8())[QStringLiteral("licensed_band")].isNull())
        << plain.out.toStdString();
    const ToolRun run = RunTool({QStringLiteral("stats"), log, QStringLiteral("--json"),
                                 QStringLiteral("--licensed-power"), QStringLiteral("100")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Only the power is given here, so the edges come out as the defaults 90 % and 105 %. The
    // times are whole milliseconds, the same figures the text report prints in seconds (3000 ms
    // for 3.000 s).
    const QJsonObject band =
        QJsonDocument::fromJson(run.out.toUtf8())[QStringLiteral("licensed_band")].toObject();
    EXPECT_EQ(band[QStringLiteral("licensed_W")].toDouble(), 100.0);
    EXPECT_EQ(band[QStringLiteral("low_pct")].toDouble(), 90.0);
    EXPECT_EQ(band[QStringLiteral("high_pct")].toDouble(), 105.0);
    EXPECT_EQ(band[QStringLiteral("below_ms")].toInteger(), 3000);
    EXPECT_EQ(band[QStringLiteral("inside_ms")].toInteger(), 3000);
    EXPECT_EQ(band[QStringLiteral("above_ms")].toInteger(), 2000);
    EXPECT_EQ(band[QStringLiteral("unknown_ms")].toInteger(), 27000);
    EXPECT_EQ(band[QStringLiteral("excursions")].toInteger(), 3);
    const QJsonObject longest = band[QStringLiteral("longest")].toObject();
    EXPECT_EQ(longest[QStringLiteral("side")].toString(), QStringLiteral("below"));
    EXPECT_EQ(longest[QStringLiteral("start")].toString(),
              QStringLiteral("2008-03-05T23:59:58.000+00:00"));
    EXPECT_EQ(longest[QStringLiteral("duration_ms")].toInteger(), 3000);
    EXPECT_EQ(longest[QStringLiteral("extreme_W")].toDouble(), 70.0);
}

// Each refusal must exit with 2, begin its standard error with the tool's name and print nothing
// on standard output. The message is matched as a substring, so some cases give only the telling
// part.
TEST_F(BandTool, refusesABadBandNamingTheOptionAndTheValidRange) {
    struct Bad {
        const char* name;
        QStringList arguments;
        QString message;
    };
    const QString power = QStringLiteral("--licensed-power");
    const QString band = QStringLiteral("--band");
    // The cases cover the rules on the options: --band needs --licensed-power; a power of 0 or
    // 0.05 W lies below the 0.1 W floor; "100,5" is not read as a number, so a decimal comma is
    // refused; edges must be LOW,HIGH with the low edge below the high one; only stats and band
    // take a band, and band refuses --limit.
    const Bad bad[] = {
        {"bandWithoutPower", {QStringLiteral("band"), log}, QStringLiteral("--licensed-power")},
        {"edgesWithoutPower",
         {QStringLiteral("stats"), log, band, QStringLiteral("90,105")},
         QStringLiteral("--band needs --licensed-power")},
        {"zeroPower",
         {QStringLiteral("band"), log, power, QStringLiteral("0")},
         QStringLiteral("--licensed-power: licensed power 0 W: must be at least the sensor's "
                        "floor of 0.1 W and at most 1e+09 W")},
        {"powerBelowTheFloor",
         {QStringLiteral("stats"), log, power, QStringLiteral("0.05")},
         QStringLiteral("floor of 0.1 W")},
        {"powerWithDecimalComma",
         {QStringLiteral("band"), log, power, QStringLiteral("100,5")},
         QStringLiteral("--licensed-power: licensed power \"100,5\" is not a number")},
        {"edgesReversed",
         {QStringLiteral("band"), log, power, QStringLiteral("100"), band,
          QStringLiteral("106,105")},
         QStringLiteral("--band: band 106 % to 105 %: the low edge is not below the high edge; "
                        "the low edge must lie from 10 % to 100 %, the high edge from 100 % to "
                        "200 %")},
        {"edgesMissing",
         {QStringLiteral("band"), log, power, QStringLiteral("100"), band, QStringLiteral("90")},
         QStringLiteral("LOW,HIGH")},
        {"bandOnExport",
         {QStringLiteral("export"), log, power, QStringLiteral("100")},
         QStringLiteral("only stats and band take a licensed band")},
        {"levelsOnBand",
         {QStringLiteral("band"), log, power, QStringLiteral("100"), QStringLiteral("--limit"),
          QStringLiteral("vswr=2")},
         QStringLiteral("band takes no format or levels")},
    };
    for (const Bad& c : bad) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.code, 2) << c.name;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vovaze-log: "))) << c.name;
        EXPECT_TRUE(run.err.contains(c.message)) << c.name << ": " << run.err.toStdString();
        // An empty standard output means no partial report is printed before the refusal.
        EXPECT_TRUE(run.out.isEmpty()) << c.name << ": " << run.out.toStdString();
    }
}

// The band command on every hostile recording ends, with the code stats gives the same file.
class HostileBand : public ::testing::TestWithParam<hostile::HostileCase> {};

// Each hostile case writes its files under the given base, and the log is that base plus ".log".
// The band run uses a 1 W licence.
TEST_P(HostileBand, endsWithTheCodeOfStats) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("hostile"));
    ASSERT_TRUE(GetParam().make(base));
    const QString log = base + QStringLiteral(".log");
    const ToolRun stats = RunTool({QStringLiteral("stats"), log});
    const ToolRun band = RunTool(
        {QStringLiteral("band"), log, QStringLiteral("--licensed-power"), QStringLiteral("1")});
    EXPECT_EQ(band.code, stats.code) << band.err.toStdString();
    // Only 0 and 2 are accepted, so the band command must never end with any other code on these
    // files.
    EXPECT_TRUE(band.code == 0 || band.code == 2) << band.code;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileBand, ::testing::ValuesIn(hostile::kCases), CaseName());

}  // namespace
