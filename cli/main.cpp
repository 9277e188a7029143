// quorvel-calc: a list of locators or an ADIF log through the calculation of the
// main window, written as its log (with the total lines) or as CSV.
//
// Exit status: 0 when every locator was taken, 1 when some were refused, 2 for a
// usage error, an unreadable input or an output that could not be written.

#include "entry/contact_calculator.h"
#include "cli/batch_run.h"
#include "geometry/errors.h"
#include "geometry/locator.h"
#include "documents/log_file.h"
#include "documents/log_text.h"
#include "documents/windows1252.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

using quorvel::cli::ProgramName;

constexpr int allTaken = 0;
constexpr int someRefused = 1;
constexpr int failed = 2;

constexpr std::string_view synopsis = "usage: quorvel-calc [--own LOCATOR] [--csv] [-o FILE] [INPUT]\n";

/// What --help shows after the synopsis.
constexpr std::string_view description =
    "\n"
    "Runs Maidenhead locators through Quorvel's calculation: the centre of each\n"
    "subsquare, the distance in km and the antenna direction from the own locator.\n"
    "\n"
    "INPUT is a file or, when absent or \"-\", standard input: one locator per line\n"
    "(blanks around it ignored, small letters taken as capitals, empty lines\n"
    "skipped), or an ADIF log, whose records' GRIDSQUARE fields are taken (an\n"
    "8-character grid by its first six characters).\n"
    "\n"
    "Output, on standard output: the log as Quorvel's window would hold it, then an\n"
    "empty line and the Total, Best and Average lines.\n"
    "\n"
    "  --own LOCATOR  measure from LOCATOR instead of the default own position\n"
    "                 (ZO31VO); the log then begins with \"Own Loc.: LOCATOR\"\n"
    "  --csv          write CSV instead: locator,latitude,longitude,direction,\n"
    "                 distance_km, one row per contact, UTF-8\n"
    "  -o FILE        also write the log, with its total lines, to FILE as a\n"
    "                 Quorvel log file (Windows-1252, CR LF), also with --csv\n"
    "  --help         show this text\n"
    "\n"
    "A line that is not a valid locator is reported on standard error and skipped,\n"
    "as is every contact after the 32767th.\n"
    "Exit status: 0 when every line was taken, 1 when some were refused, 2 for a\n"
    "usage error, an unreadable input or an output that could not be written.\n";

void writeError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void reportFailure(const QString& message)
{
    writeError(std::string(ProgramName) + ": " + message.toStdString() + "\n");
}

int usageError(const QString& message)
{
    reportFailure(message);
    writeError(synopsis);
    return failed;
}

/// Writes everything to standard output; false after reporting a failure.
bool writeStandardOutput(const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    reportFailure(QStringLiteral("cannot write standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

struct CommandLine {
    quorvel::cli::BatchOptions batch;
    std::optional<QString> logFile;
    QString input = QStringLiteral("-");
};

/// The command line, or the exit status when the command ends here (help or a usage error).
std::variant<CommandLine, int> parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption own(QStringLiteral("own"), QString(), QStringLiteral("LOCATOR"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption logFile(QStringLiteral("o"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption help(QStringLiteral("help"));
    parser.addOptions({own, csv, logFile, help});
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return writeStandardOutput(QByteArray::fromStdString(std::string(synopsis) + std::string(description)))
                   ? allTaken
                   : failed;
    if (parser.values(own).size() > 1)
        return usageError(QStringLiteral("--own given more than once"));
    if (parser.values(logFile).size() > 1)
        return usageError(QStringLiteral("-o given more than once"));
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() > 1)
        return usageError(QStringLiteral("more than one INPUT given"));

    CommandLine commandLine;
    if (parser.isSet(own)) {
        const QByteArray written = parser.value(own).toUtf8();
        const std::string locator =
            quorvel::capitals(quorvel::cli::trimBlanks(std::string_view(written.constData(), static_cast<std::size_t>(written.size()))));
        if (!quorvel::locatorCodesOf(locator))
            return usageError(QStringLiteral("--own: \"%1\" is not a valid locator").arg(parser.value(own)));
        commandLine.batch.ownLocator = locator;
    }
    commandLine.batch.csv = parser.isSet(csv);
    if (parser.isSet(logFile))
        commandLine.logFile = parser.value(logFile);
    if (!inputs.isEmpty())
        commandLine.input = inputs.first();
    return commandLine;
}

/// The whole input, or none after reporting why it cannot be read.
std::optional<QByteArray> readInput(const QString& input)
{
    QFile file;
    const bool fromStandardInput = input == QStringLiteral("-");
    bool opened = false;
    if (fromStandardInput) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(input);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (opened) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    reportFailure(QStringLiteral("cannot read %1: %2")
                      .arg(fromStandardInput ? QStringLiteral("standard input") : input, file.errorString()));
    return std::nullopt;
}

/// Writes the log file; false after reporting a failure. A log the window cannot
/// open is still written, with a warning.
bool writeLogFile(const QString& path, const std::string& log)
{
    const QString text = quorvel::documents::fromAnsi(log);
    try {
        quorvel::documents::writeLogFile(path, text);
    } catch (const quorvel::Error& error) {
        reportFailure(QString::fromUtf8(error.what()));
        return false;
    }
    const qsizetype bytes = quorvel::documents::logFileBytes(text);
    if (bytes > quorvel::documents::MaxLogFileBytes)
        reportFailure(QStringLiteral("warning: %1 holds %2 bytes, more than the %3 that Quorvel's window opens; "
                                     "the window will refuse it")
                          .arg(path)
                          .arg(bytes)
                          .arg(quorvel::documents::MaxLogFileBytes));
    return true;
}

int run(const CommandLine& commandLine)
{
    const std::optional<QByteArray> input = readInput(commandLine.input);
    if (!input)
        return failed;
    const quorvel::cli::BatchOutput output = quorvel::cli::runBatch(
        quorvel::cli::inputItems(std::string_view(input->constData(), static_cast<std::size_t>(input->size()))),
        commandLine.batch);

    const QByteArray standardOutput =
        quorvel::documents::fromAnsi(commandLine.batch.csv ? output.csv : output.log).toUtf8();
    const bool outputWritten = writeStandardOutput(standardOutput);
    writeError(output.refusals);
    const bool logWritten = !commandLine.logFile || writeLogFile(*commandLine.logFile, output.log);
    if (!outputWritten || !logWritten)
        return failed;
    return output.everyItemTaken ? allTaken : someRefused;
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::variant<CommandLine, int> commandLine = parseCommandLine(arguments);
    if (const int* status = std::get_if<int>(&commandLine))
        return *status;
    return run(std::get<CommandLine>(commandLine));
}
