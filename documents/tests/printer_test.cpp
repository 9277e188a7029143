// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/printer.h"

#include "documents/tests/expect_error.h"
#include "testing/pdf_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::documents {
namespace {

using testing::failsWith;

// Prints to a PDF file in a fresh folder and reads the file back with poppler-utils.
class PrinterTest : public ::testing::Test {
protected:
    // A failed assertion or a skip here keeps the test body from running, so the tests can rely on
    // a valid folder, a PDF output path and a fixed-width font at 10 points.
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        if (!test_support::pdfToTextInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
        printer_.qprinter().setOutputFormat(QPrinter::PdfFormat);
        printer_.qprinter().setOutputFileName(pdfPath());
        printer_.setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    }

    QString pdfPath() const { return folder_.filePath(QStringLiteral("print.pdf")); }

    QList<QStringList> printedPages() const { return test_support::printedPages(pdfPath()); }
    QStringList printedLines() const { return test_support::printedLines(pdfPath()); }

    // Runs one complete job. The PDF is read back only after endJob(), when the document is
    // finished.
    void print(const QStringList& lines)
    {
        printer_.beginJob();
        for (const QString& line : lines)
            printer_.writeLine(line);
        printer_.endJob();
    }

    // Declared before printer_ and so destroyed after it: the folder is still there while the
    // printer is being torn down, and is removed with its files afterwards.
    QTemporaryDir folder_;
    Printer printer_;
};

TEST_F(PrinterTest, PrintsLinesDownThePage)
{
    // The empty string must come back as an empty line between its neighbours, and the degree and
    // euro characters must survive as text, not just as drawn shapes.
    const QStringList lines = {
        QStringLiteral("Own Loc.: ZO31VO"),
        QStringLiteral("JO22AB 52\u00BA05'00\" N \u20AC"),
        QString(),
        QStringLiteral("Total : 1368 km."),
    };
    print(lines);
    EXPECT_FALSE(printer_.printing());
    const QList<QStringList> pages = printedPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], lines);
}

TEST_F(PrinterTest, FullPageContinuesOnTheNext)
{
    QStringList lines;
    for (int number = 1; number <= 200; ++number)
        lines.append(QStringLiteral("Line %1").arg(number, 3, 10, QChar(u'0')));
    print(lines);

    const QList<QStringList> pages = printedPages();
    EXPECT_GE(pages.size(), 3);
    QStringList all;
    for (const QStringList& page : pages) {
        EXPECT_FALSE(page.isEmpty());
        all += page;
    }
    EXPECT_EQ(all, lines);
}

TEST_F(PrinterTest, LineWiderThanThePageContinuesOnTheNextLine)
{
    // 60 groups of four characters give 240 characters without a space, so the printed pieces can
    // be joined with nothing between them and compared exactly with the original.
    QString longLine;
    for (int number = 0; number < 60; ++number)
        longLine += QStringLiteral("%1,").arg(number, 3, 10, QChar(u'0'));
    print({QStringLiteral("before"), longLine, QStringLiteral("after")});

    const QStringList printed = printedLines();
    // The least possible count is before, two pieces of the long line, and after. This must hold
    // before first(), last() and mid() can be used to separate the pieces.
    ASSERT_GE(printed.size(), 4) << "the long line must take more than one printed line";
    EXPECT_EQ(printed.first(), QStringLiteral("before"));
    EXPECT_EQ(printed.last(), QStringLiteral("after"));
    EXPECT_EQ(printed.mid(1, printed.size() - 2).join(QString()), longLine);
}

TEST_F(PrinterTest, EmptyJobGivesADocumentWithoutText)
{
    print({});
    EXPECT_FALSE(printer_.printing());
    // Asserted first, so that finding no text means an empty document and not a missing one.
    ASSERT_TRUE(QFileInfo::exists(pdfPath()));
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(PrinterTest, LinesAreDrawnInTheChosenFontAndColour)
{
    // Replaces the font from SetUp. At the 30 dpi used below, 36 points are 36 / 72 * 30 = 15
    // pixels, large enough for bold strokes to leave fully coloured pixels.
    printer_.setFont(QFont(QStringLiteral("Liberation Mono"), 36, QFont::Bold));
    printer_.setTextColor(QColor(0, 255, 0));
    print({QStringLiteral("MMMMMMMMMM")});

    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdfPath()});
    ASSERT_TRUE(pdffonts.waitForFinished());
    // A search within the output is needed, because pdffonts prints a table and puts a subset
    // prefix before the name of a partly embedded font.
    EXPECT_TRUE(pdffonts.readAllStandardOutput().contains("LiberationMono-Bold"));

    const QString imageBase = folder_.filePath(QStringLiteral("page"));
    // With -singlefile pdftoppm adds no page number to the name, so the image is found at the base
    // name plus .png.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"),
                                 QStringLiteral("-singlefile"), pdfPath(), imageBase}),
              0);
    const QImage page(imageBase + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    int limePixels = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Adds 1 for a nearly pure green pixel. White paper fails on red and blue, and so does
            // a half-covered edge such as (128, 255, 128).
            limePixels += pixel.green() > 200 && pixel.red() < 80 && pixel.blue() < 80;
        }
    }
    EXPECT_GT(limePixels, 20);
}

