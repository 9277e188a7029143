// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests: the built quorvel-calc run on the fixture files (logs as
// today's loggers write them) and on generated inputs, checking standard
// output, standard error, the files written and the exit status.
#include "documents/log_file.h"

#include "geometry/errors.h"
#include "testing/file_contents.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using quorvel::test_support::entriesOf;
using quorvel::test_support::fileBytes;
using quorvel::test_support::writeBytes;

// Starts the built quorvel-calc as a child process and compares its standard output, standard
// error, exit status and written files with exact expected texts. Each test describes a run by its
// arguments or by a full Invocation; run() sets up the environment and the streams, waits for the
// end and returns a Result. Helpers then split CSV, JSON, ADIF and ADX output into comparable
// parts, and a separate great-circle calculation checks the figures. The runs share one empty
// configuration folder unless a test names its own, so no locator kept on the machine gets in.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// All that one run depends on. Tests fill the first four members by position, as in {arguments,
// input, {}, {}}, and set the later ones by name, so the order of the first four is part of how
// this type is used.
struct Invocation {
    QStringList arguments;
    // Written to the program's standard input, but only when standardInputFile is empty; with a
    // file set, these bytes are ignored.
    QByteArray input;
    QString standardInputFile;
    // When this is set, standard output goes to the file and Result::out stays empty, because
    // QProcess has nothing left to read.
    QString standardOutputFile;
    /// The most bytes the command may write to a file (RLIMIT_FSIZE); past it
    /// a write fails with EFBIG.
    std::optional<rlim_t> fileSizeLimit = std::nullopt;    /// $XDG_CONFIG_HOME for the command; an empty folder of its own when not
    /// given, so that the configuration of whoever runs the tests counts for none.
    QString configHome = QString();
    /// $HOME for the command, with $XDG_CONFIG_HOME set empty; none: as the tests have it.
    QString home = QString();
};

/// An empty folder for $XDG_CONFIG_HOME, the same for every run.
QString emptyConfigHome()
{
    // Static, so that the folder lives until the test program ends; a local one would be deleted
    // on return and leave callers with the path of a folder that is gone.
    static QTemporaryDir folder;
    return folder.path();
}

// Runs the program once and waits for it. A failed start, a timeout or a crash is recorded as a
// test failure, but the function still returns, so a caller's own checks may fail after it with
// less telling messages.
Result run(const Invocation& how)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Expected messages contain system texts such as "No space left on device", which depend on
    // the language; a fixed locale keeps them comparable on any machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       how.configHome.isEmpty() ? emptyConfigHome() : how.configHome);
    // This has to come after the insert above: the empty value replaces the folder put in there,
    // which makes the program look for its configuration under $HOME instead.
    if (!how.home.isEmpty()) {
        environment.insert(QStringLiteral("HOME"), how.home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString());
    }
    process.setProcessEnvironment(environment);
    if (!how.standardOutputFile.isEmpty())
        process.setStandardOutputFile(how.standardOutputFile);
    if (!how.standardInputFile.isEmpty())
        process.setStandardInputFile(how.standardInputFile);
    // The limit is copied into the lambda by value, as the modifier runs later, when start()
    // creates the child.
    if (how.fileSizeLimit) {
        const rlim_t limit = *how.fileSizeLimit;
        // The modifier runs in the child between fork and exec, so the limit binds quorvel-calc
        // and not the test program. A signal that is ignored stays ignored across exec, which is
        // why it can be set here.
        process.setChildProcessModifier([limit] {
            // The write fails rather than the process being killed.
            std::signal(SIGXFSZ, SIG_IGN);
            // The soft and the hard limit are set to the same value, so the child cannot raise the
            // soft one again without privileges.
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    }
    process.start(QStringLiteral(QUORVEL_CALC_PATH), how.arguments);
    EXPECT_TRUE(process.waitForStarted());
    // Without an input file the bytes go through a pipe, which must be closed even when there are
    // none: the program sees the end of its input only then. With a file the child reads the file
    // directly.
    if (how.standardInputFile.isEmpty()) {
        process.write(how.input);
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(120000));
    // The exit code means nothing after a crash, so the way the process ended is checked before
    // the code is used.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

/// Runs quorvel-calc with these arguments and this standard input.
Result run(const QStringList& arguments, const QByteArray& input = {}, const QString& outputFile = {})
{
    // The third member stays empty, so `input` is what the program reads; tests that need standard
    // input from a file build an Invocation themselves.
    return run(Invocation{arguments, input, {}, outputFile});
}

QString fixture(const char* name) { return QStringLiteral(QUORVEL_CALC_FIXTURES "/") + QString::fromUtf8(name); }

/// The bytes of a file that must be there (a fixture or a written output).
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened is recorded as a failure and then gives empty bytes; the test
    // goes on, and its comparison usually fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

/// n lines of the same locator.
QByteArray repeatedLines(const char* locator, int n)
{
    QByteArray lines;
    for (int i = 0; i < n; ++i)
        lines += QByteArray(locator) + '\n';
    return lines;
}

// Splits at line feeds and drops them. A final line feed adds no empty line, but empty lines
// inside are kept: "a\n\nb\n" gives "a", "" and "b", and an empty text gives nothing. A carriage
// return stays at the end of its line, which the EDI test relies on.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // For a last line without a line feed `end` is npos, and the huge count that results is
        // cut by substr to what is left of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

/// The log of IO91WM, JN58TD and KP20LE seen from the default own position.
const std::string threeContactsLog = "IO91WM    474 km.\n"
                                     "JN58TD    553 km.\n"
                                     "KP20LE   1448 km.\n"
                                     "\n"
                                     "Total  :    2475 km.\n"
                                     "Best   :    1448 km.\n"
                                     "Average:     825 km.\n";

// Printed after the message of a usage error and at the start of the help text, so a new option
// has to be added here for both kinds of test.
const std::string usageLine =
    "usage: quorvel-calc [--own LOCATOR] [--csv | --json] [-o FILE] [--adif-out FILE]\n"
    "                    [--map FILE [--map-size PIXELS] [--map-radius KM]]\n"
    "                    [--points iaru-r1] [--summary] [--histogram] [--edi-out FILE] [INPUT]\n";

// Sixteen columns, of which the first five are the older set that other tests compare by prefix.
// jsonRows() expects the same sixteen names as JSON fields, so the two formats have to grow
// together.
const std::string csvHeader = "locator,latitude,longitude,direction,distance_km,record,call,qso_date,time_on,"
                              "own_locator,latitude_deg,longitude_deg,course_deg,long_path_course_deg,long_path_km,path";

/// The closing line of a run that measured `count` contacts from the standard
/// position, no own locator being given.
std::string fromStandard(int count)
{
    // One contact takes the singular. The number is that of contacts measured from the standard
    // position alone; records that name an own locator of their own are not in it.
    return "quorvel-calc: " + std::to_string(count) + (count == 1 ? " contact" : " contacts") +
           " measured from the standard position, the centre of JO31IX, as no own locator was given: give it "
           "with --own LOCATOR, or keep it with quorvel-calc --set-own LOCATOR\n";
}

TEST(QuorvelCalc, APlainListGivesTheWindowsLogThenTheTotalLines)
{
    const Result result = run({fixture("plain.txt")});
    // The total is the sum of the printed whole kilometres: these eleven lines add up to 45188,
    // and 45188 / 11 gives the average of 4108. The best is the largest single line, 16564.
    EXPECT_EQ(result.out, "IO91WM    474 km.\n"
                          "JN58TD    553 km.\n"
                          "KP20LE   1448 km.\n"
                          "FN31PR   5845 km.\n"
                          "QF56OD  16564 km.\n"
                          "JO32IX    112 km.\n"
                          "JO31IW      5 km.\n"
                          "JO31JX      6 km.\n"
                          "JO21IX    138 km.\n"
                          "RR99XX   4235 km.\n"
                          "AA00AA  15808 km.\n"
                          "\n"
                          "Total  :   45188 km.\n"
                          "Best   :   16564 km.\n"
                          "Average:    4108 km.\n");
    EXPECT_EQ(result.err, fromStandard(11));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(QuorvelCalc, InputsThatAllGiveTheSameThreeContacts)
{
    const char* inputs[] = {
        "blanks-crlf.txt",  // blanks, tabs, small letters, empty and blank lines, CR LF, no final line end
        "no-header.adi",
        "lower-case.adi",   // small-letter tags, a type indicator, small-letter grids
    };
    // The three files differ in form only, so one expected text serves for all of them, including
    // the closing line with its three contacts.
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const Result result = run({fixture(input)});
        EXPECT_EQ(result.out, threeContactsLog);
        EXPECT_EQ(result.err, fromStandard(3));
        EXPECT_EQ(result.exitCode, 0);
    }
}

/// A log whose third record names its own locator: JO31IX, at the default
/// own position but not its label.
const std::string withHeaderLog = "IO91WM    474 km.\n"
                                  "JN58TD    553 km.\n"
                                  "Own Loc.: JO31IX\n"
                                  "KP20LE   1448 km.\n"
                                  "\n"
                                  "Total  :    2475 km.\n"
                                  "Best   :    1448 km.\n"
                                  "Average:     825 km.\n";

TEST(QuorvelCalc, StandardInputIsReadWithoutInputOrWithADash)
{
    const QByteArray input = readBytes(fixture("blanks-crlf.txt"));
    // No argument at all and a lone "-" both mean standard input, so the same bytes have to give
    // the same result.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("-")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = run(arguments, input);
        EXPECT_EQ(result.out, threeContactsLog);
        EXPECT_EQ(result.err, fromStandard(3));
        EXPECT_EQ(result.exitCode, 0);
    }
    // Standard input comes without a file name, so the program can tell ADIF from a plain list
    // only by the content; the run on the named file must then give the same log.
    const Result adif = run({QStringLiteral("-")}, readBytes(fixture("with-header.adi")));
    EXPECT_EQ(adif.out, withHeaderLog);
    const Result file = run({fixture("with-header.adi")});
    EXPECT_EQ(file.out, withHeaderLog);
}

TEST(QuorvelCalc, BadLinesAreReportedAndSkippedAndTheExitStatusIsOne)
{
    // Refused lines are left out of the totals but still count in the line numbers. The four good
    // ones give 474 + 58 + 553 + 1448 = 2533, and 2533 / 4 = 633.25 is printed as 633.
    const Result result = run({fixture("bad-lines.txt")});
    // "JO31", refused before locators of four characters were read, is a square now.
    EXPECT_EQ(result.out, "IO91WM    474 km.\n"
                          "JO31     58 km.\n"
                          "JN58TD    553 km.\n"
                          "KP20LE   1448 km.\n"
                          "\n"
                          "Total  :    2533 km.\n"
                          "Best   :    1448 km.\n"
                          "Average:     633 km.\n");
    // The refused lines are reported in the order of the input, and the closing line comes after
    // them with the four contacts that were measured. The escaped bytes are the two UTF-8 bytes of
    // one letter, shown unescaped in the message.
    EXPECT_EQ(result.err, "quorvel-calc: line 2: \"ZO31VO\" is not a valid locator\n"
                          "quorvel-calc: line 6: \"IO91WM JN58TD\" is not a valid locator\n"
                          "quorvel-calc: line 7: \"jo31i\xC3\xA4\" is not a valid locator\n" +
                              fromStandard(4));
    EXPECT_EQ(result.exitCode, 1);
}

TEST(QuorvelCalc, AdifRecordsWithoutAGridAreSkippedAndCountedAndRefusalsNameRecordAndLine)
{
    // Locators of four, six and ten characters stand in one log and are measured each from its own
    // centre: 474 + 494 + 553 + 1448 = 2969, and a quarter of that, 742.25, is printed as 742.
    const Result result = run({fixture("missing-grid.adi")});
    EXPECT_EQ(result.out, "IO91WM    474 km.\n"
                          "JN58    494 km.\n"
                          "JN58TD12AB    553 km.\n"
                          "KP20LE   1448 km.\n"
                          "\n"
                          "Total  :    2969 km.\n"
                          "Best   :    1448 km.\n"
                          "Average:     742 km.\n");
    EXPECT_EQ(result.err, "quorvel-calc: record 5 (line 7): \"ZO31VO\" is not a valid locator\n"
                          "quorvel-calc: 1 record without a grid skipped\n" +
                              fromStandard(4));
    // The status comes from the refused ZO31VO. A record that merely lacks a grid is counted in a
    // note but is no error, as the wsjtx.adi case shows with its status 0.
    EXPECT_EQ(result.exitCode, 1);
}

TEST(QuorvelCalc, EmptyInputGivesOnlyTheTotalLines)
{
    // Blank lines are no contacts and no bad lines. With nothing measured the average is printed
    // as 0, and there is no closing line about the standard position.
    const Result result = run({}, QByteArray("\n  \n"));
    EXPECT_EQ(result.out, "\nTotal  :       0 km.\nBest   :       0 km.\nAverage:       0 km.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);

    // CSV keeps its header line even without contacts, while JSON, which has none, prints nothing
    // at all.
    const Result csv = run({QStringLiteral("--csv")}, QByteArray());
    EXPECT_EQ(csv.out, csvHeader + "\n");
    EXPECT_EQ(csv.exitCode, 0);
    const Result json = run({QStringLiteral("--json")}, QByteArray());
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(json.exitCode, 0);
}

TEST(QuorvelCalc, AnOwnLocatorStartsTheLogAndMeasuresEveryContact)
{
    // The first contact is the own locator itself, at 0 km. ZO31VO is accepted by --own as the
    // name of the standard position but refused as a contact, so this input ends with status 1.
    const QByteArray input("JN58TD\nIO91WM\nZO31VO\n");
    const Result result = run({QStringLiteral("--own"), QStringLiteral("jn58td")}, input);
    ASSERT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "quorvel-calc: line 3: \"ZO31VO\" is not a valid locator\n");
    const std::string own = "Own Loc.: JN58TD\nJN58TD      0 km.\n";
    ASSERT_TRUE(result.out.starts_with(own)) << result.out;

    // The distance is the same both ways along the great circle.
    const Result reverse = run({QStringLiteral("--own=IO91WM")}, QByteArray("JN58TD\n"));
    const std::string reverseLine = reverse.out.substr(0, reverse.out.find('\n'));
    ASSERT_EQ(reverseLine.substr(0, 16), "Own Loc.: IO91WM");
    // "Own Loc.: IO91WM" has 16 characters and a line feed, so the distance line starts at offset
    // 17.
    const std::string distanceLine = reverse.out.substr(17, reverse.out.find('\n', 17) - 17);
    ASSERT_TRUE(distanceLine.starts_with("JN58TD")) << reverse.out;
    const std::string km = distanceLine.substr(6);
    // 553 km is the distance of JN58TD from the standard position; getting it here would mean that
    // --own had no effect.
    EXPECT_NE(km, "    553 km.");
    // The line taken from the first log has 18 characters: 6 for the locator, 11 for the distance
    // with its unit, and the line feed.
    EXPECT_EQ(result.out.substr(own.size(), 18), "IO91WM" + km + "\n");

    // A record's own locator comes before the given one, which counts for
    // the records that name none.
    const Result records = run({QStringLiteral("--own"), QStringLiteral("JO31"), fixture("wsjtx.adi")});
    // Each contact measured in wsjtx.adi names its own locator, so the two logs differ only in the
    // line that --own puts first, and their messages are the same.
    const Result recordsAlone = run({fixture("wsjtx.adi")});
    EXPECT_TRUE(records.out.starts_with("Own Loc.: JO31\nOwn Loc.: IO91WM\nFN42")) << records.out;
    EXPECT_EQ(records.out.substr(std::string("Own Loc.: JO31\n").size()), recordsAlone.out);
    EXPECT_EQ(records.err, recordsAlone.err);
}

TEST(QuorvelCalc, CsvKeepsItsFiveColumnsAndAddsTheRecordAndTheGreatCircle)
{
    const QByteArray input("JN58TD\nIO91WM\nQF56OD\nAA00AA\n");
    const Result result = run({QStringLiteral("--csv"), QStringLiteral("--own"), QStringLiteral("JN58TD")}, input);
    // The input here leaves out JN58TD, so the record column starts at 1 with IO91WM; in the run
    // above the same contact is record 2.
    const Result fromDefault = run({QStringLiteral("--csv")}, QByteArray("IO91WM\nQF56OD\nAA00AA\n"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // No row for the own locator's line, none for totals; the contact in the own
    // locator has no direction, no course and no long path.
    EXPECT_TRUE(result.out.starts_with(csvHeader + "\n" +
                                       "JN58TD,\"48\u00BA8'45\"\" N\",\"11\u00BA37'30\"\" E\",,0,1,,,,JN58TD,48.145833,"
                                       "11.625000,,,,short\n"
                                       "IO91WM,\"51\u00BA31'15\"\" N\",\"0\u00BA7'30\"\" W\",294\u00BA,923,2,"))
        << result.out;
    // The five columns as they always were, then the rest.
    const std::vector<std::string> rows = linesOf(fromDefault.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], csvHeader);
    // The direction of 264 degrees is not the later course_deg column, which gives 267 for this
    // same contact. They are separate figures, so one cannot be checked against the other.
    EXPECT_TRUE(rows[1].starts_with("IO91WM,\"51\u00BA31'15\"\" N\",\"0\u00BA7'30\"\" W\",264\u00BA,474,1,"))
        << rows[1];
    EXPECT_TRUE(rows[2].starts_with("QF56OD,\"33\u00BA51'15\"\" S\",\"151\u00BA12'30\"\" E\",125\u00BA,16564,2,"))
        << rows[2];
    EXPECT_TRUE(rows[3].starts_with("AA00AA,\"89\u00BA58'45\"\" S\",\"179\u00BA57'30\"\" W\",181\u00BA,15808,3,"))
        << rows[3];
    EXPECT_EQ(fromDefault.exitCode, 0);
}

TEST(QuorvelCalc, TheLogFileIsTheWindowsFormatAlsoWithCsv)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The file written by -o has the log format in both passes; --csv changes standard output
    // only.
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "--csv" : "log");
        const QString path = directory.filePath(csv ? QStringLiteral("csv.qvl") : QStringLiteral("log.qvl"));
        QStringList arguments{QStringLiteral("-o"), path, fixture("plain.txt")};
        if (csv)
            arguments.prepend(QStringLiteral("--csv"));
        const Result result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, fromStandard(11));
        // A run without -o supplies the expected text, so the file is compared with what the
        // program prints for the same input.
        const Result log = run({fixture("plain.txt")});

        // On disk each line ends in CR LF. readLogFile() gives the text back with plain line
        // feeds, which is why the second comparison uses the output unchanged.
        QByteArray expected = QByteArray::fromStdString(log.out);
        expected.replace("\n", "\r\n");
        EXPECT_EQ(readBytes(path), expected);
        EXPECT_EQ(quorvel::documents::readLogFile(path).toStdString(), log.out);
        EXPECT_EQ(result.out.starts_with("locator,"), csv);
    }
}

