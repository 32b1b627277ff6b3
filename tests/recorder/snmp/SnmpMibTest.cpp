// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// VOVAZE-MIB against libsmi's strictest checks and net-snmp's own parser, and the object
// identifiers the recorder serves against the names the MIB gives them.

#include "recorder/snmp/SnmpValues.h"
#include "support/RequireProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// VOVAZE_MIB_DIR is a build-time macro pointing at the shipped MIB.
const QString kMib = QStringLiteral(VOVAZE_MIB_DIR "/VOVAZE-MIB.txt");

// An exit code of -1 stays there until a run fills it in.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs one tool and collects its exit code and both output streams. The environment limits MIB
// lookup to the test's and the project's folders.
ToolRun Execute(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The SMIv2 base modules kept with the tests; nothing from the host's own MIB folders.
    environment.insert(QStringLiteral("SMIPATH"), QStringLiteral(VOVAZE_TEST_MIB_DIR));
    // net-snmp searches the colon-separated MIBDIRS in order, so the test base modules come before
    // the project's MIB folder.
    environment.insert(QStringLiteral("MIBDIRS"),
                       QStringLiteral(VOVAZE_TEST_MIB_DIR ":" VOVAZE_MIB_DIR));
    // Loads VOVAZE-MIB by default, so names such as "VOVAZE-MIB::vovazeMIB" resolve.
    environment.insert(QStringLiteral("MIBS"), QStringLiteral("VOVAZE-MIB"));
    environment.insert(QStringLiteral("SNMPCONFPATH"), QStringLiteral(VOVAZE_TEST_MIB_DIR));
    // net-snmp's tools keep state there; never in the host's /var/lib/snmp.
    static QTemporaryDir state;
    // Made here, so that the tools have nothing to say about making it.
    QDir().mkpath(state.filePath(QStringLiteral("cert_indexes")));
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), state.path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The wait allows up to 60 s. A timeout fails the current test but still returns whatever was
    // collected.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(VovazeMib, passesSmilintAtItsStrictestLevelWithoutAWord) {
    VOVAZE_REQUIRE_PROGRAMS("smitools", "smilint");
    // smilint exits 0 even on errors: any output is a failure.
    const ToolRun lint =
        Execute(QStringLiteral("smilint"),
                {QStringLiteral("-l"), QStringLiteral("6"), QStringLiteral("-s"), kMib});
    EXPECT_EQ(lint.exitCode, 0);
    EXPECT_EQ(lint.out + lint.err, QByteArray());
}

TEST(VovazeMib, loadsIntoNetSnmpWithEveryObjectTheRecorderServes) {
    VOVAZE_REQUIRE_PROGRAMS("snmp", "snmptranslate");
    // "-Tp" prints the MIB subtree as a tree, so the presence of "vovazeMeterEntry" shows that the
    // table was parsed.
    const ToolRun tree = Execute(QStringLiteral("snmptranslate"),
                                 {QStringLiteral("-Tp"), QStringLiteral("VOVAZE-MIB::vovazeMIB")});
    EXPECT_EQ(tree.exitCode, 0);
    EXPECT_EQ(tree.err, QByteArray());
    EXPECT_TRUE(tree.out.contains("vovazeMeterEntry")) << tree.out.constData();

    // Takes base by value, appends tail and formats the result like "snmptranslate -On". For
    // example, base {1,3,6} with tail {4} gives ".1.3.6.4".
    const auto oid = [](SnmpOid base, std::initializer_list<quint32> tail) {
        base.insert(base.end(), tail);
        QStringList parts;
        for (quint32 n : base) {
            parts << QString::number(n);
        }
        return QLatin1Char('.') + parts.join(QLatin1Char('.'));
    };
    const SnmpOid meter = SnmpValues::MeterEntry();
    const SnmpOid alarm = SnmpValues::AlarmEntry();
    const SnmpOid module = SnmpValues::Module();
    // Each MIB name is paired with the numeric OID the recorder serves for it. Columns sit under
    // the meter and alarm entries, while the notifications sit under the module's 0 arc, for
    // example module.0.kAlarmRaised.
    const struct {
        const char* name;
        QString served;
    } objects[] = {
        {"vovazeMIB", oid(module, {})},
        {"vovazeMeterPort", oid(meter, {SnmpValues::kMeterPort})},
        {"vovazeMeterSensorModel", oid(meter, {SnmpValues::kMeterSensorModel})},
        {"vovazeMeterState", oid(meter, {SnmpValues::kMeterState})},
        {"vovazeMeterForwardPower", oid(meter, {SnmpValues::kMeterForwardPower})},
        {"vovazeMeterReflectedPower", oid(meter, {SnmpValues::kMeterReflectedPower})},
        {"vovazeMeterVswr", oid(meter, {SnmpValues::kMeterVswr})},
        {"vovazeMeterReturnLoss", oid(meter, {SnmpValues::kMeterReturnLoss})},
        {"vovazeMeterMatchEfficiency", oid(meter, {SnmpValues::kMeterMatchEfficiency})},
        {"vovazeMeterOffset", oid(meter, {SnmpValues::kMeterOffset})},
        {"vovazeMeterLastReading", oid(meter, {SnmpValues::kMeterLastReading})},
        {"vovazeAlarmQuantity", oid(alarm, {SnmpValues::kAlarmQuantity})},
        {"vovazeAlarmWarningLimit", oid(alarm, {SnmpValues::kAlarmWarningLimit})},
        {"vovazeAlarmCriticalLimit", oid(alarm, {SnmpValues::kAlarmCriticalLimit})},
        {"vovazeAlarmLevel", oid(alarm, {SnmpValues::kAlarmLevel})},
        {"vovazeAlarmState", oid(alarm, {SnmpValues::kAlarmState})},
        {"vovazeAlarmValue", oid(alarm, {SnmpValues::kAlarmValue})},
        {"vovazeAlarmLimit", oid(alarm, {SnmpValues::kAlarmLimit})},
        {"vovazeAlarmSince", oid(alarm, {SnmpValues::kAlarmSince})},
        {"vovazeAlarmRaised", oid(module, {0, SnmpValues::kAlarmRaised})},
        {"vovazeAlarmCleared", oid(module, {0, SnmpValues::kAlarmCleared})},
        {"vovazeMeterLost", oid(module, {0, SnmpValues::kMeterLost})},
        {"vovazeMeterBack", oid(module, {0, SnmpValues::kMeterBack})},
    };
    for (const auto& o : objects) {
        const ToolRun r = Execute(
            QStringLiteral("snmptranslate"),
            {QStringLiteral("-On"), QStringLiteral("VOVAZE-MIB::") + QLatin1String(o.name)});
        // trimmed() drops the newline snmptranslate prints after the OID.
        EXPECT_EQ(r.out.trimmed(), o.served.toUtf8()) << o.name << " " << r.err.constData();
    }
    // The last-column constants must name the final columns checked above, so that anything
    // iterating up to them covers exactly the MIB's columns.
    EXPECT_EQ(SnmpValues::kLastMeterColumn, SnmpValues::kMeterLastReading);
    EXPECT_EQ(SnmpValues::kLastAlarmColumn, SnmpValues::kAlarmSince);
}

