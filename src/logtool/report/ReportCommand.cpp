// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/ReportCommand.h"

#include "analysis/RecordingSeries.h"
#include "analysis/TimeText.h"
#include "logtool/LogTool.h"
#include "logtool/ToolOptions.h"
#include "logtool/report/PeriodReport.h"
#include "logtool/report/ReportPdf.h"
#include "logtool/report/ReportWriter.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QSaveFile>

#include <optional>

namespace {

// Writes one line prefixed with the program's name and returns the code for a failed command.
int Fail(QIODevice& err, const QString& text) {
    err.write((QStringLiteral("vovaze-log: ") + text + u'\n').toUtf8());
    return LogTool::kFailed;
}

enum class Format { Csv, Json, Pdf };

// Picks the writer for the format; false when the writer fails, or when the format value matches
// no case.
bool Write(Format format, const PeriodReport& report, QIODevice& out) {
    switch (format) {
        case Format::Csv:
            return ReportWriter::Csv(report, out);
        case Format::Json:
            return ReportWriter::Json(report, out);
        case Format::Pdf:
            return ReportPdf::Write(report, out);
    }
    return false;
}

}  // namespace

QString ReportCommand::Usage() {
    return QStringLiteral(
        "  report PATH... [--from T] [--to T] [--format csv|json|pdf] [--output FILE]\n"
        "         [--licensed-power W [--band LOW,HIGH]] [--feeder-loss DB]\n"
        "        per local day and for the whole period of recordings or folders of them\n"
        "        (a recorder's daily files): readings, minimum, maximum and mean of each\n"
        "        quantity, covered time, gaps, meter lost, time in each alarm state and\n"
        "        configuration changes. T here is an ISO 8601 date or date and time.\n"
        "        Percentiles p1 to p99 are weighted by time (each reading counts for the time\n"
        "        it stood; nearest rank, within 0.4 %), the mean by count (each reading once).\n"
        "        --licensed-power W [--band LOW,HIGH] adds the time below, inside, above the\n"
        "        band and unknown, and its excursions; --feeder-loss DB (else the losses\n"
        "        noted in each recording's .events.csv) the values at the antenna.\n"
        "        Files that are not recordings, damaged lines and overlapping recordings\n"
        "        are listed as problems (exit code 1); the rest is reported on.\n");
}