TEST(QuorvelCalc, ALogFileAboveTheWindowsLimitIsWrittenWithAWarning)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // 1720 result lines of 19 bytes and the totals block come to 32747 bytes,
    // one more line to 32766: either side of the 32758 bytes the window opens.
    const QString fits = directory.filePath(QStringLiteral("fits.qvl"));
    // This log stays within the limit, so no warning follows the closing line, and readLogFile()
    // must accept the file.
    const Result below = run({QStringLiteral("-o"), fits}, repeatedLines("IO91WM", 1720));
    EXPECT_EQ(below.err, fromStandard(1720));
    EXPECT_EQ(below.exitCode, 0);
    EXPECT_EQ(readBytes(fits).size(), 32747);
    EXPECT_EQ(quorvel::documents::readLogFile(fits).toStdString(), below.out);

    const QString tooLong = directory.filePath(QStringLiteral("too-long.qvl"));
    const Result above = run({QStringLiteral("-o"), tooLong}, repeatedLines("IO91WM", 1721));
    // The warning comes after the closing line and does not change the exit status: the file is
    // written whole, and the bytes are checked below.
    EXPECT_EQ(above.err, fromStandard(1721) + "quorvel-calc: warning: " + tooLong.toStdString() +
                             " holds 32766 bytes, more than the 32758 that Quorvel's window opens; "
                             "the window will refuse it\n");
    EXPECT_EQ(above.exitCode, 0);
    QByteArray expected = QByteArray::fromStdString(above.out);
    expected.replace("\n", "\r\n");
    EXPECT_EQ(readBytes(tooLong), expected);
    // readLogFile() is expected to throw. The failure on the line after it is reached only when
    // the call returns, so a log that is wrongly accepted does not pass unnoticed.
    try {
        quorvel::documents::readLogFile(tooLong);
        ADD_FAILURE() << "the window read a log above its limit";
    } catch (const quorvel::Error& error) {
        EXPECT_STREQ(error.what(), "Text greater than 32K");
    }
}

// A FIFO (or a device) of the output's name is written into, not replaced by
// a file of its own: the reader at its other end gets what a file would hold.
TEST(QuorvelCalc, AnOutputOntoAFifoIsWrittenIntoIt)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    struct Case {
        const char* option;
        QString input;
    };
    const Case cases[] = {
        {"--adif-out", fixture("wsjtx.adi")},
        {"--adif-out", fixture("contest.adx")},
        {"-o", fixture("wsjtx.adi")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.input.toStdString());
        const QString file = directory.filePath(QStringLiteral("file.out"));
        // A first run into a regular file gives the bytes that the FIFO has to deliver.
        ASSERT_EQ(run({QString::fromLatin1(c.option), file, c.input}).exitCode, 0);
        const QByteArray expected = readBytes(file);
        // Nothing reads the FIFO while the program runs. Output larger than the pipe's buffer, 64
        // KiB on Linux, would block the program until the timeout, so the fixtures have to stay
        // below that.
        ASSERT_LT(expected.size(), 64 * 1024) << "all of it fits in the FIFO's buffer";

        const QString fifo = directory.filePath(QStringLiteral("fifo"));
        const QByteArray fifoName = QFile::encodeName(fifo);
        ASSERT_EQ(::mkfifo(fifoName.constData(), 0644), 0);
        // A reader that holds the FIFO open, so that opening it to write does not wait.
        const int reader = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const Result result = run({QString::fromLatin1(c.option), fifo, c.input});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The buffer is twice the size allowed above, so surplus bytes would be received as well
        // and make the comparison fail.
        QByteArray received(128 * 1024, '\0');
        // The program has ended by now, so what it wrote is waiting in the pipe and one read can
        // take it.
        const ssize_t got = ::read(reader, received.data(), static_cast<std::size_t>(received.size()));
        ::close(reader);
        // A result of -1 for an error or 0 for an empty pipe becomes an empty array, which the
        // comparison then reports.
        received.resize(got > 0 ? got : 0);
        EXPECT_EQ(received, expected);
        struct stat entry {};
        // lstat looks at the entry itself, so a link or a regular file put in place of the FIFO
        // would be noticed.
        ASSERT_EQ(::lstat(fifoName.constData(), &entry), 0);
        EXPECT_TRUE(S_ISFIFO(entry.st_mode)) << "the FIFO stays";
        ::unlink(fifoName.constData());
    }
}

TEST(QuorvelCalc, AnOutputFileThatCannotBeWrittenIsAFailure)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("no-such-folder/log.qvl"));
    const Result result = run({QStringLiteral("-o"), path}, QByteArray("IO91WM\n"));
    // The log file is written at the end of the run, so the contact has been measured and the
    // closing line comes before the failure.
    EXPECT_EQ(result.err, fromStandard(1) + "quorvel-calc: Cannot create file " + path.toStdString() + "\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(QFile::exists(path));

    // A copy that cannot be made is known before anything is read or written.
    const QString copy = directory.filePath(QStringLiteral("no-such-folder/log.adi"));
    const Result adif = run({QStringLiteral("--adif-out"), copy, fixture("wsjtx.adi")});
    EXPECT_TRUE(adif.err.starts_with("quorvel-calc: cannot write " + copy.toStdString() + ": ")) << adif.err;
    EXPECT_EQ(adif.out, "");
    EXPECT_EQ(adif.exitCode, 2);
}

// A file size limit (RLIMIT_FSIZE) makes the writes past it fail, as a full
// disk does. Each output below is a few whole buffers and a rest, and the
// limit lies within the rest, 100 bytes before the end: only the last write
// fails, as the file is put in place. That failure, too, leaves the earlier
// file whole.
TEST(QuorvelCalc, AnOutputThatRunsOutOfRoomLeavesTheEarlierFileAsItWas)
{
    // Both inputs are sized so that the output fills three buffers of 64 KiB and part of a fourth.
    // For the copy: 5490 records of 27 bytes, each gaining the 15 bytes of "<DISTANCE:3>474", come
    // to about 230,600 bytes, roughly 34,000 more than three buffers.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString adif = directory.filePath(QStringLiteral("log.adi"));
    QByteArray records("ADIF\n<EOH>\n");
    for (int i = 0; i < 5490; ++i)
        records += "<GRIDSQUARE:6>IO91WM <EOR>\n";
    writeBytes(adif, records);
    const QString list = directory.filePath(QStringLiteral("list.txt"));
    writeBytes(list, repeatedLines("IO91WM", 12137));

    struct Case {
        QString option;
        QString input;
        QString output;
        std::string message;
    };
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));
    const QString log = directory.filePath(QStringLiteral("log.qvl"));
    const Case cases[] = {
        {QStringLiteral("--adif-out"), adif, copy, "quorvel-calc: cannot write " + copy.toStdString() + ": File too large\n"},
        {QStringLiteral("-o"), list, log, "quorvel-calc: cannot write " + log.toStdString() + ": File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        // An unlimited run comes first, to learn the full size from which the limit is worked out.
        ASSERT_EQ(run({c.option, c.output, c.input}).exitCode, 0);
        const qint64 size = QFileInfo(c.output).size();
        constexpr qint64 buffer = 64 * 1024;
        ASSERT_GT(size, 3 * buffer);
        // The last part has to be well over 100 bytes, or the limit would fall into an earlier
        // buffer and test a different write.
        ASSERT_GT(size % buffer, 16 * 1024);

        // The good output of the first run is replaced by a short text that can be told apart from
        // both a complete and a cut-off result.
        writeBytes(c.output, QByteArray("earlier\n"));
        Invocation limited{{c.option, c.output, c.input}, {}, {}, {}};
        limited.fileSizeLimit = static_cast<rlim_t>(size - 100);
        const Result result = run(limited);
        // The contacts are measured and counted before the last write fails, so the closing line
        // comes first and the error after it.
        EXPECT_EQ(result.err, fromStandard(c.input == adif ? 5490 : 12137) + c.message);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(fileBytes(c.output), QByteArray("earlier\n"));
    }
}

TEST(QuorvelCalc, TheCounterRefusesThe32768thContactAndEveryOneAfterInOneLine)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("many.txt"));
    writeBytes(path, repeatedLines("IO91WM", 32767) + "JN58TD\nJN58T\n\nKP20LE\n");
    for (const bool withOwn : {false, true}) {
        SCOPED_TRACE(withOwn ? "with --own" : "default own position");
        QStringList arguments{path};
        if (withOwn)
            arguments << QStringLiteral("--own") << QStringLiteral("JO31IX");
        const Result result = run(arguments);
        EXPECT_EQ(result.err, "quorvel-calc: line 32769: \"JN58T\" is not a valid locator\n"
                              "quorvel-calc: line 32768: Integer overflow: the log holds the window's 32767 contacts "
                              "and refuses this one and the 1 contact after it\n" +
                                  (withOwn ? std::string() : fromStandard(32767)));
        EXPECT_EQ(result.exitCode, 1);
        const std::string log = withOwn ? "Own Loc.: JO31IX\n" : "";
        // Each contact takes 17 characters and a line feed. Then come the empty line and the
        // totals: 32767 * 474 = 15531558 has eight digits and makes its line one character longer
        // than the 21 of the other two.
        EXPECT_EQ(result.out.size(), log.size() + 32767 * 18 + 1 + 22 + 21 + 21);
        EXPECT_TRUE(result.out.starts_with(log + "IO91WM    474 km.\n"));
        EXPECT_TRUE(result.out.ends_with("IO91WM    474 km.\n\nTotal  : 15531558 km.\nBest   :     474 km.\n"
                                         "Average:     474 km.\n"));
    }

    // Rows have no limit; a log file beside them holds the window's 32767.
    const QString logFile = directory.filePath(QStringLiteral("many.qvl"));
    // With rows the same input is no longer cut at the limit, and the log file beside them is.
    // Hence the wording "left out of it" and a closing line that counts 32769 contacts, not 32767.
    const Result rows = run({QStringLiteral("--csv"), QStringLiteral("-o"), logFile, path});
    EXPECT_EQ(rows.err, "quorvel-calc: line 32769: \"JN58T\" is not a valid locator\n"
                        "quorvel-calc: the log holds the window's 32767 contacts; the 2 contacts after them are "
                        "left out of it\n" +
                        fromStandard(32769) + "quorvel-calc: warning: " + logFile.toStdString() + " holds 622642 bytes, more than the 32758 "
                        "that Quorvel's window opens; the window will refuse it\n");
    EXPECT_EQ(rows.exitCode, 1) << "one line refused";
    // The header, the 32767 contacts the log can hold, and the two beyond it. The record column of
    // the last row says 32771, the line of the input, as the refused and the empty line are
    // counted too.
    EXPECT_EQ(linesOf(rows.out).size(), 1u + 32767 + 2);
    EXPECT_TRUE(rows.out.ends_with("\nKP20LE,\"60\u00BA" "11'15\"\" N\",\"24\u00BA" "57'30\"\" E\",51\u00BA,1448,"
                                   "32771,,,,JO31IX,60.187500,24.958333,44,224,38629,short\n"));
    QByteArray savedLog = fileBytes(logFile);
    savedLog.replace("\r\n", "\n");
    // The saved log holds the same contacts as the log printed without rows, so its text must
    // match once the line ends are made equal.
    EXPECT_EQ(savedLog.toStdString(), run({path}).out);
}

