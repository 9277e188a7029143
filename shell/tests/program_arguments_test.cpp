// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line, read without any application object or
// display: what starts the window, and what ends the program at once.

#include "shell/program_arguments.h"

#include "testing/qt_printers.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using quorvel::shell::EndAtOnce;
using quorvel::shell::finishAtOnce;
using quorvel::shell::ProgramRequest;
using quorvel::shell::readProgramArguments;
using quorvel::shell::StartWindow;
using quorvel::shell::UsageErrorStatus;

// It ends in its own line break, so a usage error is tested as one message line followed by
// exactly this text. The same wording also stands as a plain literal in the Help case and in the
// FinishAtOnce test; a change to the usage line has to reach all three.
const QString Synopsis = QStringLiteral("usage: quorvel [--help] [--version] [FILE]\n");

// Puts the program's name in front, where argv[0] would be, so the cases list only what a user
// types: {"--help"} is read as {"quorvel", "--help"}.
ProgramRequest read(const QStringList& arguments)
{
    return readProgramArguments(QStringList{QStringLiteral("quorvel")} + arguments);
}

struct StartCase {
    const char* name;
    QStringList arguments;
    // No value means that no FILE was given. That is not the same as an empty name, which is a
    // usage error among the cases further down.
    std::optional<QString> logFile;
};

class WindowStart : public testing::TestWithParam<StartCase> {};

TEST_P(WindowStart, StartsTheWindowWithTheFileGiven)
{
    const StartCase& start = GetParam();
    const ProgramRequest request = read(start.arguments);
    // The message is built only when the assertion fails, so EndAtOnce is never asked of a request
    // that holds StartWindow. The assertion must also stay ahead of the next line, where std::get
    // would throw on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<StartWindow>(request)) << std::get<EndAtOnce>(request).errors.toStdString();
    EXPECT_EQ(std::get<StartWindow>(request).logFile, start.logFile);
}

