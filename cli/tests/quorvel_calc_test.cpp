// End-to-end tests: the built quorvel-calc run on the fixture files and on
// generated inputs, checking standard output, standard error and exit status.
#include "documents/log_file.h"

#include "geometry/errors.h"
#include "testing/file_contents.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using quorvel::test_support::writeBytes;

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs quorvel-calc with these arguments and this standard input.
Result run(const QStringList& arguments, const QByteArray& input = {}, const QString& outputFile = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(QUORVEL_CALC_PATH), arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

QString fixture(const char* name) { return QStringLiteral(QUORVEL_CALC_FIXTURES "/") + QString::fromUtf8(name); }

/// The bytes of a file that must be there (a fixture or a written output): one that
/// cannot be opened fails the test.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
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

/// The log of IO91WM, JN58TD and KP20LE seen from the default own position.
const std::string threeContactsLog = "IO91WM    474 km.\n"
                                     "JN58TD    553 km.\n"
                                     "KP20LE   1448 km.\n"
                                     "\n"
                                     "Total  :    2475 km.\n"
                                     "Best   :    1448 km.\n"
                                     "Average:     825 km.\n";

const std::string usageLine = "usage: quorvel-calc [--own LOCATOR] [--csv] [-o FILE] [INPUT]\n";

TEST(QuorvelCalc, APlainListGivesTheWindowsLogThenTheTotalLines)
{
    const Result result = run({fixture("plain.txt")});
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
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(QuorvelCalc, InputsThatAllGiveTheSameThreeContacts)
{
    const char* inputs[] = {
        "blanks-crlf.txt",  // blanks, tabs, small letters, empty and blank lines, CR LF, no final line end
        "with-header.adi",  // header text and fields, CR LF, a grid tag inside a comment's data
        "no-header.adi",
        "lower-case.adi",   // small-letter tags, a type indicator, small-letter grids
        "grids8.adi",       // 8-character grids
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const Result result = run({fixture(input)});
        EXPECT_EQ(result.out, threeContactsLog);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST(QuorvelCalc, StandardInputIsReadWithoutInputOrWithADash)
{
    const QByteArray input = readBytes(fixture("blanks-crlf.txt"));
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("-")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = run(arguments, input);
        EXPECT_EQ(result.out, threeContactsLog);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
    const Result adif = run({QStringLiteral("-")}, readBytes(fixture("with-header.adi")));
    EXPECT_EQ(adif.out, threeContactsLog);
}

TEST(QuorvelCalc, BadLinesAreReportedAndSkippedAndTheExitStatusIsOne)
{
    const Result result = run({fixture("bad-lines.txt")});
    EXPECT_EQ(result.out, "IO91WM    474 km.\n"
                          "JN58TD    553 km.\n"
                          "KP20LE   1448 km.\n"
                          "\n"
                          "Total  :    2475 km.\n"
                          "Best   :    1448 km.\n"
                          "Average:     825 km.\n");
    EXPECT_EQ(result.err, "quorvel-calc: line 2: \"ZO31VO\" is not a valid locator\n"
                          "quorvel-calc: line 4: \"JO31\" is not a valid locator\n"
                          "quorvel-calc: line 6: \"IO91WM JN58TD\" is not a valid locator\n"
                          "quorvel-calc: line 7: \"jo31i\xC3\xA4\" is not a valid locator\n");
    EXPECT_EQ(result.exitCode, 1);
}

TEST(QuorvelCalc, AdifRecordsWithoutAUsableGridAreRefusedByRecordNumber)
{
    const Result result = run({fixture("missing-grid.adi")});
    EXPECT_EQ(result.out, "IO91WM    474 km.\n"
                          "KP20LE   1448 km.\n"
                          "\n"
                          "Total  :    1922 km.\n"
                          "Best   :    1448 km.\n"
                          "Average:     961 km.\n");
    EXPECT_EQ(result.err, "quorvel-calc: line 2: \"\" is not a valid locator\n"
                          "quorvel-calc: line 3: \"JN58\" is not a valid locator\n"
                          "quorvel-calc: line 4: \"JN58TD12AB\" is not a valid locator\n"
                          "quorvel-calc: line 5: \"ZO31VO\" is not a valid locator\n");
    EXPECT_EQ(result.exitCode, 1);
}

TEST(QuorvelCalc, EmptyInputGivesOnlyTheTotalLines)
{
    const Result result = run({}, QByteArray("\n  \n"));
    EXPECT_EQ(result.out, "\nTotal  :       0 km.\nBest   :       0 km.\nAverage:       0 km.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);

    const Result csv = run({QStringLiteral("--csv")}, QByteArray());
    EXPECT_EQ(csv.out, "locator,latitude,longitude,direction,distance_km\n");
    EXPECT_EQ(csv.exitCode, 0);
}

TEST(QuorvelCalc, AnOwnLocatorStartsTheLogAndMeasuresEveryContact)
{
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
    const std::string distanceLine = reverse.out.substr(17, reverse.out.find('\n', 17) - 17);
    ASSERT_TRUE(distanceLine.starts_with("JN58TD")) << reverse.out;
    const std::string km = distanceLine.substr(6);
    EXPECT_NE(km, "    553 km.");
    EXPECT_EQ(result.out.substr(own.size(), 18), "IO91WM" + km + "\n");
}

TEST(QuorvelCalc, CsvGivesOneQuotedRowPerContactInUtf8)
{
    const QByteArray input("JN58TD\nIO91WM\nQF56OD\nAA00AA\n");
    const Result result = run({QStringLiteral("--csv"), QStringLiteral("--own"), QStringLiteral("JN58TD")}, input);
    const Result fromDefault = run({QStringLiteral("--csv")}, QByteArray("IO91WM\nQF56OD\nAA00AA\n"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // No row for the own locator's line, none for totals; the contact in the own
    // locator has no direction.
    EXPECT_TRUE(result.out.starts_with("locator,latitude,longitude,direction,distance_km\n"
                                       "JN58TD,\"48\u00BA8'45\"\" N\",\"11\u00BA37'30\"\" E\",,0\n"
                                       "IO91WM,\"51\u00BA31'15\"\" N\",\"0\u00BA7'30\"\" W\","))
        << result.out;
    EXPECT_EQ(fromDefault.out, "locator,latitude,longitude,direction,distance_km\n"
                               "IO91WM,\"51\u00BA31'15\"\" N\",\"0\u00BA7'30\"\" W\",264\u00BA,474\n"
                               "QF56OD,\"33\u00BA51'15\"\" S\",\"151\u00BA12'30\"\" E\",125\u00BA,16564\n"
                               "AA00AA,\"89\u00BA58'45\"\" S\",\"179\u00BA57'30\"\" W\",181\u00BA,15808\n");
    EXPECT_EQ(fromDefault.exitCode, 0);
}

TEST(QuorvelCalc, TheLogFileIsTheWindowsFormatAlsoWithCsv)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "--csv" : "log");
        const QString path = directory.filePath(csv ? QStringLiteral("csv.qvl") : QStringLiteral("log.qvl"));
        QStringList arguments{QStringLiteral("-o"), path, fixture("plain.txt")};
        if (csv)
            arguments.prepend(QStringLiteral("--csv"));
        const Result result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        const Result log = run({fixture("plain.txt")});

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
    const Result below = run({QStringLiteral("-o"), fits}, repeatedLines("IO91WM", 1720));
    EXPECT_EQ(below.err, "");
    EXPECT_EQ(below.exitCode, 0);
    EXPECT_EQ(readBytes(fits).size(), 32747);
    EXPECT_EQ(quorvel::documents::readLogFile(fits).toStdString(), below.out);

    const QString tooLong = directory.filePath(QStringLiteral("too-long.qvl"));
    const Result above = run({QStringLiteral("-o"), tooLong}, repeatedLines("IO91WM", 1721));
    EXPECT_EQ(above.err, "quorvel-calc: warning: " + tooLong.toStdString() +
                             " holds 32766 bytes, more than the 32758 that Quorvel's window opens; "
                             "the window will refuse it\n");
    EXPECT_EQ(above.exitCode, 0);
    QByteArray expected = QByteArray::fromStdString(above.out);
    expected.replace("\n", "\r\n");
    EXPECT_EQ(readBytes(tooLong), expected);
    try {
        quorvel::documents::readLogFile(tooLong);
        ADD_FAILURE() << "the window read a log above its limit";
    } catch (const quorvel::Error& error) {
        EXPECT_STREQ(error.what(), "Text greater than 32K");
    }
}

TEST(QuorvelCalc, ALogFileThatCannotBeWrittenIsAFailure)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("no-such-folder/log.qvl"));
    const Result result = run({QStringLiteral("-o"), path}, QByteArray("IO91WM\n"));
    EXPECT_EQ(result.err, "quorvel-calc: Cannot create file " + path.toStdString() + "\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(QuorvelCalc, TheCounterRefusesThe32768thContactAndEveryOneAfter)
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
        EXPECT_EQ(result.err, "quorvel-calc: line 32768: Integer overflow\n"
                              "quorvel-calc: line 32769: \"JN58T\" is not a valid locator\n"
                              "quorvel-calc: line 32771: Integer overflow\n");
        EXPECT_EQ(result.exitCode, 1);
        const std::string log = withOwn ? "Own Loc.: JO31IX\n" : "";
        EXPECT_EQ(result.out.size(), log.size() + 32767 * 18 + 1 + 22 + 21 + 21);
        EXPECT_TRUE(result.out.starts_with(log + "IO91WM    474 km.\n"));
        EXPECT_TRUE(result.out.ends_with("IO91WM    474 km.\n\nTotal  : 15531558 km.\nBest   :     474 km.\n"
                                         "Average:     474 km.\n"));
    }
}

TEST(QuorvelCalc, HelpPrintsTheUsage)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("--help")},
                                         QStringList{QStringLiteral("--csv"), QStringLiteral("--help"),
                                                     QStringLiteral("no-such-file")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = run(arguments);
        EXPECT_TRUE(result.out.starts_with(usageLine)) << result.out;
        for (const char* option : {"--own LOCATOR", "--csv", "-o FILE", "--help", "Exit status"})
            EXPECT_NE(result.out.find(option), std::string::npos) << option;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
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
        {{QStringLiteral("--csv=yes")}, "Unexpected value after '--csv'."},
        {{QStringLiteral("--own"), QStringLiteral("ZO31VO")}, "--own: \"ZO31VO\" is not a valid locator"},
        {{QStringLiteral("--own"), QStringLiteral("JO31")}, "--own: \"JO31\" is not a valid locator"},
        {{QStringLiteral("--own"), QStringLiteral("JO31IX45")}, "--own: \"JO31IX45\" is not a valid locator"},
        {{QStringLiteral("--own=JO31IX"), QStringLiteral("--own=IO91WM")}, "--own given more than once"},
        {{QStringLiteral("-o"), QStringLiteral("a"), QStringLiteral("-o"), QStringLiteral("b")},
         "-o given more than once"},
        {{fixture("plain.txt"), fixture("plain.txt")}, "more than one INPUT given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = run(c.arguments, QByteArray("IO91WM\n"));
        EXPECT_EQ(result.err, "quorvel-calc: " + c.message + "\n" + usageLine);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitCode, 2);
    }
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
        EXPECT_EQ(result.err, "quorvel-calc: cannot read " + c.input.toStdString() + ": " + c.reason + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitCode, 2);
    }
}

TEST(QuorvelCalc, AStandardOutputThatCannotTakeTheTextIsAFailure)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    const Result result = run({}, QByteArray("IO91WM\n"), QStringLiteral("/dev/full"));
    EXPECT_EQ(result.err, "quorvel-calc: cannot write standard output: No space left on device\n");
    EXPECT_EQ(result.exitCode, 2);
}

}  // namespace
