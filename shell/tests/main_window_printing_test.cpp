// SPDX-License-Identifier: GPL-3.0-or-later
// Print and Printer setup: the totals, the print dialog, the log's lines on the
// pages (read back from a PDF file with poppler-utils), Escape during a job, and a
// second command in the middle of one.
#include "shell/tests/main_window_documents_fixture.h"

#include "documents/log_text.h"
#include "testing/pdf_text.h"

#include <QClipboard>
#include <QFontMetrics>

namespace quorvel::shell::testing_support {
namespace {

// Prints the window's log into a PDF file and compares the text read back from it with the lines
// in the log. SetUp points the program's printer at the file; a test then fills the log, queues
// the answers for the totals question and the print dialog, and triggers the command. Tests that
// need to act during a job set a hook that the printer calls after a drawn line, and remove it
// when the job is over. The log itself is checked too, since Print may append totals to it.
class PrintingTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first because the window, whose printer is changed below, must exist.
        DocumentWindowTest::SetUp();
        // GTEST_SKIP returns from SetUp, so the printer is left alone and the test body does not
        // run.
        if (!test_support::pdfToTextInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
        QPrinter& printer = mainWindow()->printer().qprinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
    }

    QString pdfPath() const { return pathOf("print.pdf"); }

    /// Print with the given answer to the totals question, the print dialog confirmed.
    void print(DialogAnswer totalsAnswer)
    {
        // The totals question comes before the print dialog, and both come up inside trigger, so
        // their answers must be waiting. The job is over when this returns, and the file can be
        // read at once.
        boxes.answerNext(totalsAnswer);
        printing.answerNext(true);
        trigger("Afdrukken1");
    }

    QList<QStringList> printedPages() const { return test_support::printedPages(pdfPath()); }
    QStringList printedLines() const { return test_support::printedLines(pdfPath()); }

    // Reduces each run of spaces to one, so that "IO91WM    474 km." in the log matches "IO91WM
    // 474 km." as read from the PDF, where column spacing is not kept.
    static QStringList simplified(const QStringList& lines)
    {
        QStringList result;
        for (const QString& line : lines)
            result << line.simplified();
        return result;
    }

    /// Opens a log of `count` numbered lines (clean, so that New asks nothing).
    void openLogOfLines(int count)
    {
        // The lines end in CR LF as in a log file, and their numbers make a lost, doubled or
        // misplaced line visible in a comparison.
        QByteArray content;
        for (int line = 1; line <= count; ++line)
            content += "line " + QByteArray::number(line) + "\r\n";
        writeFile(QStringLiteral("lines.qvl"), content);
        open(pathOf("lines.qvl"));
    }
};

TEST_F(PrintingTest, TheTotalsQuestionIsAskedAtTheFixedPlace)
{
    boxes.answerNext(DialogAnswer::No);
    // The print dialog is cancelled, so no job starts and only the two dialogs are examined.
    printing.answerNext(false);
    trigger("Afdrukken1");
    ASSERT_EQ(boxes.shown().size(), 1u);
    const MessageBoxRequest& question = boxes.shown().front();
    EXPECT_EQ(question.text, QStringLiteral("Printing Total, Best and Average?"));
    EXPECT_EQ(question.type, MessageType::Confirmation);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.topLeft, QPoint(125, 25));
    ASSERT_EQ(printing.shown().size(), 1u);
    EXPECT_EQ(printing.shown()[0].kind, PrinterDialogKind::Print);
    // Compares addresses: outside a job the dialog must work on the program's own printer, or its
    // settings would not reach the job.
    EXPECT_EQ(printing.shown()[0].printer, &mainWindow()->printer().qprinter());
}

TEST_F(PrintingTest, PrintsTheLogWithoutTotals)
{
    for (const char* locator : {"IO91WM", "JN58TD", "FN31PR"})
        confirm(QString::fromLatin1(locator));
    // Taken before printing, to show below that answering No leaves the log as it was.
    const QStringList lines = logLines();
    print(DialogAnswer::No);
    // If an error box did appear, the texts shown are added to the failure message.
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(logLines(), lines);
    EXPECT_EQ(printedLines(), simplified(lines));
    EXPECT_FALSE(mainWindow()->printer().printing());
}