TEST(QuorvelCalc, HelpAndVersion)
{
    // Help wins over other options and over an INPUT that does not exist, which shows that the
    // arguments are answered before any file is opened.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                         QStringList{QStringLiteral("--csv"), QStringLiteral("--help"),
                                                     QStringLiteral("no-such-file")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = run(arguments);
        EXPECT_TRUE(result.out.starts_with(usageLine)) << result.out;
        // Words from the help text that a user may search for: the options and the names of the
        // fields and formats that are read. A new option belongs in this list as well.
        for (const char* option : {"--own LOCATOR", "--set-own LOCATOR", "--csv", "--json", "-o FILE", "--adif-out FILE",
                                   "-h, --help", "--points iaru-r1", "--summary", "--histogram", "--edi-out FILE",
                                   "--version", "MY_GRIDSQUARE", "GRIDSQUARE_EXT", "PWWLo", "ADX", "Exit status"})
            EXPECT_NE(result.out.find(option), std::string::npos) << option;
        EXPECT_NE(result.out.find(csvHeader.substr(0, 30)), std::string::npos);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
    const Result version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.out, "quorvel-calc " QUORVEL_VERSION "\n");
    EXPECT_EQ(version.exitCode, 0);
}

TEST(QuorvelCalc, UsageErrorsExitWithTwoAndWriteNothing)
{
    struct Case {
        QStringList arguments;
        std::string message;
    };
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "Unknown option 'bogus'."},
        {{QStringLiteral("-x")}, "Unknown option 'x'."},
        {{QStringLiteral("-o")}, "Missing value after '-o'."},
        {{QStringLiteral("--own")}, "Missing value after '--own'."},
        {{QStringLiteral("--adif-out")}, "Missing value after '--adif-out'."},
        {{QStringLiteral("--csv=yes")}, "Unexpected value after '--csv'."},
        {{QStringLiteral("--own"), QStringLiteral("ZO31VX")}, "--own: \"ZO31VX\" is not a valid locator"},
        {{QStringLiteral("--set-own"), QStringLiteral("JO31IX"), QStringLiteral("--csv")},
         "--set-own takes no other option and no INPUT"},
        {{QStringLiteral("--set-own"), QStringLiteral("JO31IX"), fixture("plain.txt")},
         "--set-own takes no other option and no INPUT"},
        {{QStringLiteral("--set-own"), QStringLiteral("JO3")}, "--set-own: \"JO3\" is not a valid locator"},
        {{QStringLiteral("--own"), QStringLiteral("JO3")}, "--own: \"JO3\" is not a valid locator"},
        {{QStringLiteral("--own"), QStringLiteral("JO31IX4")}, "--own: \"JO31IX4\" is not a valid locator"},
        {{QStringLiteral("--own"), QStringLiteral("JO31IX45AY")}, "--own: \"JO31IX45AY\" is not a valid locator"},
        {{QStringLiteral("--own=JO31IX"), QStringLiteral("--own=IO91WM")}, "--own given more than once"},
        {{QStringLiteral("-o"), QStringLiteral("a"), QStringLiteral("-o"), QStringLiteral("b")},
         "-o given more than once"},
        {{QStringLiteral("--adif-out=a"), QStringLiteral("--adif-out=b")}, "--adif-out given more than once"},
        {{QStringLiteral("-o"), QStringLiteral("same.adi"), QStringLiteral("--adif-out"), QStringLiteral("same.adi")},
         "-o and --adif-out both name same.adi"},
        {{QStringLiteral("--csv"), QStringLiteral("--json")}, "--csv and --json exclude each other"},
        {{fixture("plain.txt"), fixture("plain.txt")}, "more than one INPUT given"},
        {{QStringLiteral("--map"), QStringLiteral("same.jpg")}, "--map: the map's name must end in .svg, .png or .pdf"},
        {{QStringLiteral("--map"), QStringLiteral("same")}, "--map: the map's name must end in .svg, .png or .pdf"},
        {{QStringLiteral("--map=a.png"), QStringLiteral("--map=b.png")}, "--map given more than once"},
        {{QStringLiteral("--map-size"), QStringLiteral("800")}, "--map-size needs --map"},
        {{QStringLiteral("--map-radius"), QStringLiteral("800")}, "--map-radius needs --map"},
        {{QStringLiteral("--map=same.png"), QStringLiteral("--map-size=99")},
         "--map-size: PIXELS must be a whole number from 100 to 20000"},
        {{QStringLiteral("--map=same.png"), QStringLiteral("--map-size=20001")},
         "--map-size: PIXELS must be a whole number from 100 to 20000"},
        {{QStringLiteral("--map=same.png"), QStringLiteral("--map-size=big")},
         "--map-size: PIXELS must be a whole number from 100 to 20000"},
        {{QStringLiteral("--map=same.png"), QStringLiteral("--map-radius=0")}, "--map-radius: KM must be a number above 0"},
        {{QStringLiteral("--map=same.png"), QStringLiteral("--map-radius=-5")}, "--map-radius: KM must be a number above 0"},
        {{QStringLiteral("--map=same.png"), QStringLiteral("--map-radius=nan")}, "--map-radius: KM must be a number above 0"},
        {{QStringLiteral("-o"), QStringLiteral("same.svg"), QStringLiteral("--map"), QStringLiteral("same.svg")},
         "--map and -o both name same.svg"},
        {{QStringLiteral("--adif-out"), QStringLiteral("same.pdf"), QStringLiteral("--map"), QStringLiteral("same.pdf")},
         "--map and --adif-out both name same.pdf"},
        {{QStringLiteral("--points"), QStringLiteral("arrl")}, "--points: no rule \"arrl\"; the rule is iaru-r1"},
        {{QStringLiteral("--points")}, "Missing value after '--points'."},
        {{QStringLiteral("--points=iaru-r1"), QStringLiteral("--points=iaru-r1")}, "--points given more than once"},
        {{QStringLiteral("--csv"), QStringLiteral("--summary")}, "--summary and --histogram do not go with --csv"},
        {{QStringLiteral("--csv"), QStringLiteral("--histogram")}, "--summary and --histogram do not go with --csv"},
        {{QStringLiteral("--edi-out=a"), QStringLiteral("--edi-out=b")}, "--edi-out given more than once"},
        {{QStringLiteral("-o"), QStringLiteral("same.edi"), QStringLiteral("--edi-out"), QStringLiteral("same.edi")},
         "-o and --edi-out both name same.edi"},
    };
    // Each run gets a valid contact on standard input, so the empty output shows that the
    // arguments were refused before the input was used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = run(c.arguments, QByteArray("IO91WM\n"));
        // The whole of standard error is compared, so a case that produced a second message would
        // fail.
        EXPECT_EQ(result.err, "quorvel-calc: " + c.message + "\n" + usageLine);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitCode, 2);
    }
    // The names in the table are relative and refer to the folder the tests run in, which the
    // child process inherits. A file there would mean that an output was opened before the
    // arguments were checked.
    for (const char* name : {"same.adi", "same.jpg", "same", "same.png", "same.svg", "same.pdf"})
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(name))) << name;
}

TEST(QuorvelCalc, AnUnreadableInputExitsWithTwo)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString missing = directory.filePath(QStringLiteral("missing.txt"));
    struct Case {
        QString input;
        std::string reason;
    };
    const Case cases[] = {
        {missing, "No such file or directory"},
        {directory.path(), "file to open is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const Result result = run({c.input});
        // An unreadable input is not a usage error: the message names the file and the reason, and
        // the usage lines do not follow it.
        EXPECT_EQ(result.err, "quorvel-calc: cannot read " + c.input.toStdString() + ": " + c.reason + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitCode, 2);
    }
}

TEST(QuorvelCalc, AStandardOutputThatCannotTakeTheTextIsAFailure)
{
    // Writes to /dev/full fail as if the disk were full. The device exists on Linux but not
    // everywhere, so the test is skipped where it is missing.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    const Result result = run({}, QByteArray("IO91WM\n"), QStringLiteral("/dev/full"));
    EXPECT_EQ(result.err, fromStandard(1) + "quorvel-calc: cannot write standard output: No space left on device\n");
    EXPECT_EQ(result.exitCode, 2);
}

// ---------------------------------------------------------------------------
// Logs as loggers write them.

struct FixtureCase {
    const char* name;
    std::string log;
    std::string errors;
    int exitCode;
};

/// The closing line for the fixtures below, which hold no own locator.
const std::string sevenFromStandard = fromStandard(7);
// These strings have to be defined before the table below: objects in one source file are
// initialised in the order of their definition, and the table copies them.
const std::string threeFromStandard = fromStandard(3);

// One entry per logger format. The totals follow from the lines above them; for rover.edi 459 +
// 494 + 432 + 948 + 134 = 2467, and a fifth of that, 493.4, is printed as 493. Skipped records
// without a grid leave the status at 0; refused lines make it 1.
const FixtureCase fixtureCases[] = {
    // WSJT-X: FT8 contacts with 4-character grids, one without a grid, each
    // record naming the own locator.
    {"wsjtx.adi",
     "Own Loc.: IO91WM\n"
     "FN42   5257 km.\n"
     "JO62    905 km.\n"
     "PM95   9563 km.\n"
     "JO62QM    931 km.\n"
     "\n"
     "Total  :   16656 km.\n"
     "Best   :    9563 km.\n"
     "Average:    4164 km.\n",
     "quorvel-calc: 1 record without a grid skipped\n", 0},
    // N1MM Logger+: CR LF, one field a line, 8 and 10 characters (GRIDSQUARE_EXT).
    {"n1mm.adi",
     "Own Loc.: IO91WM\n"
     "JO62QM    931 km.\n"
     "JO62QM11    929 km.\n"
     "JO62QM11AB    928 km.\n"
     "JN58TD    923 km.\n"
     "\n"
     "Total  :    3711 km.\n"
     "Best   :     931 km.\n"
     "Average:     928 km.\n",
     "", 0},
    {"contest.adx",
     "Own Loc.: JO31IX\n"
     "KP20LE55   1449 km.\n"
     "JN58TD12AB    553 km.\n"
     "JO    401 km.\n"
     "\n"
     "Total  :    2403 km.\n"
     "Best   :    1449 km.\n"
     "Average:     801 km.\n",
     "quorvel-calc: 1 record without a grid skipped\n", 0},
    // A rover's contest log: three logs, three own locators, the totals kept.
    {"rover.edi",
     "Own Loc.: JO31IX\n"
     "JO62QM    459 km.\n"
     "JN58    494 km.\n"
     "Own Loc.: JO32\n"
     "JO62QM    432 km.\n"
     "KO02    948 km.\n"
     "Own Loc.: IO91WM\n"
     "JO02    134 km.\n"
     "\n"
     "Total  :    2467 km.\n"
     "Best   :     948 km.\n"
     "Average:     493 km.\n",
     "quorvel-calc: line 28: \"XX99\" is not a valid locator\n"
     "quorvel-calc: line 29: \"240505;0820;G0ABC;2;59\" is not a QSO record: 5 fields, the locator is field 10\n"
     "quorvel-calc: 1 QSO line without a locator skipped\n",
     1},
    {"grids.txt",
     "JO    401 km.\n"
     "JO31     58 km.\n"
     "JO31IX      0 km.\n"
     "JO31IX12      3 km.\n"
     "JO31IX12AB      3 km.\n"
     "KP20LE55   1449 km.\n"
     "JN58TD12AB    553 km.\n"
     "\n"
     "Total  :    2467 km.\n"
     "Best   :    1449 km.\n"
     "Average:     352 km.\n",
     sevenFromStandard, 0},
    {"grids8.adi",
     "IO91WM12    476 km.\n"
     "JN58TD99    553 km.\n"
     "KP20LE00   1445 km.\n"
     "\n"
     "Total  :    2474 km.\n"
     "Best   :    1445 km.\n"
     "Average:     825 km.\n",
     threeFromStandard, 0},
};

