// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/RecorderOptions.h"

#include "link/AntennaMatch.h"
#include "platform/AppPaths.h"
#include "platform/RegularFile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

namespace {

// The highest COM number that --com accepts.
constexpr int kMaxComPort = 255;
// One day in seconds, the upper bound of --interval and --mqtt-interval.
constexpr std::int32_t kMaxIntervalSeconds = 86400;
// A token file is a few bytes; anything larger is not one.
constexpr qint64 kMaxTokenFileSize = 4096;
// A label value, not a document.
constexpr qsizetype kMaxSiteLength = 200;

// The option's text is parsed as a 64-bit integer and accepted only inside [low, high] inclusive.
// On failure *error names the option, the text and the range, and *value is left unchanged. For
// example, --baud "9600x" fails to parse, and --com 0 is below 1.
bool WholeNumber(const QCommandLineParser& parser, const QString& name, qint64 low, qint64 high,
                 qint64* value, QString* error) {
    const QString text = parser.value(name);
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < low || number > high) {
        *error = QStringLiteral("--%1: \"%2\" is not a whole number from %3 to %4")
                     .arg(name, text)
                     .arg(low)
                     .arg(high);
        return false;
    }
    *value = number;
    return true;
}

}  // namespace

// Only on success are the address and port written. "none" only turns listening off and keeps the
// address and port already set.
bool RecorderOptions::ParseListen(const QString& text, RecorderOptions* options) {
    if (text == QLatin1String("none")) {
        options->listen = false;
        return true;
    }
    // The split is at the last colon, so "[::1]:9310" gives host "[::1]" and port "9310". A result
    // of -1 (no colon) or 0 (":9310", no host) is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return false;
    }
    QString host = text.left(colon);
    const bool bracketed = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
    // The brackets are removed before parsing, so QHostAddress sees a bare "::1".
    if (bracketed) {
        host = host.mid(1, host.size() - 2);
    } else if (host.contains(QLatin1Char(':'))) {
        return false;  // an IPv6 address needs its brackets, or the port is ambiguous
    }
    const QHostAddress address(host);
    if (address.isNull() || (bracketed && address.protocol() != QHostAddress::IPv6Protocol)) {
        return false;
    }
    bool ok = false;
    // An empty or non-numeric port fails toUInt. Port 0 passes, which the header describes as any
    // free port.
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535) {
        return false;
    }
    options->listen = true;
    options->address = address;
    options->port = static_cast<quint16>(port);
    return true;
}

namespace {

// A small secret file's content without surrounding white space. A FIFO would hold the recorder
// in open() before it records or listens, saying nothing.
bool ReadSecretFile(const QString& path, const QString& what, QByteArray* secret, QString* reason) {
    QFile file;
    // On failure the reason comes from OpenForReading and is passed on unchanged.
    if (!platform::RegularFile::OpenForReading(file, path, reason)) {
        return false;
    }
    // The size is checked before reading, and the read takes at most one byte over the limit. The
    // second check thus catches a file that reports a small size but yields more, without reading
    // all of it.
    if (file.size() > kMaxTokenFileSize) {
        *reason = QStringLiteral("the file is larger than %1 bytes").arg(kMaxTokenFileSize);
        return false;
    }
    const QByteArray text = file.read(kMaxTokenFileSize + 1);
    if (text.size() > kMaxTokenFileSize) {
        *reason = QStringLiteral("the file is larger than %1 bytes").arg(kMaxTokenFileSize);
        return false;
    }
    *secret = text.trimmed();
    if (secret->isEmpty()) {
        *reason = QStringLiteral("the file holds no %1").arg(what);
        return false;
    }
    return true;
}

}  // namespace

bool RecorderOptions::ReadPassword(const QString& path, QByteArray* password, QString* reason) {
    // Unlike a token, a password may contain inner spaces.
    return ReadSecretFile(path, QStringLiteral("password"), password, reason);
}