TEST_F(PrintingTest, TotalsAreAppendedToTheLogAndPrintedWithIt)
{
    confirm(QStringLiteral("IO91WM"));
    // The same locator twice counts as two contacts: 474 + 474 = 948 in total, and 948 / 2 = 474
    // on average.
    confirm(QStringLiteral("IO91WM"));
    print(DialogAnswer::Yes);
    EXPECT_EQ(logLines(), (QStringList{
                              QStringLiteral("IO91WM    474 km."),
                              QStringLiteral("IO91WM    474 km."),
                              QString(),
                              QStringLiteral("Total  :     948 km."),
                              QStringLiteral("Best   :     474 km."),
                              QStringLiteral("Average:     474 km."),
                          }));
    // The totals are unsaved changes like any other line.
    EXPECT_TRUE(modified());
    // A total line is wider than the log: the log wraps it on the screen, and
    // so it is printed.
    EXPECT_EQ(printedLines(), (QStringList{
                                  QStringLiteral("IO91WM 474 km."),
                                  QStringLiteral("IO91WM 474 km."),
                                  QString(),
                                  QStringLiteral("Total : 948"),
                                  QStringLiteral("km."),
                                  QStringLiteral("Best : 474"),
                                  QStringLiteral("km."),
                                  QStringLiteral("Average: 474"),
                                  QStringLiteral("km."),
                              }));
}

TEST_F(PrintingTest, TotalsRightAfterAResetAreZeros)
{
    boxes.answerNext(DialogAnswer::Yes);
    printing.answerNext(false);
    trigger("Afdrukken1");
    EXPECT_EQ(logLines(), (QStringList{QString(), QStringLiteral("Total  :       0 km."),
                                       QStringLiteral("Best   :       0 km."), QStringLiteral("Average:       0 km.")}));
    // Cancelled in the print dialog: the lines stay, and the next Print adds a second block.
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));
    EXPECT_TRUE(modified());
    boxes.answerNext(DialogAnswer::Yes);
    printing.answerNext(false);
    trigger("Afdrukken1");
    // Two blocks of four lines, each made of an empty line and three totals.
    EXPECT_EQ(logLines().size(), 8);
}

TEST_F(PrintingTest, TheTotalsOfAnOpenedLogAreThoseOfTheRun)
{
    confirm(QStringLiteral("IO91WM"));
    // Saving makes the log clean, so opening the other file brings no save question.
    saveAs(pathOf("run.qvl"));
    // The 5000 km exist just as text: opening a log does not feed its lines to the statistics,
    // which still hold the one contact of 474 km.
    writeFile(QStringLiteral("other.qvl"), "FN31PR   5000 km.\r\n");
    open(pathOf("other.qvl"));
    print(DialogAnswer::Yes);
    // The lines are joined because the totals wrap on paper; this test is about their values, not
    // their rows.
    EXPECT_EQ(printedLines().join(u' ').simplified(),
              QStringLiteral("FN31PR 5000 km. Total : 474 km. Best : 474 km. Average: 474 km."));
}

TEST_F(PrintingTest, TheCloseBoxOfTheTotalsQuestionAppendsNothing)
{
    confirm(QStringLiteral("IO91WM"));
    // Cancel is what the close box answers. It counts as No for the totals but does not stop the
    // job, so the log is still printed.
    print(DialogAnswer::Cancel);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
    EXPECT_EQ(printedLines(), QStringList{QStringLiteral("IO91WM 474 km.")});
}