TEST(QuorvelCalc, LogsAsLoggersWriteThemGiveTheWindowsLog)
{
    for (const FixtureCase& c : fixtureCases) {
        SCOPED_TRACE(c.name);
        const Result result = run({fixture(c.name)});
        // Log, messages and status are compared whole, so a new note on standard error needs a
        // change in the table as well.
        EXPECT_EQ(result.out, c.log);
        EXPECT_EQ(result.err, c.errors);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

/// A cell's centre in degrees, north and east positive.
struct Centre {
    // For JO31IX: the letter O stands for 50 degrees, the digit 1 adds 1, and X, number 23 counted
    // from 0, adds 23/24. Half a cell more gives 51 + 23.5/24 = 51.979167.
    double latitude;
    // Cells are twice as wide in longitude as in latitude. For JO31IX: J gives 0, the digit 3 adds
    // 6, and I, number 8 counted from 0, with half a cell gives 6 + 8.5/12 = 6.708333.
    double longitude;
};

/// The centres of the fixtures' locators, worked out by hand: field, square,
/// subsquare, extended square and extended subsquare, then half the last cell.
const std::map<std::string, Centre> handCentres = {
    {"JO31IX", {51 + 23.5 / 24, 6 + 8.5 / 12}},
    {"IO91WM", {51 + 12.5 / 24, -2 + 22.5 / 12}},
    {"JN58TD", {48 + 3.5 / 24, 10 + 19.5 / 12}},
    {"JO62QM", {52 + 12.5 / 24, 12 + 16.5 / 12}},
    {"FN42", {42.5, -71}},
    {"JO62", {52.5, 13}},
    {"PM95", {35.5, 139}},
    {"JN58", {48.5, 11}},
    {"JO32", {52.5, 7}},
    {"KO02", {52.5, 21}},
    {"JO02", {52.5, 1}},
    {"JO31", {51.5, 7}},
    {"JO", {55, 10}},
    {"JO62QM11", {52 + 12.0 / 24 + 1.0 / 240 + 1.0 / 480, 12 + 16.0 / 12 + 1.0 / 120 + 1.0 / 240}},
    {"JO31IX12", {51 + 23.0 / 24 + 2.0 / 240 + 1.0 / 480, 6 + 8.0 / 12 + 1.0 / 120 + 1.0 / 240}},
    {"KP20LE55", {60 + 4.0 / 24 + 5.0 / 240 + 1.0 / 480, 24 + 11.0 / 12 + 5.0 / 120 + 1.0 / 240}},
    {"JO62QM11AB",
     {52 + 12.0 / 24 + 1.0 / 240 + 1.0 / 5760 + 1.0 / 11520, 12 + 16.0 / 12 + 1.0 / 120 + 0.0 / 2880 + 1.0 / 5760}},
    {"JO31IX12AB",
     {51 + 23.0 / 24 + 2.0 / 240 + 1.0 / 5760 + 1.0 / 11520, 6 + 8.0 / 12 + 1.0 / 120 + 0.0 / 2880 + 1.0 / 5760}},
    {"JN58TD12AB",
     {48 + 3.0 / 24 + 2.0 / 240 + 1.0 / 5760 + 1.0 / 11520, 10 + 19.0 / 12 + 1.0 / 120 + 0.0 / 2880 + 1.0 / 5760}},
};

constexpr double pi = 3.14159265358979323846;
// The sphere's size for the whole comparison: the short and the long path of a contact add up to
// this figure before either is rounded.
constexpr double circumferenceKm = 40076;

/// The short path by the haversine and the initial course by the navigators'
/// formula, in double precision: another way to the same sphere's figures.
struct Path {
    double km;
    double courseDegrees;
};

// Takes degrees and returns unrounded figures, as the caller has to apply the program's own
// rounding to them. For two equal places the distance is 0 and the course has no meaning, so the
// caller must not use it.
Path pathBetween(const Centre& from, const Centre& to)
{
    const double lat1 = from.latitude * pi / 180;
    const double lat2 = to.latitude * pi / 180;
    const double dlon = (to.longitude - from.longitude) * pi / 180;
    // The haversine of the angle between the two places. It keeps its precision for short
    // distances, where a formula with the arc cosine loses digits.
    const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                     std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dlon / 2), 2);
    const double course = std::atan2(std::sin(dlon) * std::cos(lat2),
                                     std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
    // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder brings that to 0 up to
    // 360, so that -93 becomes 267. The distance is the angle's share of the full circle times the
    // circumference.
    return {2 * std::asin(std::sqrt(h)) * circumferenceKm / (2 * pi), std::fmod(course * 180 / pi + 360, 360)};
}

/// One CSV row split into its fields, quotes removed (RFC 4180).
std::vector<std::string> csvFields(const std::string& row)
{
    // Starting with one empty field keeps back() valid from the first character on. An empty row
    // therefore gives one empty field, not none.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        // Inside quotes a doubled quote stands for one quote character, and both are used up here.
        // The field "48º8'45"" N" of a row thus becomes 48º8'45" N. The test has to come before
        // the next one, which would take the first of the two as the end of the quotes.
        if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // A comma separates fields only outside quotes; it then starts a new empty field, so a
            // comma at the end of a row gives an empty last field.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

/// A row in the same form, whichever output it came from.
using Row = std::map<std::string, std::string>;

// Turns each line after the header into a map from column name to value, so that tests can ask for
// a column by name. An empty output gives no rows, and a header alone gives none either.
std::vector<Row> csvRows(const std::string& csv)
{
    const std::vector<std::string> lines = linesOf(csv);
    std::vector<Row> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> header = csvFields(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = csvFields(lines[i]);
        // A row with a wrong number of fields is reported, but the rest of it is still read; the
        // loop below stops at the shorter of the two lists.
        EXPECT_EQ(fields.size(), header.size()) << lines[i];
        Row row;
        for (std::size_t f = 0; f < header.size() && f < fields.size(); ++f)
            row[header[f]] = fields[f];
        rows.push_back(row);
    }
    return rows;
}

// Brings each JSON line into the same form as a CSV row, with text as the value. A line that does
// not parse is recorded as a failure and gives a row without fields.
std::vector<Row> jsonRows(const std::string& json)
{
    std::vector<Row> rows;
    for (const std::string& line : linesOf(json)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        Row row;
        const QJsonObject object = document.object();
        for (auto field = object.begin(); field != object.end(); ++field) {
            const QJsonValue value = field.value();
            // Text is taken as it is, whole numbers are written without decimals, other numbers
            // with six, and null becomes an empty text as in an empty CSV cell. A latitude of 48.5
            // becomes "48.500000", while a longitude of 13 becomes "13", so degrees still have to
            // be compared as numbers.
            if (value.isString())
                row[field.key().toStdString()] = value.toString().toStdString();
            else if (value.isDouble() && value.toDouble() == std::round(value.toDouble()))
                row[field.key().toStdString()] = std::to_string(std::llround(value.toDouble()));
            else if (value.isDouble())
                row[field.key().toStdString()] = QString::number(value.toDouble(), 'f', 6).toStdString();
            else
                row[field.key().toStdString()] = "";  // null
            // The last branch above takes anything else for null; this check reports a boolean, an
            // array or an object that would otherwise pass as an empty value.
            EXPECT_TRUE(value.isString() || value.isDouble() || value.isNull()) << field.key().toStdString();
        }
        // One field for each CSV column. Output that carries band and points has more, so the
        // contest tests do not read their JSON through this function.
        EXPECT_EQ(object.size(), 16) << line;
        rows.push_back(row);
    }
    return rows;
}

/// A whole number as the CSV writes it or as the JSON number reads back.
std::optional<long> wholeNumberOf(const std::string& text)
{
    // An empty cell gives no value rather than 0, so a missing distance cannot pass for a distance
    // of 0 km.
    if (text.empty())
        return std::nullopt;
    return std::lround(std::stod(text));
}

struct RowsCase {
    const char* name;
    std::vector<long> records;  ///< the record, or line, of each row
    const char* firstCall;
    const char* firstDate;
    const char* firstTime;
};

TEST(QuorvelCalc, RowsAgreeWithCentresAndGreatCirclesWorkedOutIndependently)
{
    // Rows keep the number their record has in the input: the one record without a grid in
    // wsjtx.adi is the fourth, so its rows go from 3 to 5. For rover.edi and grids.txt the number
    // is that of the line.
    const RowsCase cases[] = {
        {"wsjtx.adi", {1, 2, 3, 5}, "K1ABC", "20240512", "184500"},
        {"n1mm.adi", {1, 2, 3, 4}, "DL1AB", "20240504", "140512"},
        {"contest.adx", {1, 2, 4}, "OH2XX", "20240601", "0912"},
        {"rover.edi", {12, 13, 20, 21, 27}, "DL1ABC", "20240504", "1405"},  // the date widened
        {"grids.txt", {1, 2, 3, 4, 5, 6, 7}, "", "", ""},
    };
    for (const RowsCase& c : cases) {
        for (const char* format : {"--csv", "--json"}) {
            SCOPED_TRACE(std::string(c.name) + " " + format);
            const Result result = run({QString::fromUtf8(format), fixture(c.name)});
            const std::vector<Row> rows = std::string(format) == "--csv" ? csvRows(result.out) : jsonRows(result.out);
            // This must stop the test when it fails, as the loop below uses the row's index in the
            // list of records too.
            ASSERT_EQ(rows.size(), c.records.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // A copy, because operator[] on a map needs one that can change: a column that is
                // missing is added with an empty text, and the comparison then fails instead of
                // throwing.
                Row row = rows[i];
                SCOPED_TRACE(row["locator"]);
                EXPECT_EQ(wholeNumberOf(row["record"]), c.records[i]);
                // The standard position is named by the locator whose centre it is.
                const std::string own = row["own_locator"];
                EXPECT_EQ(row["path"], "short");
                // A locator without an entry in the table stops the test here with a clear
                // message; at() below would throw.
                ASSERT_TRUE(handCentres.contains(row["locator"]));
                ASSERT_TRUE(handCentres.contains(own));
                const Centre contact = handCentres.at(row["locator"]);
                const Centre from = handCentres.at(own);
                // Six decimals can be off by up to 5e-7 from the exact centre; the bound leaves a
                // little room for the arithmetic in double precision.
                EXPECT_NEAR(std::stod(row["latitude_deg"]), contact.latitude, 5.1e-7);
                EXPECT_NEAR(std::stod(row["longitude_deg"]), contact.longitude, 5.1e-7);

                const Path path = pathBetween(from, contact);
                // In the own locator itself there is no great circle, so the course and both
                // long-path columns are empty, and the comparisons further down would find no
                // number.
                const bool samePlace = row["locator"] == own;
                if (samePlace) {
                    EXPECT_EQ(row["distance_km"], "0");
                    EXPECT_EQ(row["course_deg"], "");
                    EXPECT_EQ(row["long_path_course_deg"], "");
                    EXPECT_EQ(row["long_path_km"], "");
                    continue;
                }
                // Every distance is rounded up to the next whole km; no figure
                // here lies within 0.01 km or 0.01 degree of a rounding step.
                EXPECT_EQ(wholeNumberOf(row["distance_km"]), std::lround(std::ceil(path.km)));
                // Each path is rounded up by itself, so the two printed figures can add up to one
                // more than the circumference: 16564 + 23513 = 40077 for QF56OD.
                EXPECT_EQ(wholeNumberOf(row["long_path_km"]), std::lround(std::ceil(circumferenceKm - path.km)));
                // Courses go to the nearest degree, unlike distances. A course of 359.6 degrees
                // rounds to 360, which the remainder turns into 0.
                EXPECT_EQ(wholeNumberOf(row["course_deg"]), std::lround(path.courseDegrees) % 360);
                EXPECT_EQ(wholeNumberOf(row["long_path_course_deg"]),
                          std::lround(std::fmod(path.courseDegrees + 180, 360)) % 360);
            }
            EXPECT_EQ(rows[0].at("call"), c.firstCall);
            EXPECT_EQ(rows[0].at("qso_date"), c.firstDate);
            EXPECT_EQ(rows[0].at("time_on"), c.firstTime);
        }
    }
}

TEST(QuorvelCalc, CsvAndJsonCarryTheSameValues)
{
    for (const char* name : {"wsjtx.adi", "n1mm.adi", "contest.adx", "rover.edi", "grids.txt"}) {
        SCOPED_TRACE(name);
        // Not const, because the lookup by key below uses operator[] on the rows.
        std::vector<Row> csv = csvRows(run({QStringLiteral("--csv"), fixture(name)}).out);
        const std::vector<Row> json = jsonRows(run({QStringLiteral("--json"), fixture(name)}).out);
        ASSERT_EQ(csv.size(), json.size());
        for (std::size_t i = 0; i < csv.size(); ++i) {
            // Goes through the JSON fields and looks each one up in the CSV row. A field that CSV
            // lacks gives an empty text there and differs from any value that is not empty.
            for (const auto& [key, value] : json[i]) {
                SCOPED_TRACE(key);
                const std::string& fromCsv = csv[i][key];
                // Accepts texts made only of digits, points and minus signs. Calls, dates and
                // times are excluded where it is used: they are text in which a leading zero
                // counts, so "0912" must not be taken as equal to "912".
                const auto isNumber = [](const std::string& text) {
                    return !text.empty() && text.find_first_not_of("-.0123456789") == std::string::npos;
                };
                if (key == "direction")  // "264º" in CSV, 264 in JSON
                    EXPECT_EQ(fromCsv, value.empty() ? "" : value + "\u00BA");
                else if (isNumber(fromCsv) && isNumber(value) && key != "call" && key != "qso_date" && key != "time_on")
                    EXPECT_NEAR(std::stod(fromCsv), std::stod(value), 1e-9);
                else
                    EXPECT_EQ(fromCsv, value);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Distances written back.

/// An ADIF text without its DISTANCE fields, and the values they held, in order.
struct WithoutDistances {
    QByteArray text;
    std::vector<std::string> distances;
};

// Cuts each DISTANCE field out, tag and data, and joins what lies between them. Two files that
// differ only in their distances then have the same text, byte for byte.
WithoutDistances withoutDistances(const QByteArray& adif)
{
    // The pattern takes the length and an optional type indicator after it, in large or small
    // letters. The data is not part of the match, as only the length says where it ends.
    static const QRegularExpression tag(QStringLiteral("<DISTANCE:(\\d+)(:[^>]*)?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    WithoutDistances result;
    // Latin-1 gives one character for each byte, so positions found in the string are also
    // positions in the byte array. Decoding as UTF-8 would shift them after any character beyond
    // ASCII.
    const QString text = QString::fromLatin1(adif);
    qsizetype at = 0;
    QRegularExpressionMatchIterator matches = tag.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result.text += adif.mid(at, match.capturedStart() - at);
        const qsizetype length = match.captured(1).toLongLong();
        result.distances.push_back(adif.mid(match.capturedEnd(), length).toStdString());
        // The next piece starts after the data: for "<DISTANCE:3>474" that is three bytes past the
        // tag. Blanks after the data stay in the text.
        at = match.capturedEnd() + length;
    }
    result.text += adif.mid(at);
    return result;
}

TEST(QuorvelCalc, AdifWrittenBackDiffersOnlyInItsDistances)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    struct Case {
        const char* name;
        std::vector<std::string> before;  ///< the DISTANCE fields of the input
        std::vector<std::string> after;   ///< those of the copy: one per contact
    };
    const Case cases[] = {
        {"wsjtx.adi", {}, {"5257", "905", "9563", "931"}},        // EA8ZZZ, without a grid, gets none
        {"n1mm.adi", {"999"}, {"931", "929", "928", "923"}},      // the wrong 999 replaced
        {"missing-grid.adi", {}, {"474", "494", "553", "1448"}},  // the refused ZO31VO gets none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = directory.filePath(QString::fromUtf8(c.name));
        // One run gives both the rows and the copy, so the distances in the two can be compared
        // with each other below.
        const Result result = run({QStringLiteral("--csv"), QStringLiteral("--adif-out"), copy, fixture(c.name)});
        const QByteArray input = readBytes(fixture(c.name));
        const QByteArray output = readBytes(copy);
        const WithoutDistances original = withoutDistances(input);
        const WithoutDistances written = withoutDistances(output);
        EXPECT_EQ(original.distances, c.before);
        EXPECT_EQ(written.distances, c.after);
        // EXPECT_TRUE with == keeps a failure's output to the copy itself; the comparison is of
        // the exact bytes, so changed blanks or line ends would fail as well.
        EXPECT_TRUE(written.text == original.text) << output.toStdString();

        // The distances are those of the rows, and the copy reads back the same.
        std::vector<std::string> rowDistances;
        for (Row row : csvRows(result.out))
            rowDistances.push_back(row["distance_km"]);
        EXPECT_EQ(rowDistances, c.after);
        // The copy must give the same log as the input, which also shows that a DISTANCE field in
        // the input does not influence what is measured.
        EXPECT_EQ(run({copy}).out, run({fixture(c.name)}).out);
        EXPECT_EQ(csvRows(run({QStringLiteral("--csv"), copy}).out).size(), c.after.size());
    }
}

/// The tokens of an XML document that carry content, DISTANCE elements and
/// blank text left out, each as one comparable line; and the DISTANCE texts,
/// one per record (empty for a record without one).
struct XmlContent {
    std::vector<std::string> tokens;
    std::vector<std::string> distances;
};

// Reads a document into a form in which two versions can be compared when only their DISTANCE
// elements may differ. A DISTANCE must stand inside a RECORD here, as its text goes into the entry
// which that RECORD opened.
XmlContent contentOf(const QByteArray& document)
{
    XmlContent content;
    QXmlStreamReader xml(document);
    int insideDistance = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType type = xml.readNext();
        // Each record opens an empty entry first, so a record without a DISTANCE keeps its place
        // in the list and the entries can be matched to the records by position.
        if (type == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("RECORD"))
            content.distances.emplace_back();
        if (type == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("DISTANCE")) {
            ++insideDistance;
            // readElementText() reads up to and including the end tag, so neither the text nor the
            // end of a DISTANCE reaches the list of tokens.
            content.distances.back() = xml.readElementText().toStdString();
            --insideDistance;
            continue;
        }
        // Blank text between elements is left out, as an added DISTANCE may bring some with it or
        // split what was there.
        if (insideDistance > 0 || (type == QXmlStreamReader::Characters && xml.isWhitespace()))
            continue;
        // Kind, name and text go into one line, followed by the attributes in the order of the
        // document. A change in any of them, or in the order of the tokens, shows as a difference.
        std::string line = xml.tokenString().toStdString() + " " + xml.name().toString().toStdString() + " " +
                           xml.text().toString().toStdString();
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            line += " " + attribute.name().toString().toStdString() + "=" + attribute.value().toString().toStdString();
        content.tokens.push_back(line);
    }
    // The loop also ends at an error, so without this check a damaged document would be compared
    // only up to the fault.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return content;
}

TEST(QuorvelCalc, AdxWrittenBackIsTheSameDocumentWithItsDistancesSet)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("contest.adx"));
    const Result result = run({QStringLiteral("--adif-out"), copy, fixture("contest.adx")});
    EXPECT_EQ(result.exitCode, 0);
    const XmlContent original = contentOf(readBytes(fixture("contest.adx")));
    const XmlContent written = contentOf(readBytes(copy));
    EXPECT_EQ(written.tokens, original.tokens);
    // The third record has no grid and is not measured, so its 77 stays. The second has its 1
    // replaced by 553, and the first and the last gain a distance.
    EXPECT_EQ(original.distances, (std::vector<std::string>{"", "1", "77", ""}));
    EXPECT_EQ(written.distances, (std::vector<std::string>{"1449", "553", "77", "401"}));
    // Texts with entities and characters beyond ASCII come through.
    const QByteArray bytes = readBytes(copy);
    // The literal is split before the "e" because a hexadecimal escape takes all the hex digits
    // that follow it, and "e" is one of them.
    EXPECT_TRUE(bytes.contains("Gr\xC3\xBC\xC3\x9F" "e &amp; 73 &lt;ok&gt;"));
    EXPECT_TRUE(bytes.contains("<APP PROGRAMID=\"TestLogger\" FIELDNAME=\"POINTS\" TYPE=\"N\">12</APP>"));
    EXPECT_EQ(run({copy}).out, run({fixture("contest.adx")}).out);
}

TEST(QuorvelCalc, ADocumentThatIsNotWellFormedLeavesTheCopyAsItWas)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.adx"));
    writeBytes(copy, "an earlier copy");
    const QByteArray broken = "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n<RECORD><GRIDSQUARE>JO31</GRIDSQUARE></RECORD>\n"
                              "<RECORD><GRIDSQUARE>JO32</RECORD>\n</RECORDS></ADX>\n";
    const Result result = run({QStringLiteral("--adif-out"), copy}, broken);
    EXPECT_EQ(result.err, "quorvel-calc: line 4: not well-formed ADX: Opening and ending tag mismatch.\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(fileBytes(copy), "an earlier copy");
    EXPECT_EQ(entriesOf(directory.path()), QStringList{QStringLiteral("copy.adx")}) << "no temporary file is left";
}

TEST(QuorvelCalc, ACopyWithDistancesNeedsAnAdifOrAdxInput)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));
    // The arguments are valid by themselves; the refusal depends on the kind of input, which the
    // message names. It still comes before any log line is printed.
    const Result list = run({QStringLiteral("--adif-out"), copy, fixture("plain.txt")});
    EXPECT_EQ(list.err, "quorvel-calc: --adif-out needs an ADIF or ADX input; this one is a list of locators\n");
    EXPECT_EQ(list.out, "");
    EXPECT_EQ(list.exitCode, 2);
    const Result edi = run({QStringLiteral("--adif-out"), copy, fixture("rover.edi")});
    EXPECT_EQ(edi.err, "quorvel-calc: --adif-out needs an ADIF or ADX input; this one is an EDI contest log\n");
    EXPECT_EQ(edi.exitCode, 2);
    // Neither of the two refused runs may leave a file under the name of the copy, not even an
    // empty one.
    EXPECT_FALSE(QFile::exists(copy));
}

