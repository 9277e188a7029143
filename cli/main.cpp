// quorvel-calc: the contacts of a log (a list of locators, ADIF, ADX or an EDI
// contest log) through the calculation of the main window, written as its log
// (with the total lines), as CSV or as JSON lines, and the distances written
// back into a copy of an ADIF or ADX log.
//
// The program starts without Qt, whose libraries cost more to load than a
// whole batch of locators to compute. It runs the usual command lines itself:
// a list, EDI or ADIF input (ADX through the module), --own, --csv, --json and
// -o, each option once and with its value as the next argument. Everything
// else (--adif-out, --help, --version, other spellings, any usage error) goes
// to the module (full_run.cpp), which reads the command line as
// QCommandLineParser does and does everything; both give the same result.
//
// Exit status: 0 when every contact was taken, 1 when some were refused, 2 for
// a usage error, an unreadable input or an output that could not be written.

#include "cli/adif_file.h"
#include "cli/adx_error.h"
#include "cli/batch_run.h"
#include "cli/full_run.h"
#include "cli/input_buffer.h"
#include "cli/input_format.h"
#include "cli/messages.h"
#include "cli/output_stream.h"
#include "cli/run_outcome.h"
#include "cli/text_escape.h"
#include "cli/text_lines.h"
#include "cli/whole_file_output.h"
#include "entry/contact_calculator.h"
#include "geometry/errors.h"
#include "geometry/grid_cell.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUORVEL_CALC_MODULE_DIR
#define QUORVEL_CALC_MODULE_DIR "."
#endif

namespace {

using namespace quorvel::cli;


/// The module, loaded on first use; null after reporting why it cannot be.
void* fullRunModule(DescriptorOutput& errors)
{
    static void* module = nullptr;
    if (module)
        return module;
    // Only the program's own folder is searched: a folder taken from the
    // current directory could hand the program anybody's code.
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        writeError(errors, messages::cannotLoadModule("the program's own folder is unknown"));
        errors.flush();
        return nullptr;
    }
    std::string folder(program, static_cast<std::size_t>(length));
    folder = folder.substr(0, folder.rfind('/') + 1);
    std::string reasons;
    for (const std::string& candidate : {folder + FullRunModuleName,
                                         folder + QUORVEL_CALC_MODULE_DIR + "/" + FullRunModuleName}) {
        module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            return module;
        if (const char* reason = ::dlerror()) {
            if (!reasons.empty())
                reasons += "; ";
            reasons += reason;
        }
    }
    writeError(errors, messages::cannotLoadModule(reasons));
    errors.flush();
    return nullptr;
}

/// The whole program run by the module.
int runInModule(int argc, char* argv[])
{
    DescriptorOutput errors(STDERR_FILENO);
    void* module = fullRunModule(errors);
    if (!module)
        return failed;
    const auto fullRun = reinterpret_cast<decltype(&quorvelCalcFullRun)>(::dlsym(module, "quorvelCalcFullRun"));
    if (!fullRun) {
        writeError(errors, messages::cannotLoadModule(::dlerror()));
        return failed;
    }
    return fullRun(argc, argv);
}

/// A command line that this program runs itself.
struct CommandLine {
    BatchOptions batch;
    std::optional<std::string> logFile;
    std::string input = "-";
};

/// Whether the module's reading of an argument (as UTF-8 text and back) gives
/// its bytes again: valid UTF-8, no byte-order mark in front.
bool readsAsItself(std::string_view argument)
{
    if (argument.starts_with("\xEF\xBB\xBF"))
        return false;
    while (!argument.empty()) {
        const std::size_t length = utf8SequenceLength(argument);
        if (length == 0)
            return false;
        argument.remove_prefix(length);
    }
    return true;
}