TEST_F(PrintingTest, AnEmptyLogGivesAJobWithoutText)
{
    print(DialogAnswer::No);
    // A job without lines still runs and leaves a file, in contrast to a cancelled one.
    EXPECT_TRUE(QFileInfo::exists(pdfPath()));
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(PrintingTest, PrintsInTheLogsFontAndColour)
{
    confirm(QStringLiteral("IO91WM"));
    print(DialogAnswer::No);
    // The printer's font is given in points, so the pixel size is converted: 13 * 72 / 96 = 9.75
    // points.
    const QFont font = mainWindow()->printer().font();
    EXPECT_EQ(font.family(), log()->font().family());
    // The log's 13 pixels at 96 dots per inch.
    EXPECT_NEAR(font.pointSizeF(), 13 * 72.0 / log()->logicalDpiY(), 0.01);
    EXPECT_EQ(mainWindow()->printer().textColor(), QColor(0, 255, 0));
    const QString fonts = test_support::toolOutput(QStringLiteral("pdffonts"), {pdfPath()});
    // Searched as a part of the output, because an embedded font is usually listed with a subset
    // prefix before its name.
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono"))) << fonts.toStdString();
}

TEST_F(PrintingTest, ALongLogRunsOverSeveralPages)
{
    openLogOfLines(200);
    print(DialogAnswer::No);
    const QList<QStringList> pages = printedPages();
    // The exact number of pages depends on paper size and margins, so two is just the lower limit
    // that proves a page break.
    EXPECT_GE(pages.size(), 2);
    QStringList all;
    for (const QStringList& page : pages) {
        EXPECT_FALSE(page.isEmpty());
        all += page;
    }
    // The pages put together must equal the log, so no line may be lost or printed twice at a page
    // break.
    EXPECT_EQ(all, logLines());
}

TEST_F(PrintingTest, AWrappedLineIsPrintedAsTheLogShowsIt)
{
    // Single spaces between the words let the printed pieces be joined again with one space and
    // compared with the whole line.
    const QString longLine = QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliett");
    confirm(QStringLiteral("IO91WM"));
    QGuiApplication::clipboard()->setText(longLine + u'\n');
    trigger("Plakken1");
    // The log keeps the pasted text as one line; the wrapping on the screen adds no line breaks to
    // it.
    ASSERT_EQ(logLines(), (QStringList{QStringLiteral("IO91WM    474 km."), longLine}));
    print(DialogAnswer::No);

    const QStringList printed = printedLines();
    // One row for the contact and at least two for the long line; with fewer, nothing was wrapped
    // and the checks below would prove nothing.
    ASSERT_GT(printed.size(), 2);
    EXPECT_EQ(printed.front(), QStringLiteral("IO91WM 474 km."));
    const QStringList pieces = printed.mid(1);
    EXPECT_EQ(pieces.join(u' '), longLine);
    // Every printed piece fits the width of the log on the screen, and no two
    // neighbours would have fitted on one row.
    const QFontMetrics metrics(log()->font());
    // The width open to text is the viewport less the document margin on the left and on the
    // right.
    const int width = log()->viewport()->width() - 2 * int(log()->document()->documentMargin());
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        SCOPED_TRACE(pieces[index].toStdString());
        EXPECT_LE(metrics.horizontalAdvance(pieces[index]), width);
        if (index + 1 < pieces.size()) {
            // Adds the first word of the next piece, the word that would have moved up had there
            // been room.
            const QString joined = pieces[index] + u' ' + pieces[index + 1].section(u' ', 0, 0);
            // Allows a tolerance of one widest character, so that a row broken slightly early
            // still passes while one broken a long word early does not.
            EXPECT_GT(metrics.horizontalAdvance(joined), width - metrics.maxWidth());
        }
    }
}

TEST_F(PrintingTest, TheLinesAreTakenOnceWhenTheJobBegins)
{
    openLogOfLines(6);
    const QStringList lines = logLines();
    bool cleared = false;
    mainWindow()->printer().setAfterLineHook([&] {
        // The hook runs after further lines too; the flag lets New run just once.
        if (!cleared) {
            cleared = true;
            trigger("Nieuw");  // the log is clean: emptied without a question
        }
    });
    print(DialogAnswer::No);
    // The hook refers to local variables of the test, so it is removed before they go out of
    // scope.
    mainWindow()->printer().setAfterLineHook({});
    EXPECT_TRUE(cleared);
    EXPECT_EQ(log()->toPlainText(), QString());
    // The log is empty by now, yet the six lines are on paper: the job works on the lines it took
    // at its start.
    EXPECT_EQ(printedLines(), lines);
}

TEST_F(PrintingTest, EscapeInTheLocatorBoxAbortsTheJob)
{
    openLogOfLines(30);
    int linesDrawn = 0;
    mainWindow()->printer().setAfterLineHook([&] {
        // Escape is pressed in the middle of the job, after the third of 30 lines. The answer is
        // queued first because the notice may come up while the key is handled.
        if (++linesDrawn == 3) {
            boxes.answerNext(DialogAnswer::Ok);
            QTest::keyClick(locatorBox(), Qt::Key_Escape);
        }
    });
    print(DialogAnswer::No);
    mainWindow()->printer().setAfterLineHook({});

    EXPECT_EQ(linesDrawn, 3);  // no line drawn after the abort
    ASSERT_EQ(boxes.shown().size(), 2u);
    // Entry 0 is the totals question asked before the job, so the notice is entry 1.
    const MessageBoxRequest& notice = boxes.shown()[1];
    EXPECT_EQ(notice.text, QStringLiteral("Printing interrupted!"));
    EXPECT_EQ(notice.type, MessageType::Information);
    EXPECT_EQ(notice.buttons, MessageButtons::Ok);
    // No fixed place is requested, unlike the totals question with its 125, 25.
    EXPECT_FALSE(notice.topLeft.has_value());
    EXPECT_FALSE(mainWindow()->printer().printing());
    // The abort mark must be cleared along with the job, so that it does not carry over to the
    // next one.
    EXPECT_FALSE(mainWindow()->printer().aborted());
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));  // the aborted job is discarded

    // The next job prints normally.
    print(DialogAnswer::No);
    EXPECT_EQ(printedLines(), logLines());
}