// ---------------------------------------------------------------------------
// Inputs that would do harm, and outputs that go away.

TEST(QuorvelCalc, AnOutputFileThatNamesTheInputIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString input = directory.filePath(QStringLiteral("log.adi"));
    const QByteArray bytes = readBytes(fixture("wsjtx.adi"));
    writeBytes(input, bytes);
    const QString symbolicLink = directory.filePath(QStringLiteral("link.adi"));
    // The symbolic and the hard link have other paths than the input but lead to the same file, so
    // comparing names would not be enough to recognise it.
    ASSERT_TRUE(QFile::link(input, symbolicLink));
    const QString hardLink = directory.filePath(QStringLiteral("hard.adi"));
    ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(hardLink).constData()), 0);

    struct Case {
        const char* name;
        Invocation how;
        std::string message;
    };
    // The fifth case gives the input as redirected standard input, where the program is told no
    // name and can only compare the open file itself.
    const Case cases[] = {
        {"-o", {{QStringLiteral("-o"), input, input}, {}, {}, {}}, "-o: " + input.toStdString()},
        {"--adif-out", {{QStringLiteral("--adif-out"), input, input}, {}, {}, {}},
         "--adif-out: " + input.toStdString()},
        {"through a symbolic link", {{QStringLiteral("--adif-out"), symbolicLink, input}, {}, {}, {}},
         "--adif-out: " + symbolicLink.toStdString()},
        {"through a hard link", {{QStringLiteral("--csv"), QStringLiteral("-o"), hardLink, input}, {}, {}, {}},
         "-o: " + hardLink.toStdString()},
        {"standard input", {{QStringLiteral("--adif-out"), input}, {}, input, {}},
         "--adif-out: " + input.toStdString()},
        {"--edi-out", {{QStringLiteral("--edi-out"), hardLink, input}, {}, {}, {}},
         "--edi-out: " + hardLink.toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = run(c.how);
        EXPECT_EQ(result.err, "quorvel-calc: " + c.message + " is the input; it is left as it is\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(fileBytes(input), bytes);
        // The input and its two links are the three entries, so a fourth would be a temporary file
        // left behind.
        EXPECT_EQ(entriesOf(directory.path()).size(), 3);
    }
}

TEST(QuorvelCalc, MessagesShowControlCharactersEscapedAndLongTextsCut)
{
    const QByteArray input = "IO91WM\nJN\x1B[2J58\n" + QByteArray(100, 'Q') + "\n\tIO91WM\x07\n";
    const Result result = run({}, input);
    // The doubled backslash expects the four visible characters \x1B in the message. Of the 100
    // letters 40 are shown, followed by three dots.
    EXPECT_EQ(result.err, "quorvel-calc: line 2: \"JN\\x1B[2J58\" is not a valid locator\n"
                          "quorvel-calc: line 3: \"" + std::string(40, 'Q') + "...\" is not a valid locator\n"
                          "quorvel-calc: line 4: \"IO91WM\\x07\" is not a valid locator\n" +
                              fromStandard(1));
    EXPECT_EQ(result.exitCode, 1);

    // The length 8 covers the CR LF and the byte 0x9B inside the value, so the data runs across a
    // line end. The literal is split there so that the "1" is not read as part of the escape.
    const Result adif = run({}, "<EOH><CALL:4>W1AW<GRIDSQUARE:8>IO\r\n91\x9B" "1<EOR>");
    EXPECT_EQ(adif.err, "quorvel-calc: record 1 (line 1): \"IO\\x0D\\x0A91\\x9B1\" is not a valid locator\n");
}

TEST(QuorvelCalc, AFieldThatRunsPastTheEndIsRefusedWithItsLength)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QByteArray input = "<EOH>\n<GRIDSQUARE:6>IO91WM<EOR>\n<CALL:4>W1AW\n<GRIDSQUARE:5000000>JN58TD<EOR>\n"
                             "<GRIDSQUARE:6>KP20LE<EOR>\n";
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));
    const Result result = run({QStringLiteral("--adif-out"), copy}, input);
    EXPECT_EQ(result.out, "IO91WM    474 km.\n\nTotal  :     474 km.\nBest   :     474 km.\nAverage:     474 km.\n");
    // The 38 bytes are what follows the tag: "JN58TD<EOR>" and a line feed make 12, and the whole
    // last line makes 26. KP20LE is part of that data and therefore no contact.
    EXPECT_EQ(result.err, "quorvel-calc: record 2 (line 4): field \"GRIDSQUARE\" of length 5000000 runs past the "
                          "end of the input, which ends 38 bytes after its tag\n" +
                              fromStandard(1));
    EXPECT_EQ(result.exitCode, 1);
    // The rest of the input is that field's data, copied as it was.
    EXPECT_EQ(readBytes(copy), "<EOH>\n<GRIDSQUARE:6>IO91WM<DISTANCE:3>474<EOR>\n<CALL:4>W1AW\n"
                               "<GRIDSQUARE:5000000>JN58TD<EOR>\n<GRIDSQUARE:6>KP20LE<EOR>\n");
}

TEST(QuorvelCalc, AClosedStandardOutputEndsOnlyWhatGoesThere)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // More rows than a pipe holds, so that writing meets the closed pipe.
    constexpr int records = 20000;
    QByteArray log = "<EOH>\n";
    for (int i = 0; i < records; ++i)
        log += "<CALL:5>K1ABC <GRIDSQUARE:4>FN42 <QSO_DATE:8>20240512 <MY_GRIDSQUARE:6>IO91WM <EOR>\n";
    const QString input = directory.filePath(QStringLiteral("many.adi"));
    writeBytes(input, log);
    const QString logFile = directory.filePath(QStringLiteral("many.qvl"));
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));

    // run() starts one program without a pipeline, so this test starts a shell itself and has to
    // set the empty configuration folder again.
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), emptyConfigHome());
    shell.setProcessEnvironment(environment);
    // After -c the arguments become $0 to $3, so paths need no quoting inside the script. head
    // ends after one line, which closes the pipe, and PIPESTATUS[0] passes on the status of
    // quorvel-calc rather than that of head.
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" --csv -o \"$1\" --adif-out \"$2\" \"$3\" | head -1; "
                                                      "exit ${PIPESTATUS[0]}"),
                 QStringLiteral(QUORVEL_CALC_PATH), logFile, copy, input});
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(shell.readAllStandardOutput().toStdString(), csvHeader + "\n");
    // No message about the closed pipe is expected. The size adds up as 20000 lines of 17 bytes,
    // 18 for the own locator's line, which appears once, and 70 for the empty line and the totals:
    // 340088.
    EXPECT_EQ(shell.readAllStandardError().toStdString(),
              "quorvel-calc: warning: " + logFile.toStdString() +
                  " holds 340088 bytes, more than the 32758 that Quorvel's window opens; the window will refuse it\n");

    // Both files hold all 20000 contacts although standard output ended after its first line.
    EXPECT_EQ(fileBytes(logFile).count("FN42   5257 km.\r\n"), records);
    EXPECT_TRUE(fileBytes(logFile).endsWith("Total  : 105140000 km.\r\nBest   :    5257 km.\r\nAverage:    5257 km.\r\n"));
    EXPECT_EQ(fileBytes(copy).count("<DISTANCE:4>5257"), records);
    EXPECT_EQ(withoutDistances(fileBytes(copy)).text, log);
}

// ---------------------------------------------------------------------------
// Crafted inputs: records and documents at and past the sizes the readers hold.

// A record too large for memory is held in a temporary file; the next one,
// smaller but also held there, must be read back alone, not followed by the
// rest of the first.
TEST(QuorvelCalc, TwoRecordsHeldInATemporaryFileAreEachCopiedOnce)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QByteArray first(5'000'000, 'x');
    // Shorter than the first record by 500,000 bytes, so a remainder of the first one in the
    // temporary file would show in the copy.
    const QByteArray second(4'500'000, 'y');
    const QByteArray log = "ADIF\n<EOH>\n<COMMENT:5000000>" + first + " <GRIDSQUARE:6>IO91WM <EOR>\n<COMMENT:4500000>" +
                           second + " <GRIDSQUARE:6>JN58TD <EOR>\n<GRIDSQUARE:6>KP20LE <EOR>\n";
    const QString input = directory.filePath(QStringLiteral("large.adi"));
    writeBytes(input, log);
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));
    const Result result = run({QStringLiteral("--adif-out"), copy, input});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, threeContactsLog);
    const WithoutDistances written = withoutDistances(fileBytes(copy));
    EXPECT_EQ(written.distances, (std::vector<std::string>{"474", "553", "1448"}));
    // The message gives the size only, because printing two texts of over nine million bytes would
    // bury the result.
    EXPECT_TRUE(written.text == log) << "the copy holds " << written.text.size() << " bytes besides its distances";
}

/// An ADX document of these records, one a line from line 3.
QByteArray adxDocument(const QByteArray& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER><PROGRAMID>T</PROGRAMID></HEADER><RECORDS>\n" +
           records + "</RECORDS></ADX>\n";
}

// The record takes one line unless `more` has line feeds of its own; tests that expect a line
// number count on that.
QByteArray adxRecord(const char* grid, const QByteArray& more = {})
{
    return "<RECORD><GRIDSQUARE>" + QByteArray(grid) + "</GRIDSQUARE>" + more + "</RECORD>\n";
}

