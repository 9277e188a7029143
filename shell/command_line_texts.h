// SPDX-License-Identifier: GPL-3.0-or-later
// What the window program's command line prints: its help, its version line and
// its usage errors (program_arguments.h reads the command line).
#pragma once

namespace quorvel::shell::command_line {

/// The name that starts the version line and every error.
inline constexpr char ProgramName[] = "quorvel";

/// The first line of --help, and the line after every usage error.
inline constexpr char Synopsis[] = "usage: quorvel [--help] [--version] [FILE]\n";

/// What --help shows after the synopsis.
inline constexpr char Description[] =
    "\n"
    "Distance and antenna direction from Maidenhead locators, with a contact log.\n"
    "\n"
    "Starts the window with a new, empty log. With FILE, a Quorvel log file, the\n"
    "window then opens it as the Open command of the File menu does.\n"
    "\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the program's version and exit\n"
    "\n"
    "The window also takes Qt's own options, such as -platform NAME or -style NAME.\n"
    "Exit status: 0, or 2 for a usage error.\n";

/// Usage errors that the option parser does not word itself.
inline constexpr char MoreThanOneFile[] = "more than one FILE given";
inline constexpr char EmptyFileName[] = "FILE is an empty name";

/// When the help or version text cannot be written; %1 says why.
inline constexpr char CannotWriteOutput[] = "cannot write standard output: %1";

}  // namespace quorvel::shell::command_line