// Each Qt option here stands with the value it takes, if it takes one. In {"-platform",
// "offscreen", "log1.qvl"} the second word belongs to the first, so a single FILE remains; were it
// counted as a file, the request would end as a case of two files.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowStart,
    testing::Values(
        StartCase{"NoArguments", {}, std::nullopt},
        StartCase{"RelativeFile", {"log1.qvl"}, "log1.qvl"},
        StartCase{"AbsoluteFileWithBlanksAndAccents", {"/home/op/Field Day/Pärnu 2024.QVL"},
                  "/home/op/Field Day/Pärnu 2024.QVL"},
        // Qt's options stay for QApplication; their values are not FILE.
        StartCase{"PlatformBeforeTheFile", {"-platform", "offscreen", "log1.qvl"}, "log1.qvl"},
        StartCase{"PlatformWithTwoDashes", {"--platform", "offscreen", "log1.qvl"}, "log1.qvl"},
        StartCase{"StyleWithAnEqualsSign", {"-style=fusion", "log1.qvl"}, "log1.qvl"},
        StartCase{"FlagAfterTheFile", {"log1.qvl", "-reverse"}, "log1.qvl"},
        StartCase{"SessionRestoredWithoutAFile", {"-session", "10d5c3e2a1_1700000000"}, std::nullopt},
        StartCase{"X11DisplayAndGeometry", {"-display", ":1", "-geometry", "640x480+0+0", "log1.qvl"}, "log1.qvl"},
        StartCase{"FileThatBeginsWithADash", {"--", "-odd.qvl"}, "-odd.qvl"},
        StartCase{"LoneDashIsAFileName", {"-"}, "-"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    QStringList arguments;
    // Zero where help or the version was asked for, UsageErrorStatus for the rest.
    int exitStatus;
    /// Text that the output or the errors must hold; the other stream stays empty.
    const char* expected;
    // Chooses which of the two texts is searched for `expected`; the other one must then be empty.
    bool onOutput;
};

class EndAtOnceCases : public testing::TestWithParam<EndCase> {};

TEST_P(EndAtOnceCases, PrintsAndEndsWithItsStatus)
{
    const EndCase& end = GetParam();
    const ProgramRequest request = read(end.arguments);
    ASSERT_TRUE(std::holds_alternative<EndAtOnce>(request));
    const EndAtOnce& result = std::get<EndAtOnce>(request);
    EXPECT_EQ(result.exitStatus, end.exitStatus);
    const QString& printed = end.onOutput ? result.output : result.errors;
    const QString& silent = end.onOutput ? result.errors : result.output;
    EXPECT_TRUE(printed.contains(QString::fromUtf8(end.expected))) << printed.toStdString();
    EXPECT_TRUE(silent.isEmpty()) << silent.toStdString();
    EXPECT_TRUE(printed.endsWith(QLatin1Char('\n')));
    // A usage error names the program first and closes with the synopsis, as in "quorvel: Unknown
    // option 'bogus'." and then the usage line. Help and version texts are not held to this form.
    if (!end.onOutput) {
        EXPECT_TRUE(printed.startsWith(QStringLiteral("quorvel: "))) << printed.toStdString();
        EXPECT_TRUE(printed.endsWith(Synopsis)) << printed.toStdString();
    }
}

// Several cases fix an order of precedence: an unknown option beats --help, --help beats
// --version, and --version beats a file, wherever they stand on the line. `expected` may be any
// part of the text, so a short fragment will do. QUORVEL_EXPECTED_VERSION has to be a string
// literal, because it is joined to its neighbours at compile time.
INSTANTIATE_TEST_SUITE_P(
    Arguments, EndAtOnceCases,
    testing::Values(
        EndCase{"Help", {"--help"}, 0, "usage: quorvel [--help] [--version] [FILE]\n\n", true},
        EndCase{"ShortHelp", {"-h"}, 0, "--version", true},
        EndCase{"HelpWinsOverAFile", {"log1.qvl", "--help"}, 0, "FILE", true},
        EndCase{"HelpWinsOverVersion", {"--version", "--help"}, 0, "usage: quorvel", true},
        EndCase{"VersionWinsOverAFile", {"log1.qvl", "--version"}, 0, "quorvel " QUORVEL_EXPECTED_VERSION "\n", true},
        EndCase{"UnknownOption", {"--bogus"}, UsageErrorStatus, "bogus", false},
        EndCase{"UnknownShortOption", {"-x", "log1.qvl"}, UsageErrorStatus, "'x'", false},
        EndCase{"UnknownOptionWinsOverHelp", {"--help", "--bogus"}, UsageErrorStatus, "bogus", false},
        EndCase{"TwoFiles", {"log1.qvl", "log2.qvl"}, UsageErrorStatus, "more than one FILE", false},
        EndCase{"QtOptionWithoutItsValue", {"log1.qvl", "-platform"}, UsageErrorStatus, "platform", false},
        EndCase{"VersionWithAValue", {"--version=2"}, UsageErrorStatus, "version", false},
        EndCase{"EmptyFileName", {""}, UsageErrorStatus, "FILE", false}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(ProgramVersion, IsTheVersionThatCMakeSets)
{
    const ProgramRequest request = read({QStringLiteral("--version")});
    ASSERT_TRUE(std::holds_alternative<EndAtOnce>(request));
    // Compares the whole output, where the version case above only looks for the text somewhere in
    // it.
    EXPECT_EQ(std::get<EndAtOnce>(request).output, QStringLiteral("quorvel " QUORVEL_EXPECTED_VERSION "\n"));
}

TEST(ProgramArguments, MainsArgvIsDecodedAsQtDecodesIt)
{
    // Must outlive `argv`, which points into its bytes.
    const QByteArray file = QStringLiteral("/tmp/Pärnu 2024.qvl").toLocal8Bit();
    const char* const argv[] = {"quorvel", "-platform", "offscreen", file.constData()};
    // The array has no null pointer at its end, so the count of 4 alone tells where the arguments
    // stop.
    const ProgramRequest request = readProgramArguments(4, argv);
    ASSERT_TRUE(std::holds_alternative<StartWindow>(request));
    // The expected name is decoded from the same bytes instead of repeating the literal. In a
    // locale that cannot encode "ä" both sides then lose it alike and the test still holds.
    EXPECT_EQ(std::get<StartWindow>(request).logFile, QString::fromLocal8Bit(file));
}

/// A temporary stream and what was written to it.
class CapturedStream {
public:
    // std::tmpfile gives null when it fails. The deleter is not called for a null pointer, and the
    // tests assert on get() before they write.
    CapturedStream() : file_(std::tmpfile(), &std::fclose) {}
    std::FILE* get() const { return file_.get(); }
    // Going back to the start also makes it valid to read a stream that was just written to. The
    // byte is kept in an int until it has been compared, so that a 0xFF byte is not taken for EOF.
    std::string text() const
    {
        std::rewind(file_.get());
        std::string text;
        for (int c = std::fgetc(file_.get()); c != EOF; c = std::fgetc(file_.get()))
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

TEST(FinishAtOnce, WritesEachTextToItsStreamAndGivesTheStatus)
{
    const CapturedStream output;
    const CapturedStream errors;
    ASSERT_NE(output.get(), nullptr);
    ASSERT_NE(errors.get(), nullptr);
    const EndAtOnce end{UsageErrorStatus, QString(), QStringLiteral("quorvel: Unknown option 'bogus'.\n") + Synopsis};
    EXPECT_EQ(finishAtOnce(end, output.get(), errors.get()), UsageErrorStatus);
    EXPECT_EQ(output.text(), "");
    EXPECT_EQ(errors.text(), "quorvel: Unknown option 'bogus'.\nusage: quorvel [--help] [--version] [FILE]\n");

    // New streams, so that the text of the first call cannot mix with that of the second.
    const CapturedStream helpOutput;
    const CapturedStream helpErrors;
    const ProgramRequest help = read({QStringLiteral("--help")});
    EXPECT_EQ(finishAtOnce(std::get<EndAtOnce>(help), helpOutput.get(), helpErrors.get()), 0);
    EXPECT_EQ(QString::fromLocal8Bit(helpOutput.text()), std::get<EndAtOnce>(help).output);
    EXPECT_EQ(helpErrors.text(), "");
}

TEST(FinishAtOnce, OutputThatCannotBeWrittenIsAUsageError)
{
    // Opening this device works but writing to it fails for want of space. A short text may sit in
    // the stream's buffer until it is flushed, so the failure has to be noticed before
    // finishAtOnce returns its status.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> full(std::fopen("/dev/full", "w"), &std::fclose);
    if (!full)
        GTEST_SKIP() << "no /dev/full on this system";
    const CapturedStream errors;
    const ProgramRequest version = read({QStringLiteral("--version")});
    EXPECT_EQ(finishAtOnce(std::get<EndAtOnce>(version), full.get(), errors.get()), UsageErrorStatus);
    // rfind from position 0 can only match at the very start, which makes this a test for the
    // prefix. The reason that follows it is left open.
    EXPECT_EQ(errors.text().rfind("quorvel: cannot write standard output: ", 0), 0u) << errors.text();
}

}  // namespace