// An element with very many attributes, or nesting without end, costs the XML
// reader more than its size: they are refused where they start, after the
// records before them are read, with or without a copy.
TEST(QuorvelCalc, AdxMarkupPastItsLimitsIsRefusedWhereItStarts)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Names differ from one another, as XML does not allow an element to have the same attribute
    // twice.
    const auto attributes = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += " a" + QByteArray::number(i) + "=\"1\"";
        return text;
    };
    // Opens and closes `depth` elements, all inside the element where the text is placed, so the
    // levels around it have to be added to reach the depth of the document.
    const auto nested = [](int depth) {
        return QByteArray("<X>").repeated(depth) + QByteArray("</X>").repeated(depth);
    };
    const QByteArray first = adxRecord("IO91WM");
    const std::string firstRow = "IO91WM    474 km.\n";
    struct Case {
        const char* what;
        QByteArray document;
        std::string out;  ///< the log's lines before the totals (all of it after a refusal)
        std::string err;
    };
    const Case cases[] = {
        {"256 attributes",
         adxDocument(first + "<RECORD><COMMENT" + attributes(256) + ">x</COMMENT><GRIDSQUARE>JN58TD</GRIDSQUARE></RECORD>\n"),
         firstRow + "JN58TD    553 km.\n", ""},
        {"257 attributes", adxDocument(first + "<RECORD" + attributes(257) + "><GRIDSQUARE>JN58TD</GRIDSQUARE></RECORD>\n"),
         firstRow,
         "quorvel-calc: line 4: an XML element with more than 256 attributes, which quorvel-calc does not read\n"},
        {"tens of thousands of attributes",
         adxDocument(first + "<RECORD" + attributes(60000) + "><GRIDSQUARE>JN58TD</GRIDSQUARE></RECORD>\n"), firstRow,
         "quorvel-calc: line 4: an XML element with more than 256 attributes, which quorvel-calc does not read\n"},
        // ADX, RECORDS, RECORD and a field: 28 more levels inside a field make 32.
        {"32 levels", adxDocument(first + adxRecord("JN58TD", "<APP>" + nested(28) + "</APP>")),
         firstRow + "JN58TD    553 km.\n", ""},
        {"33 levels", adxDocument(first + adxRecord("JN58TD", "<APP>\n" + nested(29) + "</APP>")), firstRow,
         "quorvel-calc: line 5: XML elements nested more than 32 deep, which quorvel-calc does not read\n"},
        {"deep nesting inside a namespace declaration",
         adxDocument(first + "<q:R xmlns:q=\"urn:q\">" + nested(200000) + "</q:R>\n"), firstRow,
         "quorvel-calc: line 4: XML elements nested more than 32 deep, which quorvel-calc does not read\n"},
    };
    // The totals block tells a finished run from a refused one: after a refusal the output ends
    // with the last contact that was read.
    const std::string totals = "\nTotal  :";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString copy = directory.filePath(QStringLiteral("copy.adx"));
        // The pass with a copy takes the same documents through the code that writes them back,
        // and must give the same messages and log.
        for (const bool withCopy : {false, true}) {
            QStringList arguments;
            if (withCopy)
                arguments << QStringLiteral("--adif-out") << copy;
            const Result result = run(arguments, c.document);
            // The records name no own locator: a run that ends well says so at its end.
            const auto contacts = static_cast<int>(std::count(c.out.begin(), c.out.end(), '\n'));
            EXPECT_EQ(result.err, c.err.empty() ? fromStandard(contacts) : c.err);
            EXPECT_EQ(result.exitCode, c.err.empty() ? 0 : 2);
            if (c.err.empty())
                EXPECT_TRUE(result.out.starts_with(c.out + totals)) << result.out;
            else
                EXPECT_EQ(result.out, c.out);
        }
    }
}

// A carriage return given as "&#13;" is text; written raw into the copy, it
// would read back as a line feed, or with the line feed after it as one.
TEST(QuorvelCalc, ACarriageReturnInAdxTextStaysOneInTheCopy)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.adx"));
    // An XML reader turns a raw CR, or CR LF, into one line feed, but keeps a CR given as "&#13;".
    // The document has such references inside a field, between two records, as the whole text of a
    // field, and between a field and the end of its record.
    const QByteArray document =
        adxDocument(adxRecord("IO91WM", "<COMMENT>a&#13;b&#13;&#10;c</COMMENT>") + "&#13;" +
                    adxRecord("JN58TD", "<NOTES>&#13;</NOTES>\n<QTH>x</QTH>&#13;\n"));
    const Result result = run({QStringLiteral("--adif-out"), copy}, document);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QByteArray written = fileBytes(copy);
    // Since a raw carriage return would be lost on reading, the copy may not contain that byte
    // anywhere.
    EXPECT_FALSE(written.contains('\r')) << written.toStdString();
    QStringList texts;
    QXmlStreamReader xml(written);
    // Collects only the texts with a carriage return in them; the plain line feeds between records
    // and fields are passed over.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters && xml.text().contains(u'\r'))
            texts << xml.text().toString();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // In the order of the document: the comment; the line feed after the first record with the
    // reference behind it; the one in NOTES; and the one after QTH with its line feed.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("a\rb\r\nc"), QStringLiteral("\n\r"), QStringLiteral("\r"),
                                  QStringLiteral("\r\n")}));
}

// A DOCTYPE belongs before the root element; the XML reader takes one inside
// an element too, and the copy would lose it.
TEST(QuorvelCalc, ADoctypeInsideAnAdxElementIsNotWellFormed)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.adx"));
    writeBytes(copy, "an earlier copy");
    const QByteArray document = adxDocument(adxRecord("IO91WM") + "<RECORD>\n<!DOCTYPE x [<!ENTITY e \"1\">]>" +
                                            "<GRIDSQUARE>JN58TD</GRIDSQUARE></RECORD>\n");
    for (const bool withCopy : {false, true}) {
        QStringList arguments;
        if (withCopy)
            arguments << QStringLiteral("--adif-out") << copy;
        const Result result = run(arguments, document);
        EXPECT_EQ(result.err, "quorvel-calc: line 5: not well-formed ADX: a DOCTYPE inside an element\n");
        EXPECT_EQ(result.exitCode, 2);
    }
    // Checked after both passes and before the valid run below, which does replace the copy.
    EXPECT_EQ(fileBytes(copy), "an earlier copy");
    // Before the root element it is read, and copied.
    QByteArray before = adxDocument(adxRecord("IO91WM"));
    // The insertion goes after the first line feed, that is between the XML declaration and the
    // root element, where XML allows a DOCTYPE.
    before.insert(before.indexOf('\n') + 1, "<!DOCTYPE ADX>\n");
    const Result result = run({QStringLiteral("--adif-out"), copy}, before);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fileBytes(copy).contains("<!DOCTYPE ADX>"));
}

// The limit on a record held for the copy is its size in the file.
TEST(QuorvelCalc, AnAdxRecordIsHeldForTheCopyUpToFourMebibytesOfTheFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.adx"));
    constexpr int mebibyte = 1024 * 1024;
    // Texts in pieces between elements, as a record with many fields has them.
    const auto record = [](int bytes) {
        // Each field takes 1012 bytes, and the division rounds down. For the record that fits,
        // 4143 fields and 49 bytes around them make 4192765, below the 4194304 of 4 MiB; for the
        // other, 4154 fields alone make 4203848, above it.
        const QByteArray field = "<APP>" + QByteArray(1000, 'x') + "</APP>\n";
        return adxRecord("JN58TD", field.repeated(bytes / field.size()));
    };
    const QByteArray fits = record(4 * mebibyte - 1000);
    const QByteArray tooLarge = record(4 * mebibyte + 10000);
    const Result fitting = run({QStringLiteral("--adif-out"), copy}, adxDocument(adxRecord("IO91WM") + fits));
    EXPECT_EQ(fitting.err, fromStandard(2));
    EXPECT_EQ(fitting.exitCode, 0);
    // contentOf() gives one entry per record, so this shows that the large record was copied with
    // its distance and not just measured.
    EXPECT_EQ(contentOf(fileBytes(copy)).distances, (std::vector<std::string>{"474", "553"}));

    const Result refused = run({QStringLiteral("--adif-out"), copy}, adxDocument(adxRecord("IO91WM") + tooLarge));
    // The message is compared at its start and its end only, as the line at which the limit is
    // passed depends on how far the record was read.
    EXPECT_TRUE(refused.err.starts_with("quorvel-calc: line ")) << refused.err;
    EXPECT_TRUE(refused.err.ends_with(": an ADX record of more than 4 MiB, which quorvel-calc does not copy\n"))
        << refused.err;
    EXPECT_EQ(refused.exitCode, 2);
    // Without a copy nothing is held.
    EXPECT_EQ(run({}, adxDocument(adxRecord("IO91WM") + tooLarge)).exitCode, 0);
}

/// A small EDI log from IO91WM of these QSO lines, with this header line.
QByteArray ediLog(const QByteArray& header, const QByteArray& qsoLines)
{
    return header + "\r\nTName=Test\r\nPCall=G0AAA\r\nPWWLo=IO91WM\r\n[QSORecords;2]\r\n" + qsoLines + "[END;T]\r\n";
}

// A QSO line's fields are counted on the whole line, however long its
// exchange; the message still shows the line cut.
TEST(QuorvelCalc, AnEdiQsoLineIsReadWholeWhateverItsLength)
{
    const QByteArray exchange(600, 'E');
    // The first two lines have their locator in field 10, behind an exchange of 600 characters.
    // The third leaves out two separators and ends after 8 fields.
    const QByteArray lines = "240504;1405;DL1ABC;1;59;001;59;012;" + exchange + ";JO62QM;459;;N;N;\r\n" +
                             "240504;1412;OK1KPA;1;59;002;59;034;" + exchange + ";JN58\r\n" +
                             "240504;1420;G4XYZ;1;59;003;59;" + exchange + "\r\n";
    const Result result = run({QStringLiteral("--csv")}, ediLog("[REG1TEST;1]", lines));
    const std::vector<Row> rows = csvRows(result.out);
    ASSERT_EQ(rows.size(), 2u) << result.err;
    EXPECT_EQ(rows[0].at("locator"), "JO62QM");
    EXPECT_EQ(rows[0].at("call"), "DL1ABC");
    EXPECT_EQ(rows[1].at("locator"), "JN58");
    EXPECT_EQ(rows[1].at("time_on"), "1412");
    // The line is shown up to 40 characters: the 30 before the exchange and 10 of its letters. The
    // count of 8 fields is still that of the whole line.
    EXPECT_EQ(result.err, "quorvel-calc: line 8: \"240504;1420;G4XYZ;1;59;003;59;" + std::string(10, 'E') +
                              "...\" is not a QSO record: 8 fields, the locator is field 10\n");
    EXPECT_EQ(result.exitCode, 1);
}

// Logs as a contest robot receives them: the mail's lines before the header,
// the header mistyped, or no header at all before the QSO section.
TEST(QuorvelCalc, AnEdiLogIsFoundAfterTheLinesOfAMail)
{
    const QByteArray lines = "240504;1405;DL1ABC;1;59;001;59;012;;JO62QM;459;;N;N;\r\n"
                             "240504;1412;OK1KPA;1;59;002;59;034;;JN58;494;;N;N;\r\n";
    // The log with a correct header sets the expected output. The assertions stop the test if it
    // fails itself, as the comparisons below would mean nothing then.
    const Result plain = run({}, ediLog("[REG1TEST;1]", lines));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(plain.err, "");
    struct Case {
        const char* what;
        QByteArray log;
        std::string err;
    };
    const QByteArray mail = "From: robot@contest.example\r\nSubject: Re: log\r\n\r\n> Your log follows\r\n";
    const Case cases[] = {
        {"after a mail", mail + ediLog("[REG1TEST;1]", lines),
         "quorvel-calc: lines 1 to 4: text before the EDI log's first section, skipped\n"},
        {"mistyped", ediLog("[REGITEST;1]", lines), ""},
        {"mistyped, in small letters, after one line", "Log:\n" + ediLog("[regitest;1]", lines),
         "quorvel-calc: line 1: text before the EDI log's first section, skipped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = run({}, c.log);
        EXPECT_EQ(result.out, plain.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitCode, 0);
    }
    // Without a header the contacts have no own locator of the log's.
    const Result sectionOnly = run({QStringLiteral("--csv")}, mail + "[QSORecords;2]\r\n" + lines);
    // Without the header fields there is no PWWLo, so both contacts are measured from the standard
    // position and the closing line counts them.
    EXPECT_EQ(sectionOnly.err,
              "quorvel-calc: lines 1 to 4: text before the EDI log's first section, skipped\n" + fromStandard(2));
    EXPECT_EQ(csvRows(sectionOnly.out).size(), 2u);
}

/// The text in UTF-16 with its byte order mark, little- or big-endian.
QByteArray utf16(const QByteArray& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const char c : text) {
        // Each character becomes two bytes, the zero first in big-endian order and last in
        // little-endian: "I" gives 00 49 or 49 00. This is right for the ASCII texts used here.
        const char pair[2] = {bigEndian ? '\0' : c, bigEndian ? c : '\0'};
        // The length has to be given, because one of the two bytes is zero and would end a C
        // string.
        bytes.append(pair, 2);
    }
    return bytes;
}

// A file saved as UTF-16 is refused once, not line by line.
TEST(QuorvelCalc, AUtf16InputIsRefusedOnce)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.adx"));
    // One text for each way of reading an input: ADX, ADIF and a plain list. All must lead to the
    // same single message.
    const QByteArray texts[] = {
        adxDocument(adxRecord("IO91WM")),
        "<EOH>\n<GRIDSQUARE:6>IO91WM <EOR>\n",
        "IO91WM\nJN58TD\n",
    };
    for (const QByteArray& text : texts) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(text.left(10).toStdString() + (bigEndian ? " big-endian" : " little-endian"));
            const QString input = directory.filePath(QStringLiteral("utf16"));
            writeBytes(input, utf16(text, bigEndian));
            const Result result = run({input});
            EXPECT_EQ(result.err, "quorvel-calc: cannot read " + input.toStdString() +
                                      ": UTF-16 is not supported; save it as UTF-8\n");
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(run({QStringLiteral("--adif-out"), copy, input}).exitCode, 2);
            EXPECT_FALSE(QFile::exists(copy));
        }
    }
}

// Fields in an ADIF header describe the file, not the first contact.
TEST(QuorvelCalc, FieldsOfAnAdifHeaderGoIntoNoRow)
{
    // The header holds the same kinds of field as a record, with values that no record has, so one
    // that slipped into a row could be recognised.
    const QByteArray log = "<CALL:5>HDR1A <QSO_DATE:8>19990101 <TIME_ON:4>0000 <MY_GRIDSQUARE:4>AA00 <EOH>\n"
                           "<CALL:5>DL1AB <GRIDSQUARE:4>JO62 <EOR>\n<GRIDSQUARE:6>IO91WM <EOR>\n";
    const Result result = run({QStringLiteral("--csv")}, log);
    EXPECT_EQ(result.err, fromStandard(2)) << "the header's own locator is not the records'";
    const std::vector<Row> rows = csvRows(result.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const Row& row : rows) {
        EXPECT_EQ(row.at("qso_date"), "");
        EXPECT_EQ(row.at("time_on"), "");
    }
    EXPECT_EQ(rows[0].at("call"), "DL1AB");
    EXPECT_EQ(rows[1].at("call"), "");
    // Measured as without the header: its MY_GRIDSQUARE is no record's.
    const QByteArray withoutHeader = log.mid(log.indexOf("<EOH>") + 5);
    EXPECT_EQ(result.out, run({QStringLiteral("--csv")}, withoutHeader).out);
}