// "-Td" prints an object's definition, whose SYNTAX lists each enumeration label with its number
// in parentheses.
TEST(VovazeMib, enumerationsNumberAsTheRecorderSendsThem) {
    VOVAZE_REQUIRE_PROGRAMS("snmp", "snmptranslate");
    const ToolRun tree =
        Execute(QStringLiteral("snmptranslate"),
                {QStringLiteral("-Td"), QStringLiteral("VOVAZE-MIB::vovazeAlarmQuantity")});
    const ToolRun state =
        Execute(QStringLiteral("snmptranslate"),
                {QStringLiteral("-Td"), QStringLiteral("VOVAZE-MIB::vovazeAlarmState")});
    const ToolRun level =
        Execute(QStringLiteral("snmptranslate"),
                {QStringLiteral("-Td"), QStringLiteral("VOVAZE-MIB::vovazeAlarmLevel")});
    const ToolRun meter =
        Execute(QStringLiteral("snmptranslate"),
                {QStringLiteral("-Td"), QStringLiteral("VOVAZE-MIB::vovazeMeterState")});
    const struct {
        // The ToolRun is held by reference, which holds because the four runs above outlive the
        // array.
        const ToolRun& in;
        QByteArray name;
        quint32 number;
    } cases[] = {
        {tree, "vswrHigh", SnmpValues::QuantityNumber(AlarmQuantity::VswrHigh)},
        {tree, "forwardHigh", SnmpValues::QuantityNumber(AlarmQuantity::ForwardHigh)},
        {tree, "forwardLow", SnmpValues::QuantityNumber(AlarmQuantity::ForwardLow)},
        {tree, "reflectedHigh", SnmpValues::QuantityNumber(AlarmQuantity::ReflectedHigh)},
        {tree, "meterLost", SnmpValues::QuantityNumber(AlarmQuantity::MeterLost)},
        {tree, "noSensor", SnmpValues::QuantityNumber(AlarmQuantity::NoSensor)},
        {state, "normal", SnmpValues::StateNumber(AlarmState::Normal)},
        {state, "activeUnacknowledged", SnmpValues::StateNumber(AlarmState::ActiveUnacknowledged)},
        {state, "activeAcknowledged", SnmpValues::StateNumber(AlarmState::ActiveAcknowledged)},
        {state, "clearedUnacknowledged",
         SnmpValues::StateNumber(AlarmState::ClearedUnacknowledged)},
        {level, "none", SnmpValues::LevelNumber(AlarmLevel::None)},
        {level, "warning", SnmpValues::LevelNumber(AlarmLevel::Warning)},
        {level, "critical", SnmpValues::LevelNumber(AlarmLevel::Critical)},
        {meter, "present", SnmpValues::MeterStateNumber(MeterStatus::Present)},
        {meter, "lost", SnmpValues::MeterStateNumber(MeterStatus::Lost)},
        {meter, "noSensor", SnmpValues::MeterStateNumber(MeterStatus::NoSensor)},
    };
    for (const auto& c : cases) {
        // Builds the label as the MIB prints it. If StateNumber(Normal) were 1, for instance, the
        // text searched for would be "normal(1)".
        const QByteArray named = c.name + '(' + QByteArray::number(c.number) + ')';
        EXPECT_TRUE(c.in.out.contains(named)) << named.constData() << "\n" << c.in.out.constData();
    }
}

}  // namespace
