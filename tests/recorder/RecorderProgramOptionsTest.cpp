// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/CaseName.h"

#include "recorder/RecorderOptions.h"
#include "recorder/RotationRule.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using Mode = RotationRule::Mode;
using platform::LocalDateTime;

// --------------------------------------------------------------------------- rotation

struct RotationCase {
    std::string name;
    Mode mode;
    LocalDateTime started;
    LocalDateTime now;
    bool due;
};

class RotationRuleTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotationRuleTest, rotatesWhenTheLocalDayOrHourChanges) {
    const RotationCase& c = GetParam();
    EXPECT_EQ(RotationRule(c.mode).Due(c.started, c.now), c.due);
}

INSTANTIATE_TEST_SUITE_P(Table, RotationRuleTest,
                         ::testing::Values(RotationCase{"dailySameDay",
                                                        Mode::Daily,
                                                        {2026, 12, 13, 0, 0, 0, 0},
                                                        {2026, 12, 13, 23, 59, 59, 999},
                                                        false},
                                           RotationCase{"dailyAtMidnight",
                                                        Mode::Daily,
                                                        {2026, 12, 13, 23, 59, 59, 999},
                                                        {2026, 12, 14, 0, 0, 0, 0},
                                                        true},
                                           RotationCase{"dailyAcrossMonthAndYear",
                                                        Mode::Daily,
                                                        {2026, 12, 31, 12, 0, 0, 0},
                                                        {2027, 1, 1, 0, 0, 1, 0},
                                                        true},
                                           RotationCase{"dailyClockSetBackADay",
                                                        Mode::Daily,
                                                        {2026, 12, 14, 0, 0, 5, 0},
                                                        {2026, 12, 13, 23, 59, 58, 0},
                                                        true},
                                           RotationCase{"hourlySameHour",
                                                        Mode::Hourly,
                                                        {2026, 12, 13, 14, 0, 0, 0},
                                                        {2026, 12, 13, 14, 59, 59, 999},
                                                        false},
                                           RotationCase{"hourlyNextHour",
                                                        Mode::Hourly,
                                                        {2026, 12, 13, 14, 59, 59, 999},
                                                        {2026, 12, 13, 15, 0, 0, 0},
                                                        true},
                                           RotationCase{"hourlySameHourNextDay",
                                                        Mode::Hourly,
                                                        {2026, 12, 13, 14, 10, 0, 0},
                                                        {2026, 12, 14, 14, 10, 0, 0},
                                                        true},
                                           RotationCase{"hourlyAtMidnight",
                                                        Mode::Hourly,
                                                        {2026, 12, 13, 23, 30, 0, 0},
                                                        {2026, 12, 14, 0, 0, 0, 0},
                                                        true},
                                           RotationCase{"noneAcrossDays",
                                                        Mode::None,
                                                        {2026, 12, 13, 23, 0, 0, 0},
                                                        {2027, 3, 1, 5, 0, 0, 0},
                                                        false}),
                         CaseName());

TEST(RotationRuleModes, onlyTheThreeWordsAreModes) {
    EXPECT_EQ(RotationRule::ModeFromText(QStringLiteral("daily")), Mode::Daily);
    EXPECT_EQ(RotationRule::ModeFromText(QStringLiteral("hourly")), Mode::Hourly);
    EXPECT_EQ(RotationRule::ModeFromText(QStringLiteral("none")), Mode::None);
    for (const char* text : {"", "Daily", "weekly", "daily "}) {
        EXPECT_FALSE(RotationRule::ModeFromText(QString::fromLatin1(text))) << text;
    }
}

// --------------------------------------------------------------------------- command line

RecorderOptions::Outcome Parse(QStringList arguments, RecorderOptions* options, QString* text) {
    // Puts a program name first, as argv has it, so each test's list holds only the options it
    // means to pass.
    arguments.prepend(QStringLiteral("vovaze-recorder"));
    return RecorderOptions::Parse(arguments, options, text);
}