// Device nodes as outputs, on a /dev of the test's own: a tmpfs mounted over
// /dev in a private mount namespace, so that a fault replaces only its nodes,
// never the machine's. Each node must stay the device it was.
TEST(QuorvelCalc, OutputsOntoDevicesAreWrittenIntoThemAndTheNodesStay)
{
    QProcess probe;
    // Tries the same kind of namespace with a command that does nothing. It needs rights that many
    // machines and containers do not give, and the test is skipped there rather than failed.
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -m is not permitted), so no /dev of the test's own";
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString input = directory.filePath(QStringLiteral("in.adi"));
    writeBytes(input, "<EOH>\n<MY_GRIDSQUARE:6>JO31IX <GRIDSQUARE:6>IO91WM <EOR>\n"
                      "<MY_GRIDSQUARE:6>JO31IX <GRIDSQUARE:6>JN58TD <EOR>\n");
    // set -e: nothing runs unless the tmpfs is in place over /dev.
    const QString script = QStringLiteral(R"sh(set -e
mount -t tmpfs quorvel-test-dev /dev
[ "$(stat -f -c %T /dev)" = tmpfs ]
mknod -m 666 /dev/null c 1 3
mknod -m 666 /dev/full c 1 7
mknod -m 666 /dev/zero c 1 5
mknod -m 666 /dev/urandom c 1 9
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/1 /dev/stdout
set +e
node() { stat -c %F "$1"; }
"$CALC" --adif-out /dev/null "$IN" > "$DIR/null.out"; echo "--adif-out /dev/null: $?"; node /dev/null
"$CALC" -o /dev/null "$IN" > /dev/null; echo "-o /dev/null: $?"; node /dev/null
(exec > /dev/null; "$CALC" --adif-out /dev/stdout "$IN"; echo "--adif-out /dev/stdout: $?" >&2); node /dev/null
"$CALC" --adif-out /dev/full "$IN" > /dev/null 2> "$DIR/full.err"; echo "--adif-out /dev/full: $?"; node /dev/full
"$CALC" -o /dev/full "$IN" > /dev/null 2>> "$DIR/full.err"; echo "-o /dev/full: $?"; node /dev/full
)sh");
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The paths reach the script through the environment, so it can quote them as variables and
    // needs no text put into it.
    environment.insert(QStringLiteral("CALC"), QStringLiteral(QUORVEL_CALC_PATH));
    environment.insert(QStringLiteral("IN"), input);
    environment.insert(QStringLiteral("DIR"), directory.path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    shell.setProcessEnvironment(environment);
    // Private propagation keeps mounts made inside the namespace from appearing outside it, which
    // the mount over /dev depends on.
    shell.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"),
                                            QStringLiteral("private"), QStringLiteral("bash"), QStringLiteral("-c"),
                                            script});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const std::string err = shell.readAllStandardError().toStdString();
    // Standard error is read before this check so that it can be shown when the script stops
    // early, for example because the mount failed.
    ASSERT_EQ(shell.exitCode(), 0) << err;
    // The run onto /dev/stdout has no status line here, only the kind of its node: inside that
    // subshell standard output is /dev/null, so the status is sent to standard error and compared
    // below.
    EXPECT_EQ(shell.readAllStandardOutput().toStdString(), "--adif-out /dev/null: 0\n"
                                                           "character special file\n"
                                                           "-o /dev/null: 0\n"
                                                           "character special file\n"
                                                           "character special file\n"
                                                           "--adif-out /dev/full: 2\n"
                                                           "character special file\n"
                                                           "-o /dev/full: 2\n"
                                                           "character special file\n");
    EXPECT_EQ(err, "--adif-out /dev/stdout: 0\n");
    EXPECT_EQ(fileBytes(directory.filePath(QStringLiteral("null.out"))).toStdString(), run({input}).out);
    // The second command appends to the file of the first, so each of the two options must have
    // given exactly one message.
    EXPECT_EQ(fileBytes(directory.filePath(QStringLiteral("full.err"))).toStdString(),
              "quorvel-calc: cannot write /dev/full: No space left on device\n"
              "quorvel-calc: cannot write /dev/full: No space left on device\n");

    // A symbolic link to a regular file is followed: the file gets the copy,
    // and the link stays.
    const QString target = directory.filePath(QStringLiteral("target.adi"));
    const QString link = directory.filePath(QStringLiteral("link.adi"));
    writeBytes(target, "earlier");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(run({QStringLiteral("--adif-out"), link, input}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The comparison reads the target by its own name, not through the link, so it shows that the
    // copy went into the file that the link leads to.
    EXPECT_EQ(withoutDistances(fileBytes(target)).text, fileBytes(input));
}

// Where distances are measured from, and what the rows say.

/// A run with $XDG_CONFIG_HOME at `configHome`.
Result runWithConfig(const QString& configHome, const QStringList& arguments, const QByteArray& input = {})
{
    Invocation how{arguments, input, {}, {}};
    how.configHome = configHome;
    return run(how);
}

// A record's own locator first, then --own, then the station's locator kept
// by --set-own, and only then the standard position, which a closing line
// counts.
TEST(QuorvelCalc, TheOwnLocatorComesFromTheRecordThenOwnThenTheKeptLocatorThenTheStandardPosition)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // The first and third records name no own locator and the second does, so each run has to
    // switch to the record's position and back again.
    const QByteArray log = "<EOH>\n<GRIDSQUARE:6>JN58TD<EOR>\n<GRIDSQUARE:6>JN58TD<MY_GRIDSQUARE:6>IO91WM<EOR>\n"
                           "<GRIDSQUARE:6>KP20LE<EOR>\n";
    const Result standard = runWithConfig(config.path(), {}, log);
    // The first contact has no own-locator line, as a log starts at the standard position. After
    // the second record's IO91WM the log has to say that it returns there, which gives the line
    // with ZO31VO.
    EXPECT_EQ(standard.out, "JN58TD    553 km.\nOwn Loc.: IO91WM\nJN58TD    923 km.\nOwn loc.: ZO31VO\n"
                            "KP20LE   1448 km.\n\nTotal  :    2924 km.\nBest   :    1448 km.\nAverage:     975 km.\n");
    EXPECT_EQ(standard.err, fromStandard(2));
    EXPECT_EQ(standard.exitCode, 0) << "measuring from the standard position is no error";

    // The locator is given in small letters with blanks around it, and is kept trimmed and in
    // capitals.
    const Result kept = runWithConfig(config.path(), {QStringLiteral("--set-own"), QStringLiteral(" kp20le ")});
    const QString file = config.path() + QStringLiteral("/quorvel/quorvel-calc.conf");
    EXPECT_EQ(kept.out, "own locator KP20LE kept in " + file.toStdString() +
                            "; it counts for every record without its own, unless --own is given\n");
    EXPECT_EQ(kept.err, "");
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_EQ(readBytes(file), "locator=KP20LE\n");
    EXPECT_EQ(entriesOf(config.path() + QStringLiteral("/quorvel")).size(), 1) << "no file left beside it";

    const Result fromKept = runWithConfig(config.path(), {}, log);
    // The kept locator is also the third contact, hence its 0 km. It still counts for the average:
    // (1591 + 923 + 0) / 3 = 838.
    EXPECT_EQ(fromKept.out, "Own Loc.: KP20LE\nJN58TD   1591 km.\nOwn Loc.: IO91WM\nJN58TD    923 km.\n"
                            "Own Loc.: KP20LE\nKP20LE      0 km.\n\nTotal  :    2514 km.\n"
                            "Best   :    1591 km.\nAverage:     838 km.\n");
    EXPECT_EQ(fromKept.err, "");
    EXPECT_EQ(fromKept.exitCode, 0);

    // The kept locator is still in place during this run, so the output shows that --own takes
    // precedence over it.
    const Result fromOwn = runWithConfig(config.path(), {QStringLiteral("--own"), QStringLiteral("JN58TD")}, log);
    EXPECT_TRUE(fromOwn.out.starts_with("Own Loc.: JN58TD\nJN58TD      0 km.\nOwn Loc.: IO91WM\nJN58TD    923 km.\n"
                                        "Own Loc.: JN58TD\nKP20LE   1591 km.\n"))
        << fromOwn.out;
    EXPECT_EQ(fromOwn.err, "");

    // The kept locator's line is replaced, the file's other lines stay.
    writeBytes(file, "# the shack\n  locator = IO91WM\ncolour=blue\nlocator=JN58TD\n");
    // KP20LE lies 1824 km from IO91WM, and the row names the locator used. The indented first line
    // with blanks around its "=" is therefore read, and the later locator= line is not.
    const std::vector<std::string> rows = linesOf(runWithConfig(config.path(), {QStringLiteral("--csv")}, "KP20LE\n").out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].find(",1824,1,,,,IO91WM,"), std::string::npos) << "the first locator= line counts: " << rows[1];
    EXPECT_EQ(runWithConfig(config.path(), {QStringLiteral("--set-own=JO31")}).exitCode, 0);
    // Only the first locator= line is rewritten, without its blanks. The comment, the other
    // setting and the second locator= line come through unchanged.
    EXPECT_EQ(readBytes(file), "# the shack\nlocator=JO31\ncolour=blue\nlocator=JN58TD\n");

    // A kept locator that is none fails the run before anything is written.
    writeBytes(file, "colour=blue\nlocator=JO3\n");
    const Result broken = runWithConfig(config.path(), {}, log);
    EXPECT_EQ(broken.err, "quorvel-calc: " + file.toStdString() + ": line 2: \"JO3\" is not a valid locator\n");
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.exitCode, 2);
    // With --own the same broken file does not stop the run, so its locator is not needed when one
    // is given.
    EXPECT_EQ(runWithConfig(config.path(), {QStringLiteral("--own"), QStringLiteral("JO31IX")}, log).exitCode, 0)
        << "--own needs no kept locator";
}

TEST(QuorvelCalc, TheKeptLocatorLivesUnderDotConfigWithoutXdgConfigHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Invocation keep{{QStringLiteral("--set-own"), QStringLiteral("IO91WM")}, {}, {}, {}};
    // Setting `home` makes run() pass an empty $XDG_CONFIG_HOME, so the file has to appear under
    // .config in this folder.
    keep.home = home.path();
    EXPECT_EQ(run(keep).exitCode, 0);
    EXPECT_EQ(readBytes(home.path() + QStringLiteral("/.config/quorvel/quorvel-calc.conf")), "locator=IO91WM\n");

    Invocation measure{{}, "JN58TD\n", {}, {}};
    measure.home = home.path();
    const Result result = run(measure);
    EXPECT_TRUE(result.out.starts_with("Own Loc.: IO91WM\nJN58TD    923 km.\n")) << result.out;
    EXPECT_EQ(result.err, "");

    // A folder that cannot be made is a failure that names the file.
    writeBytes(home.path() + QStringLiteral("/blocked"), "a file, not a folder\n");
    const Result blocked = runWithConfig(home.path() + QStringLiteral("/blocked"),
                                         {QStringLiteral("--set-own"), QStringLiteral("IO91WM")});
    EXPECT_TRUE(blocked.err.starts_with("quorvel-calc: cannot write " + home.path().toStdString() +
                                        "/blocked/quorvel/quorvel-calc.conf: "))
        << blocked.err;
    EXPECT_EQ(blocked.exitCode, 2);
}

// The window's label ZO31VO names the standard position, the centre of JO31IX.
TEST(QuorvelCalc, TheStandardPositionIsJO31IXInTheRowsAndZO31VOAsAnOwnLocator)
{
    const QByteArray input = "IO91WM\n";
    const Result log = run({QStringLiteral("--own"), QStringLiteral("zo31vo")}, input);
    // The standard position is written as "Own loc.", with a small l, and other own locators as
    // "Own Loc.". Given through --own it also gets its line at the start, which it does not have
    // by default.
    EXPECT_EQ(log.out, "Own loc.: ZO31VO\nIO91WM    474 km.\n\nTotal  :     474 km.\nBest   :     474 km.\n"
                       "Average:     474 km.\n");
    EXPECT_EQ(log.err, "") << "the standard position was asked for";
    EXPECT_EQ(log.exitCode, 0);
    // The rows must be the same whether the standard position is used by default or asked for by
    // its label: both name it JO31IX.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--csv")},
                                         QStringList{QStringLiteral("--csv"), QStringLiteral("--own=ZO31VO")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const std::vector<std::string> rows = linesOf(run(arguments, input).out);
        ASSERT_EQ(rows.size(), 2u);
        // The long path's course of 87 degrees is the opposite of 267. The distances 474 and 39603
        // add up to 40077, one more than the circumference, as both are rounded up.
        EXPECT_TRUE(rows[1].ends_with(",474,1,,,,JO31IX,51.520833,-0.125000,267,87,39603,short")) << rows[1];
    }
    const Result json = run({QStringLiteral("--json")}, input);
    EXPECT_NE(json.out.find("\"own_locator\":\"JO31IX\""), std::string::npos) << json.out;
    // Measured from JO31IX itself, the same figures.
    const Result fromJo31ix = run({QStringLiteral("--csv"), QStringLiteral("--own"), QStringLiteral("JO31IX")}, input);
    EXPECT_TRUE(linesOf(fromJo31ix.out)[1].ends_with(",474,1,,,,JO31IX,51.520833,-0.125000,267,87,39603,short"));
}

// ADIF's DISTANCE is the distance along the signal's path: the long path's
// for ANT_PATH L.
TEST(QuorvelCalc, ALongPathContactGetsTheLongPathsDistance)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The second record writes its value and the third its tag and value in small letters, and the
    // fourth has a value other than S or L. The last contact lies in the own locator.
    const QByteArray log = "<EOH>\n"
                           "<GRIDSQUARE:6>QF56OD<ANT_PATH:1>L<EOR>\n"
                           "<GRIDSQUARE:6>QF56OD<ANT_PATH:1>s<EOR>\n"
                           "<GRIDSQUARE:6>QF56OD<ant_path:1>l<EOR>\n"
                           "<GRIDSQUARE:6>QF56OD<ANT_PATH:1>G<EOR>\n"
                           "<GRIDSQUARE:6>JO31IX<ANT_PATH:1>L<EOR>\n";  // no great circle: no long path
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));
    const Result result = run({QStringLiteral("--csv"), QStringLiteral("--adif-out"), copy}, log);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Both spellings of L give the long path's 23513 km, and the value G is treated like the short
    // path. Where there is no great circle, L changes nothing and the distance is 0.
    EXPECT_EQ(withoutDistances(readBytes(copy)).distances,
              (std::vector<std::string>{"23513", "16564", "23513", "16564", "0"}));
    const std::vector<std::string> rows = linesOf(result.out);
    ASSERT_EQ(rows.size(), 6u);
    // The number is the index into the lines, where 0 is the header. distance_km is 16564 even for
    // the long-path contacts; their rows differ only in the last column.
    for (const auto& [row, ending] : {std::pair{1, ",16564,1,,,,JO31IX,-33.854167,151.208333,69,249,23513,long"},
                                      {2, ",16564,2,,,,JO31IX,-33.854167,151.208333,69,249,23513,short"},
                                      {3, ",16564,3,,,,JO31IX,-33.854167,151.208333,69,249,23513,long"},
                                      {4, ",16564,4,,,,JO31IX,-33.854167,151.208333,69,249,23513,short"},
                                      {5, ",0,5,,,,JO31IX,51.979167,6.708333,,,,short"}})
        EXPECT_TRUE(rows[static_cast<std::size_t>(row)].ends_with(ending)) << rows[static_cast<std::size_t>(row)];
    const Result json = run({QStringLiteral("--json")}, log);
    EXPECT_NE(json.out.find("\"long_path_km\":23513,\"path\":\"long\"}"), std::string::npos) << json.out;
}

