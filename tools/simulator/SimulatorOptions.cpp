// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SimulatorOptions.h"

#include "MeterSimulator.h"

#include <QCommandLineParser>

#include <cmath>
#include <limits>

namespace {

// This is the application description at the top of the help text. Its sensor figures match the
// profiles in MeterSimulator::ProfileOf: 7310 579, 7310B 707, 7311 581, 7312 5087.
const char* const kDescription =
    "Simulates a ZUZ power meter on a serial line: it answers the one-byte commands\n"
    "'I' (identification line starting \"7300\"), 'C' (the configuration block, eight\n"
    "C lines ending with \"CDynRange\") and 'D' (a reading \"D<forward W>,<reflected W>\").\n"
    "\n"
    "By default it creates a pseudo-terminal and prints its device as one line\n"
    "\"device: /dev/pts/N\"; any program can open that device as a serial port.\n"
    "With --com N it also becomes COM<N> for this system's programs: a link named\n"
    "COM<N> in the ports folder ($XDG_CONFIG_HOME/vovaze/ports, by default\n"
    "~/.config/vovaze/ports) points at the device, and is removed when the simulator\n"
    "ends (Ctrl+C, SIGTERM or SIGHUP included).\n"
    "\n"
    "Readings: the forward power swings slowly (--drift, a 60 s period) and carries\n"
    "noise (--noise); the reflected power follows from --vswr: rho = (s-1)/(s+1),\n"
    "reflected = forward * rho^2. The 7311 has no reflected channel: its second value\n"
    "is the range index 1..11 of the forward power (range r covers 10^(r-6) W up to\n"
    "10^(r-5) W). With --sensor none every 'D' is answered \"ERRsensor\".\n"
    "\n"
    "Sensors (full scale, default forward power, feature word): 7310 50 W, 20 W, 579;\n"
    "7310B 50 W, 20 W, 707 (average and peak); 7311 10 mW, 2 mW, 581 (forward only);\n"
    "7312 150 W, 60 W, 5087 (peak).\n"
    "\n"
    "Fault modes can be combined. Times count from the first command received.\n"
    "\n"
    "Examples:\n"
    "  zuz-sim --com 3                         a 7310 with 20 W forward, VSWR 1.3\n"
    "  zuz-sim --com 3 --sensor 7311 --forward 0.005\n"
    "  zuz-sim --com 3 --silent-after 10 --silent-for 5\n"
    "  zuz-sim --com 3 --step-after 60 --step-vswr 2.5   the antenna line fails after a minute\n"
    "  zuz-sim --com 3 --unplug-after 10 --unplug-for 3   pulled and plugged in again\n"
    "  zuz-sim --device /dev/ttyUSB0 --baud 9600 --steady";

// Leaves *out untouched when the option is absent, so the default already in it stands. The range
// is inclusive at both ends, and NaN and infinity are rejected. For example, --vswr 0.9 against a
// low of 1 fails with a message that names the option and its range.
bool ReadDouble(const QCommandLineParser& parser, const QString& name, double low, double high,
                double* out, QString* error) {
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high) {
        *error = QStringLiteral("--%1: \"%2\" is not a number from %3 to %4")
                     .arg(name, parser.value(name), QString::number(low), QString::number(high));
        return false;
    }
    *out = value;
    return true;
}

// Sets the optional only when the option is given, so an absent option stays empty rather than
// becoming 0.
bool ReadOptionalDouble(const QCommandLineParser& parser, const QString& name, double low,
                        double high, std::optional<double>* out, QString* error) {
    double value = 0;
    if (!parser.isSet(name)) {
        return true;
    }
    if (!ReadDouble(parser, name, low, high, &value, error)) {
        return false;
    }
    *out = value;
    return true;
}

// Follows the same rules as ReadDouble, for whole numbers. A value such as 9600.5 fails the
// conversion and is reported with the allowed range.
bool ReadInt(const QCommandLineParser& parser, const QString& name, int low, int high, int* out,
             QString* error) {
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high) {
        *error = QStringLiteral("--%1: \"%2\" is not a whole number from %3 to %4")
                     .arg(name, parser.value(name))
                     .arg(low)
                     .arg(high);
        return false;
    }
    *out = value;
    return true;
}

}  // namespace