TEST_F(PrintingTest, EscapeWithoutAJobDoesNothing)
{
    // The same key that aborts a job is harmless without one: no notice, no job.
    QTest::keyClick(locatorBox(), Qt::Key_Escape);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(mainWindow()->printer().printing());
}

TEST_F(PrintingTest, ASecondPrintOrPrinterSetupDuringAJobIsRefused)
{
    openLogOfLines(10);
    const QStringList lines = logLines();
    bool interrupted = false;
    mainWindow()->printer().setAfterLineHook([&] {
        // Stops the commands below from being triggered again after each further line of the job.
        if (interrupted)
            return;
        interrupted = true;
        boxes.answerNext(DialogAnswer::Yes);  // the second Print appends totals before its dialog
        printing.answerNext(true);
        trigger("Afdrukken1");
        // A confirmed setup during the job is refused with a message; the cancelled one after it
        // has nothing to refuse.
        printing.answerNext(true);
        trigger("Printerinstelling1");
        printing.answerNext(false);  // cancelled: no message
        trigger("Printerinstelling1");
    });
    // Kept to show afterwards that the confirmed setup did not reach the printer of the running
    // job.
    const QPageLayout layout = mainWindow()->printer().qprinter().pageLayout();
    print(DialogAnswer::No);
    mainWindow()->printer().setAfterLineHook({});

    // One message for the second Print and one for the confirmed setup.
    EXPECT_EQ(errorTexts(), (QStringList{QStringLiteral("Printing in progress."), QStringLiteral("Printing in progress.")}));
    // The dialogs in the middle of the job worked on a stand-in, not the job's printer.
    ASSERT_EQ(printing.shown().size(), 4u);
    // Entry 0 belongs to the outer Print, before the job; entries 1 to 3 were opened from the
    // hook.
    for (std::size_t index = 1; index < 4; ++index)
        EXPECT_NE(printing.shown()[index].printer, &mainWindow()->printer().qprinter()) << index;
    EXPECT_EQ(printing.shown()[2].kind, PrinterDialogKind::PrinterSetup);
    EXPECT_TRUE(mainWindow()->printer().qprinter().pageLayout().isEquivalentTo(layout));
    // The running job printed the log as it began; the totals stay in the log.
    EXPECT_EQ(printedLines(), lines);
    // The second Print had already appended its block of one empty line and three totals when it
    // was refused, and they are not taken back.
    EXPECT_EQ(logLines().size(), lines.size() + 4);
}

TEST_F(PrintingTest, AFullLogEndsPrintBeforeTheDialog)
{
    // The log's last bytes cannot take the empty line and the totals.
    writeFile(QStringLiteral("full.qvl"), logFileOfSize(documents::MaxLogFileBytes - 10));
    open(pathOf("full.qvl"));
    // No answer is queued for the print dialog, because the command must end before showing it.
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afdrukken1");
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Unable to insert a line.")});
    EXPECT_TRUE(printing.shown().empty());
    // The lines that fitted stay.
    EXPECT_EQ(logLines().last(), QString());
    // One line more than the file holds: the empty line still fitted into the last 10 bytes, but a
    // total line such as "Total  :       0 km." has 20 characters and did not.
    EXPECT_EQ(logLines().size(), QString::fromLatin1(fileBytes(pathOf("full.qvl"))).count(u'\n') + 1);
}

TEST_F(PrintingTest, AnInvalidPrinterIsReported)
{
    confirm(QStringLiteral("IO91WM"));
    // Nothing here creates the folder "nowhere", so the output file cannot be opened and the job
    // cannot begin.
    mainWindow()->printer().qprinter().setOutputFileName(pathOf("nowhere/print.pdf"));
    print(DialogAnswer::No);
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Printer selected is not valid.")});
    // A job that failed to begin must not leave the printer marked as busy, or later commands
    // would be refused.
    EXPECT_FALSE(mainWindow()->printer().printing());
}

TEST_F(PrintingTest, PrinterSetupShowsItsDialogOnTheProgramsPrinter)
{
    printing.answerNext(true);
    trigger("Printerinstelling1");
    ASSERT_EQ(printing.shown().size(), 1u);
    EXPECT_EQ(printing.shown()[0].kind, PrinterDialogKind::PrinterSetup);
    EXPECT_EQ(printing.shown()[0].printer, &mainWindow()->printer().qprinter());
    // Printer setup asks no totals question and writes nothing to the log, unlike Print.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(log()->toPlainText(), QString());
}

}  // namespace
}  // namespace quorvel::shell::testing_support