bool RecorderOptions::ReadToken(const QString& path, QByteArray* token, QString* reason) {
    if (!ReadSecretFile(path, QStringLiteral("token"), token, reason)) {
        return false;
    }
    // After trimming, the token must be a single word. Any inner space, tab, newline or carriage
    // return refuses it.
    if (token->contains(' ') || token->contains('\t') || token->contains('\n') ||
        token->contains('\r')) {
        *reason = QStringLiteral("the token is more than one word");
        return false;
    }
    return true;
}

namespace {

// The --mqtt options into `o->mqtt`; false with the message in *text.
bool ParseMqtt(const QCommandLineParser& parser, RecorderOptions* o, QString* text) {
    // Options that only mean something with --mqtt. Giving any of them without --mqtt is an error
    // instead of being silently ignored.
    static const QStringList kNeedsUrl = {
        QStringLiteral("mqtt-topic"),       QStringLiteral("mqtt-interval"),
        QStringLiteral("mqtt-user"),        QStringLiteral("mqtt-password-file"),
        QStringLiteral("mqtt-ca-file"),     QStringLiteral("mqtt-cert-file"),
        QStringLiteral("mqtt-key-file"),    QStringLiteral("mqtt-discovery-prefix"),
        QStringLiteral("no-mqtt-discovery")};
    if (!parser.isSet(QStringLiteral("mqtt"))) {
        for (const QString& name : kNeedsUrl) {
            if (parser.isSet(name)) {
                *text = QStringLiteral("--%1 needs --mqtt").arg(name);
                return false;
            }
        }
        return true;
    }
    MqttSettings m;
    const QString url = parser.value(QStringLiteral("mqtt"));
    // The tls flag read by the CA and certificate checks below is taken from m as ParseUrl leaves
    // it.
    if (!MqttSettings::ParseUrl(url, &m)) {
        *text =
            QStringLiteral("--mqtt: \"%1\" is neither mqtt://host[:port] nor mqtts://host[:port]")
                .arg(url);
        return false;
    }
    // Site and feeder loss are copied from o, so Parse must settle --site and --feeder-loss before
    // calling here, which it does.
    m.site = o->site;
    m.feederLossDb = o->feederLossDb;
    // The port is named as LogFolder names it: "COM3", or the device's file name such as "ttyUSB0"
    // instead of the full path.
    m.portName = o->device.isEmpty() ? o->PortName() : QFileInfo(o->device).fileName();
    // The default prefix is set first so that the lambda below only overwrites it when
    // --mqtt-topic is given. The same holds for the discovery prefix and its own default.
    m.topicPrefix = MqttSettings::DefaultTopicPrefix(m.site, m.portName);
    // An absent option keeps the default and counts as success. A given one replaces the value and
    // must pass ValidTopicPrefix.
    const auto prefix = [&](const QString& name, QString* value) {
        if (!parser.isSet(name)) {
            return true;
        }
        *value = parser.value(name);
        if (!MqttSettings::ValidTopicPrefix(*value)) {
            *text = QStringLiteral(
                        "--%1: \"%2\" is not a topic prefix (levels separated by "
                        "'/', none empty, without '+' or '#')")
                        .arg(name, *value);
            return false;
        }
        return true;
    };
    // Evaluation stops at the first failure, so *text describes only that option.
    if (!prefix(QStringLiteral("mqtt-topic"), &m.topicPrefix) ||
        !prefix(QStringLiteral("mqtt-discovery-prefix"), &m.discoveryPrefix)) {
        return false;
    }
    if (parser.isSet(QStringLiteral("mqtt-interval"))) {
        qint64 number = 0;
        // 0 is allowed and, per the option's help, publishes every reading.
        if (!WholeNumber(parser, QStringLiteral("mqtt-interval"), 0, kMaxIntervalSeconds, &number,
                         text)) {
            return false;
        }
        m.intervalSeconds = static_cast<int>(number);
    }
    m.user = parser.value(QStringLiteral("mqtt-user"));
    // parser.value is empty when the option is absent, so an empty name is an error only when
    // --mqtt-user was given explicitly.
    if (parser.isSet(QStringLiteral("mqtt-user")) && m.user.isEmpty()) {
        *text = QStringLiteral("--mqtt-user: the name is empty");
        return false;
    }
    m.passwordFile = parser.value(QStringLiteral("mqtt-password-file"));
    if (parser.isSet(QStringLiteral("mqtt-password-file")) && m.user.isEmpty()) {
        *text = QStringLiteral("--mqtt-password-file needs --mqtt-user");
        return false;
    }
    m.caFile = parser.value(QStringLiteral("mqtt-ca-file"));
    if (parser.isSet(QStringLiteral("mqtt-ca-file")) && !m.tls) {
        *text = QStringLiteral("--mqtt-ca-file needs an mqtts:// broker");
        return false;
    }
    m.certFile = parser.value(QStringLiteral("mqtt-cert-file"));
    m.keyFile = parser.value(QStringLiteral("mqtt-key-file"));
    // Either both files are given or neither is. One without the other is refused before the TLS
    // check.
    if (m.certFile.isEmpty() != m.keyFile.isEmpty()) {
        *text = QStringLiteral("--mqtt-cert-file and --mqtt-key-file go together");
        return false;
    }
    if (!m.certFile.isEmpty() && !m.tls) {
        *text = QStringLiteral("--mqtt-cert-file needs an mqtts:// broker");
        return false;
    }
    // Discovery is on unless --no-mqtt-discovery is given.
    m.discovery = !parser.isSet(QStringLiteral("no-mqtt-discovery"));
    // o->mqtt is set only once every check has passed, so a failure leaves it absent.
    o->mqtt = m;
    return true;
}

// The --snmp options into `o->snmp`; false with the message in *text.
bool ParseSnmp(const QCommandLineParser& parser, RecorderOptions* o, QString* text) {
    // --snmp is a flag without a value. --snmp-socket alone is an error, like the MQTT options
    // without --mqtt.
    if (!parser.isSet(QStringLiteral("snmp"))) {
        if (parser.isSet(QStringLiteral("snmp-socket"))) {
            *text = QStringLiteral("--snmp-socket needs --snmp");
            return false;
        }
        return true;
    }
    // Only --device is refused here. Without --com, the row uses comPort's default of 3.
    if (!o->device.isEmpty()) {
        *text = QStringLiteral(
            "--snmp indexes the meter's row by its COM number: give --com, "
            "not --device");
        return false;
    }
    SnmpSettings s;
    if (parser.isSet(QStringLiteral("snmp-socket"))) {
        s.socketPath = parser.value(QStringLiteral("snmp-socket"));
    }
    // An empty message means the path is usable. The default path is checked as well as one given
    // on the command line.
    const QString problem = SnmpSettings::CheckSocketPath(s.socketPath);
    if (!problem.isEmpty()) {
        *text = QStringLiteral("--snmp-socket: %1").arg(problem);
        return false;
    }
    s.com = static_cast<quint32>(o->comPort);
    s.portName = o->PortName();
    o->snmp = s;
    return true;
}

}  // namespace

