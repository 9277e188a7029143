// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-calc: the contacts of a log (a list of locators, ADIF, ADX or an EDI
// contest log) through the calculation of the main window, written as its log
// (with the total lines), as CSV or as JSON lines, and the distances written
// back into a copy of an ADIF or ADX log.
//
// QCommandLineParser reads the command line. The input is read and every
// output written as a stream, so memory stays the same whatever the input's
// size; output files take their place only once they are complete.
//
// Exit status: 0 when every contact was taken, 1 when some were refused, 2 for
// a usage error, an unreadable input or an output that could not be written.

#include "cli/adif_file.h"
#include "cli/adif_rewriter.h"
#include "cli/adx_file.h"
#include "cli/atomic_file_output.h"
#include "cli/batch_run.h"
#include "cli/contest_scoring.h"
#include "cli/file_identity.h"
#include "cli/input_buffer.h"
#include "cli/input_format.h"
#include "cli/messages.h"
#include "cli/output_stream.h"
#include "cli/run_outcome.h"
#include "cli/station_config.h"
#include "cli/text_lines.h"
#include "contest/edi_claims.h"
#include "contest/summary_text.h"
#include "cli/window_log_file.h"
#include "documents/log_text.h"
#include "documents/messages.h"
#include "maps/map_contents.h"
#include "maps/map_loader.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>