/// The command line when it is one of the usual forms, which mean the same
/// here as to QCommandLineParser; none for anything else, left to the module.
std::optional<CommandLine> usualCommandLine(int argc, char* argv[])
{
    CommandLine commandLine;
    bool csv = false, json = false, input = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!readsAsItself(argument))
            return std::nullopt;
        // The value of --own or -o: the next argument, unless it looks like an option.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            const std::string_view next = argv[i + 1];
            if (next.empty() || next.starts_with('-') || !readsAsItself(next))
                return std::nullopt;
            ++i;
            return std::string(next);
        };
        if (argument == "--csv" && !csv) {
            csv = true;
        } else if (argument == "--json" && !json) {
            json = true;
        } else if (argument == "--own" && !commandLine.batch.ownLocator) {
            const std::optional<std::string> written = value();
            if (!written)
                return std::nullopt;
            const std::string locator = quorvel::capitals(trimBlanks(*written));
            if (!quorvel::isGridLocator(locator))
                return std::nullopt;
            commandLine.batch.ownLocator = locator;
        } else if (argument == "-o" && !commandLine.logFile) {
            commandLine.logFile = value();
            if (!commandLine.logFile)
                return std::nullopt;
        } else if ((argument == "-" || !argument.starts_with('-')) && !input) {
            input = true;
            commandLine.input = argument;
        } else {
            return std::nullopt;
        }
    }
    if (csv && json)
        return std::nullopt;
    if (csv)
        commandLine.batch.standardOutput = StandardOutputKind::Csv;
    if (json)
        commandLine.batch.standardOutput = StandardOutputKind::Json;
    return commandLine;
}

/// The input's descriptor, or none after reporting why it cannot be read.
std::optional<int> openInput(const std::string& input, DescriptorOutput& errors)
{
    if (input == "-")
        return STDIN_FILENO;
    const int descriptor = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        writeError(errors, messages::cannotRead(input, std::strerror(errno)));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        writeError(errors, messages::cannotRead(input, messages::isAFolder));
        ::close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

/// Whether the log file names the input; reported before anything is written.
bool namesTheInput(const std::optional<std::string>& path, int input, DescriptorOutput& errors)
{
    if (!path)
        return false;
    struct stat output {};
    struct stat read {};
    if (::stat(path->c_str(), &output) != 0 || ::fstat(input, &read) != 0 || output.st_dev != read.st_dev ||
        output.st_ino != read.st_ino)
        return false;
    writeError(errors, messages::outputIsInput("-o", *path));
    return true;
}

/// Puts the log file in place; false after reporting a failure. A log the
/// window cannot open is still written, with a warning.
bool commitLogFile(WholeFileOutput& file, const std::string& path, DescriptorOutput& errors)
{
    try {
        file.commit();
    } catch (const quorvel::Error& error) {
        writeError(errors, error.what());
        return false;
    }
    if (static_cast<long long>(file.size()) > LogFileLimitBytes)
        writeError(errors, messages::logFileTooLongForWindow(path, static_cast<long long>(file.size()),
                                                             LogFileLimitBytes));
    return true;
}

int run(const CommandLine& commandLine, DescriptorOutput& output, DescriptorOutput& errors)
{
    const std::optional<int> descriptor = openInput(commandLine.input, errors);
    if (!descriptor)
        return failed;
    if (namesTheInput(commandLine.logFile, *descriptor, errors))
        return failed;
    const std::string inputName =
        commandLine.input == "-" ? std::string(messages::standardInput) : commandLine.input;

    InputBuffer input(*descriptor);
    // The log file is written as the log grows, and put in place at the end.
    std::optional<WholeFileOutput> logFile;
    BatchOptions options = commandLine.batch;
    if (commandLine.logFile) {
        logFile.emplace(*commandLine.logFile);
        options.logFile = &*logFile;
    }
    return reportingInputErrors(inputName, errors, [&] {
        input.fill(FormatLookahead);
        const InputFormat format = detectFormat(input.available());
        BatchRun batch(format, options, output, errors);
        switch (format) {
        case InputFormat::PlainList:
            readPlainList(input, batch);
            break;
        case InputFormat::Edi:
            readEdi(input, batch);
            break;
        case InputFormat::Adif:
            readAdif(input, batch, nullptr);
            break;
        case InputFormat::Adx: {
            void* module = fullRunModule(errors);
            const auto readAdx =
                module ? reinterpret_cast<decltype(&quorvelCalcReadAdx)>(::dlsym(module, "quorvelCalcReadAdx"))
                       : nullptr;
            if (!readAdx) {
                if (module)
                    writeError(errors, messages::cannotLoadModule(::dlerror()));
                return failed;
            }
            readAdx(input, batch);
            break;
        }
        }
        batch.finish();

        int status = batch.everyContactTaken() ? allTaken : someRefused;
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
    DescriptorOutput output(STDOUT_FILENO);
    DescriptorOutput errors(STDERR_FILENO);
    try {
        const std::optional<CommandLine> commandLine = usualCommandLine(argc, argv);
        if (!commandLine)
            return runInModule(argc, argv);
        return run(*commandLine, output, errors);
    } catch (const std::bad_alloc&) {
        writeError(errors, messages::outOfMemory);
        return failed;
    }
}