// Every option is checked into a local copy, and *options is written only when the outcome is Run.
// On Help, *text holds the help. On Version, *text is untouched. On Error, *text holds the first
// problem found.
RecorderOptions::Outcome RecorderOptions::Parse(const QStringList& arguments,
                                                RecorderOptions* options, QString* text) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Records the readings of a ZUZ RF power meter without a window, and serves them over "
        "HTTP: a live page, a JSON API and Prometheus metrics."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Show the version and exit."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    const auto add = [&](const QString& name, const QString& help, const QString& value) {
        parser.addOption(QCommandLineOption(name, help, value));
    };
    add(QStringLiteral("com"), QStringLiteral("The meter's serial port COM<n> (default 3)."),
        QStringLiteral("n"));
    add(QStringLiteral("device"),
        QStringLiteral("The meter's serial device, e.g. /dev/ttyUSB0, instead of --com."),
        QStringLiteral("path"));
    add(QStringLiteral("baud"), QStringLiteral("Serial speed in bit/s (default 9600)."),
        QStringLiteral("rate"));
    add(QStringLiteral("logs"),
        QStringLiteral("Folder of the recordings, made when missing (default: a folder "
                       "named after the port, e.g. COM3, in the window program's per-user "
                       "logging folder)."),
        QStringLiteral("dir"));
    add(QStringLiteral("interval"),
        QStringLiteral("Keep a reading every this many seconds; 0 keeps all (default 1)."),
        QStringLiteral("s"));
    add(QStringLiteral("rotate"),
        QStringLiteral("Begin a new recording at local midnight (daily), every hour (hourly) or "
                       "never (none); default daily."),
        QStringLiteral("when"));
    add(QStringLiteral("alarms"),
        QStringLiteral("Alarm settings file (default: the window program's alarms.ini)."),
        QStringLiteral("file"));
    add(QStringLiteral("on-alarm"),
        QStringLiteral("Command run by /bin/sh -c on every alarm change, instead of the settings "
                       "file's; the change is in its environment (VOVAZE_ALARM_*)."),
        QStringLiteral("cmd"));
    add(QStringLiteral("listen"),
        QStringLiteral("Serve HTTP on this address and port (default 127.0.0.1:9310); none turns "
                       "HTTP off."),
        QStringLiteral("addr:port"));
    add(QStringLiteral("allow-host"),
        QStringLiteral("Answer requests whose Host is this name too (besides the listen address "
                       "and localhost); may be given more than once."),
        QStringLiteral("name"));
    add(QStringLiteral("site"),
        QStringLiteral("The site's name, a label of vovaze_meter_info in the metrics (default: "
                       "the host name)."),
        QStringLiteral("name"));
    add(QStringLiteral("feeder-loss"),
        QStringLiteral("Loss of the feeder between the meter and the antenna, 0 to 20 dB: the "
                       "antenna's VSWR, return loss and match are shown beside the meter's "
                       "(default 0)."),
        QStringLiteral("dB"));
    add(QStringLiteral("token-file"),
        QStringLiteral("Every request needs \"Authorization: Bearer <token>\" with the token in "
                       "this file, or the cookie of the page's sign-in with it."),
        QStringLiteral("file"));
    add(QStringLiteral("mqtt"),
        QStringLiteral("Publish the readings, alarms and availability to this MQTT broker: "
                       "mqtt://host[:port] (default port 1883) or mqtts://host[:port] (TLS, "
                       "default port 8883)."),
        QStringLiteral("url"));
    add(QStringLiteral("mqtt-topic"),
        QStringLiteral("Topic prefix (default vovaze/<host name>/<port>)."),
        QStringLiteral("prefix"));
    add(QStringLiteral("mqtt-interval"),
        QStringLiteral("Publish at most one reading every this many seconds; 0 publishes every "
                       "reading (default 1)."),
        QStringLiteral("s"));
    add(QStringLiteral("mqtt-user"), QStringLiteral("User name at the broker."),
        QStringLiteral("name"));
    add(QStringLiteral("mqtt-password-file"),
        QStringLiteral("File holding the password at the broker."), QStringLiteral("file"));
    add(QStringLiteral("mqtt-ca-file"),
        QStringLiteral("Certificate authority the mqtts:// broker's certificate must come from "
                       "(default: the system's)."),
        QStringLiteral("file"));
    add(QStringLiteral("mqtt-cert-file"),
        QStringLiteral("The recorder's own certificate, for an mqtts:// broker that asks for one "
                       "(with --mqtt-key-file)."),
        QStringLiteral("file"));
    add(QStringLiteral("mqtt-key-file"),
        QStringLiteral("The key of --mqtt-cert-file, without a pass phrase."),
        QStringLiteral("file"));
    add(QStringLiteral("mqtt-discovery-prefix"),
        QStringLiteral("Home Assistant's discovery prefix (default homeassistant)."),
        QStringLiteral("prefix"));
    parser.addOption(QCommandLineOption(QStringLiteral("no-mqtt-discovery"),
                                        QStringLiteral("Publish no Home Assistant discovery.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("snmp"),
        QStringLiteral("Serve the meter's row of VOVAZE-MIB and send its notifications through "
                       "the host's snmpd, as an AgentX subagent (needs --com).")));
    add(QStringLiteral("snmp-socket"),
        QStringLiteral("The AgentX socket of snmpd (default /var/agentx/master); waited for "
                       "while it does not exist."),
        QStringLiteral("path"));

    // Parsing fails on an unknown option or a value-taking option given without its value.
    if (!parser.parse(arguments)) {
        *text = parser.errorText();
        return Outcome::Error;
    }
    // Help and version come before any value check, so "--help --com 999" still shows the help.
    if (parser.isSet(helpOption)) {
        *text = parser.helpText();
        return Outcome::Help;
    }
    if (parser.isSet(versionOption)) {
        return Outcome::Version;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *text =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return Outcome::Error;
    }

    RecorderOptions o;
    // The host name is the site until --site replaces it further down.
    o.site = QSysInfo::machineHostName();
    qint64 number = 0;
    // A port can come from --com or --device, not both, because PortName and LogFolder take one or
    // the other.
    if (parser.isSet(QStringLiteral("com")) && parser.isSet(QStringLiteral("device"))) {
        *text = QStringLiteral("--com and --device name the same thing: give one of them");
        return Outcome::Error;
    }
    if (parser.isSet(QStringLiteral("com"))) {
        // Accepted COM numbers run from 1 to kMaxComPort (255).
        if (!WholeNumber(parser, QStringLiteral("com"), 1, kMaxComPort, &number, text)) {
            return Outcome::Error;
        }
        o.comPort = static_cast<int>(number);
    }
    if (parser.isSet(QStringLiteral("device"))) {
        o.device = parser.value(QStringLiteral("device"));
        if (o.device.isEmpty()) {
            *text = QStringLiteral("--device: the path is empty");
            return Outcome::Error;
        }
    }
    if (parser.isSet(QStringLiteral("baud"))) {
        // Baud rates from 1 to 4,000,000 bit/s are accepted.
        if (!WholeNumber(parser, QStringLiteral("baud"), 1, 4000000, &number, text)) {
            return Outcome::Error;
        }
        o.baudRate = static_cast<std::int32_t>(number);
    }
    if (parser.isSet(QStringLiteral("logs"))) {
        o.logs = parser.value(QStringLiteral("logs"));
        if (o.logs.isEmpty()) {
            *text = QStringLiteral("--logs: the folder is empty");
            return Outcome::Error;
        }
    }
    if (parser.isSet(QStringLiteral("interval"))) {
        if (!WholeNumber(parser, QStringLiteral("interval"), 0, kMaxIntervalSeconds, &number,
                         text)) {
            return Outcome::Error;
        }
        o.intervalSeconds = static_cast<std::int32_t>(number);
    }
    if (parser.isSet(QStringLiteral("rotate"))) {
        // Text other than daily, hourly or none yields an empty optional.
        const auto mode = RotationRule::ModeFromText(parser.value(QStringLiteral("rotate")));
        if (!mode) {
            *text = QStringLiteral("--rotate: \"%1\" is not one of daily, hourly, none")
                        .arg(parser.value(QStringLiteral("rotate")));
            return Outcome::Error;
        }
        o.rotate = *mode;
    }
    if (parser.isSet(QStringLiteral("alarms"))) {
        o.alarms = parser.value(QStringLiteral("alarms"));
        if (o.alarms.isEmpty()) {
            *text = QStringLiteral("--alarms: the file name is empty");
            return Outcome::Error;
        }
    }
    if (parser.isSet(QStringLiteral("on-alarm"))) {
        // The command is kept as given, even an empty string. Because it is an optional, "given"
        // differs from "absent".
        o.onAlarm = parser.value(QStringLiteral("on-alarm"));
    }
    // --listen is settled before --token-file and --allow-host, which both depend on whether HTTP
    // is on.
    if (parser.isSet(QStringLiteral("listen")) &&
        !ParseListen(parser.value(QStringLiteral("listen")), &o)) {
        *text = QStringLiteral(
                    "--listen: \"%1\" is neither ADDR:PORT (e.g. 127.0.0.1:9310, "
                    "[::1]:9310) nor none")
                    .arg(parser.value(QStringLiteral("listen")));
        return Outcome::Error;
    }
    if (parser.isSet(QStringLiteral("token-file"))) {
        // Only the path is kept here. The token itself is read by ReadToken.
        o.tokenFile = parser.value(QStringLiteral("token-file"));
        if (!o.listen) {
            *text = QStringLiteral("--token-file has nothing to guard with --listen none");
            return Outcome::Error;
        }
    }
    for (const QString& name : parser.values(QStringLiteral("allow-host"))) {
        // A host name is one or more dot-separated labels of letters, digits and hyphens, with no
        // label starting or ending in a hyphen, and an optional trailing dot. "meter.local"
        // passes; "meter:8080" and "-a" do not.
        static const QRegularExpression kHostName(
            QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                           "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?$"));
        if (name.size() > 253 || !kHostName.match(name).hasMatch()) {
            *text = QStringLiteral(
                        "--allow-host: \"%1\" is not a host name (letters, digits, "
                        "'-' and '.', without a port)")
                        .arg(name);
            return Outcome::Error;
        }
        // The listen check runs per name, so --listen none with no --allow-host is not an error.
        if (!o.listen) {
            *text = QStringLiteral("--allow-host has nothing to open with --listen none");
            return Outcome::Error;
        }
        o.allowHosts << name;
    }
    if (parser.isSet(QStringLiteral("site"))) {
        o.site = parser.value(QStringLiteral("site"));
        const bool control = std::any_of(o.site.cbegin(), o.site.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
        // A site of only blanks, one containing a control character such as a tab, or one longer
        // than 200 characters is refused. For example, "   " fails the trimmed check.
        if (o.site.trimmed().isEmpty() || control || o.site.size() > kMaxSiteLength) {
            *text = QStringLiteral(
                        "--site: \"%1\" is not a site name (1 to %2 characters, not only blanks, "
                        "no control characters)")
                        .arg(o.site)
                        .arg(kMaxSiteLength);
            return Outcome::Error;
        }
    }
    if (parser.isSet(QStringLiteral("feeder-loss"))) {
        // On failure, AntennaMatch::Parse writes the message into *text itself, naming
        // --feeder-loss.
        const std::optional<double> loss = AntennaMatch::Parse(
            parser.value(QStringLiteral("feeder-loss")), u"--feeder-loss", text);
        if (!loss) {
            return Outcome::Error;
        }
        o.feederLossDb = *loss;
    }
    // MQTT reads site, feeder loss and the port, and SNMP reads the port, so both run after those
    // options are final.
    if (!ParseMqtt(parser, &o, text) || !ParseSnmp(parser, &o, text)) {
        return Outcome::Error;
    }
    *options = o;
    return Outcome::Run;
}

QString RecorderOptions::PortName() const {
    // With no device the name is built from comPort; with a device the full path is returned.
    return device.isEmpty() ? QStringLiteral("COM%1").arg(comPort) : device;
}

QString RecorderOptions::LogFolder() const {
    if (!logs.isEmpty()) {
        return logs;
    }
    // A device path is reduced to its file name, so "/dev/ttyUSB0" gives "<per-user logging
    // folder>/ttyUSB0" and COM 3 gives ".../COM3".
    const QString folder = device.isEmpty() ? PortName() : QFileInfo(device).fileName();
    return platform::AppPaths::UserLogFolder() + QLatin1Char('/') + folder;
}