// ADIF 3.1.4 allows a GRIDSQUARE_EXT of four characters: twelve in all, the
// sixth pair digits, a tenth of the extended subsquare each way.
TEST(QuorvelCalc, TwelveCharacterLocatorsAreMeasuredFromTheCentreOfTheirCell)
{
    // The locator is put together from two fields, here with the extension in small letters:
    // JN58TD12 and ab34 give JN58TD12AB34. The own locator comes from its two MY_ fields in the
    // same way.
    const QByteArray log = "<EOH>\n<GRIDSQUARE:8>JN58TD12<GRIDSQUARE_EXT:4>ab34<MY_GRIDSQUARE:8>JN58TD12"
                           "<MY_GRIDSQUARE_EXT:4>AB35<EOR>\n"
                           "<GRIDSQUARE:12>IO91WM00AA00<EOR>\n"
                           "<GRIDSQUARE:12>IO91WM00AA0A<EOR>\n";
    const Result result = run({QStringLiteral("--csv")}, log);
    // The third locator ends in a letter where the sixth pair needs a digit. Of the other two
    // contacts only the second has no own locator, so the closing line counts one.
    EXPECT_EQ(result.err, "quorvel-calc: record 3 (line 4): \"IO91WM00AA0A\" is not a valid locator\n" +
                              fromStandard(1));
    const std::vector<std::string> rows = linesOf(result.out);
    ASSERT_EQ(rows.size(), 3u);
    // JN58TD12AB34: 10 + 19/12 + 1/120 + 0/2880 + 3/28800 + 1/57600 degrees
    // east = 11.591788, and 48 + 3/24 + 2/240 + 1/5760 + 4/57600 + 1/115200
    // degrees north = 48.133585; the own locator AB35 lies 1/57600 degree
    // north of it, due north, 1.9 m away (rounded up to 1 km).
    EXPECT_EQ(rows[1], "JN58TD12AB34,\"48\u00BA8'1\"\" N\",\"11\u00BA35'30\"\" E\",180\u00BA,1,1,,,,"
                       "JN58TD12AB35,48.133585,11.591788,180,0,40076,short");
    // IO91WM00AA00: -0.166667 + 1/57600 degrees east, 51.5 + 1/115200 north:
    // 0 degrees 9 minutes 59.9375 seconds west.
    EXPECT_TRUE(rows[2].starts_with("IO91WM00AA00,\"51\u00BA30'0\"\" N\",\"0\u00BA10'0\"\" W\"")) << rows[2];
    EXPECT_NE(rows[2].find(",51.500009,-0.166649,"), std::string::npos) << rows[2];
}

// More contacts than the window's log holds: with rows or a copy, which are
// whole, the limit is told once and does not fail the run.
TEST(QuorvelCalc, TheLogsLimitDoesNotFailARunThatAskedForRowsOrACopy)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Five contacts more than the log can hold. Each names its own locator, so no closing line
    // about the standard position mixes with the messages that are compared.
    QByteArray log = "<EOH>\n";
    for (int i = 0; i < 32767 + 5; ++i)
        log += "<GRIDSQUARE:6>IO91WM<MY_GRIDSQUARE:6>JO31IX<EOR>\n";
    const QString input = directory.filePath(QStringLiteral("many.adi"));
    writeBytes(input, log);
    const QString copy = directory.filePath(QStringLiteral("copy.adi"));
    const std::string limitLine = "quorvel-calc: the log holds the window's 32767 contacts; the 5 contacts after "
                                  "them are left out of it\n";
    const QString logFile = directory.filePath(QStringLiteral("many.qvl"));
    for (const QStringList& arguments : {QStringList{QStringLiteral("--adif-out"), copy, input},
                                         QStringList{QStringLiteral("--csv"), QStringLiteral("-o"), logFile, input},
                                         QStringList{QStringLiteral("--json"), QStringLiteral("-o"), logFile, input}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = run(arguments);
        // Only the start is compared, because the two runs with -o add a warning about the size of
        // the log file.
        EXPECT_TRUE(result.err.starts_with(limitLine)) << result.err;  // then the log file's size warning
        EXPECT_EQ(result.exitCode, 0);
    }
    // The limit is that of the log: the copy has a distance in each of the 32772 records, the five
    // beyond it included.
    EXPECT_EQ(fileBytes(copy).count("<DISTANCE:3>474"), 32767 + 5);
    // The log alone refuses them, in one line.
    const Result alone = run({input});
    EXPECT_EQ(alone.err, "quorvel-calc: record 32768 (line 32769): Integer overflow: the log holds the window's "
                         "32767 contacts and refuses this one and the 4 contacts after it\n");
    EXPECT_EQ(alone.exitCode, 1);
}

// ---------------------------------------------------------------------------
// Contest logs: points, the summary, the claimed score and its rewriting.

QString contestFixture(const char* name)
{
    // A folder separate from that of fixture(). Both hold a rover.edi with different contents, so
    // which of the two helpers a test uses matters.
    return QStringLiteral(QUORVEL_CONTEST_FIXTURES "/") + QString::fromUtf8(name);
}

// The average is taken over all six contacts, including the duplicate and the one that is not
// scored: 1220 / 6 = 203.3. wrong-claims.edi is expected to give the same block, so its contacts
// have to stay in step with right-claims.edi.
const std::string rightClaimsSummary = "Section 1: PA0XYZ JO31IX, 2m\n"
                                       "  contacts        6\n"
                                       "  points          1220\n"
                                       "  average points  203.3\n"
                                       "  ODX             G4XYZ IO91WM 473 km\n"
                                       "  squares         4\n"
                                       "  fields          2\n"
                                       "  duplicates      1\n"
                                       "    line 20: dl1abc (first on line 16)\n"
                                       "  not scored      1\n"
                                       "    line 18: OK1KPA JN58: a 4-character locator scores 0\n";

TEST(QuorvelCalcContest, ARightClaimPassesAndTheLogIsFollowedByTheSummary)
{
    // The log without any contest option. The summary has to follow it after one empty line and
    // leave the log itself unchanged.
    const Result plain = run({contestFixture("right-claims.edi")});
    // For a log without rows either option alone brings the same summary, so one expected text
    // serves for both.
    for (const char* option : {"--points=iaru-r1", "--summary"}) {
        SCOPED_TRACE(option);
        const Result result = run({QString::fromLatin1(option), contestFixture("right-claims.edi")});
        EXPECT_EQ(result.out, plain.out + "\n" + rightClaimsSummary);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
    // From standard input, read whole and then again.
    const Result piped = run({QStringLiteral("--points=iaru-r1")}, readBytes(contestFixture("right-claims.edi")));
    EXPECT_EQ(piped.out, plain.out + "\n" + rightClaimsSummary);
    EXPECT_EQ(piped.exitCode, 0);
}

TEST(QuorvelCalcContest, WrongClaimsAreReportedByLineAndExitWithOne)
{
    const Result result = run({QStringLiteral("--points=iaru-r1"), contestFixture("wrong-claims.edi")});
    EXPECT_EQ(result.err, "quorvel-calc: line 19: G4XYZ IO91WM claims 475 points, recomputed 474\n"
                          "quorvel-calc: line 8: CQSOP claims 1234, recomputed 1220\n"
                          "quorvel-calc: line 12: CODXC claims DL1ABC;JO62QM;458, recomputed G4XYZ;IO91WM;473\n");
    EXPECT_EQ(result.exitCode, 1);
    // The summary shows the recomputed figures, so the wrong claims in the log do not appear in
    // it.
    EXPECT_NE(result.out.find(rightClaimsSummary), std::string::npos) << result.out;
    // Without the option the claims are not looked at.
    EXPECT_EQ(run({contestFixture("wrong-claims.edi")}).exitCode, 0);
}

TEST(QuorvelCalcContest, RowsGainBandAndPoints)
{
    const Result csv = run({QStringLiteral("--csv"), QStringLiteral("--points=iaru-r1"), contestFixture("two-bands.adi")});
    const std::vector<std::string> lines = linesOf(csv.out);
    ASSERT_EQ(lines.size(), 5u) << csv.out;
    EXPECT_TRUE(lines[0].ends_with(",long_path_km,path,band,points")) << lines[0];
    // BAND, FREQ, another band, and the same call again on 2m.
    EXPECT_TRUE(lines[1].ends_with(",2m,458")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",2m,474")) << lines[2];
    // The call was already worked on 2m, but duplicates are counted by band, so it scores again on
    // 70cm. The fourth contact repeats it on 2m and gets 0.
    EXPECT_TRUE(lines[3].ends_with(",70cm,458")) << lines[3];
    EXPECT_TRUE(lines[4].ends_with(",2m,0")) << lines[4];
    // The window's distance stays in its own column.
    EXPECT_NE(lines[1].find(",459,1,DL1ABC,"), std::string::npos) << lines[1];

    const Result edi = run({QStringLiteral("--json"), QStringLiteral("--points=iaru-r1"), contestFixture("rover.edi")});
    const std::vector<std::string> rows = linesOf(edi.out);
    ASSERT_EQ(rows.size(), 5u) << edi.out;  // --points alone adds no summary to JSON rows
    EXPECT_TRUE(rows[0].ends_with(",\"band\":\"70cm\",\"points\":458}")) << rows[0];
    EXPECT_TRUE(rows[1].ends_with(",\"band\":\"70cm\",\"points\":0}")) << rows[1];
    EXPECT_TRUE(rows[3].ends_with(",\"band\":\"70cm\",\"points\":0}")) << rows[3];  // the duplicate
    EXPECT_TRUE(rows[4].ends_with(",\"band\":\"70cm\",\"points\":372}")) << rows[4];
}

TEST(QuorvelCalcContest, SummaryAsJsonAndAsHistogram)
{
    const Result json = run({QStringLiteral("--json"), QStringLiteral("--summary"), contestFixture("two-bands.adi")});
    const std::vector<std::string> lines = linesOf(json.out);
    // Four rows and, as the fifth line, one JSON object for the summary, which therefore can be
    // read line by line like the rows.
    ASSERT_EQ(lines.size(), 5u) << json.out;
    const std::string& summary = lines[4];
    // The points of the 2m section are 458 + 474 + 0 = 932: three contacts, of which two scored.
    // The 70cm contact has a section of its own.
    EXPECT_TRUE(summary.starts_with("{\"sections\":[{\"section\":1,\"name\":\"\",\"band\":\"2m\",\"contacts\":3,"
                                    "\"scored_contacts\":2,\"points\":932,")) << summary;
    EXPECT_NE(summary.find("\"duplicates\":[{\"line\":6,\"call\":\"DL1ABC\",\"first_line\":3}]"), std::string::npos);
    EXPECT_NE(summary.find("{\"section\":2,\"name\":\"\",\"band\":\"70cm\",\"contacts\":1,"), std::string::npos);
    EXPECT_EQ(json.exitCode, 0);

    // A call that is not UTF-8 comes out as valid JSON, as in the rows.
    const Result latin1 = run({QStringLiteral("--json"), QStringLiteral("--summary")},
                              QByteArray("[REG1TEST;1]\nPWWLo=JO31IX\n[QSORecords;1]\n"
                                         "240504;1405;F\xe9X;1;59;001;59;012;;JO62QM;458;;N;N;\n"));
    EXPECT_NE(latin1.out.find("\"odx\":{\"call\":\"F\xef\xbf\xbdX\",\"locator\":\"JO62QM\",\"km\":457}"),
              std::string::npos)
        << latin1.out;

    const Result bars = run({QStringLiteral("--histogram"), contestFixture("rover.edi")});
    // Steps without a contact are printed with a 0 as well, so the distances can be read as an
    // unbroken scale, and the last step is that of the farthest contact.
    EXPECT_NE(bars.out.find("Section 2: PA0XYZ/P JO22OB, 70cm\n"
                            "          0-99 km | 0\n"
                            "       100-199 km | 0\n"
                            "       200-299 km | 0\n"
                            "       300-399 km |# 1\n"
                            "       400-499 km | 0\n"
                            "       500-599 km |# 1\n"),
              std::string::npos)
        << bars.out;
}

TEST(QuorvelCalcContest, EdiOutSetsOnlyTheClaimsAndReadsBackToTheSameScore)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("fixed.edi"));
    const Result result = run({QStringLiteral("--edi-out"), copy, contestFixture("wrong-claims.edi")});
    EXPECT_EQ(result.exitCode, 1);  // the input's claims still differ
    const std::vector<std::string> before = linesOf(readBytes(contestFixture("wrong-claims.edi")).toStdString());
    const std::vector<std::string> after = linesOf(readBytes(copy).toStdString());
    // Claims are changed in their own lines and none is added here. The assertion also keeps the
    // index below within both lists.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // These are the three lines that the test of wrong claims sees reported; the rest must be
        // the same byte for byte. linesOf() leaves the carriage return in place, so the expected
        // texts end in one.
        if (i + 1 == 8)
            EXPECT_EQ(after[i], "CQSOP=1220\r");
        else if (i + 1 == 12)
            EXPECT_EQ(after[i], "CODXC=G4XYZ;IO91WM;473\r");
        else if (i + 1 == 19)
            EXPECT_EQ(after[i], "240504;1420;G4XYZ;1;59;004;59;005;;IO91WM;474;;N;N;\r");
        else
            EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
    }
    // The copy is read as an input of its own: no message and status 0 mean that its claims agree
    // with the recomputed score.
    const Result again = run({QStringLiteral("--summary"), copy});
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.out.find(rightClaimsSummary), std::string::npos);
    EXPECT_EQ(entriesOf(directory.path()), QStringList{QStringLiteral("fixed.edi")}) << "no temporary file is left";

    // Claim lines missing from a header are added at its end.
    const QString rover = directory.filePath(QStringLiteral("rover.edi"));
    // The status is 1 because the claims of the input are judged, not those of the copy; the run
    // on the copy then gives 0.
    EXPECT_EQ(run({QStringLiteral("--edi-out"), rover, contestFixture("rover.edi")}).exitCode, 1);
    const Result roverAgain = run({QStringLiteral("--points=iaru-r1"), rover});
    EXPECT_EQ(roverAgain.err, "");
    EXPECT_EQ(roverAgain.exitCode, 0);
}

TEST(QuorvelCalcContest, EdiOutRefusesOtherInputs)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("copy.edi"));
    for (const char* name : {"wsjtx.adi", "plain.txt", "contest.adx"}) {
        SCOPED_TRACE(name);
        const Result result = run({QStringLiteral("--edi-out"), copy, fixture(name)});
        EXPECT_EQ(result.err, "quorvel-calc: --edi-out needs an EDI contest log as its input\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitCode, 2);
        // The folder stays empty, so neither the copy nor a temporary file was made before the
        // kind of input was known.
        EXPECT_TRUE(entriesOf(directory.path()).isEmpty());
    }
}

}  // namespace
