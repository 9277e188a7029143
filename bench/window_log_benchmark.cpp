// SPDX-License-Identifier: GPL-3.0-or-later
// What a confirmation costs the main window, with an empty log and with a log
// of about 32,000 bytes (and one that just fills the view): typing a locator into the locator box and pressing
// Enter, offscreen. The two should cost the same; an append that copies the
// whole log text makes the second one dearer. Key events are sent straight to
// the box, so Confirmation leaves the window's repaint to a later turn of the
// event loop that it does not time; ConfirmationPainted lets the loop turn
// after each confirmation, as a user's Enter does, and so times the repaint too.
#include "shell/application_icon.h"
#include "shell/program_windows.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

/// Log lines of about `bytes` bytes, as a saved log counts them (CR LF each).
QString logOf(int bytes)
{
    QString text;
    for (int size = 0; size + 19 <= bytes; size += 19)
        text += QStringLiteral("IO91WM    474 km.\n");
    return text;
}

quorvel::shell::MainWindow* mainWindow = nullptr;

void confirmations(benchmark::State& benchmarkState, bool painted)
{
    const QString filler = logOf(static_cast<int>(benchmarkState.range(0)));
    auto* locatorBox = mainWindow->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* log = mainWindow->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    if (!locatorBox || !log) {
        benchmarkState.SkipWithError("no locator box or log");
        return;
    }
    // Every run counts its contacts from none, so that the window's counter
    // never stops a run and all runs show statistics of the same lengths.
    mainWindow->calculator().resetStatistics();
    int sinceFilled = 0;
    for (auto _ : benchmarkState) {
        // A fresh log of the wanted size every ten contacts keeps it within
        // what the window takes (32,758 bytes).
        if (sinceFilled++ % 10 == 0) {
            benchmarkState.PauseTiming();
            log->setPlainText(filler);
            // As a log grown line by line stands: laid out, its caret and view
            // at the end. (The first confirmation after opening a file moves
            // there once; a refill is the benchmark's, not the window's.)
            log->moveCursor(QTextCursor::End);
            log->ensureCursorVisible();
            QApplication::processEvents();
            benchmarkState.ResumeTiming();
        }
        QTest::keyClicks(locatorBox, QStringLiteral("IO91WM"));
        QTest::keyClick(locatorBox, Qt::Key_Return);
        if (painted)
            QApplication::processEvents();
    }
    benchmarkState.SetLabel(std::to_string(benchmarkState.range(0)) + " bytes of log");
}

void Confirmation(benchmark::State& benchmarkState)
{
    confirmations(benchmarkState, false);
}

void ConfirmationPainted(benchmark::State& benchmarkState)
{
    confirmations(benchmarkState, true);
}

// A fixed number of contacts per run, well under the 32,767 at which the
// window's counter stops (with an error box).
// 1,000 bytes already fill the view, so that each confirmation scrolls it by a
// line, as with the full log.
BENCHMARK(Confirmation)->Arg(0)->Arg(1000)->Arg(31500)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConfirmationPainted)->Arg(0)->Arg(1000)->Arg(31500)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[])
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir directory;  // the window reads and writes history.lst in the current directory
    QDir::setCurrent(directory.path());
    quorvel::shell::setUpApplication();
    QApplication::setWindowIcon(applicationIcon());
    quorvel::shell::ProgramWindows windows;
    mainWindow = &windows.mainWindow();
    mainWindow->show();
    mainWindow->activateWindow();
    if (!QTest::qWaitForWindowActive(mainWindow))
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