int ReportCommand::Run(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    QCommandLineParser parser;
    // A single dash takes a whole word, so -from reads like --from.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({QStringLiteral("from"), {}, QStringLiteral("T")});
    parser.addOption({QStringLiteral("to"), {}, QStringLiteral("T")});
    parser.addOption({QStringLiteral("format"), {}, QStringLiteral("F")});
    parser.addOption({QStringLiteral("output"), {}, QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("gap"), {}, QStringLiteral("S")});
    parser.addOption({QStringLiteral("licensed-power"), {}, QStringLiteral("W")});
    parser.addOption({QStringLiteral("band"), {}, QStringLiteral("LOW,HIGH")});
    parser.addOption({QStringLiteral("feeder-loss"), {}, QStringLiteral("DB")});
    // The parser takes the first entry as the program's name, so one is put in front of the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("vovaze-log report")} + arguments)) {
        return Fail(err, parser.errorText() + QStringLiteral("\nTry 'vovaze-log --help'."));
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        return Fail(err, QStringLiteral("report: expected recordings or folders of them"));
    }
    // CSV when --format is absent or "csv"; any other word than json or pdf is refused.
    Format format = Format::Csv;
    const QString name = parser.value(QStringLiteral("format"));
    if (name == QStringLiteral("json")) {
        format = Format::Json;
    } else if (name == QStringLiteral("pdf")) {
        format = Format::Pdf;
    } else if (!name.isEmpty() && name != QStringLiteral("csv")) {
        return Fail(err, QStringLiteral("--format: csv, json or pdf, not \"%1\"").arg(name));
    }
    // Checked before any recording is read: drawing the PDF needs a GUI application.
    if (format == Format::Pdf &&
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return Fail(err, QStringLiteral("--format pdf: no drawing without a GUI application"));
    }
    // Defaults kept unless the option is set; on a bad value the helpers fill `error`.
    qint64 gapMs = RecordingSeries::kDefaultGapMs;
    std::optional<double> feederLossDb;
    QString error;
    if (!tool_options::GapMs(parser, &gapMs, &error) ||
        !tool_options::FeederLoss(parser, &feederLossDb, &error)) {
        return Fail(err, error);
    }
    PeriodReport report{RecordingClock(), gapMs};
    // Index 0 holds --from and index 1 holds --to; an unset option leaves its entry empty.
    std::optional<qint64> range[2];
    const QString names[2] = {QStringLiteral("from"), QStringLiteral("to")};
    for (int i = 0; i < 2; ++i) {
        if (!parser.isSet(names[i])) {
            continue;
        }
        const QString text = parser.value(names[i]);
        // No recording's first day here: a time of day alone means nothing.
        range[i] = TimeText::Parse(text, 0, report.Clock());
        // An unreadable time gives an empty optional and fails the command.
        if (!range[i]) {
            return Fail(err, QStringLiteral("--%1: cannot read the time \"%2\" (an ISO 8601 "
                                            "date or date and time)")
                                 .arg(names[i], text));
        }
    }
    // Equal --from and --to are accepted.
    if (range[0] && range[1] && *range[0] > *range[1]) {
        return Fail(err, QStringLiteral("--from is after --to"));
    }
    // Find comes before the band is read, since the band is checked against the configurations the
    // recordings name.
    report.Find(paths);
    // The licensed power must not lie below the floor of any sensor the recordings name.
    std::optional<LicensedBand> band;
    if (!tool_options::Band(parser, report.FoundConfigurations(), &band, &error)) {
        return Fail(err, error);
    }
    if (band) {
        report.SetBand(*band);
    }
    if (feederLossDb) {
        report.SetFeederLoss(*feederLossDb);
    }
    // Opened before the reading, which may take long, so a wrong path fails at once; written
    // in place only when all of it was. A pipe or a device (/dev/null) is written as it is: a
    // save file would put a regular file in its place.
    QSaveFile file;
    QFile stream;
    QIODevice* target = &out;
    if (parser.isSet(QStringLiteral("output"))) {
        const QString path = parser.value(QStringLiteral("output"));
        const QFileInfo info(path);
        QFileDevice* device = &file;
        // An existing path that is neither a regular file nor a folder, such as a pipe or device,
        // is written through a plain QFile; any other path goes through the save file.
        if (info.exists() && !info.isFile() && !info.isDir()) {
            stream.setFileName(path);
            device = &stream;
        } else {
            file.setFileName(path);
        }
        // On failure nothing has been read yet, so the error comes at once.
        if (!device->open(QIODevice::WriteOnly)) {
            return Fail(
                err,
                QStringLiteral("--output: cannot write %1: %2").arg(path, device->errorString()));
        }
        target = device;
    }
    // The range is set just before reading, after every option has been checked.
    report.SetRange(range[0], range[1]);
    report.ReadFound();
    // Each problem goes to the error output before the report is written; the line number is shown
    // only when it is above 0.
    for (const PeriodReport::Problem& p : report.Problems()) {
        const QString where = p.line > 0 ? QStringLiteral("%1: line %2: ").arg(p.file).arg(p.line)
                                         : p.file + QStringLiteral(": ");
        err.write((QStringLiteral("vovaze-log: ") + where + p.text + u'\n').toUtf8());
    }
    // Only the save file needs commit; if writing fails it is not committed, so an existing file
    // at that path keeps its content.
    if (!Write(format, report, *target) || (target == &file && !file.commit())) {
        return Fail(err, QStringLiteral("cannot write the report: ") + target->errorString());
    }
    // The report is written even when there were problems; only the exit code tells them apart.
    return report.Problems().empty() ? LogTool::kDone : LogTool::kProblems;
}
