// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the window program, read before any window or application
// object exists, so that --help, --version and a usage error need no display.
//
//   quorvel [--help] [--version] [FILE]
//
// Qt's own options (-platform NAME, -style NAME, -reverse, -session ID and the
// others that QGuiApplication, QApplication and the X11 platform read) are let
// through untouched: they stay in argv for QApplication, which takes them out.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <variant>

namespace quorvel::shell {

/// The exit status of a usage error (an unknown option, a missing value, more than
/// one FILE) and of help or version text that could not be written.
inline constexpr int UsageErrorStatus = 2;

/// Start the window as usual; then open `logFile`, when one was given.
struct StartWindow {
    /// FILE as written on the command line: absolute, or relative to the current
    /// directory. Never empty.
    std::optional<QString> logFile;
};

/// End at once, before any window: `output` for standard output, `errors` for
/// standard error, and the exit status (0 after --help or --version).
struct EndAtOnce {
    int exitStatus = 0;
    QString output;
    QString errors;
};

using ProgramRequest = std::variant<StartWindow, EndAtOnce>;

/// What `arguments` ask for; the first one is the program's name, as in
/// QCoreApplication::arguments(). --help (or -h) wins over --version, and both
/// over FILE; any usage error wins over them all. Options are read with one dash
/// or two, as Qt reads its own; "--" ends the options, so that a FILE may begin
/// with a dash.
ProgramRequest readProgramArguments(const QStringList& arguments);

/// The same for main's own argc and argv, which it does not change; the bytes are
/// decoded as QCoreApplication decodes them.
ProgramRequest readProgramArguments(int argc, const char* const* argv);

/// Writes `end`'s texts to `output` and `errors` and gives the status for main to
/// return: `end.exitStatus`, or UsageErrorStatus after reporting on `errors` that
/// `output` could not be written.
int finishAtOnce(const EndAtOnce& end, std::FILE* output = stdout, std::FILE* errors = stderr);

}  // namespace quorvel::shell
