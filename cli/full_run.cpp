// quorvel-calc with everything it can do, Qt's parts included: the whole
// command line as QCommandLineParser reads it, ADX and --adif-out. The program
// (main.cpp) loads this module only for what it does not do itself.
//
// The input is read and every output written as a stream, so memory stays the
// same whatever the input's size; output files take their place only once they
// are complete. Exit status: 0 when every contact was taken, 1 when some were
// refused, 2 for a usage error, an unreadable input or an output that could not
// be written.

#include "cli/adif_file.h"
#include "cli/adx_file.h"
#include "cli/atomic_file_output.h"
#include "cli/batch_run.h"
#include "cli/file_identity.h"
#include "cli/full_run.h"
#include "cli/input_buffer.h"
#include "cli/input_format.h"
#include "cli/messages.h"
#include "cli/output_stream.h"
#include "cli/run_outcome.h"
#include "cli/text_lines.h"
#include "documents/log_file.h"
#include "documents/log_text.h"
#include "documents/whole_file.h"
#include "documents/windows1252.h"
#include "entry/contact_calculator.h"
#include "geometry/errors.h"
#include "geometry/grid_cell.h"

#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

using namespace quorvel::cli;


// What parseCommandLine() hands to run(). A path that is none means the option was not given,
// which differs from an option given with an empty name; "-" as the input stands for standard
// input and is the default.
struct CommandLine {
    BatchOptions batch;
    std::optional<QString> logFile;
    std::optional<QString> adifOut;
    QString input = QStringLiteral("-");
};

/// The command line, or the exit status when the command ends here (help,
/// version or a usage error).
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
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({own, csv, json, logFile, adifOut, help, version});
    // parse() only reports what it found; process() would print its own message and leave the
    // program on an unknown option, past the streams and exit statuses used here.
    if (!parser.parse(arguments))
        return usageError(parser.errorText().toStdString());
    // Help and version come before the checks on option combinations, so --csv --json --help still
    // prints the help. Both flush themselves, as run() and its flush at the end are not reached.
    if (parser.isSet(help)) {
        output.write(messages::usage);
        output.write(messages::help);
        return output.flush() ? allTaken : failed;
    }
    if (parser.isSet(version)) {
        output.write(std::string(messages::programName) + " " QUORVEL_VERSION "\n");
        return output.flush() ? allTaken : failed;
    }
    // values() keeps every occurrence, while value() would return the last one: -o a -o b gives
    // two values here and is refused instead of dropping a in silence.
    for (const auto& [option, name] : {std::pair{&own, "--own"}, {&logFile, "-o"}, {&adifOut, "--adif-out"}})
        if (parser.values(*option).size() > 1)
            return usageError(messages::givenTwice(name));
    if (parser.isSet(csv) && parser.isSet(json))
        return usageError(messages::csvAndJson);
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() > 1)
        return usageError(messages::moreThanOneInput);

    CommandLine commandLine;
    if (parser.isSet(own)) {
        const std::string written = parser.value(own).toStdString();
        const std::string locator = quorvel::capitals(trimBlanks(written));
        if (!quorvel::isGridLocator(locator))
            return usageError("--own: " + messages::notALocator(written, false));
        commandLine.batch.ownLocator = locator;
    }
    if (parser.isSet(csv))
        commandLine.batch.standardOutput = StandardOutputKind::Csv;
    if (parser.isSet(json))
        commandLine.batch.standardOutput = StandardOutputKind::Json;
    if (parser.isSet(logFile))
        commandLine.logFile = parser.value(logFile);
    if (parser.isSet(adifOut))
        commandLine.adifOut = parser.value(adifOut);
    // run() commits the ADIF copy and then writes the log, so with one file for both the log would
    // replace the copy. sameFile() also finds the clash when neither exists yet, by comparing
    // absolute paths.
    if (commandLine.logFile && commandLine.adifOut && sameFile(*commandLine.logFile, *commandLine.adifOut))
        return usageError(messages::sameOutputTwice(commandLine.logFile->toStdString()));
    commandLine.batch.keepLog = commandLine.logFile.has_value();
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
    // open() with O_RDONLY succeeds on a directory and only read() would fail, so a folder is
    // caught here, before any output is begun. If fstat() itself fails, the descriptor is passed
    // on as it is.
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
    // Path against open descriptor, so that -o log.txt < log.txt is caught although the input has
    // no name. An output that does not exist yet has no identity and cannot be the input.
    const std::optional<FileIdentity> output = identityOf(*path);
    const std::optional<FileIdentity> read = identityOf(input);
    if (!output || !read || !(*output == *read))
        return false;
    writeError(errors, messages::outputIsInput(option, path->toStdString()));
    return true;
}

