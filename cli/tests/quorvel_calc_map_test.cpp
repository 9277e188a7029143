// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-calc run on the window's saved logs and with --map, as a user runs it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Runs the built quorvel-calc as a child process on window logs and with --map, and checks its
// exit status, its two output streams and the files it leaves. run() starts the program and
// collects the result, fixture() names a stored input and bytesOf() reads back a written file. The
// first tests pass window logs through, one of them written by the program itself; the map tests
// work in a temporary folder of their own and compare runs with and without a map.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Result run(const QStringList& arguments, const QByteArray& input = {})
{
    // No station locator of the user running the tests: an empty configuration folder.
    static const QTemporaryDir configHome;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVEL_CALC_PATH), arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Closing the channel gives the program the end of its standard input; without it a run that
    // reads from there would wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

QString fixture(const char* name) { return QStringLiteral(QUORVEL_CALC_FIXTURES "/") + QString::fromUtf8(name); }

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(QuorvelCalcWindowLog, ASavedLogGoesThroughWithTheSameTotals)
{
    // evening.qvl as the window saved it (CR LF): two own locators, a contact on
    // the own locator, and the total lines of Print.
    const Result result = run({fixture("evening.qvl")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Four contacts share the total: 1950 / 4 is 487.5, printed as the whole number 488.
    const std::string totals = "Total  :    1950 km.\nBest   :     923 km.\nAverage:     488 km.\n";
    EXPECT_TRUE(result.out.ends_with(totals)) << result.out;

    // The log quorvel-calc writes is a window log again: read back, the same.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("again.qvl"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The program prints plain line feeds, so they are turned into CR LF here to give the second
    // run a file in the window's own form.
    file.write(QByteArray::fromStdString(result.out).replace("\n", "\r\n"));
    file.close();
    const Result again = run({saved});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, result.out);

    // Every output mode takes it: the CSV has one row per result line.
    const Result csv = run({QStringLiteral("--csv"), fixture("evening.qvl")});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 4);
    EXPECT_NE(csv.out.find("IO91WM,"), std::string::npos);
    const Result json = run({QStringLiteral("--json"), fixture("evening.qvl")});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // JSON has neither a header line nor totals, so four contacts give exactly four lines.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 4);
}

TEST(QuorvelCalcWindowLog, StatedFiguresThatDifferAndEditedLinesAreBadLines)
{
    const QByteArray log = "Own Loc.: JO31IX\r\n"
                           "IO91WM    475 km.\r\n"
                           "typed in by hand\r\n"
                           "JN58TD    553 km.\r\n"
                           "\r\n"
                           "Total  :   1027 km.\r\n"
                           "Best   :    553 km.\r\n"
                           "Average:    514 km.\r\n";
    // The run keeps the recomputed 474 km, not the stated 475: 474 + 553 = 1027, and half of that,
    // 513.5, is printed as 514. These match the log's own total lines, so no message names them.
    const Result result = run({}, log);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "quorvel-calc: line 2: the log says 475 km, recomputed 474 km\n"
                          "quorvel-calc: line 3: not a line of the window's log\n");
    EXPECT_TRUE(result.out.ends_with("Total  :    1027 km.\nBest   :     553 km.\nAverage:     514 km.\n")) << result.out;
}

// The standard position a window's log states stays its own: neither --own
// nor a kept locator takes its place.
TEST(QuorvelCalcWindowLog, ItsStandardPositionStaysWhateverOwnLocatorTheRunIsGiven)
{
    // The distances show which position was used: IO91WM lies 474 km from the standard position
    // and 923 km from JN58TD. The first contact has no own-locator line before it and must still
    // give 474.
    const QByteArray log = "IO91WM    474 km.\r\n"
                           "Own Loc.: JN58TD\r\n"
                           "IO91WM    923 km.\r\n"
                           "Own loc.: ZO31VO\r\n"
                           "IO91WM    474 km.\r\n";
    const Result result = run({QStringLiteral("--own"), QStringLiteral("JN58TD")}, log);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // --own's line first, as for every input; then the log's own positions.
    EXPECT_TRUE(result.out.starts_with("Own Loc.: JN58TD\nOwn loc.: ZO31VO\nIO91WM    474 km.\nOwn Loc.: JN58TD\n"
                                       "IO91WM    923 km.\nOwn loc.: ZO31VO\nIO91WM    474 km.\n"))
        << result.out;
}

