// SPDX-License-Identifier: GPL-3.0-or-later
// Every text quorvel-calc shows: its usage and help, and its messages on
// standard error, each of which starts with "quorvel-calc: ".
#pragma once

#include "cli/text_escape.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::cli::messages {

inline constexpr std::string_view programName = "quorvel-calc";

inline constexpr std::string_view usage =
    "usage: quorvel-calc [--own LOCATOR] [--csv | --json] [-o FILE] [--adif-out FILE]\n"
    "                    [--map FILE [--map-size PIXELS] [--map-radius KM]]\n"
    "                    [--points iaru-r1] [--summary] [--histogram] [--edi-out FILE] [INPUT]\n";

/// What --help shows after the usage line.
inline constexpr std::string_view help =
    "   or: quorvel-calc --set-own LOCATOR\n"
    "\n"
    "Runs the contacts of a log through Quorvel's calculation: the centre of each\n"
    "locator's cell, the distance in km and the antenna direction from the own\n"
    "locator, as Quorvel's window works them out, and the great-circle course\n"
    "and long path.\n"
    "\n"
    "INPUT is a file or, when absent or \"-\", standard input, in one of these\n"
    "forms, told apart by its content:\n"
    "  a list         one locator a line; blanks around it and empty lines are\n"
    "                 passed over\n"
    "  ADIF (.adi)    each record's GRIDSQUARE, with GRIDSQUARE_EXT appended; its\n"
    "                 MY_GRIDSQUARE (with MY_GRIDSQUARE_EXT) is its own locator\n"
    "  ADX (.adx)     the same fields in ADIF's XML form\n"
    "  EDI            a REG1TEST contest log: the own locator from PWWLo=, one\n"
    "                 contact a line of [QSORecords;N], its locator in the 10th\n"
    "                 field\n"
    "  window log     a log that Quorvel's window saved (.qvl): each result line\n"
    "                 a contact, whose stated distance is checked, each \"Own Loc.:\"\n"
    "                 line a new own locator; total lines are checked too\n"
    "Locators have 2, 4, 6, 8, 10 or 12 characters, small letters taken as\n"
    "capitals. A 6-character locator is measured from the centre of its subsquare\n"
    "exactly as the window does; other lengths from the centre of their cell.\n"
    "\n"
    "Output, on standard output: the log as Quorvel's window would hold it, then\n"
    "an empty line and the Total, Best and Average lines, for at most the\n"
    "window's 32767 contacts.\n"
    "\n"
    "Each contact is measured from its record's own locator (MY_GRIDSQUARE,\n"
    "PWWLo); one without it from --own, else from the station's locator that\n"
    "--set-own keeps, else from the standard position, the centre of JO31IX (the\n"
    "window's ZO31VO), which a line at the end counts. Every change of the own\n"
    "locator puts an own-locator line in the log.\n"
    "\n"
    "  --own LOCATOR    measure the contacts whose record names no own locator\n"
    "                   from LOCATOR (ZO31VO: the standard position); the log\n"
    "                   begins with \"Own Loc.: LOCATOR\"\n"
    "  --set-own LOCATOR  keep LOCATOR as the station's own locator, in\n"
    "                   $XDG_CONFIG_HOME/quorvel/quorvel-calc.conf (~/.config\n"
    "                   without XDG_CONFIG_HOME), for the runs without --own\n"
    "  --csv            write CSV instead, UTF-8, one row per contact, no limit:\n"
    "                   locator,latitude,longitude,direction,distance_km,record,\n"
    "                   call,qso_date,time_on,own_locator,latitude_deg,\n"
    "                   longitude_deg,course_deg,long_path_course_deg,long_path_km,\n"
    "                   path; qso_date always YYYYMMDD, path long for ANT_PATH L\n"
    "  --json           write one JSON object per contact and line instead, with\n"
    "                   the same fields, numbers as numbers, no limit\n"
    "  -o FILE          also write the log, with its total lines, to FILE as a\n"
    "                   Quorvel log file (Windows-1252, CR LF)\n"
    "  --adif-out FILE  write the ADIF or ADX input again to FILE, each contact's\n"
    "                   DISTANCE field set to its distance in km along its path\n"
    "                   (the long path's for ANT_PATH L)\n"
    "  --points iaru-r1 score each contact by the IARU Region 1 contest rule: 1\n"
    "                   point per km between the centres of the 6-character\n"
    "                   squares (111.2 km per degree), truncated, plus 1; a\n"
    "                   4-character locator scores 0 and is reported. These are\n"
    "                   not the distance_km of the window. --csv and --json gain\n"
    "                   the columns band and points; the log is followed by the\n"
    "                   summary. An EDI log's claimed score is checked: each\n"
    "                   difference is reported with its line, and the exit\n"
    "                   status is 1 when one differs\n"
    "  --summary        (implies --points iaru-r1) after the output, per log\n"
    "                   section (EDI [REG1TEST block, ADIF band): contacts,\n"
    "                   points, ODX, average, squares, fields, duplicates (the\n"
    "                   same call again on a band scores 0); one JSON object\n"
    "                   with --json; not with --csv\n"
    "  --histogram      (implies --points iaru-r1) the scored contacts per 100 km\n"
    "                   as text bars, per section\n"
    "  --edi-out FILE   (implies --points iaru-r1) write the EDI input again to\n"
    "                   FILE with each record's points and the claimed-score\n"
    "                   header lines (CQSOs, CQSOP, CWWLs, CToSc, CODXC) set to\n"
    "                   the recomputed values\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "  --map FILE       also draw a map of the contacts: FILE ending in .svg, .png\n"
    "                   or .pdf; azimuthal equidistant, centred on the first own\n"
    "                   locator, directions being great-circle courses (the\n"
    "                   window's antenna direction is a different figure)\n"
    "  --map-size PIXELS  the map's side, 100 to 20000 (default 1600)\n"
    "  --map-radius KM  the distance the map reaches (default: the smallest of\n"
    "                   250, 500, 1000, 2500, 5000, 10000 km and the whole earth\n"
    "                   that holds every contact)\n"
    "\n"
    "Output files are written whole, and replace a file of that name only at the\n"
    "end; a FILE that is the input is refused. A record that cannot be taken is\n"
    "reported on standard error and skipped; records without a grid are skipped\n"
    "and counted in one line at the end, as are the contacts past the window log's\n"
    "limit, which are refused only when neither rows nor a copy were asked for.\n"
    "Exit status: 0 when every contact was taken, 1 when some were refused, 2 for\n"
    "a usage error, an unreadable input or an output that could not be written.\n"
    "See quorvel-calc(1).\n";