// Parsing no options at all must give Run and fill every field checked below with its default
// value.
TEST(RecorderOptionsTest, defaultsAreThoseOfTheWindowAndTheLoopbackPort) {
    RecorderOptions options;
    options.comPort = 99;  // overwritten
    QString text;
    ASSERT_EQ(Parse({}, &options, &text), RecorderOptions::Outcome::Run) << text.toStdString();
    // 3 and not the 99 set above: Parse writes the default port whether or not the field already
    // held a value.
    EXPECT_EQ(options.comPort, 3);
    EXPECT_TRUE(options.device.isEmpty());
    EXPECT_EQ(options.baudRate, 9600);
    EXPECT_EQ(options.intervalSeconds, 1);
    EXPECT_EQ(options.rotate, Mode::Daily);
    EXPECT_TRUE(options.logs.isEmpty());
    EXPECT_FALSE(options.onAlarm);
    // With no --listen, HTTP is on, bound to loopback at port 9310, as the next two checks pin
    // down.
    EXPECT_TRUE(options.listen);
    EXPECT_EQ(options.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(options.port, 9310);
    EXPECT_EQ(options.feederLossDb, 0.0);
    // Sites of a fleet tell themselves apart without a word from the operator.
    EXPECT_EQ(options.site, QSysInfo::machineHostName());
    // Without this, a host whose name came back empty would let the check above pass on two empty
    // strings.
    EXPECT_FALSE(options.site.isEmpty());
}

// Every value-taking option in one call. --allow-host is given twice to show that it accumulates
// in order rather than the last one winning.
TEST(RecorderOptionsTest, everyOptionIsTaken) {
    RecorderOptions options;
    QString text;
    ASSERT_EQ(Parse({"--device",      "/dev/ttyUSB0",
                     "--baud",        "19200",
                     "--logs",        "/srv/rec",
                     "--interval",    "0",
                     "--rotate",      "hourly",
                     "--alarms",      "/etc/a.ini",
                     "--on-alarm",    "logger -t vovaze",
                     "--listen",      "[::1]:8080",
                     "--token-file",  "/etc/token",
                     "--allow-host",  "meter.example",
                     "--allow-host",  "rack-7",
                     "--site",        "Mast 7 \"north\"",
                     "--feeder-loss", "1.25"},
                    &options, &text),
              RecorderOptions::Outcome::Run)
        << text.toStdString();
    EXPECT_EQ(options.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(options.baudRate, 19200);
    EXPECT_EQ(options.logs, QStringLiteral("/srv/rec"));
    // An interval of 0 is taken as a whole number, while the bad-options table refuses a fraction
    // such as 0.5.
    EXPECT_EQ(options.intervalSeconds, 0);
    EXPECT_EQ(options.rotate, Mode::Hourly);
    EXPECT_EQ(options.alarms, QStringLiteral("/etc/a.ini"));
    EXPECT_EQ(options.onAlarm, QStringLiteral("logger -t vovaze"));
    // --listen takes address and port together. An IPv6 address is written in square brackets, and
    // the brackets are not part of the stored address.
    EXPECT_EQ(options.address, QHostAddress(QStringLiteral("::1")));
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.tokenFile, QStringLiteral("/etc/token"));
    EXPECT_EQ(options.allowHosts, QStringList({"meter.example", "rack-7"}));
    // The site keeps its spaces and double quotes exactly as given.
    EXPECT_EQ(options.site, QStringLiteral("Mast 7 \"north\""));
    EXPECT_EQ(options.feederLossDb, 1.25);
}

// Recorders of two meters never share a folder unless told to.
TEST(RecorderOptionsTest, recordingsGoToAFolderPerPortUnlessOneIsGiven) {
    // XDG_DATA_HOME is pointed at a fresh temporary folder, so the default folder is predictable
    // and lies outside the user's own data. The old value is put back at the end.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // The expected root of default folders: vovaze/logs under the data home.
    const QString logs = home.filePath(QStringLiteral("vovaze/logs"));
    struct Case {
        const char* name;
        QStringList arguments;
        QString folder;
    };
    // Without --logs, the folder gets one more level named for the port: COM plus the number for
    // --com, or the last path component for --device, so /dev/serial/ttyUSB0 gives ttyUSB0. An
    // explicit --logs wins even when --com is also given.
    const Case cases[] = {
        {"default port", {}, logs + QStringLiteral("/COM3")},
        {"another port",
         {QStringLiteral("--com"), QStringLiteral("12")},
         logs + QStringLiteral("/COM12")},
        {"a device",
         {QStringLiteral("--device"), QStringLiteral("/dev/serial/ttyUSB0")},
         logs + QStringLiteral("/ttyUSB0")},
        {"a folder given",
         {QStringLiteral("--com"), QStringLiteral("12"), QStringLiteral("--logs"),
          QStringLiteral("/srv/rec")},
         QStringLiteral("/srv/rec")},
    };
    for (const Case& c : cases) {
        RecorderOptions options;
        QString text;
        ASSERT_EQ(Parse(c.arguments, &options, &text), RecorderOptions::Outcome::Run) << c.name;
        // LogFolder is asked after parsing, so the folder is derived from the parsed port or
        // device and from the environment at that moment.
        EXPECT_EQ(options.LogFolder(), c.folder) << c.name;
    }
    // isNull, unlike isEmpty, tells a variable that was unset from one set to an empty value, so
    // each is restored as it was.
    if (oldData.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", oldData);
    }
}

// --help and --version each give an outcome of their own instead of Run or Error. The same text
// variable is reused for both calls.
TEST(RecorderOptionsTest, helpAndVersionAreAnswered) {
    RecorderOptions options;
    QString text;
    EXPECT_EQ(Parse({"--help"}, &options, &text), RecorderOptions::Outcome::Help);
    // The help text must mention --token-file, checked here as one sample of the option list.
    EXPECT_TRUE(text.contains(QStringLiteral("--token-file"))) << text.toStdString();
    EXPECT_EQ(Parse({"--version"}, &options, &text), RecorderOptions::Outcome::Version);
}

// One refused command line. messageHas is a piece the error text must contain, usually the
// option's name, so that the refusal points at the offending argument.
struct BadCase {
    std::string name;
    QStringList arguments;
    QString messageHas;
};

class RecorderBadOptionsTest : public ::testing::TestWithParam<BadCase> {};

// Every row must give Error, never Run, with a message in text that contains messageHas.
TEST_P(RecorderBadOptionsTest, isRefusedWithAMessageThatNamesIt) {
    const BadCase& c = GetParam();
    RecorderOptions options;
    QString text;
    EXPECT_EQ(Parse(c.arguments, &options, &text), RecorderOptions::Outcome::Error);
    EXPECT_TRUE(text.contains(c.messageHas)) << text.toStdString();
}

// The refusals fall into groups. Values can be malformed or out of range. Options can conflict,
// such as --com with --device, or --snmp with --device. Some options depend on others:
// --token-file and --allow-host need HTTP on, the MQTT sub-options need --mqtt, TLS files need
// mqtts, a certificate needs its key and the reverse, a password file needs a user, and
// --snmp-socket needs --snmp. A site is refused when empty, blank, multi-line or over 200
// characters. --feeder-loss is refused outside 0 to 20 dB, as NaN, or with a decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Table, RecorderBadOptionsTest,
    ::testing::Values(
        BadCase{"unknownOption", {"--colour"}, "colour"},
        BadCase{"strayArgument", {"COM3"}, "COM3"},
        BadCase{"comAndDevice", {"--com", "3", "--device", "/dev/ttyS0"}, "--device"},
        BadCase{"comNotANumber", {"--com", "three"}, "--com"},
        BadCase{"comZero", {"--com", "0"}, "--com"},
        BadCase{"baudNegative", {"--baud", "-9600"}, "--baud"},
        BadCase{"intervalFraction", {"--interval", "0.5"}, "--interval"},
        BadCase{"rotateWeekly", {"--rotate", "weekly"}, "weekly"},
        BadCase{"listenWithoutPort", {"--listen", "127.0.0.1"}, "--listen"},
        BadCase{"listenPortTooLarge", {"--listen", "127.0.0.1:65536"}, "--listen"},
        BadCase{"listenNotAnAddress", {"--listen", "localhost:9310"}, "--listen"},
        BadCase{"listenIpv6WithoutBrackets", {"--listen", "::1:9310"}, "--listen"},
        BadCase{"tokenWithoutHttp", {"--listen", "none", "--token-file", "/t"}, "--token-file"},
        BadCase{"allowHostWithPort", {"--allow-host", "meter.example:9310"}, "--allow-host"},
        BadCase{"allowHostEmpty", {"--allow-host", ""}, "--allow-host"},
        BadCase{"allowHostWithSpace", {"--allow-host", "meter example"}, "--allow-host"},
        BadCase{"allowHostWithoutHttp", {"--listen", "none", "--allow-host", "m"}, "--allow-host"},
        BadCase{"siteEmpty", {"--site", ""}, "--site"},
        BadCase{"siteOnlyBlanks", {"--site", "  "}, "--site"},
        BadCase{"siteWithLineEnd", {"--site", "mast\n7"}, "--site"},
        BadCase{"siteTooLong", {"--site", QString(201, QLatin1Char('m'))}, "--site"},
        BadCase{"feederLossNegative", {"--feeder-loss", "-0.5"}, "--feeder-loss: -0.5 dB"},
        BadCase{"feederLossAboveTwenty", {"--feeder-loss", "21"}, "0 to 20 dB"},
        BadCase{"feederLossNotANumber", {"--feeder-loss", "nan"}, "--feeder-loss: not a number"},
        BadCase{"feederLossComma", {"--feeder-loss", "1,5"}, "--feeder-loss"},
        BadCase{"emptyLogs", {"--logs", ""}, "--logs"}, BadCase{"valueMissing", {"--com"}, "com"},
        BadCase{"mqttOtherScheme", {"--mqtt", "http://broker"}, "--mqtt"},
        BadCase{"mqttNoScheme", {"--mqtt", "broker:1883"}, "--mqtt"},
        BadCase{"mqttNoHost", {"--mqtt", "mqtt://:1883"}, "--mqtt"},
        BadCase{"mqttPortTooLarge", {"--mqtt", "mqtt://broker:65536"}, "--mqtt"},
        BadCase{"mqttPortNotANumber", {"--mqtt", "mqtt://broker:mqtt"}, "--mqtt"},
        BadCase{"mqttUserInUrl", {"--mqtt", "mqtt://me:pw@broker"}, "--mqtt"},
        BadCase{"mqttPath", {"--mqtt", "mqtt://broker/topic"}, "--mqtt"},
        BadCase{"mqttEmpty", {"--mqtt", ""}, "--mqtt"},
        BadCase{
            "mqttTopicWildcard", {"--mqtt", "mqtt://b", "--mqtt-topic", "a/+/c"}, "--mqtt-topic"},
        BadCase{
            "mqttTopicEmptyLevel", {"--mqtt", "mqtt://b", "--mqtt-topic", "a//c"}, "--mqtt-topic"},
        BadCase{
            "mqttTopicTrailingSlash", {"--mqtt", "mqtt://b", "--mqtt-topic", "a/"}, "--mqtt-topic"},
        BadCase{"mqttDiscoveryHash",
                {"--mqtt", "mqtt://b", "--mqtt-discovery-prefix", "#"},
                "--mqtt-discovery-prefix"},
        BadCase{"mqttIntervalNegative",
                {"--mqtt", "mqtt://b", "--mqtt-interval", "-1"},
                "--mqtt-interval"},
        BadCase{"mqttCaWithoutTls",
                {"--mqtt", "mqtt://b", "--mqtt-ca-file", "/ca.pem"},
                "--mqtt-ca-file"},
        BadCase{"mqttPasswordWithoutUser",
                {"--mqtt", "mqtt://b", "--mqtt-password-file", "/p"},
                "--mqtt-user"},
        BadCase{"mqttTopicWithoutBroker", {"--mqtt-topic", "a/b"}, "--mqtt"},
        BadCase{"mqttCertWithoutKey",
                {"--mqtt", "mqtts://b", "--mqtt-cert-file", "/c.pem"},
                "--mqtt-key-file"},
        BadCase{"mqttKeyWithoutCert",
                {"--mqtt", "mqtts://b", "--mqtt-key-file", "/c.key"},
                "--mqtt-cert-file"},
        BadCase{"mqttCertWithoutTls",
                {"--mqtt", "mqtt://b", "--mqtt-cert-file", "/c.pem", "--mqtt-key-file", "/c.key"},
                "--mqtt-cert-file"},
        BadCase{"mqttNoDiscoveryWithoutBroker", {"--no-mqtt-discovery"}, "--mqtt"},
        BadCase{"snmpSocketWithoutSnmp", {"--snmp-socket", "/run/agentx"}, "--snmp"},
        BadCase{"snmpWithDevice", {"--device", "/dev/ttyUSB0", "--snmp"}, "--com"},
        BadCase{"snmpSocketRelative", {"--snmp", "--snmp-socket", "agentx"}, "--snmp-socket"},
        BadCase{"snmpSocketEmpty", {"--snmp", "--snmp-socket", ""}, "--snmp-socket"},
        BadCase{"snmpSocketAFolder", {"--snmp", "--snmp-socket", "/"}, "--snmp-socket"}),
    CaseName());