TEST_F(PrinterTest, AbortSwallowsTheRestAndDiscardsTheJob)
{
    int drawnLines = 0;
    // The hook runs from within writeLine(), so the third line is already drawn when it aborts.
    // The seven later calls must return without drawing or calling the hook, which leaves the
    // count at 3.
    printer_.setAfterLineHook([&] {
        if (++drawnLines == 3)
            printer_.abort();
    });
    printer_.beginJob();
    for (int line = 0; line < 10; ++line)
        printer_.writeLine(QStringLiteral("line %1").arg(line));
    // An aborted job still counts as printing until endJob(), which clears both states; a caller
    // must therefore end the job even after an abort.
    EXPECT_TRUE(printer_.printing());
    EXPECT_TRUE(printer_.aborted());
    printer_.endJob();

    EXPECT_EQ(drawnLines, 3);
    EXPECT_FALSE(printer_.printing());
    EXPECT_FALSE(printer_.aborted());
    EXPECT_FALSE(QFileInfo::exists(pdfPath())) << "an aborted print to a file leaves no file";
}

TEST_F(PrinterTest, AbortArrivesThroughTheEventLoopBetweenLines)
{
    // As Escape does: an event handled in the turn that a printed line gives the loop.
    int drawnLines = 0;
    printer_.setAfterLineHook([&] {
        // The queued call does not abort inside the hook; it waits until events are processed. A
        // final count of 2 proves that this happens before the third line is drawn.
        if (++drawnLines == 2)
            QMetaObject::invokeMethod(qApp, [&] { printer_.abort(); }, Qt::QueuedConnection);
    });
    printer_.beginJob();
    for (int line = 0; line < 10; ++line)
        printer_.writeLine(QStringLiteral("line %1").arg(line));
    printer_.endJob();
    EXPECT_EQ(drawnLines, 2);
    EXPECT_FALSE(printer_.printing());
}

TEST_F(PrinterTest, JobAfterAnAbortedOnePrintsNormally)
{
    // Here the abort comes between two calls and not from a hook. The next job uses the same
    // printer and path, so a leftover aborted state would swallow its line.
    printer_.beginJob();
    printer_.writeLine(QStringLiteral("aborted"));
    printer_.abort();
    printer_.endJob();

    print({QStringLiteral("second job")});
    EXPECT_EQ(printedLines(), QStringList{QStringLiteral("second job")});
}

TEST_F(PrinterTest, SecondJobWhileOneRunsIsRefused)
{
    bool refusedInTheMiddle = false;
    // Tries to start a job from inside writeLine(), as an event handled during printing could. The
    // result is stored and checked once the job has ended.
    printer_.setAfterLineHook([&] {
        refusedInTheMiddle = failsWith([&] { printer_.beginJob(); }, "Printing in progress");
    });
    printer_.beginJob();
    EXPECT_TRUE(failsWith([&] { printer_.beginJob(); }, "Printing in progress"));
    EXPECT_TRUE(failsWith([&] { printer_.ensureIdle(); }, "Printing in progress"));
    printer_.writeLine(QStringLiteral("first"));
    printer_.writeLine(QStringLiteral("second"));
    printer_.endJob();

    EXPECT_TRUE(refusedInTheMiddle);
    EXPECT_NO_THROW(printer_.ensureIdle());
    // The refused attempts must leave the running job untouched: both lines are in the document,
    // once and in order.
    EXPECT_EQ(printedLines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(PrinterTest, UnreachablePrinterStartsNoJob)
{
    // The parent folder does not exist, so the PDF cannot be created. beginJob() must throw
    // without leaving the printer marked as busy, or the job after the path is restored would be
    // refused.
    printer_.qprinter().setOutputFileName(folder_.filePath(QStringLiteral("no such folder/print.pdf")));
    EXPECT_TRUE(failsWith([&] { printer_.beginJob(); }, "Printer selected is not valid"));
    EXPECT_FALSE(printer_.printing());

    printer_.qprinter().setOutputFileName(pdfPath());
    print({QStringLiteral("reachable")});
    EXPECT_EQ(printedLines(), QStringList{QStringLiteral("reachable")});
}

TEST_F(PrinterTest, IdlePrinterIgnoresAbortAndLines)
{
    // An abort without a job must leave no flag behind. Writing and ending are ignored as well, so
    // no file appears.
    printer_.abort();
    EXPECT_FALSE(printer_.aborted());
    printer_.writeLine(QStringLiteral("nowhere"));
    printer_.endJob();
    EXPECT_FALSE(printer_.printing());
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));
}

}  // namespace
}  // namespace quorvel::documents