/// The name under which an EDI log gives its own locator.
inline constexpr std::string_view ediOwnLocatorName = "PWWLo";
/// The name under which ADIF and ADX give a record's own locator.
inline constexpr std::string_view adifOwnLocatorName = "MY_GRIDSQUARE";

/// "quorvel-calc: " before the text, and a line break after it.
std::string line(std::string_view text);

/// Where a message points: "line N" for lists and EDI, "record N (line M)" for
/// ADIF and ADX.
std::string recordPlace(bool numbered, std::size_t number, std::size_t lineNumber);

std::string notALocator(std::string_view text, bool cut);
std::string ownNotALocator(std::string_view fieldName, std::string_view text, bool cut);
/// An ADIF field whose length runs past the end of the input.
std::string fieldPastTheEnd(std::string_view fieldName, std::string_view lengthText, std::size_t bytesLeft);
/// Lines with text before an EDI log's first section, which are skipped.
std::string linesBeforeEdiLog(std::size_t first, std::size_t last);
std::string tooFewEdiFields(std::string_view text, bool cut, std::size_t fields, std::size_t needed);

/// The line at the end that counts the skipped records.
std::string recordsWithoutGrid(std::size_t count, bool numbered);
/// The line at the end when rows went on past the log's limit.
std::string logLimitReached(std::size_t leftOut);
/// The line at the end, after the place of the first, when the log alone was
/// asked for and refused contacts past its limit.
std::string logLimitRefused(std::size_t refused);
/// The line at the end that counts the contacts measured from the standard
/// position because no own locator was given.
std::string measuredFromStandardPosition(std::size_t count);

std::string cannotRead(std::string_view what, std::string_view reason);
std::string cannotWrite(std::string_view what, std::string_view reason);
inline constexpr std::string_view standardInput = "standard input";
inline constexpr std::string_view standardOutput = "standard output";
/// What a folder as input gives, as the earlier versions said it.
inline constexpr std::string_view isAFolder = "file to open is a directory";

std::string outputIsInput(std::string_view option, std::string_view path);
std::string adifOutNeedsAdif(bool isEdi);
/// Two output options that name one file.
std::string sameOutputTwice(std::string_view first, std::string_view second, std::string_view path);
inline constexpr std::string_view ediOutNeedsEdi = "--edi-out needs an EDI contest log as its input";
std::string unknownPointsRule(std::string_view rule);
inline constexpr std::string_view summaryAndCsv = "--summary and --histogram do not go with --csv";
std::string givenTwice(std::string_view option);
inline constexpr std::string_view csvAndJson = "--csv and --json exclude each other";
inline constexpr std::string_view moreThanOneInput = "more than one INPUT given";
inline constexpr std::string_view setOwnAlone = "--set-own takes no other option and no INPUT";
/// What --set-own shows on standard output once the locator is kept.
std::string stationLocatorKept(std::string_view locator, std::string_view path);

inline constexpr std::string_view badMapExtension = "--map: the map's name must end in .svg, .png or .pdf";
inline constexpr std::string_view badMapSize = "--map-size: PIXELS must be a whole number from 100 to 20000";
inline constexpr std::string_view badMapRadius = "--map-radius: KM must be a number above 0";
std::string needsMap(std::string_view option);
/// A line of a window log whose stated figure differs from the recomputed one.
std::string windowLogMismatch(std::size_t lineNumber, std::string_view what);

std::string xmlNotWellFormed(std::string_view reason);
inline constexpr std::string_view xmlPieceTooLong =
    "an XML element or text of more than 4 MiB, which quorvel-calc does not read";
inline constexpr std::string_view xmlRecordTooLarge =
    "an ADX record of more than 4 MiB, which quorvel-calc does not copy";
std::string xmlRecordTooManyElements(std::size_t limit);
std::string xmlTooManyAttributes(std::size_t limit);
std::string xmlNestedTooDeep(std::size_t limit);
inline constexpr std::string_view xmlDoctypeInsideElement = "a DOCTYPE inside an element";
inline constexpr std::string_view utf16NotSupported = "UTF-16 is not supported; save it as UTF-8";
std::string cannotHoldRecord(std::string_view reason);

inline constexpr std::string_view outOfMemory = "out of memory";
std::string logFileTooLongForWindow(std::string_view path, long long bytes, long long limit);

}  // namespace quorvel::cli::messages