// GoogleTest builds a new object of this class for each test, so each starts with an empty folder,
// removed again when the object is destroyed.
class QuorvelCalcMap : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(QuorvelCalcMap, EveryOutputModeIsTheSameWithAMapBeside)
{
    const QStringList modes[] = {{}, {QStringLiteral("--csv")}, {QStringLiteral("--json")}};
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        for (const char* input : {"wsjtx.adi", "evening.qvl", "rover.edi", "contest.adx", "plain.txt"}) {
            SCOPED_TRACE(input);
            const Result without = run(mode + QStringList{fixture(input)});
            // The map of the previous input has to go first, or the size check below could pass on
            // that old picture.
            QFile::remove(path("map.png"));
            const Result with = run(mode + QStringList{QStringLiteral("--map"), path("map.png"), QStringLiteral("--map-size"),
                                                       QStringLiteral("400"), fixture(input)});
            EXPECT_EQ(with.exitCode, without.exitCode);
            EXPECT_EQ(with.out, without.out);
            EXPECT_EQ(with.err, without.err);
            // An image that cannot be loaded has the size 0 by 0, so this also checks that the
            // file exists and is a readable PNG.
            EXPECT_EQ(QImage(path("map.png")).size(), QSize(400, 400));
        }
    }
    // With the other output files too.
    const Result all = run({QStringLiteral("-o"), path("log.qvl"), QStringLiteral("--adif-out"), path("copy.adi"),
                            QStringLiteral("--map"), path("map.svg"), fixture("wsjtx.adi")});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_TRUE(QFileInfo(path("log.qvl")).size() > 0);
    EXPECT_TRUE(QFileInfo(path("copy.adi")).size() > 0);
    EXPECT_TRUE(bytesOf(path("map.svg")).contains("<svg"));
    EXPECT_TRUE(bytesOf(path("map.svg")).contains("wsjtx.adi"));
}

TEST_F(QuorvelCalcMap, NoContactsGiveAFrameThatSaysSo)
{
    const Result result = run({QStringLiteral("--map"), path("empty.svg")}, QByteArray());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(bytesOf(path("empty.svg")).contains("no contacts"));
}

TEST_F(QuorvelCalcMap, AMapThatCannotBeWrittenFailsAndLeavesNothing)
{
    struct Case {
        QString map;
        std::string message;
    };
    // A folder with an accepted ending gets past the check of the map's name and fails when the
    // map is to be put in its place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    const Case cases[] = {
        {path("missing/map.png"), "quorvel-calc: cannot write " + path("missing/map.png").toStdString() + ": "},
        {path("folder.png"), "quorvel-calc: cannot write " + path("folder.png").toStdString() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map.toStdString());
        const Result result = run({QStringLiteral("--own"), QStringLiteral("JO31IX"), QStringLiteral("--map"), c.map,
                                   fixture("plain.txt")});
        EXPECT_EQ(result.exitCode, 2);
        // The system's own reason follows the colon and is not compared, so the test does not
        // depend on its wording.
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_FALSE(result.out.empty());  // the log still goes to standard output
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    EXPECT_TRUE(QFileInfo(path("folder.png")).isDir());
    // Hidden entries are listed too, so a temporary file left under a dotted name would be
    // counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // The input named as the map is refused before anything is written.
    QFile input(path("log.svg"));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.write("IO91WM\n");
    input.close();
    // One path serves as map and as input. The refusal has to come before the log is printed,
    // hence the empty output, and the input keeps its bytes.
    const Result same = run({QStringLiteral("--map"), path("log.svg"), path("log.svg")});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_EQ(same.err, "quorvel-calc: --map: " + path("log.svg").toStdString() + " is the input; it is left as it is\n");
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(bytesOf(path("log.svg")), QByteArray("IO91WM\n"));
}

}  // namespace