// The value none for --listen turns the HTTP server off rather than being read as an address.
TEST(RecorderOptionsTest, listenNoneTurnsHttpOff) {
    RecorderOptions options;
    QString text;
    ASSERT_EQ(Parse({"--listen", "none"}, &options, &text), RecorderOptions::Outcome::Run);
    EXPECT_FALSE(options.listen);
}

// --------------------------------------------------------------------------- MQTT

struct MqttUrlCase {
    std::string name;
    QString url;
    QString host;
    // The expected broker port: 1883 for mqtt and 8883 for mqtts when the URL names none, as the
    // table shows.
    quint16 port;
    bool tls;
};

class RecorderMqttUrlTest : public ::testing::TestWithParam<MqttUrlCase> {};

// options.mqtt is filled only when --mqtt is given. The ASSERT stops the test before the fields
// are read from an empty value.
TEST_P(RecorderMqttUrlTest, namesTheBrokerAndWhetherItSpeaksTls) {
    const MqttUrlCase& c = GetParam();
    RecorderOptions options;
    QString text;
    ASSERT_EQ(Parse({QStringLiteral("--mqtt"), c.url}, &options, &text),
              RecorderOptions::Outcome::Run)
        << text.toStdString();
    ASSERT_TRUE(options.mqtt);
    EXPECT_EQ(options.mqtt->host, c.host);
    EXPECT_EQ(options.mqtt->port, c.port);
    EXPECT_EQ(options.mqtt->tls, c.tls);
}