bool SimulatorOptions::Parse(const QStringList& arguments, SimulatorOptions* options,
                             QString* error, bool* help, QString* helpText) {
    // *help and *helpText are set on every path, *error only on failure, and *options only when
    // the whole command line has been accepted.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // Lets a single dash take a word, so -sensor 7311 reads as --sensor 7311 rather than as a
    // cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    parser.addOption(helpOption);
    // An empty value name makes a plain flag, and a named one makes the option take a value.
    const auto add = [&](const QString& name, const QString& text, const QString& value = {}) {
        parser.addOption(QCommandLineOption(name, text, value));
    };
    add(QStringLiteral("sensor"),
        QStringLiteral("Sensor plugged in: 7310, 7310B, 7311, 7312 or none (default 7310)."),
        QStringLiteral("model"));
    add(QStringLiteral("forward"),
        QStringLiteral("Forward power in W (default: the sensor's own, see above)."),
        QStringLiteral("W"));
    add(QStringLiteral("vswr"), QStringLiteral("VSWR of the load, at least 1 (default 1.3)."),
        QStringLiteral("s"));
    add(QStringLiteral("full-scale"),
        QStringLiteral("Forward full scale in W reported by the configuration block."),
        QStringLiteral("W"));
    add(QStringLiteral("offset"),
        QStringLiteral("Offset in dB reported by the configuration block (default 0)."),
        QStringLiteral("dB"));
    add(QStringLiteral("drift"),
        QStringLiteral("Peak slow swing of the forward power in percent (default 2)."),
        QStringLiteral("percent"));
    add(QStringLiteral("noise"),
        QStringLiteral("Noise of each reading in percent, standard deviation (default 0.5)."),
        QStringLiteral("percent"));
    add(QStringLiteral("no-noise"), QStringLiteral("Same as --noise 0."));
    add(QStringLiteral("steady"),
        QStringLiteral("No drift and no noise: every reading is exactly --forward and the "
                       "reflected power of --vswr."));
    add(QStringLiteral("seed"),
        QStringLiteral("Seed of the noise and garbage, for repeatable runs."), QStringLiteral("n"));
    add(QStringLiteral("device"),
        QStringLiteral("Use this real serial port instead of a new pseudo-terminal."),
        QStringLiteral("path"));
    add(QStringLiteral("baud"), QStringLiteral("Baud rate of --device (default 9600)."),
        QStringLiteral("rate"));
    add(QStringLiteral("com"),
        QStringLiteral("Become COM<n> through the ports folder while running."),
        QStringLiteral("n"));
    add(QStringLiteral("step-after"),
        QStringLiteral("Change the load's VSWR to --step-vswr this many seconds after the first "
                       "command, and print \"stepped: vswr <s>\" with the first reading after it."),
        QStringLiteral("s"));
    add(QStringLiteral("step-vswr"),
        QStringLiteral("The VSWR of the load after --step-after, at least 1."),
        QStringLiteral("s"));
    add(QStringLiteral("silent-after"),
        QStringLiteral("Stop answering this many seconds after the first command."),
        QStringLiteral("s"));
    add(QStringLiteral("silent-for"),
        QStringLiteral("Answer again after this many seconds of silence (default: never)."),
        QStringLiteral("s"));
    add(QStringLiteral("silent-every"),
        QStringLiteral("Fall silent again this many seconds after each silence began (needs "
                       "--silent-for, and must be longer)."),
        QStringLiteral("s"));
    add(QStringLiteral("unplug-after"),
        QStringLiteral("Pull the device this many seconds after the first command, as an "
                       "unplugged adapter: the pseudo-terminal closes and its COM alias goes."),
        QStringLiteral("s"));
    add(QStringLiteral("unplug-for"),
        QStringLiteral("Plug a new pseudo-terminal in under the same COM alias after this many "
                       "seconds (default 2)."),
        QStringLiteral("s"));
    add(QStringLiteral("unplug-every"),
        QStringLiteral("Pull the device again this many seconds after each return."),
        QStringLiteral("s"));
    add(QStringLiteral("err-sensor"), QStringLiteral("Answer every 'D' with \"ERRsensor\"."));
    add(QStringLiteral("err-setup"), QStringLiteral("Answer every 'D' with \"ERRsetup\"."));
    add(QStringLiteral("bang"), QStringLiteral("Answer every 'D' with \"D!\" (no values)."));
    add(QStringLiteral("garbage-every"),
        QStringLiteral("Put a burst of random bytes, ended by a line end, before every n-th "
                       "reply."),
        QStringLiteral("n"));
    add(QStringLiteral("split"),
        QStringLiteral("Send each reply in two writes with a pause between them."));
    add(QStringLiteral("split-pause"),
        QStringLiteral("The pause of --split in milliseconds (default 40)."), QStringLiteral("ms"));
    add(QStringLiteral("cr-only"), QStringLiteral("End lines with CR alone instead of CR LF."));
    add(QStringLiteral("byte-by-byte"),
        QStringLiteral("Send one byte per write, with a short gap between writes."));
    add(QStringLiteral("byte-gap"),
        QStringLiteral("The gap of --byte-by-byte in milliseconds (default 2)."),
        QStringLiteral("ms"));
    add(QStringLiteral("verbose"), QStringLiteral("Log every command and reply on stderr."));
    add(QStringLiteral("end-with-parent"),
        QStringLiteral("End (removing the COM alias) when the program that started it ends."));

    *help = false;
    *helpText = parser.helpText();
    // The help text is taken before parsing, so the caller can print it even when the command line
    // is rejected. Unknown options and missing values stop here.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // Help wins over every other check: the remaining options are not validated, and *options is
    // left alone.
    if (parser.isSet(helpOption)) {
        *help = true;
        return true;
    }
    // The simulator takes no positional arguments, and only the first stray one is named in the
    // error.
    if (!parser.positionalArguments().isEmpty()) {
        *error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }

    // Starts from the defaults of SimulatorOptions. The result is copied to *options only at the
    // end, so a rejected command line leaves the caller's options unchanged.
    SimulatorOptions o;
    if (parser.isSet(QStringLiteral("sensor"))) {
        o.sensor = parser.value(QStringLiteral("sensor"));
        // Only the 7310B spelling is accepted in any case; the other names must match exactly.
        if (o.sensor.compare(QLatin1String("7310b"), Qt::CaseInsensitive) == 0) {
            o.sensor = QStringLiteral("7310B");
        }
        if (!MeterSimulator::KnownSensor(o.sensor)) {
            *error = QStringLiteral("--sensor: \"%1\" is not one of 7310, 7310B, 7311, 7312, none")
                         .arg(o.sensor);
            return false;
        }
    }
    // Upper bound for values that have no natural limit of their own.
    constexpr double kHuge = 1e9;
    // Values bound for optional fields, or needing a conversion, land in plain doubles first. They
    // are moved over below only when their option was given.
    double fullScale = 0;
    double seed = 0;
    double silentAfter = 0;
    double silentFor = 0;
    double unplugAfter = 0;
    double silentEvery = 0;
    double unplugEvery = 0;
    double stepAfter = 0;
    // The chain stops at the first bad option, so the error names only that one. The seed is read
    // as a double so it can cover the full unsigned 32-bit range, which an int cannot hold.
    // --silent-every starts at 0.1 s because SilenceAt divides by that period.
    const bool ok =
        ReadOptionalDouble(parser, QStringLiteral("forward"), 0, kHuge, &o.forwardW, error) &&
        ReadDouble(parser, QStringLiteral("vswr"), 1, kHuge, &o.vswr, error) &&
        ReadDouble(parser, QStringLiteral("full-scale"), 0, kHuge, &fullScale, error) &&
        ReadDouble(parser, QStringLiteral("offset"), -100, 100, &o.offsetDb, error) &&
        ReadDouble(parser, QStringLiteral("drift"), 0, 100, &o.driftPercent, error) &&
        ReadDouble(parser, QStringLiteral("noise"), 0, 100, &o.noisePercent, error) &&
        ReadDouble(parser, QStringLiteral("seed"), 0, std::numeric_limits<std::uint32_t>::max(),
                   &seed, error) &&
        ReadInt(parser, QStringLiteral("baud"), 1, 4000000, &o.baudRate, error) &&
        ReadInt(parser, QStringLiteral("com"), 1, 32767, &o.comNumber, error) &&
        ReadDouble(parser, QStringLiteral("step-after"), 0, kHuge, &stepAfter, error) &&
        ReadDouble(parser, QStringLiteral("step-vswr"), 1, kHuge, &o.stepVswr, error) &&
        ReadDouble(parser, QStringLiteral("silent-after"), 0, kHuge, &silentAfter, error) &&
        ReadDouble(parser, QStringLiteral("silent-for"), 0, kHuge, &silentFor, error) &&
        ReadDouble(parser, QStringLiteral("silent-every"), 0.1, kHuge, &silentEvery, error) &&
        ReadDouble(parser, QStringLiteral("unplug-after"), 0, kHuge, &unplugAfter, error) &&
        ReadDouble(parser, QStringLiteral("unplug-for"), 0, kHuge, &o.unplugForS, error) &&
        ReadDouble(parser, QStringLiteral("unplug-every"), 0.1, kHuge, &unplugEvery, error) &&
        ReadInt(parser, QStringLiteral("garbage-every"), 0, 1000000, &o.garbageEvery, error) &&
        ReadInt(parser, QStringLiteral("split-pause"), 0, 60000, &o.splitPauseMs, error) &&
        ReadInt(parser, QStringLiteral("byte-gap"), 0, 60000, &o.byteGapMs, error);
    if (!ok) {
        return false;
    }
    // Only a given full scale replaces the sensor's own one, which happens in the MeterSimulator
    // constructor.
    if (parser.isSet(QStringLiteral("full-scale"))) {
        o.fullScaleW = fullScale;
    }
    if (parser.isSet(QStringLiteral("seed"))) {
        // A fractional seed is cut toward zero, so 12.7 becomes 12.
        o.seed = static_cast<std::uint32_t>(seed);
    }
    // The two step options come as a pair: a step time without a VSWR, or a VSWR without a time,
    // is rejected.
    if (parser.isSet(QStringLiteral("step-after")) != parser.isSet(QStringLiteral("step-vswr"))) {
        *error = QStringLiteral("--step-after and --step-vswr go together");
        return false;
    }
    if (parser.isSet(QStringLiteral("step-after"))) {
        o.stepAfterS = stepAfter;
    }
    if (parser.isSet(QStringLiteral("silent-after"))) {
        o.silentAfterS = silentAfter;
    }
    // A silence length has no start without --silent-after, so --silent-for alone is an error.
    if (parser.isSet(QStringLiteral("silent-for"))) {
        if (!o.silentAfterS) {
            *error = QStringLiteral("--silent-for needs --silent-after");
            return false;
        }
        o.silentForS = silentFor;
    }
    if (parser.isSet(QStringLiteral("silent-every"))) {
        // The period must exceed the silence. Otherwise the time left after each whole period
        // would always be under the silence length, and every moment would fall in a silence. With
        // --silent-for 5, --silent-every 5 fails and 6 passes.
        if (!o.silentForS || silentEvery <= *o.silentForS) {
            *error = QStringLiteral("--silent-every needs --silent-for, and a longer period");
            return false;
        }
        o.silentEveryS = silentEvery;
    }
    // This is stored before the next check, which relies on it to know whether --unplug-after was
    // given.
    if (parser.isSet(QStringLiteral("unplug-after"))) {
        o.unplugAfterS = unplugAfter;
    }
    if (parser.isSet(QStringLiteral("unplug-every"))) {
        o.unplugEveryS = unplugEvery;
    }
    // --unplug-for counts as given only when it is typed, even though it has a default, while
    // --unplug-every is tested through its stored value.
    if ((parser.isSet(QStringLiteral("unplug-for")) || o.unplugEveryS) && !o.unplugAfterS) {
        *error = QStringLiteral("--unplug-for and --unplug-every need --unplug-after");
        return false;
    }
    // Unplugging is refused when a real port is given with --device.
    if (o.unplugAfterS && parser.isSet(QStringLiteral("device"))) {
        *error = QStringLiteral(
            "--unplug-after works on the simulator's own pseudo-terminal, "
            "not with --device");
        return false;
    }
    // Applied after all the values are read, so --no-noise beats --noise whatever their order on
    // the command line.
    if (parser.isSet(QStringLiteral("no-noise"))) {
        o.noisePercent = 0;
    }
    // --steady overrides both noise and drift, even when --drift or --noise is given explicitly.
    if (parser.isSet(QStringLiteral("steady"))) {
        o.noisePercent = 0;
        o.driftPercent = 0;
    }
    o.device = parser.value(QStringLiteral("device"));
    // Plain flags are only present or absent. The error modes can all be set at once, and Reply
    // then picks among them in its own order.
    o.errSensor = parser.isSet(QStringLiteral("err-sensor"));
    o.errSetup = parser.isSet(QStringLiteral("err-setup"));
    o.bang = parser.isSet(QStringLiteral("bang"));
    o.split = parser.isSet(QStringLiteral("split"));
    o.crOnly = parser.isSet(QStringLiteral("cr-only"));
    o.byteByByte = parser.isSet(QStringLiteral("byte-by-byte"));
    o.verbose = parser.isSet(QStringLiteral("verbose"));
    o.endWithParent = parser.isSet(QStringLiteral("end-with-parent"));
    *options = o;
    return true;
}
