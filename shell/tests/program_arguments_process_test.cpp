// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel --help, --version and a bad option answer without a display: the real
// program is run with the X11 platform and no display to connect to, so that
// starting a window would fail.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and checks how it ends and what it prints. Each test
// passes one option to runQuorvel(), which waits for the end and returns the exit code and both
// output streams, kept apart so that a test can tell on which one the text came.
struct ProgramRun {
    // Stays -1 unless the program ends normally, so a crash or a timeout matches neither 0 nor 2.
    int exitCode = -1;
    QString output;
    QString errors;
};

ProgramRun runQuorvel(const QStringList& arguments)
{
    QProcess process;
    // Copied from the caller, so that only the display settings differ.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVEL_PATH), arguments);
    ProgramRun run;
    // Waits up to 20 seconds. It also returns false if the program could not be started.
    if (!process.waitForFinished(20000)) {
        process.kill();
        ADD_FAILURE() << "quorvel did not end";
        return run;
    }
    // exitCode() is meaningful only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ProgramArgumentsWithoutDisplay, HelpPrintsTheUsageAndEnds)
{
    const ProgramRun run = runQuorvel({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("usage: quorvel"))) << run.output.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

TEST(ProgramArgumentsWithoutDisplay, VersionPrintsTheBuildsVersion)
{
    const ProgramRun run = runQuorvel({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    // The literals join at compile time; a version of 1.2 would need exactly "quorvel 1.2" and one
    // newline.
    EXPECT_EQ(run.output, QStringLiteral("quorvel " QUORVEL_EXPECTED_VERSION "\n"));
}

TEST(ProgramArgumentsWithoutDisplay, AnUnknownOptionIsAUsageError)
{
    const ProgramRun run = runQuorvel({QStringLiteral("--bogus")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.isEmpty());
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("quorvel: "))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("bogus"))) << run.errors.toStdString();
}

}  // namespace