// A lone trailing slash is accepted, while a path beyond it is refused in the bad table. The
// square brackets around an IPv6 host are not kept in host.
INSTANTIATE_TEST_SUITE_P(
    Table, RecorderMqttUrlTest,
    ::testing::Values(
        MqttUrlCase{"plainDefaultPort", "mqtt://broker", "broker", 1883, false},
        MqttUrlCase{"plainWithPort", "mqtt://10.0.0.2:11883", "10.0.0.2", 11883, false},
        MqttUrlCase{"trailingSlash", "mqtt://broker/", "broker", 1883, false},
        MqttUrlCase{"tlsDefaultPort", "mqtts://broker.example", "broker.example", 8883, true},
        MqttUrlCase{"tlsWithPort", "mqtts://broker:443", "broker", 443, true},
        MqttUrlCase{"ipv6", "mqtt://[::1]:1884", "::1", 1884, false}),
    CaseName());

TEST(RecorderOptionsTest, withoutMqttNothingIsPublished) {
    RecorderOptions options;
    QString text;
    ASSERT_EQ(Parse({}, &options, &text), RecorderOptions::Outcome::Run);
    // Without --mqtt the settings stay empty, so nothing is published.
    EXPECT_FALSE(options.mqtt);
}

// With only --mqtt given, the defaults are these. The topic prefix is valid, begins with vovaze/
// and ends in a level named for the port. The interval is kDefaultIntervalSeconds. Discovery is
// on, with the discovery prefix homeassistant, and no user is set.
TEST(RecorderOptionsTest, mqttDefaultsNameTheHostAndPortAndPublishDiscovery) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString portLevel;
    };
    const Case cases[] = {
        {"com port", {QStringLiteral("--com"), QStringLiteral("7")}, QStringLiteral("COM7")},
        {"device",
         {QStringLiteral("--device"), QStringLiteral("/dev/ttyUSB1")},
         QStringLiteral("ttyUSB1")},
    };
    for (const Case& c : cases) {
        RecorderOptions options;
        QString text;
        const QStringList arguments =
            c.arguments + QStringList{QStringLiteral("--mqtt"), QStringLiteral("mqtt://broker")};
        ASSERT_EQ(Parse(arguments, &options, &text), RecorderOptions::Outcome::Run)
            << c.name << ": " << text.toStdString();
        ASSERT_TRUE(options.mqtt) << c.name;
        const QString prefix = options.mqtt->topicPrefix;
        EXPECT_TRUE(MqttSettings::ValidTopicPrefix(prefix)) << prefix.toStdString();
        EXPECT_TRUE(prefix.startsWith(QStringLiteral("vovaze/"))) << prefix.toStdString();
        // The slash before the port level makes the port the whole last level: COM7 for --com 7,
        // or ttyUSB1 for /dev/ttyUSB1, named as the log folders name them.
        EXPECT_TRUE(prefix.endsWith(QLatin1Char('/') + c.portLevel)) << prefix.toStdString();
        EXPECT_EQ(options.mqtt->intervalSeconds, MqttSettings::kDefaultIntervalSeconds);
        EXPECT_TRUE(options.mqtt->discovery);
        EXPECT_EQ(options.mqtt->discoveryPrefix, QStringLiteral("homeassistant"));
        EXPECT_TRUE(options.mqtt->user.isEmpty());
    }
}