namespace {

using namespace quorvel::cli;

struct CommandLine {
    BatchOptions batch;
    std::optional<QString> logFile;
    std::optional<QString> adifOut;
    std::optional<QString> ediOut;
    /// Contest points (--points iaru-r1, or an option that implies it).
    bool points = false;
    bool summary = false;
    bool histogram = false;
    std::optional<QString> map;
    quorvel::maps::MapOptions mapOptions;
    QString input = QStringLiteral("-");
};

/// The command line, or the exit status when the command ends here (help,
/// version, --set-own or a usage error).
std::variant<CommandLine, int> parseCommandLine(const QStringList& arguments, DescriptorOutput& output,
                                                DescriptorOutput& errors)
{
    const auto usageError = [&](std::string_view message) {
        writeError(errors, message);
        errors.write(messages::usage);
        return failed;
    };
    QCommandLineParser parser;
    const QCommandLineOption own(QStringLiteral("own"), QString(), QStringLiteral("LOCATOR"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption logFile(QStringLiteral("o"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption adifOut(QStringLiteral("adif-out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption ediOut(QStringLiteral("edi-out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption points(QStringLiteral("points"), QString(), QStringLiteral("RULE"));
    const QCommandLineOption summary(QStringLiteral("summary"));
    const QCommandLineOption histogram(QStringLiteral("histogram"));
    const QCommandLineOption map(QStringLiteral("map"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption mapSize(QStringLiteral("map-size"), QString(), QStringLiteral("PIXELS"));
    const QCommandLineOption mapRadius(QStringLiteral("map-radius"), QString(), QStringLiteral("KM"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption setOwn(QStringLiteral("set-own"), QString(), QStringLiteral("LOCATOR"));
    parser.addOptions({own, csv, json, logFile, adifOut, ediOut, points, summary, histogram, map, mapSize, mapRadius,
                       help, version, setOwn});
    if (!parser.parse(arguments))
        return usageError(parser.errorText().toStdString());
    if (parser.isSet(help)) {
        output.write(messages::usage);
        output.write(messages::help);
        return output.flush() ? allTaken : failed;
    }
    if (parser.isSet(version)) {
        output.write(std::string(messages::programName) + " " QUORVEL_VERSION "\n");
        return output.flush() ? allTaken : failed;
    }
    if (parser.isSet(setOwn)) {
        if (parser.optionNames().size() > 1 || !parser.positionalArguments().isEmpty())
            return usageError(messages::setOwnAlone);
        return keepStationLocator(parser.value(setOwn).toStdString(), output, errors);
    }
    for (const auto& [option, name] : {std::pair{&own, "--own"}, {&logFile, "-o"}, {&adifOut, "--adif-out"},
                                       {&ediOut, "--edi-out"}, {&points, "--points"}, {&map, "--map"},
                                       {&mapSize, "--map-size"}, {&mapRadius, "--map-radius"}})
        if (parser.values(*option).size() > 1)
            return usageError(messages::givenTwice(name));
    if (parser.isSet(csv) && parser.isSet(json))
        return usageError(messages::csvAndJson);
    if (parser.isSet(points) && parser.value(points) != QStringLiteral("iaru-r1"))
        return usageError(messages::unknownPointsRule(parser.value(points).toStdString()));
    if (parser.isSet(csv) && (parser.isSet(summary) || parser.isSet(histogram)))
        return usageError(messages::summaryAndCsv);
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() > 1)
        return usageError(messages::moreThanOneInput);

    CommandLine commandLine;
    if (parser.isSet(own)) {
        const std::string written = parser.value(own).toStdString();
        const std::optional<OwnLocatorChoice> choice = ownLocatorChoice(written);
        if (!choice)
            return usageError("--own: " + messages::notALocator(written, false));
        commandLine.batch.ownLocator = choice->locator;
        commandLine.batch.standardPositionChosen = !choice->locator;
    } else if (!takeStationLocator(commandLine.batch, errors)) {
        return failed;
    }
    if (parser.isSet(csv))
        commandLine.batch.standardOutput = StandardOutputKind::Csv;
    if (parser.isSet(json))
        commandLine.batch.standardOutput = StandardOutputKind::Json;
    if (parser.isSet(logFile))
        commandLine.logFile = parser.value(logFile);
    if (parser.isSet(adifOut))
        commandLine.adifOut = parser.value(adifOut);
    if (commandLine.logFile && commandLine.adifOut && sameFile(*commandLine.logFile, *commandLine.adifOut))
        return usageError(messages::sameOutputTwice("-o", "--adif-out", commandLine.logFile->toStdString()));
    for (const auto& [option, name] : {std::pair{&mapSize, "--map-size"}, {&mapRadius, "--map-radius"}})
        if (parser.isSet(*option) && !parser.isSet(map))
            return usageError(messages::needsMap(name));
    if (parser.isSet(map)) {
        commandLine.map = parser.value(map);
        if (!quorvel::maps::mapFormatFor(commandLine.map->toStdString()))
            return usageError(messages::badMapExtension);
        for (const auto& [other, name] : {std::pair{&commandLine.logFile, "-o"}, {&commandLine.adifOut, "--adif-out"}})
            if (*other && sameFile(*commandLine.map, **other))
                return usageError(messages::sameOutputTwice("--map", name, commandLine.map->toStdString()));
        if (parser.isSet(mapSize)) {
            bool ok = false;
            const int pixels = parser.value(mapSize).trimmed().toInt(&ok);
            if (!ok || pixels < 100 || pixels > 20000)
                return usageError(messages::badMapSize);
            commandLine.mapOptions.sizePixels = pixels;
        }
        if (parser.isSet(mapRadius)) {
            bool ok = false;
            const double km = parser.value(mapRadius).trimmed().toDouble(&ok);
            if (!ok || !(km > 0) || !std::isfinite(km))
                return usageError(messages::badMapRadius);
            commandLine.mapOptions.radiusKm = km;
        }
    }
    if (parser.isSet(ediOut)) {
        commandLine.ediOut = parser.value(ediOut);
        for (const auto& [other, name] : {std::pair{&commandLine.logFile, "-o"}, {&commandLine.adifOut, "--adif-out"},
                                           {&commandLine.map, "--map"}})
            if (*other && sameFile(**other, *commandLine.ediOut))
                return usageError(messages::sameOutputTwice(name, "--edi-out", commandLine.ediOut->toStdString()));
    }
    commandLine.summary = parser.isSet(summary);
    commandLine.histogram = parser.isSet(histogram);
    commandLine.points = parser.isSet(points) || commandLine.summary || commandLine.histogram || commandLine.ediOut;
    commandLine.batch.distancesWanted = commandLine.adifOut.has_value();
    if (!inputs.isEmpty())
        commandLine.input = inputs.first();
    return commandLine;
}

/// The input's descriptor, or none after reporting why it cannot be read.
std::optional<int> openInput(const QString& input, DescriptorOutput& errors)
{
    if (input == QStringLiteral("-"))
        return STDIN_FILENO;
    const int descriptor = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        writeError(errors, messages::cannotRead(input.toStdString(), std::strerror(errno)));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        writeError(errors, messages::cannotRead(input.toStdString(), messages::isAFolder));
        ::close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

/// Whether an output file names the input; reported before anything is written.
bool namesTheInput(const std::optional<QString>& path, std::string_view option, int input, DescriptorOutput& errors)
{
    if (!path)
        return false;
    const std::optional<FileIdentity> output = identityOf(*path);
    const std::optional<FileIdentity> read = identityOf(input);
    if (!output || !read || !(*output == *read))
        return false;
    writeError(errors, messages::outputIsInput(option, path->toStdString()));
    return true;
}

/// Tells of the window log's lines whose figures differ from the recomputed ones.
class MismatchReport : public WindowLogChecks {
public:
    explicit MismatchReport(DescriptorOutput& errors) : errors_(errors) {}
    void mismatch(std::size_t line, const std::string& what) override
    {
        writeError(errors_, messages::windowLogMismatch(line, what));
        any = true;
    }
    bool any = false;

private:
    DescriptorOutput& errors_;
};

/// Puts the log file in place; false after reporting a failure: one to create
/// the file in the words of the window's own save, one to write it with the
/// file and the system's reason. A log the window cannot open is still
/// written, with a warning.
bool commitLogFile(AtomicFileOutput& file, const QString& path, DescriptorOutput& errors)
{
    if (!file.commit()) {
        namespace documentMessages = quorvel::documents::messages;
        writeError(errors, file.failure() == AtomicFileOutput::Failure::Write
                               ? messages::cannotWrite(path.toStdString(), file.errorText().toStdString())
                               : documentMessages::cannotCreateFile + path.toStdString());
        return false;
    }
    const auto size = static_cast<long long>(file.size());
    if (size > quorvel::documents::MaxLogFileBytes)
        writeError(errors, messages::logFileTooLongForWindow(path.toStdString(), size,
                                                             quorvel::documents::MaxLogFileBytes));
    return true;
}

/// Opens the file of a copy of the input (--adif-out, --edi-out); false after
/// reporting why it cannot be written.
bool openCopy(std::optional<AtomicFileOutput>& file, const QString& path, DescriptorOutput& errors)
{
    file.emplace(path);
    if (file->open())
        return true;
    writeError(errors, messages::cannotWrite(path.toStdString(), file->errorText().toStdString()));
    return false;
}

/// Puts a copy of the input in place; false after reporting why it failed.
bool commitCopy(AtomicFileOutput& file, const QString& path, DescriptorOutput& errors)
{
    if (file.commit())
        return true;
    writeError(errors, messages::cannotWrite(path.toStdString(), file.errorText().toStdString()));
    return false;
}

/// The rest of the input, whole.
std::string readWhole(InputBuffer& input)
{
    std::string bytes;
    while (input.fill(InputBuffer::capacity) > 0) {
        const std::string_view piece = input.available();
        bytes += piece;
        input.consume(piece.size());
    }
    return bytes;
}

/// A descriptor that reads `bytes` from their start (a file in memory); none
/// after reporting why it could not be made.
std::optional<int> descriptorOfBytes(const std::string& bytes, std::string_view inputName, DescriptorOutput& errors)
{
    const int descriptor = ::memfd_create("quorvel-calc-input", MFD_CLOEXEC);
    std::size_t written = 0;
    while (descriptor >= 0 && written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    if (descriptor < 0 || written < bytes.size() || ::lseek(descriptor, 0, SEEK_SET) != 0) {
        writeError(errors, messages::cannotRead(inputName, std::strerror(errno)));
        if (descriptor >= 0)
            ::close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

/// The contest summary after the run's output: text after the log (with an
/// empty line between), one JSON object after the JSON rows.
void writeContestSummary(const CommandLine& commandLine, const ContestScoring& scoring, DescriptorOutput& output)
{
    const std::vector<quorvel::contest::SectionSummary> sections = scoring.summaries();
    const StandardOutputKind kind = commandLine.batch.standardOutput;
    if (kind == StandardOutputKind::Json) {
        if (commandLine.summary || commandLine.histogram)
            output.write(quorvel::contest::summaryJson(sections, appendJsonString));
        return;
    }
    if (kind != StandardOutputKind::Log)
        return;
    output.write("\n");
    output.write(quorvel::contest::summaryText(sections));
    if (commandLine.histogram) {
        output.write("\n");
        output.write(quorvel::contest::histogramText(sections));
    }
}

/// The differences between an EDI log's claims and the recomputed score, the
/// records' first and the header's at the end, then what was not checked.
void reportClaims(const quorvel::contest::ClaimReport& report, DescriptorOutput& errors)
{
    for (const auto* list : {&report.recordDifferences, &report.headerDifferences, &report.notes})
        for (const std::string& text : *list)
            writeError(errors, text);
}

int run(const CommandLine& commandLine, DescriptorOutput& output, DescriptorOutput& errors)
{
    const std::optional<int> descriptor = openInput(commandLine.input, errors);
    if (!descriptor)
        return failed;
    if (namesTheInput(commandLine.logFile, "-o", *descriptor, errors) ||
        namesTheInput(commandLine.adifOut, "--adif-out", *descriptor, errors) ||
        namesTheInput(commandLine.ediOut, "--edi-out", *descriptor, errors) ||
        namesTheInput(commandLine.map, "--map", *descriptor, errors))
        return failed;
    const std::string inputName = commandLine.input == QStringLiteral("-") ? std::string(messages::standardInput)
                                                                             : commandLine.input.toStdString();

    InputBuffer input(*descriptor);
    std::optional<AtomicFileOutput> adifOut;
    // The log file is written as the log grows; a failure to write it shows
    // when it is put in place, at the end.
    std::optional<AtomicFileOutput> logFile;
    std::optional<AtomicFileOutput> ediOut;
    BatchOptions options = commandLine.batch;
    // An EDI log is scored whole before the run, for its claims: it is read
    // into memory (contest logs are small) and then read again from there.
    std::string ediBytes;
    std::optional<quorvel::contest::ClaimReport> claims;
    std::optional<ContestScoring> scoring;
    std::optional<int> memoryInput;
    std::optional<InputBuffer> ediInput;
    quorvel::maps::MapContents mapContents;
    if (commandLine.map) {
        mapContents.title = commandLine.input == QStringLiteral("-") ? std::string(messages::standardInput)
                                                                       : QFileInfo(commandLine.input).fileName().toStdString();
        options.map = &mapContents;
    }
    MismatchReport mismatches(errors);
    return reportingInputErrors(inputName, errors, [&] {
        input.fill(FormatLookahead);
        // Every reader takes bytes of an ASCII superset; UTF-16 (UTF-32 too,
        // whose little-endian mark begins as UTF-16's) would come out as a
        // refusal of each line.
        if (input.available().starts_with("\xFF\xFE") || input.available().starts_with("\xFE\xFF")) {
            writeError(errors, messages::cannotRead(inputName, messages::utf16NotSupported));
            return failed;
        }
        const InputFormat format = detectFormat(input.available());
        if (commandLine.adifOut) {
            if (format != InputFormat::Adif && format != InputFormat::Adx) {
                writeError(errors, messages::adifOutNeedsAdif(format == InputFormat::Edi));
                return failed;
            }
            if (!openCopy(adifOut, *commandLine.adifOut, errors))
                return failed;
        }
        if (commandLine.ediOut) {
            if (format != InputFormat::Edi) {
                writeError(errors, messages::ediOutNeedsEdi);
                return failed;
            }
            if (!openCopy(ediOut, *commandLine.ediOut, errors))
                return failed;
        }
        if (commandLine.points && format == InputFormat::Edi) {
            ediBytes = readWhole(input);
            claims = quorvel::contest::checkClaims(ediBytes);
            scoring.emplace(*claims);
            memoryInput = descriptorOfBytes(ediBytes, inputName, errors);
            if (!memoryInput)
                return failed;
            ediInput.emplace(*memoryInput);
        } else if (commandLine.points) {
            scoring.emplace();
        }
        if (scoring)
            options.contest = &*scoring;
        if (commandLine.logFile) {
            logFile.emplace(*commandLine.logFile);
            // As the window saves a log: a device is written directly, a file
            // in a folder that may not be written in place.
            logFile->setDirectWriteFallback(true);
            logFile->open();
            options.logFile = &*logFile;
        }

        BatchRun batch(format, options, output, errors);
        switch (format) {
        case InputFormat::PlainList:
            readPlainList(input, batch);
            break;
        case InputFormat::Edi:
            readEdi(ediInput ? *ediInput : input, batch, [&errors](const std::string& text) { writeError(errors, text); });
            break;
        case InputFormat::Adif: {
            std::optional<AdifRewriter> rewriter;
            if (adifOut)
                rewriter.emplace(*adifOut);
            readAdif(input, batch, rewriter ? &*rewriter : nullptr);
            break;
        }
        case InputFormat::Adx:
            readAdx(input, batch, adifOut ? &adifOut->device() : nullptr);
            break;
        case InputFormat::WindowLog:
            readWindowLog(input, batch, mismatches);
            break;
        }
        batch.finish();
        if (memoryInput)
            ::close(*memoryInput);

        int status = batch.everyContactTaken() && !mismatches.any ? allTaken : someRefused;
        if (scoring)
            writeContestSummary(commandLine, *scoring, output);
        if (claims) {
            reportClaims(*claims, errors);
            if (claims->differs())
                status = someRefused;
        }
        if (commandLine.map) {
            const std::string failure =
                quorvel::maps::writeMapThroughModule(commandLine.map->toStdString(), mapContents, commandLine.mapOptions);
            if (!failure.empty()) {
                writeError(errors, messages::cannotWrite(commandLine.map->toStdString(), failure));
                status = failed;
            }
        }
        if (ediOut) {
            ediOut->write(quorvel::contest::rewriteClaims(ediBytes));
            if (!commitCopy(*ediOut, *commandLine.ediOut, errors))
                status = failed;
        }
        if (adifOut && !commitCopy(*adifOut, *commandLine.adifOut, errors))
            status = failed;
        if (logFile && !commitLogFile(*logFile, *commandLine.logFile, errors))
            status = failed;
        return statusAfterFlushing(status, output, errors);
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    // A closed pipe on standard output shows as EPIPE, so that the output files
    // are still written.
    std::signal(SIGPIPE, SIG_IGN);
    DescriptorOutput output(STDOUT_FILENO, DescriptorOutput::largeBufferSize);
    DescriptorOutput errors(STDERR_FILENO);
    try {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const std::variant<CommandLine, int> commandLine = parseCommandLine(arguments, output, errors);
        if (const int* status = std::get_if<int>(&commandLine))
            return *status;
        return run(std::get<CommandLine>(commandLine), output, errors);
    } catch (const std::bad_alloc&) {
        writeError(errors, messages::outOfMemory);
        return failed;
    }
}