/// Writes the log file; false after reporting a failure. A log the window
/// cannot open is still written, with a warning.
bool writeLogFile(const QString& path, const std::string& log, DescriptorOutput& errors)
{
    // The file's bytes: the log as it is held, each '\n' as CR LF, copied a
    // line at a time.
    std::string bytes;
    // Room for one CR per eight bytes: a log of 800 bytes gets 900, enough for 100 line breaks.
    // More breaks only cost a reallocation.
    bytes.reserve(log.size() + log.size() / 8);
    for (std::size_t start = 0; start < log.size();) {
        // A last line without '\n' makes find() return npos, which min() turns into the log's end.
        // "A\nB" gives A with CR LF for end 1, then B alone for end 3, and start becomes 4, which
        // ends the loop.
        const std::size_t end = std::min(log.find('\n', start), log.size());
        bytes.append(log, start, end - start);
        if (end < log.size())
            bytes += "\r\n";
        start = end + 1;
    }
    try {
        quorvel::documents::writeWholeFile(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    } catch (const quorvel::Error& error) {
        writeError(errors, error.what());
        return false;
    }
    // Measured after the CRs went in: 32000 bytes with 1000 line breaks become 33000 and exceed
    // the limit of 32758. The file is written already, so this only warns and the result stays
    // true.
    if (static_cast<long long>(bytes.size()) > quorvel::documents::MaxLogFileBytes)
        writeError(errors, messages::logFileTooLongForWindow(path.toStdString(), static_cast<long long>(bytes.size()),
                                                             quorvel::documents::MaxLogFileBytes));
    return true;
}

int run(const CommandLine& commandLine, DescriptorOutput& output, DescriptorOutput& errors)
{
    const std::optional<int> descriptor = openInput(commandLine.input, errors);
    if (!descriptor)
        return failed;
    // Tested before anything is opened for writing, as an output that replaced the input would
    // destroy what is still to be read.
    if (namesTheInput(commandLine.logFile, "-o", *descriptor, errors) ||
        namesTheInput(commandLine.adifOut, "--adif-out", *descriptor, errors))
        return failed;
    const std::string inputName = commandLine.input == QStringLiteral("-") ? std::string(messages::standardInput)
                                                                             : commandLine.input.toStdString();

    InputBuffer input(*descriptor);
    std::optional<AtomicFileOutput> adifOut;
    // An InputError from fill() leaves the lambda before commit() is reached, so an incomplete
    // copy is not put in place.
    return reportingInputErrors(inputName, errors, [&] {
        // Looks without consuming, so the reader chosen below still starts at the first byte. A
        // shorter input simply gives fewer bytes.
        input.fill(FormatLookahead);
        const InputFormat format = detectFormat(input.available());
        if (commandLine.adifOut) {
            if (format != InputFormat::Adif && format != InputFormat::Adx) {
                writeError(errors, messages::adifOutNeedsAdif(format == InputFormat::Edi));
                return failed;
            }
            // Opened only once the format has been accepted, and before the batch starts, so that
            // a target that cannot be written is reported ahead of any record.
            adifOut.emplace(*commandLine.adifOut);
            if (!adifOut->open()) {
                writeError(errors, messages::cannotWrite(commandLine.adifOut->toStdString(),
                                                         adifOut->errorText().toStdString()));
                return failed;
            }
        }

        BatchRun batch(format, commandLine.batch, output, errors);
        switch (format) {
        case InputFormat::PlainList:
            readPlainList(input, batch);
            break;
        case InputFormat::Edi:
            readEdi(input, batch);
            break;
        case InputFormat::Adif: {
            // Present only when a copy is wanted; a null pointer tells readAdif() to read without
            // one.
            std::optional<AdifRewriter> rewriter;
            if (adifOut)
                rewriter.emplace(*adifOut);
            readAdif(input, batch, rewriter ? &*rewriter : nullptr);
            break;
        }
        case InputFormat::Adx:
            readAdx(input, batch, adifOut ? &adifOut->device() : nullptr);
            break;
        }
        batch.finish();

        // Refused contacts are the mildest failure: a failed commit or log write below overwrites
        // this with failed, whether or not contacts were refused.
        int status = batch.everyContactTaken() ? allTaken : someRefused;
        if (adifOut && !adifOut->commit()) {
            writeError(errors, messages::cannotWrite(commandLine.adifOut->toStdString(),
                                                     adifOut->errorText().toStdString()));
            status = failed;
        }
        // Tried even after a failed commit, so that losing one output does not cost the other.
        if (commandLine.logFile && !writeLogFile(*commandLine.logFile, batch.log(), errors))
            status = failed;
        return statusAfterFlushing(status, output, errors);
    });
}

}  // namespace

// full_run.h states the limit a second time; the build stops if the two differ.
static_assert(quorvel::cli::LogFileLimitBytes == quorvel::documents::MaxLogFileBytes);

extern "C" int quorvelCalcFullRun(int argc, char* argv[])
{
    // A closed pipe on standard output shows as EPIPE, so that the output files
    // are still written.
    std::signal(SIGPIPE, SIG_IGN);
    DescriptorOutput output(STDOUT_FILENO);
    DescriptorOutput errors(STDERR_FILENO);
    try {
        // argv[0] stays in the list, as parse() takes the first entry for the program's name and
        // skips it.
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

// The null pointer means that no copy is written. Nothing is caught here, so whatever readAdx()
// throws reaches the caller.
extern "C" void quorvelCalcReadAdx(InputBuffer& input, ContactConsumer& consumer)
{
    readAdx(input, consumer, nullptr);
}