// Every MQTT option at once. The topic may hold spaces and the interval may be 0.
// --no-mqtt-discovery turns discovery off even though a discovery prefix is also given.
TEST(RecorderOptionsTest, everyMqttOptionIsTaken) {
    RecorderOptions options;
    QString text;
    ASSERT_EQ(Parse({"--mqtt",
                     "mqtts://broker",
                     "--mqtt-topic",
                     "site/rack 2/meter",
                     "--mqtt-interval",
                     "0",
                     "--mqtt-user",
                     "rec",
                     "--mqtt-password-file",
                     "/etc/pw",
                     "--mqtt-ca-file",
                     "/etc/ca.pem",
                     "--mqtt-cert-file",
                     "/etc/me.pem",
                     "--mqtt-key-file",
                     "/etc/me.key",
                     "--mqtt-discovery-prefix",
                     "ha",
                     "--no-mqtt-discovery",
                     "--feeder-loss",
                     "2.5"},
                    &options, &text),
              RecorderOptions::Outcome::Run)
        << text.toStdString();
    ASSERT_TRUE(options.mqtt);
    EXPECT_EQ(options.mqtt->topicPrefix, QStringLiteral("site/rack 2/meter"));
    EXPECT_EQ(options.mqtt->intervalSeconds, 0);
    EXPECT_EQ(options.mqtt->user, QStringLiteral("rec"));
    EXPECT_EQ(options.mqtt->passwordFile, QStringLiteral("/etc/pw"));
    EXPECT_EQ(options.mqtt->caFile, QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(options.mqtt->certFile, QStringLiteral("/etc/me.pem"));
    EXPECT_EQ(options.mqtt->keyFile, QStringLiteral("/etc/me.key"));
    EXPECT_EQ(options.mqtt->discoveryPrefix, QStringLiteral("ha"));
    EXPECT_FALSE(options.mqtt->discovery);
    // The state's antenna values go through the recorder's feeder loss.
    EXPECT_EQ(options.mqtt->feederLossDb, 2.5);
}

// A host name with characters a topic level cannot hold still gives a prefix we can publish
// under.
TEST(RecorderOptionsTest, defaultTopicPrefixHoldsNoWildcardOrExtraLevel) {
    // Each of '+', '/' and '#' becomes '_', so "rack+1/a#" gives "rack_1_a_" as a single level
    // between vovaze/ and COM3.
    EXPECT_EQ(MqttSettings::DefaultTopicPrefix(QStringLiteral("rack+1/a#"), QStringLiteral("COM3")),
              QStringLiteral("vovaze/rack_1_a_/COM3"));
    // An empty host name gives the level unknown instead of an empty level, which the topic checks
    // refuse.
    EXPECT_EQ(MqttSettings::DefaultTopicPrefix(QString(), QStringLiteral("COM3")),
              QStringLiteral("vovaze/unknown/COM3"));
}

// --------------------------------------------------------------------------- token file

struct TokenCase {
    std::string name;
    QByteArray content;
    QByteArray token;  // empty: refused
};

class RecorderTokenFileTest : public ::testing::TestWithParam<TokenCase> {};

// Writes the row's content to a fresh file and reads it back. Success is expected exactly when the
// row names a token, and a refusal must come with a reason.
TEST_P(RecorderTokenFileTest, holdsOneWord) {
    const TokenCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("token")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    // Closed before reading, so every byte is flushed to disk for ReadToken to see.
    file.close();
    QByteArray token;
    QString reason;
    const bool read = RecorderOptions::ReadToken(file.fileName(), &token, &reason);
    EXPECT_EQ(read, !c.token.isEmpty()) << reason.toStdString();
    if (read) {
        EXPECT_EQ(token, c.token);
    } else {
        EXPECT_FALSE(reason.isEmpty());
    }
}

// Trailing CR and LF are trimmed. Empty, whitespace-only, two-word and 5000-byte files are
// refused.
INSTANTIATE_TEST_SUITE_P(Table, RecorderTokenFileTest,
                         ::testing::Values(TokenCase{"plain", "s3cret", "s3cret"},
                                           TokenCase{"lineEndTrimmed", "s3cret\r\n", "s3cret"},
                                           TokenCase{"empty", "", ""},
                                           TokenCase{"blank", " \n\t\n", ""},
                                           TokenCase{"twoWords", "one two\n", ""},
                                           TokenCase{"tooLarge", QByteArray(5000, 'x'), ""}),
                         CaseName());

// The MQTT password file is held to the token file's checks, but may hold spaces.
TEST(RecorderPasswordFileTest, holdsTheTrimmedContentUnderTheTokenFilesLimits) {
    struct Case {
        const char* name;
        QByteArray content;
        QByteArray password;  // empty: refused
    };
    // Inner spaces are kept ("pa ss") and the line end is trimmed. The size limit sits exactly at
    // 4096 bytes: 4096 x's are taken and 4097 refused.
    const Case cases[] = {
        {"plain", "pa ss\n", "pa ss"},
        {"empty", "", ""},
        {"blank", "\n \n", ""},
        {"tooLarge", QByteArray(4097, 'x'), ""},
        {"largestTaken", QByteArray(4096, 'x'), QByteArray(4096, 'x')},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        // Each case gets its own file, named for the case, so no case reads another case's bytes.
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        QByteArray password;
        QString reason;
        const bool read = RecorderOptions::ReadPassword(file.fileName(), &password, &reason);
        EXPECT_EQ(read, !c.password.isEmpty()) << c.name << ": " << reason.toStdString();
        // The password is compared only on success, so whatever a refusal leaves in it does not
        // matter.
        EXPECT_EQ(read ? password : QByteArray(), c.password) << c.name;
        // The reason is empty exactly when the read succeeded, so a refusal always explains itself
        // and a success never carries a stray message.
        EXPECT_EQ(reason.isEmpty(), read) << c.name;
    }
}

// A path inside a folder that does not exist must give false with a reason rather than an empty
// token.
TEST(RecorderTokenFileTest, missingFileSaysWhy) {
    QByteArray token;
    QString reason;
    EXPECT_FALSE(
        RecorderOptions::ReadToken(QStringLiteral("/nonexistent/vovaze-token"), &token, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// --------------------------------------------------------------------------- SNMP

TEST(RecorderOptionsTest, snmpServesTheRowOfTheComNumberAndWaitsForAMissingSocket) {
    // The COM number comes from --com, defaulting to 3, and the row's name is COM plus that
    // number. Without --snmp-socket the socket path is /var/agentx/master. A socket path that does
    // not exist yet is still accepted at parse time.
    const struct {
        QStringList arguments;
        quint32 com;
        QString socket;
    } cases[] = {
        {{"--snmp"}, 3, QStringLiteral("/var/agentx/master")},
        {{"--com", "12", "--snmp", "--snmp-socket", "/nowhere/yet/agentx"},
         12,
         QStringLiteral("/nowhere/yet/agentx")},
    };
    for (const auto& c : cases) {
        RecorderOptions options;
        QString text;
        ASSERT_EQ(Parse(c.arguments, &options, &text), RecorderOptions::Outcome::Run)
            << text.toStdString();
        ASSERT_TRUE(options.snmp);
        EXPECT_EQ(options.snmp->com, c.com);
        EXPECT_EQ(options.snmp->portName, QStringLiteral("COM%1").arg(c.com));
        EXPECT_EQ(options.snmp->socketPath, c.socket);
    }
    RecorderOptions without;
    QString text;
    ASSERT_EQ(Parse({}, &without, &text), RecorderOptions::Outcome::Run);
    // Without --snmp the SNMP settings stay empty.
    EXPECT_FALSE(without.snmp);
}

}  // namespace
