// SPDX-License-Identifier: GPL-3.0-or-later
// The log as a document: New, Open, Save, Save as, the remembered file, Close and
// the close query, with the save-changes question, "history.lst" and the errors.
#include "shell/tests/main_window_documents_fixture.h"

#include "documents/log_text.h"
#include "documents/windows1252.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

namespace quorvel::shell::testing_support {
namespace {

using ::testing::Combine;
using ::testing::Values;

// The line the log shows for a confirmed IO91WM while the own locator is still the one the program
// starts with. A test that first changes the own locator gets another distance, so it has to
// compare against logLines() instead.
const QString FirstLine = QStringLiteral("IO91WM    474 km.");
// The same line as it stands in a saved file, 17 characters and a CR LF, so 19 bytes. Size
// calculations further down build on this width, which stays the same for distances of other
// lengths because the number is padded with blanks.
const QByteArray FirstLineInFile = "IO91WM    474 km.\r\n";

// Maps each byte to the character of the same number, which suits the ASCII texts used here. Names
// with letters such as É go through QString::fromUtf8 instead, since the source holds them as
// several bytes.
QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// ---------------------------------------------------------------------------
// Byte-exact round trips

class LogFileRoundTripTest : public DocumentWindowTest {};

// Each case is opened, saved under a second name, opened from there and saved again with Save. The
// second round shows that the saved form is stable: what the first save wrote is read back to the
// same log and written again byte for byte.
TEST_F(LogFileRoundTripTest, OpenedLogsSaveAsTheyWereReadWithCrLfBreaks)
{
    // Holds the 253 byte values that can stand inside a line. NUL is left out because it ends the
    // text, CR and LF because they would be read as line breaks and come back as CR LF. 0x1A stays
    // in, so a Ctrl-Z must not end a log.
    QByteArray everyByte;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '\r' || byte == '\n')
            continue;
        everyByte += char(byte);
        // Breaks the text into short lines. The first break comes at 39 bytes and makes the size
        // 41, the next at 79 makes it 81, so the first line has 39 characters and the following
        // ones 38. The last line stays without a break, which must be kept too.
        if (everyByte.size() % 40 == 39)
            everyByte += "\r\n";
    }
    // `file` is what lies on disk before Open, `saved` what Save as and Save have to write. They
    // differ where the breaks are not CR LF or the text ends early.
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray saved;
    };
    // The largest file Open accepts, 32758 bytes. One byte more is refused, which
    // AFileThatCannotBeLoadedLeavesEverythingAsItWas checks.
    const QByteArray fullLog = logFileOfSize(documents::MaxLogFileBytes);
    // In "mixed breaks" the LF followed by a CR counts as two breaks and gives an empty line,
    // while CR followed by LF is one. The NUL case passes its length because a plain literal would
    // be cut at the NUL, and splits the literal because "\058" would be read as the octal escape
    // \05 and an 8.
    const Case cases[] = {
        {"CR LF", "IO91WM    474 km.\r\nJN58TD    602 km.\r\n", "IO91WM    474 km.\r\nJN58TD    602 km.\r\n"},
        {"LF only", "IO91WM\nJN58TD\n\nend\n", "IO91WM\r\nJN58TD\r\n\r\nend\r\n"},
        {"lone CR", "IO91WM\rJN58TD\r\rend", "IO91WM\r\nJN58TD\r\n\r\nend"},
        {"mixed breaks", "a\r\nb\nc\rd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"NUL ends the text", QByteArray("IO91WM\r\nJN\0" "58TD\r\n", 16), "IO91WM\r\nJN"},
        {"no final line break", "IO91WM\r\nJN58TD", "IO91WM\r\nJN58TD"},
        {"empty", "", ""},
        {"32758 bytes", fullLog, fullLog},
        {"every Windows-1252 byte", everyByte, everyByte},
    };
    // Gives each case its own pair of files, so a save that did nothing can't pass by finding the
    // output of an earlier case.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = pathOf(QStringLiteral("input%1.qvl").arg(index));
        const QString output = pathOf(QStringLiteral("output%1.qvl").arg(index));
        ++index;
        // writeFile takes a name relative to the test's folder, while the dialogs answer with full
        // names; fileName() turns the one back into the other.
        writeFile(QFileInfo(input).fileName(), c.file);

        // No save-changes answer is scripted: each round ends with a Save, so the log is
        // unmodified when the next case opens its file. A question here would fail the test.
        open(input);
        // Stops at once when the file was refused, since the log would still hold the previous
        // case and the comparisons below would only mislead. The message lists the boxes shown.
        ASSERT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
        saveAs(output);
        EXPECT_EQ(fileBytes(output), c.saved);
        // What was saved opens to the same log, and saves again to the same bytes.
        const QString shown = log()->toPlainText();
        // The text is taken before this second Open, so the comparison is between the log read
        // from the input and the log read from the saved copy.
        open(output);
        EXPECT_EQ(log()->toPlainText(), shown);
        // The document now has a name, so Save writes without a dialog. An unscripted dialog would
        // be reported as a failure.
        trigger("Save1");
        EXPECT_EQ(fileBytes(output), c.saved);
        EXPECT_FALSE(modified());
    }
    // The boxes are not cleared between the cases, so this covers questions and errors of the
    // whole loop.
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
}

// A result line added to a log that ends without a break needs the break in front of it. None is
// added behind it, so the file keeps its form: two lines with one CR LF between them.
TEST_F(LogFileRoundTripTest, LinesAppendedToALogWithoutFinalBreakKeepItThatWay)
{
    writeFile(QStringLiteral("open.qvl"), "JN58TD    602 km.");
    open(pathOf("open.qvl"));
    confirm(QStringLiteral("IO91WM"));
    trigger("Save1");
    EXPECT_EQ(fileBytes(pathOf("open.qvl")), "JN58TD    602 km.\r\nIO91WM    474 km.");
}

TEST_F(LogFileRoundTripTest, AppendedLinesEachEndInCrLfAndAnEmptyLogIsAnEmptyFile)
{
    saveAs(pathOf("empty.qvl"));
    // An empty text is not the same as no file: fileBytes gives "<missing>" for a file that does
    // not exist. This therefore shows that saving an empty log does create the file.
    EXPECT_EQ(fileBytes(pathOf("empty.qvl")), "");

    confirm(QStringLiteral("IO91WM"));
    confirm(QStringLiteral("JN58TD"));
    confirm(QStringLiteral("FN31PR"));
    trigger("Save1");
    const QByteArray saved = fileBytes(pathOf("empty.qvl"));
    // Three contacts, three breaks: one behind each line and none extra at either end.
    EXPECT_EQ(saved.count("\r\n"), 3);
    EXPECT_TRUE(saved.startsWith(FirstLineInFile));
    EXPECT_TRUE(saved.endsWith("\r\n"));
    // Splitting at CR LF gives four parts, the last one empty because of the final break. mid(0,
    // 3) leaves the three lines the window shows.
    EXPECT_EQ(QString::fromLatin1(saved).split(QStringLiteral("\r\n")).mid(0, 3), logLines());
}

// ---------------------------------------------------------------------------
// Open, Save, Save as

class LogFileCommandsTest : public DocumentWindowTest {};

// The document name appears in two spellings: lowered in the title, and as on disk in the
// save-changes question. The folder is left out of both.
TEST_F(LogFileCommandsTest, OpenShowsTheFileAndNamesTheDocument)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Logs")));
    writeFile(QStringLiteral("Logs/MyLog.QVL"), "JN58TD    602 km.\r\n");
    confirm(QStringLiteral("IO91WM"));
    // Has to be queued before the command: the confirmed contact made the log modified, so Open
    // asks, and a question with no queued answer fails the test.
    boxes.answerNext(DialogAnswer::No);
    open(pathOf("Logs/MyLog.QVL"));

    EXPECT_EQ(logLines(), QStringList{QStringLiteral("JN58TD    602 km.")});
    EXPECT_FALSE(modified());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - mylog.qvl"));
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].kind, FileDialogKind::Open);
    // The question names the bare name as it is spelled.
    confirm(QStringLiteral("FN31PR"));
    // Cancel keeps the log and its name; only the text of the question matters here.
    boxes.answerNext(DialogAnswer::Cancel);
    trigger("Nieuw");
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("File MyLog.QVL has changed. Save now?"));
}

// The statistics belong to the contacts confirmed in this run and not to the lines in the log.
// Opening a file neither resets them nor counts the lines it brings in.
TEST_F(LogFileCommandsTest, OpenKeepsTheStatisticsOfTheRun)
{
    confirm(QStringLiteral("IO91WM"));
    files.answerNext(pathOf("first.qvl"));
    // Besides giving the document a name, this leaves the log unmodified, so the Open below asks
    // nothing.
    trigger("Save1");  // untitled: Save as
    writeFile(QStringLiteral("other.qvl"), "JN58TD    602 km.\r\nFN31PR   5000 km.\r\n");
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].kind, FileDialogKind::Save);

    // Best, total, average and count, kept as shown so that any change in the boxes is noticed.
    const QStringList statistics = {text("Edit2"), text("Edit3"), text("Edit4"), text("Edit5")};
    open(pathOf("other.qvl"));
    EXPECT_EQ((QStringList{text("Edit2"), text("Edit3"), text("Edit4"), text("Edit5")}), statistics);
    EXPECT_EQ(ownLocatorLabel()->text(), QStringLiteral("ZO31VO"));
    confirm(QStringLiteral("IO91WM"));
    EXPECT_EQ(text("Edit5"), QStringLiteral("    2"));
    // 474 km from before the Open and 474 km from after it make 948. The 602 and 5000 km of the
    // opened file are not in it.
    EXPECT_EQ(text("Edit3"), QStringLiteral("      948 km"));
}

// A request records the history as it was when its dialog opened, so each one lists the files
// opened before it, oldest first. The same file opened twice is listed twice.
TEST_F(LogFileCommandsTest, TheOpenDialogStartsEmptyAndListsEveryOpenedFile)
{
    writeFile(QStringLiteral("a.qvl"), "a\r\n");
    writeFile(QStringLiteral("b.qvl"), "b\r\n");
    open(pathOf("a.qvl"));
    open(pathOf("b.qvl"));
    open(pathOf("a.qvl"));
    // The fourth dialog is opened just to read its request, and is cancelled so that the log stays
    // that of a.qvl.
    files.answerNext(std::nullopt);
    trigger("Open1");

    ASSERT_EQ(files.shown().size(), 4u);
    for (const FileDialogRequest& request : files.shown())
        EXPECT_EQ(request.fileName, QString());
    // The second dialog knows the first file only: b.qvl joined the list after this dialog had
    // been answered.
    EXPECT_EQ(files.shown()[1].history, QStringList{pathOf("a.qvl")});
    EXPECT_EQ(files.shown()[3].history, (QStringList{pathOf("a.qvl"), pathOf("b.qvl"), pathOf("a.qvl")}));
    EXPECT_EQ(logLines(), QStringList{latin("a")});
}

// Answering No gives up the changes only if another log really takes their place. When the dialog
// is then cancelled, the lines, the modified state and the title all stay.
TEST_F(LogFileCommandsTest, NoThenACancelledOpenDialogKeepsTheModifiedLog)
{
    confirm(QStringLiteral("IO91WM"));
    boxes.answerNext(DialogAnswer::No);
    files.answerNext(std::nullopt);
    trigger("Open1");
    EXPECT_EQ(logLines(), QStringList{FirstLine});
    EXPECT_TRUE(modified());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - (new)"));
}

// Loading must succeed before anything in the window is replaced. Each case fails in another way
// and is checked against the same modified log with the name named.qvl.
TEST_F(LogFileCommandsTest, AFileThatCannotBeLoadedLeavesEverythingAsItWas)
{
    writeFile(QStringLiteral("named.qvl"), "");
    // Opens an empty file so that the document has a name the failures could wrongly replace.
    open(pathOf("named.qvl"));
    confirm(QStringLiteral("IO91WM"));
    // One byte above the limit. Together with the 32758 byte case of the round trips it pins the
    // limit from both sides.
    writeFile(QStringLiteral("big.qvl"), logFileOfSize(documents::MaxLogFileBytes + 1));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.qvl")));
    struct Case {
        const char* name;
        QString path;
        QString error;
    };
    const Case cases[] = {
        {"missing", pathOf("missing.qvl"), QStringLiteral("Cannot open file ") + pathOf("missing.qvl") + u'.'},
        {"no such folder", pathOf("nowhere/log.qvl"), QStringLiteral("Cannot open file ") + pathOf("nowhere/log.qvl") + u'.'},
        {"a folder", pathOf("folder.qvl"), QStringLiteral("Cannot open file ") + pathOf("folder.qvl") + u'.'},
        {"32759 bytes", pathOf("big.qvl"), QStringLiteral("Text greater than 32K.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // clear() drops the boxes recorded so far, so errorTexts() holds this case alone. It does
        // not touch answers still queued.
        boxes.clear();
        // Needed in each round, because a failed Open leaves the log modified and the next one
        // asks again.
        boxes.answerNext(DialogAnswer::No);
        open(c.path);
        EXPECT_EQ(errorTexts(), QStringList{c.error});
        EXPECT_EQ(logLines(), QStringList{FirstLine});
        EXPECT_TRUE(modified());
        EXPECT_EQ(title(), QStringLiteral("Distance calculation - named.qvl"));
    }
    // The dialog shows the failed name again, and its history has not grown.
    boxes.answerNext(DialogAnswer::No);
    // Cancelled: this dialog is opened for its request. Unlike after a successful Open, when it
    // starts empty, it must show the name that failed last, which is big.qvl.
    files.answerNext(std::nullopt);
    trigger("Open1");
    EXPECT_EQ(files.shown().back().fileName, pathOf("big.qvl"));
    EXPECT_EQ(files.shown().back().history, QStringList{pathOf("named.qvl")});
    // The document is still the one opened first.
    trigger("Save1");
    // Save asks for no name and writes to named.qvl, so the four failed names did not become the
    // document's name. The file was empty until now and gets the one confirmed line.
    EXPECT_EQ(fileBytes(pathOf("named.qvl")), FirstLineInFile);
}

// The spelling chosen in the dialog is used for the file and offered again by Save as. Just the
// title shows it lowered.
TEST_F(LogFileCommandsTest, SaveAsStartsWithTheDocumentNameAndTitlesTheLog)
{
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf("First.QVL"));
    EXPECT_FALSE(modified());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - first.qvl"));
    EXPECT_EQ(fileBytes(pathOf("First.QVL")), FirstLineInFile);

    // A cancelled Save as must change nothing, and its request must start with the full name of
    // the document.
    files.answerNext(std::nullopt);
    trigger("Saveas1");
    EXPECT_EQ(files.shown().back().kind, FileDialogKind::Save);
    EXPECT_EQ(files.shown().back().fileName, pathOf("First.QVL"));
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - first.qvl"));

    confirm(QStringLiteral("JN58TD"));
    trigger("Save1");  // named: no dialog
    // Still the two Save as dialogs from above, so Save on a named document opened none.
    EXPECT_EQ(files.shown().size(), 2u);
    EXPECT_FALSE(modified());
    EXPECT_EQ(fileBytes(pathOf("First.QVL")).count("\r\n"), 2);
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - first.qvl"));
}

// The relative part alone is 117 characters: three folders of 32, two slashes between them and 19
// for the slash and the file name. The name is thus longer than 79 wherever the temporary folder
// lies.
TEST_F(LogFileCommandsTest, ALongFullNameIsKeptWhole)
{
    // Cut to 79 characters, the name would point Save at another file.
    QString folder = QStringLiteral("a-folder-with-a-rather-long-name");
    ASSERT_TRUE(QDir().mkpath(folder + u'/' + folder + u'/' + folder));
    const QString path = pathOf(folder + u'/' + folder + u'/' + folder + QStringLiteral("/the-log-itself.qvl"));
    // Guards the test itself: with a shorter name first(79) below would not be a cut name.
    ASSERT_GT(path.size(), 79);

    confirm(QStringLiteral("IO91WM"));
    saveAs(path);
    confirm(QStringLiteral("JN58TD"));
    trigger("Save1");
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    // Two lines, so both the Save as and the later Save reached the file with the long name.
    EXPECT_EQ(fileBytes(path).count("\r\n"), 2);
    EXPECT_FALSE(QFileInfo::exists(path.first(79)));
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - the-log-itself.qvl"));
}

// A failed Save as has three separate effects: the log stays modified, the title keeps the earlier
// name, and yet the chosen name becomes the one Save uses. The order of the cases matters, as the
// check after the loop relies on full.qvl being the last name chosen.
TEST_F(LogFileCommandsTest, AFailedSaveKeepsTheLogModifiedAndTheDocumentAsItWas)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.qvl")));
    // QFile::link takes the target first and then the name of the link. On Linux /dev/full can be
    // opened for writing, but each write to it fails for lack of space, so this case gets past the
    // creation of the file and fails in the writing.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), pathOf("full.qvl")));
    writeFile(QStringLiteral("named.qvl"), "");
    open(pathOf("named.qvl"));
    confirm(QStringLiteral("IO91WM"));
    struct Case {
        const char* name;
        QString path;
        QString error;
    };
    const Case cases[] = {
        {"no such folder", pathOf("nowhere/log.qvl"), QStringLiteral("Cannot create file ") + pathOf("nowhere/log.qvl") + u'.'},
        {"a folder of that name", pathOf("folder.qvl"), QStringLiteral("Cannot create file ") + pathOf("folder.qvl") + u'.'},
        {"a full disk", pathOf("full.qvl"), QStringLiteral("Stream write error.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves just this case's error for the comparison. Save as asks no save-changes question,
        // so no answer is queued.
        boxes.clear();
        saveAs(c.path);
        EXPECT_EQ(errorTexts(), QStringList{c.error});
        EXPECT_TRUE(modified());
        EXPECT_EQ(title(), QStringLiteral("Distance calculation - named.qvl"));
        EXPECT_EQ(logLines(), QStringList{FirstLine});
    }
    // The name chosen last is the document's name now, though the title still
    // shows the earlier one: Save goes there again and never silently over
    // the file the user meant to keep by choosing Save as.
    boxes.clear();
    // No file dialog is scripted, so this also shows that Save takes the name as given. It fails
    // on the full device again instead of writing to named.qvl.
    trigger("Save1");
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Stream write error.")});
    // named.qvl was empty when it was opened and must still be: the unsaved contact was not
    // written into it.
    EXPECT_EQ(fileBytes(pathOf("named.qvl")), QByteArray());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - named.qvl"));

    boxes.clear();
    // A Save as that succeeds brings title and document name together again.
    saveAs(pathOf("other.qvl"));
    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_EQ(fileBytes(pathOf("other.qvl")), FirstLineInFile);
    EXPECT_EQ(fileBytes(pathOf("named.qvl")), QByteArray());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - other.qvl"));
}

// A save that breaks off halfway must not damage the file it would replace. The log has grown to
// five lines of 19 bytes, 95 in all, while the limit lets a file take 40, so the write fails after
// it has begun.
TEST_F(LogFileCommandsTest, SavingToAFullDiskLeavesTheEarlierFileWhole)
{
    writeFile(QStringLiteral("kept.qvl"), "JN58TD    602 km.\r\n");
    open(pathOf("kept.qvl"));
    for (const char* locator : {"IO91WM", "FN31PR", "KP20LE", "JO22AB"})
        confirm(latin(locator));
    {
        // The limit holds inside this block only. It has to be lifted before the checks, so that
        // it applies to the save and to nothing else.
        const FileSizeLimit limit(40);
        trigger("Save1");
    }
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Stream write error.")});
    EXPECT_EQ(fileBytes(pathOf("kept.qvl")), "JN58TD    602 km.\r\n");
    // Nothing but the log itself: an unfinished copy must not stay behind in the user's folder.
    EXPECT_EQ(entriesOf(QDir::currentPath()), QStringList{QStringLiteral("kept.qvl")});
    EXPECT_TRUE(modified());
}

// A log in the window must fit into a file that Open accepts again, so a line that would take it
// past 32758 bytes is refused. The test fills the log to exactly that size and then tries one more
// contact.
TEST_F(LogFileCommandsTest, TheLogNeverGrowsBeyondWhatAFileCanHold)
{
    // The size of one result line as it stands in the file.
    confirm(QStringLiteral("IO91WM"));
    // Counts the bytes the text takes with CR LF breaks, here 17 characters and 2 for the break,
    // 19 in all. Measuring it keeps the test right if the line format changes.
    const qsizetype lineBytes = documents::logFileBytes(log()->toPlainText());
    boxes.answerNext(DialogAnswer::No);
    // Empties the log and also resets the statistics: the count read below is 1 and not 2.
    trigger("Nieuw");

    // With lines of 19 bytes this makes a file of 32739 bytes. It ends in a CR LF, so the next
    // line adds its own 19 bytes and no further break, and reaches 32758 exactly.
    writeFile(QStringLiteral("almost.qvl"), logFileOfSize(documents::MaxLogFileBytes - lineBytes));
    open(pathOf("almost.qvl"));
    confirm(QStringLiteral("IO91WM"));  // fills the log to the last byte
    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
    // Taken at the limit, to show that the refused line leaves no partial text behind and that the
    // saved file opens to the same log.
    const QString full = log()->toPlainText();

    confirm(QStringLiteral("JN58TD"));
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Unable to insert a line.")});
    EXPECT_EQ(log()->toPlainText(), full);
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));  // the statistics stop with the line
    EXPECT_EQ(mainWindow()->calculator().state().QsoCount, 1) << "a contact the log refused is not counted";

    // The full log saves and opens again, whole.
    saveAs(pathOf("full.qvl"));
    EXPECT_EQ(fileBytes(pathOf("full.qvl")).size(), documents::MaxLogFileBytes);
    boxes.clear();
    // No save-changes answer is needed, since the Save as above left the log unmodified.
    open(pathOf("full.qvl"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(log()->toPlainText(), full);
}

// A refused line must leave no trace in the running totals. Otherwise the error would show up
// later, in the count and the average of the next log.
TEST_F(LogFileCommandsTest, ContactsAFullLogRefusedLeaveTheStatisticsOfAnotherLogRight)
{
    writeFile(QStringLiteral("full.qvl"), logFileOfSize(documents::MaxLogFileBytes));
    open(pathOf("full.qvl"));
    confirm(QStringLiteral("IO91WM"));
    confirm(QStringLiteral("IO91WM"));
    // One error for each refused contact; the second is not swallowed because the first was
    // already reported.
    EXPECT_EQ(errorTexts().size(), 2);
    EXPECT_EQ(mainWindow()->calculator().state().QsoCount, 0);

    // With room again, the next contact is the first one counted.
    boxes.answerNext(DialogAnswer::No);
    trigger("Nieuw");
    confirm(QStringLiteral("JN58TD"));
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
    // With one contact the average is its own distance. Had the two refused ones been counted, the
    // count would be 3 and the average mixed with their 474 km.
    EXPECT_EQ(text("Edit4"), QStringLiteral("      553 km"));
    EXPECT_EQ(mainWindow()->calculator().state().QsoCount, 1);
}

// Changing the own locator and noting it in the log are separate steps. When the line does not
// fit, the change must still hold, or the program would keep waiting and take the next contact for
// an own locator.
TEST_F(LogFileCommandsTest, ANewOwnLocatorIsTakenOverAlsoWhenTheFullLogRefusesItsLine)
{
    writeFile(QStringLiteral("full.qvl"), logFileOfSize(documents::MaxLogFileBytes));
    open(pathOf("full.qvl"));
    // No answers the question whether to empty the log. The log stays full, so the line for the
    // new own locator has no room.
    boxes.answerNext(DialogAnswer::No);
    trigger("Veranderen1");
    confirm(QStringLiteral("JN58TD"));
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Unable to insert a line.")});
    EXPECT_TRUE(ownLocatorLabel()->isVisible());
    EXPECT_EQ(ownLocatorLabel()->text(), QStringLiteral("JN58TD"));
    // The calculator must have left the waiting state in spite of the error box.
    EXPECT_FALSE(mainWindow()->calculator().ownLocatorAwaited());

    // The next locator is a contact measured from JN58TD, not another own locator.
    boxes.answerNext(DialogAnswer::No);
    trigger("Nieuw");
    confirm(QStringLiteral("JN58TD"));
    // A distance of 0 km shows both things at once: JN58TD was counted as a contact, and it was
    // measured from JN58TD.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("JN58TD      0 km.")});
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
}

// Names without a folder are looked up in the current directory, so moving it decides where
// "history.lst" is written and where the remembered file is sought.
TEST_F(LogFileCommandsTest, ADialogChoiceMovesTheCurrentDirectory)
{
    // Kept because the current directory moves during the test. pathOf goes on giving names in
    // this starting folder, as it took its folder before the window started.
    const QString startFolder = QDir::currentPath();
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("elsewhere")));
    writeFile(QStringLiteral("elsewhere/away.qvl"), "away\r\n");
    writeFile(QStringLiteral("home.qvl"), "home\r\n");
    open(pathOf("elsewhere/away.qvl"));
    EXPECT_EQ(QDir::currentPath(), pathOf("elsewhere"));

    // The remembered name is now looked up in the new folder.
    writeFile(QStringLiteral("history.lst"), "home.qvl\r\n");
    // Answers the question of the Close command. The log is unmodified, so no second question
    // follows.
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afsluiten1");
    // Only the opened file is listed. The "history.lst" written a moment ago in the starting
    // folder came after the window had started, so its home.qvl was not read.
    EXPECT_EQ(fileBytes(pathOf("elsewhere/history.lst")), "away.qvl\r\n");
    EXPECT_EQ(fileBytes(startFolder + QStringLiteral("/history.lst")), "home.qvl\r\n");
}

// ---------------------------------------------------------------------------
// The save-changes question

enum class AskingCommand { New, Open, Reopen, CloseBox };
// The button pressed in the save-changes question and, for Yes, what comes of the save. The log in
// these tests is untitled, so Yes leads to the Save as dialog. caseName uses the values as
// indexes, so a new one must be added there in the same place.
enum class Answer { Cancel, No, YesSaveAsCancelled, YesSaveAsWritten, YesSaveFails };

// Runs a command that would discard the log, and checks the state after it. The history names
// other.qvl, so Open and Reopen can lead to the same file and share their expectations.
class SaveChangesQuestionTest : public DocumentWindowTest,
                                public ::testing::WithParamInterface<std::tuple<AskingCommand, Answer>> {
protected:
    // Has to be in place before the window starts, since the Reopen item takes its name from the
    // list read then.
    void writeHistoryBeforeStart() override { writeFile(QStringLiteral("history.lst"), "other.qvl\r\n"); }

    // The file itself may come after the start, as it is read only when a command opens it.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        writeFile(QStringLiteral("other.qvl"), "OTHER\r\n");
    }

    void run(AskingCommand command)
    {
        switch (command) {
        case AskingCommand::New:
            trigger("Nieuw");
            break;
        case AskingCommand::Open:
            trigger("Open1");
            break;
        case AskingCommand::Reopen:
            trigger("Bestand1");
            break;
        case AskingCommand::CloseBox:
            // Closes the window as its frame's close button does, without the Close command. So
            // there is no question whether to close the program, and the save-changes question is
            // the first box.
            mainWindow()->windowHandle()->close();
            break;
        }
    }

    // The state after a command that was carried out. It does not look at how the old log was
    // dealt with; the caller checks the saved file.
    void expectWentOn(AskingCommand command)
    {
        switch (command) {
        case AskingCommand::New:
            EXPECT_EQ(log()->toPlainText(), QString());
            EXPECT_EQ(title(), QStringLiteral("Distance calculation - (new)"));
            break;
        case AskingCommand::Open:
        case AskingCommand::Reopen:
            EXPECT_EQ(logLines(), QStringList{latin("OTHER")});
            EXPECT_EQ(title(), QStringLiteral("Distance calculation - other.qvl"));
            break;
        case AskingCommand::CloseBox:
            EXPECT_FALSE(mainWindow()->isVisible());
            // A closed window has no new log to look at. After the answer No its text is still the
            // unsaved one, so the check for an unmodified log below would not fit.
            return;
        }
        EXPECT_FALSE(modified());
        EXPECT_TRUE(mainWindow()->isVisible());
    }
};

// Runs all 20 pairs of command and answer. The command goes on after No and after a save that
// reached the disk; a cancelled dialog or a failed write stops it just like Cancel, so that
// unsaved lines are not lost.
TEST_P(SaveChangesQuestionTest, TheCommandGoesOnOnlyWhenNoOrASaveThatWrote)
{
    const auto [command, answer] = GetParam();
    confirm(QStringLiteral("IO91WM"));
    // The three Yes cases press the same button and differ in what the file dialog is told below.
    boxes.answerNext(answer == Answer::Cancel ? DialogAnswer::Cancel
                     : answer == Answer::No   ? DialogAnswer::No
                                              : DialogAnswer::Yes);
    if (answer == Answer::YesSaveAsCancelled)
        files.answerNext(std::nullopt);
    if (answer == Answer::YesSaveAsWritten)
        files.answerNext(pathOf("saved.qvl"));
    if (answer == Answer::YesSaveFails)
        files.answerNext(pathOf("nowhere/saved.qvl"));
    // Worked out before the command runs, because Open shows its own dialog only if it goes on.
    const bool goesOn = answer == Answer::No || answer == Answer::YesSaveAsWritten;
    // Must be queued after the name for Save as. With Open and YesSaveAsWritten two dialogs
    // appear, and the first takes saved.qvl, the second other.qvl.
    if (goesOn && command == AskingCommand::Open)
        files.answerNext(pathOf("other.qvl"));

    run(command);

    ASSERT_FALSE(boxes.shown().empty());
    const MessageBoxRequest& question = boxes.shown().front();
    // The two blanks are the empty name of an untitled log between "File" and "has".
    EXPECT_EQ(question.text, QStringLiteral("File  has changed. Save now?"));
    EXPECT_EQ(question.type, MessageType::Confirmation);
    EXPECT_EQ(question.buttons, MessageButtons::YesNoCancel);
    // No fixed place is asked for, unlike the question of the Close command, which gives one.
    EXPECT_FALSE(question.topLeft.has_value());
    // Each scripted dialog was really shown. One dialog too many would have failed the test
    // already, so their number is exact.
    EXPECT_TRUE(files.allAnswered());

    // fileBytes gives "<missing>" for a file that is not there, so the other four answers must not
    // have created saved.qvl.
    EXPECT_EQ(fileBytes(pathOf("saved.qvl")), answer == Answer::YesSaveAsWritten ? FirstLineInFile : "<missing>");
    if (answer == Answer::YesSaveFails)
        EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Cannot create file ") + pathOf("nowhere/saved.qvl") + u'.'});
    else
        EXPECT_TRUE(errorTexts().isEmpty());

    if (goesOn) {
        expectWentOn(command);
    } else {
        EXPECT_EQ(logLines(), QStringList{FirstLine});
        EXPECT_TRUE(modified());
        EXPECT_TRUE(mainWindow()->isVisible());
    }
}

// Builds the name of a test from its pair, for example "Open_No". The arrays are indexed by the
// enum values, so their order has to follow AskingCommand and Answer. GoogleTest accepts only
// letters, digits and underscores here, and each name once.
std::string caseName(const ::testing::TestParamInfo<std::tuple<AskingCommand, Answer>>& info)
{
    static const char* const commands[] = {"New", "Open", "Reopen", "CloseBox"};
    static const char* const answers[] = {"Cancel", "No", "YesSaveAsCancelled", "YesSaveAsWritten", "YesSaveFails"};
    const auto [command, answer] = info.param;
    return std::string(commands[static_cast<int>(command)]) + '_' + answers[static_cast<int>(answer)];
}

INSTANTIATE_TEST_SUITE_P(EveryAskingCommandAndAnswer, SaveChangesQuestionTest,
                         Combine(Values(AskingCommand::New, AskingCommand::Open, AskingCommand::Reopen,
                                        AskingCommand::CloseBox),
                                 Values(Answer::Cancel, Answer::No, Answer::YesSaveAsCancelled,
                                        Answer::YesSaveAsWritten, Answer::YesSaveFails)),
                         caseName);

// Uses the fixture without a parameter, so neither this test nor anything it calls in the fixture
// may use GetParam(). The close box has to come last, since it hides the window the other commands
// need.
TEST_F(SaveChangesQuestionTest, AnUnmodifiedLogIsReplacedWithoutAQuestion)
{
    for (const AskingCommand command :
         {AskingCommand::New, AskingCommand::Open, AskingCommand::Reopen, AskingCommand::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(command));
        // Open is the one command of the four that shows a file dialog for an unmodified log.
        if (command == AskingCommand::Open)
            files.answerNext(pathOf("other.qvl"));
        run(command);
        expectWentOn(command);
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(pathOf("saved.qvl")));
    EXPECT_EQ(fileBytes(pathOf("history.lst")), "other.qvl\r\n");  // only Close writes it
}

// With a name already given, Yes saves straight away. The empty log is saved first to get that
// name.
TEST_F(SaveChangesQuestionTest, YesSavesANamedLogUnderItsNameWithoutADialog)
{
    saveAs(pathOf("named.qvl"));
    confirm(QStringLiteral("IO91WM"));
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Nieuw");
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("File named.qvl has changed. Save now?"));
    // The one dialog is the Save as at the beginning.
    EXPECT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(fileBytes(pathOf("named.qvl")), FirstLineInFile);
    EXPECT_EQ(log()->toPlainText(), QString());
}

// ---------------------------------------------------------------------------
// The remembered file and "history.lst"

class RememberedFileTest : public DocumentWindowTest {
protected:
    // Calls the virtual history() during SetUp, when the object is fully built, so a derived
    // fixture changes the list by overriding that function alone.
    void writeHistoryBeforeStart() override { writeFile(QStringLiteral("history.lst"), history()); }
    // Two lines, so that tests can tell the remembered first line from the rest, which the program
    // does not read.
    virtual QByteArray history() const { return "Remembered.QVL\r\nolder.qvl\r\n"; }
};

// The contact is saved first, so that reopening asks nothing. Reopening, like Open, leaves the
// statistics alone.
TEST_F(RememberedFileTest, ReopensTheRememberedFileFromTheCurrentDirectory)
{
    writeFile(QStringLiteral("Remembered.QVL"), "JN58TD    602 km.\r\n");
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf("first.qvl"));
    const QString count = text("Edit5");
    trigger("Bestand1");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("JN58TD    602 km.")});
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - remembered.qvl"));
    EXPECT_FALSE(modified());
    EXPECT_EQ(text("Edit5"), count);

    // The document name is the bare name: Save writes in the current directory.
    confirm(QStringLiteral("FN31PR"));
    trigger("Save1");
    // The line that was read and the one added: Save went to the reopened file and not to
    // first.qvl, the document before it.
    EXPECT_EQ(fileBytes(pathOf("Remembered.QVL")).count("\r\n"), 2);
}

// The error gives the name without a folder, as it stands in the list. Although the question was
// answered No, the old log stays because nothing replaced it.
TEST_F(RememberedFileTest, AMissingRememberedFileIsReported)
{
    confirm(QStringLiteral("IO91WM"));
    boxes.answerNext(DialogAnswer::No);
    trigger("Bestand1");
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Cannot open file Remembered.QVL.")});
    EXPECT_EQ(logLines(), QStringList{FirstLine});
    EXPECT_TRUE(modified());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - (new)"));
}

// Opening away.qvl moved the current directory, so the file of the remembered name in the starting
// folder is no longer found. The test expects the error and not a fallback to that folder.
TEST_F(RememberedFileTest, AfterAChoiceInAnotherFolderTheRememberedNameIsLookedUpThere)
{
    writeFile(QStringLiteral("Remembered.QVL"), "here\r\n");
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("elsewhere")));
    writeFile(QStringLiteral("elsewhere/away.qvl"), "away\r\n");
    open(pathOf("elsewhere/away.qvl"));
    trigger("Bestand1");
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Cannot open file Remembered.QVL.")});
    EXPECT_EQ(logLines(), QStringList{latin("away")});
}

struct CraftedLine {
    /// The first line of "history.lst".
    const char* line;
    /// The file in the current directory that it names.
    const char* remembered;
};

// GoogleTest finds this overload by the type's namespace and uses it to show the parameter in its
// output. Without it the struct would be printed as raw bytes, which hold only pointers.
void PrintTo(const CraftedLine& c, std::ostream* out)
{
    *out << '"' << c.line << '"';
}

// Puts the crafted text in the first line and an ordinary name in the second, which must have no
// effect.
class CraftedHistoryTest : public RememberedFileTest, public ::testing::WithParamInterface<CraftedLine> {
protected:
    QByteArray history() const override { return QByteArray(GetParam().line) + "\r\nolder.qvl\r\n"; }
};

// A path in the list must not lead out of the current directory, neither when reopening nor when
// saving afterwards. Files of the same bare name with different contents lie here and in "sub", so
// the text in the log tells which one was opened.
TEST_P(CraftedHistoryTest, OnlyTheBareNameOfTheFirstLineIsRemembered)
{
    const QString remembered = latin(GetParam().remembered);
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("sub")));
    writeFile(QStringLiteral("sub/evil.qvl"), "from elsewhere\r\n");
    writeFile(remembered, "from here\r\n");
    // A ':' is part of the name: the file whose name ends after it is not the one remembered.
    if (remembered != u"evil.qvl")
        writeFile(QStringLiteral("evil.qvl"), "not remembered\r\n");
    EXPECT_EQ(item("Bestand1")->text(), remembered);
    // The list itself keeps the line as it was read, folder included. The name is cut for the menu
    // item and the reopening.
    EXPECT_EQ(mainWindow()->recentFiles(), QStringList{latin(GetParam().line)});

    trigger("Bestand1");
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("from here")});
    confirm(QStringLiteral("IO91WM"));
    trigger("Save1");
    // The contact was added to the file in the current directory; the next check shows that the
    // one in "sub" was not written to.
    EXPECT_EQ(fileBytes(pathOf(remembered)), "from here\r\n" + FirstLineInFile);
    EXPECT_EQ(fileBytes(pathOf("sub/evil.qvl")), "from elsewhere\r\n");
    if (remembered != u"evil.qvl") {
        EXPECT_EQ(fileBytes(pathOf("evil.qvl")), "not remembered\r\n");
    }
}

// Both kinds of slash separate folders in a line of the list, so three of the lines come down to
// evil.qvl. "A:evil.qvl" has no slash, and its colon is an ordinary character, so it stays whole.
INSTANTIATE_TEST_SUITE_P(PathsInTheFirstLine, CraftedHistoryTest,
                         Values(CraftedLine{"sub/evil.qvl", "evil.qvl"}, CraftedLine{"./sub/evil.qvl", "evil.qvl"},
                                CraftedLine{"C:\\LOGS\\sub\\evil.qvl", "evil.qvl"},
                                CraftedLine{"A:evil.qvl", "A:evil.qvl"}));

// Here the parameter is the whole content of "history.lst" and not just its first line.
class OddHistoryTest : public RememberedFileTest, public ::testing::WithParamInterface<const char*> {
protected:
    QByteArray history() const override { return GetParam(); }
};

// Covers an empty first line and a name with an ampersand. Even the empty line makes the item
// visible, whereas an empty list hides it.
TEST_P(OddHistoryTest, TheCaptionShowsTheNameAsTheFileSpellsIt)
{
    EXPECT_TRUE(item("Bestand1")->isVisible());
    // Takes the text before the first CR. For "\r\nlater.qvl\r\n" that is empty, and the second
    // line must not move up in its place.
    const QString name = QString::fromLatin1(GetParam()).section(u'\r', 0, 0);
    // In the text of a menu item a single & marks the next letter as its shortcut and is not
    // shown, so it has to be doubled.
    EXPECT_EQ(item("Bestand1")->text(), QString(name).replace(u'&', QStringLiteral("&&")));
    if (!name.isEmpty())
        writeFile(name, "found\r\n");
    trigger("Bestand1");
    if (name.isEmpty()) {
        EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Cannot open file .")});
    } else {
        EXPECT_EQ(logLines(), QStringList{latin("found")});
        // Lowering R is enough, as the two R's are the only capitals in "Rock&Roll.qvl". The title
        // holds one &, not the doubled form of the menu.
        EXPECT_EQ(title(), QStringLiteral("Distance calculation - ") + QString(name).replace(u'R', u'r'));
    }
}

INSTANTIATE_TEST_SUITE_P(FirstLines, OddHistoryTest, Values("\r\nlater.qvl\r\n", "Rock&Roll.qvl\r\n"));

// `file` is the list read at the start, `written` the list the Close command must leave behind.
struct HistoryCase {
    const char* name;
    QByteArray file;
    QByteArray written;
};

void PrintTo(const HistoryCase& c, std::ostream* out)
{
    *out << c.name;
}

class HistoryRoundTripTest : public RememberedFileTest, public ::testing::WithParamInterface<HistoryCase> {
protected:
    QByteArray history() const override { return GetParam().file; }
};

// The log is untitled, so Close has no name to put on top and writes back just the line it read,
// in the one form with CR LF.
TEST_P(HistoryRoundTripTest, TheCloseCommandWritesTheListBackAsRead)
{
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afsluiten1");
    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_EQ(fileBytes(pathOf("history.lst")), GetParam().written);
}

// "\x1A" is a literal of its own because a hexadecimal escape takes in all hex digits that follow,
// and the "a" of "a.qvl" would be one. A line of 300 characters keeps its first 255. The tests are
// named by index, since the case names contain blanks.
INSTANTIATE_TEST_SUITE_P(
    Formats, HistoryRoundTripTest,
    // Only the first line is read, so only it is written back.
    Values(HistoryCase{"CR LF", "b.qvl\r\na.qvl\r\n", "b.qvl\r\n"},
           HistoryCase{"LF", "b.qvl\na.qvl\n", "b.qvl\r\n"},
           HistoryCase{"lone CR", "b.qvl\ra.qvl", "b.qvl\r\n"},
           HistoryCase{"no final break", "b.qvl", "b.qvl\r\n"},
           HistoryCase{"Ctrl-Z ends the text", "b.qvl\r\n\x1A" "a.qvl\r\n", "b.qvl\r\n"},
           HistoryCase{"Windows-1252 names", "\xE9t\xE9\xBA.qvl\r\n\xBA.qvl\r\n", "\xE9t\xE9\xBA.qvl\r\n"},
           HistoryCase{"a line cut to 255", QByteArray(300, 'n') + "\r\n", QByteArray(255, 'n') + "\r\n"},
           HistoryCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::to_string(info.index); });

// ---------------------------------------------------------------------------
// The Close command and the close query

class CloseCommandTest : public RememberedFileTest {
protected:
    // Queues one answer, for the question whether to close. A test that also expects the
    // save-changes question has to queue both answers before the command, as they are used in the
    // order given.
    void closeCommand(DialogAnswer answer)
    {
        boxes.answerNext(answer);
        trigger("Afsluiten1");
    }
};

// The question offers Yes and No, yet a box can also be dismissed, which gives Cancel. Both must
// count as a refusal.
TEST_F(CloseCommandTest, AsksAtTheFixedPlaceAndAnyAnswerButYesStops)
{
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Cancel}) {
        closeCommand(answer);
        EXPECT_TRUE(mainWindow()->isVisible());
    }
    ASSERT_EQ(boxes.shown().size(), 2u);
    const MessageBoxRequest& question = boxes.shown().front();
    EXPECT_EQ(question.text, QStringLiteral("Are you sure to close the program?"));
    EXPECT_EQ(question.type, MessageType::Confirmation);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.topLeft, QPoint(125, 25));
    // Unchanged to the second line. Had the list been written, older.qvl would be gone, as only
    // the first line is read.
    EXPECT_EQ(fileBytes(pathOf("history.lst")), "Remembered.QVL\r\nolder.qvl\r\n");
}

// The history is written into the current directory, which the opened file has moved to "LOGS".
TEST_F(CloseCommandTest, RemembersTheDocumentAndClosesTheWindow)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("LOGS")));
    writeFile(QStringLiteral("LOGS/MyLog.QVL"), "");
    open(pathOf("LOGS/MyLog.QVL"));
    closeCommand(DialogAnswer::Yes);
    EXPECT_FALSE(mainWindow()->isVisible());
    // Written in the folder of the opened file, now the current directory, with
    // the name as it is on disk above the one line of the list that was read.
    EXPECT_EQ(fileBytes(pathOf("LOGS/history.lst")), "MyLog.QVL\r\nRemembered.QVL\r\n");
    EXPECT_EQ(item("Bestand1")->text(), QStringLiteral("MyLog.QVL"));
}

// The list is written before the window asks about unsaved changes, so a close that is cancelled
// there has already added the name. Three attempts put Log1.qvl on top three times; repeated names
// are not merged.
TEST_F(CloseCommandTest, ACloseCancelledInTheCloseQueryStillRemembersTheName)
{
    saveAs(pathOf("Log1.qvl"));
    confirm(QStringLiteral("IO91WM"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        boxes.answerNext(DialogAnswer::Yes);
        boxes.answerNext(DialogAnswer::Cancel);  // the save-changes question of the close query
        trigger("Afsluiten1");
        EXPECT_TRUE(mainWindow()->isVisible());
    }
    EXPECT_EQ(fileBytes(pathOf("history.lst")), "Log1.qvl\r\nLog1.qvl\r\nLog1.qvl\r\nRemembered.QVL\r\n");
    EXPECT_EQ(item("Bestand1")->text(), QStringLiteral("Log1.qvl"));
    EXPECT_TRUE(modified());
}

// The name goes to the menu item only once the list is on disk. If the write fails, the window
// stays open and the item keeps the earlier name.
TEST_F(CloseCommandTest, AFailedHistoryWriteKeepsTheWindowAndTheReopenItem)
{
    saveAs(pathOf("Log1.qvl"));
    // Clears the way for the folder of that name, and lets the last check show that a failed write
    // does not bring the file back.
    ASSERT_TRUE(QFile::remove(pathOf("history.lst")));
    struct Case {
        const char* name;
        // Sets up the obstacle for the case. An ASSERT inside leaves just the lambda, after which
        // the case still runs.
        std::function<void()> prepare;
        /// The most bytes a file may take while the Close command runs: none, no limit.
        std::optional<rlim_t> fileSizeLimit;
        QString error;
    };
    // The order counts: the second case removes the folder the first one made. Its limit of 8
    // bytes is too small for the list, where Log1.qvl and Remembered.QVL with their breaks take
    // 26.
    const Case cases[] = {
        {"a folder of that name", [] { ASSERT_TRUE(QDir().mkdir(QStringLiteral("history.lst"))); }, std::nullopt,
         QStringLiteral("Cannot create file history.lst.")},
        {"a full disk", [] { ASSERT_TRUE(QDir().rmdir(QStringLiteral("history.lst"))); }, 8,
         QStringLiteral("Stream write error.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        boxes.clear();
        {
            // An optional, so the same block runs with and without a limit. The limit ends with
            // the block, before the results are checked.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit.emplace(*c.fileSizeLimit);
            closeCommand(DialogAnswer::Yes);
        }
        EXPECT_EQ(errorTexts(), QStringList{c.error});
        EXPECT_TRUE(mainWindow()->isVisible());
        EXPECT_EQ(item("Bestand1")->text(), QStringLiteral("Remembered.QVL"));
    }
    // The failed write left neither a short "history.lst" nor its temporary file.
    EXPECT_EQ(entriesOf(QDir::currentPath()), QStringList{QStringLiteral("Log1.qvl")});
}

class FirstCloseTest : public DocumentWindowTest {};

// With nothing to remember, Close still creates the file, but empty. An empty list hides the menu
// item.
TEST_F(FirstCloseTest, AnUntitledLogWithoutHistoryCreatesAnEmptyHistory)
{
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afsluiten1");
    EXPECT_FALSE(mainWindow()->isVisible());
    EXPECT_EQ(fileBytes(pathOf("history.lst")), "");
    EXPECT_EQ(item("Bestand1")->text(), QString());
    EXPECT_FALSE(item("Bestand1")->isVisible());
}

// The counterpart of the Close command: closing by the window's frame asks nothing for a saved log
// and does not write the list.
TEST_F(FirstCloseTest, TheCloseBoxLeavesTheHistoryAlone)
{
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf("log.qvl"));
    mainWindow()->windowHandle()->close();
    EXPECT_FALSE(mainWindow()->isVisible());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(pathOf("history.lst")));
}

/// Locator > Change or Standard locator answered Yes empties the log: with
/// unsaved lines the save-changes question comes first.
struct ResetWithUnsavedLogCase {
    // Becomes the name of the test, so it must be unique and hold letters, digits and underscores
    // only.
    const char* name;
    // The object name of the menu item, as trigger() takes it.
    const char* command;
    // The answer to the second question. The first, whether to empty the log, is answered Yes in
    // each case.
    DialogAnswer saveAnswer;
    /// For Yes on an untitled log: the file the save dialog chooses, none to cancel it.
    std::optional<const char*> savedAs;
    // Whether the log is emptied and the own locator changed, or everything stays as it was.
    bool goesOn;
};

class ResetWithUnsavedLogTest : public DocumentWindowTest,
                                public ::testing::WithParamInterface<ResetWithUnsavedLogCase> {};

// Two questions follow each other: the command's own, then the one about unsaved lines. If the
// second stops the command, even a Yes to the first must have changed nothing: log, own locator
// and statistics are all compared.
TEST_P(ResetWithUnsavedLogTest, AsksToSaveBeforeAnythingChanges)
{
    const ResetWithUnsavedLogCase& c = GetParam();
    // A new own locator first, so that Standard locator has something to undo.
    boxes.answerNext(DialogAnswer::No);
    trigger("Veranderen1");
    // Taken as the new own locator, since the calculator is waiting for one. The next line is the
    // one contact, so the count box shows 1.
    confirm(QStringLiteral("JN58TD"));
    confirm(QStringLiteral("IO91WM"));
    const QStringList lines = logLines();
    const QString ownLocator = ownLocatorLabel()->text();
    // Forgets the question of the preparation, so the size and index below count from the tested
    // command on.
    boxes.clear();

    boxes.answerNext(DialogAnswer::Yes);
    boxes.answerNext(c.saveAnswer);
    // An untitled log answered Yes opens the Save as dialog. It gets a name to save under, or no
    // value to cancel it, which must stop the command.
    if (c.saveAnswer == DialogAnswer::Yes)
        files.answerNext(c.savedAs ? std::optional<QString>(pathOf(*c.savedAs)) : std::nullopt);
    trigger(c.command);

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("File  has changed. Save now?"));
    if (c.savedAs) {
        // The file must hold the log from before the command, so the save has to come ahead of the
        // emptying.
        EXPECT_EQ(fileBytes(pathOf(*c.savedAs)), lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    if (!c.goesOn) {
        EXPECT_EQ(logLines(), lines);
        EXPECT_TRUE(modified());
        EXPECT_EQ(ownLocatorLabel()->text(), ownLocator);
        EXPECT_TRUE(ownLocatorLabel()->isVisible());
        EXPECT_FALSE(mainWindow()->calculator().ownLocatorAwaited());
        EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
        return;
    }
    // A reset leaves the box empty, which differs from a count of 0.
    EXPECT_EQ(text("Edit5"), QString()) << "the statistics are reset";
    // The two commands end differently. Change leaves an empty log and waits for an own locator;
    // Standard locator sets ZO31VO at once and notes it as the first line.
    if (QLatin1String(c.command) == QLatin1String("Veranderen1")) {
        EXPECT_EQ(logLines(), QStringList());
        EXPECT_TRUE(mainWindow()->calculator().ownLocatorAwaited());
    } else {
        EXPECT_EQ(logLines(), QStringList{QStringLiteral("Own loc.: ZO31VO")});
        EXPECT_EQ(ownLocatorLabel()->text(), QStringLiteral("ZO31VO"));
    }
}

// Four outcomes of the save question for each of the two commands. Both Yes cases need a file
// dialog, the other two must do without one.
INSTANTIATE_TEST_SUITE_P(
    ChangeAndStandardLocator, ResetWithUnsavedLogTest,
    ::testing::Values(ResetWithUnsavedLogCase{"ChangeCancel", "Veranderen1", DialogAnswer::Cancel, std::nullopt, false},
                      ResetWithUnsavedLogCase{"ChangeNo", "Veranderen1", DialogAnswer::No, std::nullopt, true},
                      ResetWithUnsavedLogCase{"ChangeYesDialogCancelled", "Veranderen1", DialogAnswer::Yes, std::nullopt, false},
                      ResetWithUnsavedLogCase{"ChangeYesSaved", "Veranderen1", DialogAnswer::Yes, "kept.qvl", true},
                      ResetWithUnsavedLogCase{"StandardCancel", "EigenLoc", DialogAnswer::Cancel, std::nullopt, false},
                      ResetWithUnsavedLogCase{"StandardNo", "EigenLoc", DialogAnswer::No, std::nullopt, true},
                      ResetWithUnsavedLogCase{"StandardYesDialogCancelled", "EigenLoc", DialogAnswer::Yes, std::nullopt, false},
                      ResetWithUnsavedLogCase{"StandardYesSaved", "EigenLoc", DialogAnswer::Yes, "kept.qvl", true}),
    [](const ::testing::TestParamInfo<ResetWithUnsavedLogCase>& info) { return std::string(info.param.name); });

// Answered No, neither command empties the log, so there is nothing to save and the two boxes are
// the commands' own questions. Standard locator also ends the waiting that Change began, and adds
// its line below the contact.
TEST_F(LogFileCommandsTest, ChangeAndStandardLocatorAnsweredNoKeepTheUnsavedLogWithoutAsking)
{
    confirm(QStringLiteral("IO91WM"));
    boxes.answerNext(DialogAnswer::No);
    trigger("Veranderen1");
    boxes.answerNext(DialogAnswer::No);
    trigger("EigenLoc");
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("IO91WM    474 km."), QStringLiteral("Own loc.: ZO31VO")}));
}

// Qt reads "[*]" in a window title as the place for its modified mark and removes or replaces it.
// The test therefore looks at the title of the QWindow, where this has been done already. The
// title must show the name in full and stay the same when the log becomes modified.
TEST_F(LogFileCommandsTest, AFileNameHoldingTheModifiedMarkPlaceholderShowsItInTheTitle)
{
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf("log[*]1.qvl"));
    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_EQ(mainWindow()->windowHandle()->title(), QStringLiteral("Distance calculation - log[*]1.qvl"));
    confirm(QStringLiteral("JN58TD"));
    EXPECT_EQ(mainWindow()->windowHandle()->title(), QStringLiteral("Distance calculation - log[*]1.qvl"));
}

// ---------------------------------------------------------------------------
// Names, sizes and kinds of files as a Linux user has them

/// A log saved under a name of the user's choice, remembered by Close and
/// reopened from the menu at the next start of the program in that folder.
struct RememberedNameCase {
    /// The name chosen in the save dialog (the dialog adds ".QVL" to a bare "log1").
    const char* name;
    /// The end of the title, the name with A-Z lowered.
    const char* titled;
};

void PrintTo(const RememberedNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class NextStartTest : public DocumentWindowTest, public ::testing::WithParamInterface<RememberedNameCase> {};

// Goes through a whole life of a log: saved, remembered by Close, offered at the next start,
// reopened and saved again. Only what lies on disk connects the two runs.
TEST_P(NextStartTest, TheRememberedLogReopensUnderItsNameOnDisk)
{
    const QString name = QString::fromUtf8(GetParam().name);
    const QString titled = QStringLiteral("Distance calculation - ") + QString::fromUtf8(GetParam().titled);
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf(name));
    ASSERT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(title(), titled);
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afsluiten1");
    ASSERT_FALSE(mainWindow()->isVisible());
    // The list is written in Windows-1252, where É is a single byte, so the expected bytes go
    // through the same encoding.
    EXPECT_EQ(fileBytes(pathOf("history.lst")), documents::encodeWindows1252(name + QStringLiteral("\r\n")));

    boxes.clear();
    // Destroys the windows and builds new ones, which read "history.lst" afresh. start() has to
    // follow, as the start-up work runs when the window is first activated.
    restartProgram();
    start();
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
    EXPECT_TRUE(item("Bestand1")->isVisible());
    EXPECT_EQ(item("Bestand1")->text(), name);
    trigger("Bestand1");
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(logLines(), QStringList{FirstLine});
    EXPECT_EQ(title(), titled);
    EXPECT_FALSE(modified());

    // It is the document again: Save writes that very file, and no other.
    confirm(QStringLiteral("JN58TD"));
    trigger("Save1");
    EXPECT_EQ(fileBytes(pathOf(name)).count("\r\n"), 2);
    // Sorted, because the position of "history.lst" depends on the name: capitals such as those of
    // "MyLog.qvl" come before small letters. Any further file, such as one with a lowered name,
    // would show up here.
    QStringList names = {name, QStringLiteral("history.lst")};
    names.sort();
    EXPECT_EQ(entriesOf(QDir::currentPath()), names);
}

// The names cover mixed capitals, a blank, a colon and letters outside ASCII. In the last one the
// title keeps its É, since only A to Z are lowered.
INSTANTIATE_TEST_SUITE_P(SavedNames, NextStartTest,
                         Values(RememberedNameCase{"log1.QVL", "log1.qvl"},
                                RememberedNameCase{"MyLog.qvl", "mylog.qvl"},
                                RememberedNameCase{"qso 12:30.QVL", "qso 12:30.qvl"},
                                RememberedNameCase{"Été 12:30.QVL", "Été 12:30.qvl"}));

/// A list written by an older version holds the names lowered.
class OlderHistoryTest : public RememberedFileTest {
protected:
    QByteArray history() const override { return "log1.qvl\r\n"; }
};

// On a file system that tells capitals from small letters, log1.qvl is not the name of Log1.QVL,
// so the name has to be matched without regard to case. From then on the document carries the name
// found on disk, or Save would create a second file beside it.
TEST_F(OlderHistoryTest, ALowerCasedNameOpensTheFileWhichThenIsTheDocumentUnderItsOwnName)
{
    writeFile(QStringLiteral("Log1.QVL"), "JN58TD    602 km.\r\n");
    EXPECT_EQ(item("Bestand1")->text(), QStringLiteral("log1.qvl"));
    trigger("Bestand1");
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("JN58TD    602 km.")});
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - log1.qvl"));

    confirm(QStringLiteral("IO91WM"));
    // Cancelled, since only the name in the question matters; the log stays modified for the Save
    // below.
    boxes.answerNext(DialogAnswer::Cancel);
    trigger("Nieuw");
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("File Log1.QVL has changed. Save now?"));
    trigger("Save1");
    EXPECT_EQ(fileBytes(pathOf("Log1.QVL")), "JN58TD    602 km.\r\n" + FirstLineInFile);
    // Still one log file: Save went to Log1.QVL and made no log1.qvl.
    EXPECT_EQ(entriesOf(QDir::currentPath()), (QStringList{QStringLiteral("Log1.QVL"), QStringLiteral("history.lst")}));

    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afsluiten1");
    EXPECT_FALSE(mainWindow()->isVisible());
    // The name on disk goes on top and the old lowered line stays below it; the two are not
    // merged.
    EXPECT_EQ(fileBytes(pathOf("history.lst")), "Log1.QVL\r\nlog1.qvl\r\n");
    EXPECT_EQ(item("Bestand1")->text(), QStringLiteral("Log1.QVL"));
}

// Linux allows a backslash in a file name. A name chosen in the dialog must not be split at it, or
// the title and the question would show just "12.QVL".
TEST_F(LogFileCommandsTest, ABackslashIsAnOrdinaryCharacterOfTheName)
{
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf("qso\\12.QVL"));
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(entriesOf(QDir::currentPath()), QStringList{QStringLiteral("qso\\12.QVL")});
    EXPECT_EQ(fileBytes(pathOf("qso\\12.QVL")), FirstLineInFile);
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - qso\\12.qvl"));

    confirm(QStringLiteral("JN58TD"));
    // Yes saves under the known name without a dialog, which would fail the test as none is
    // scripted.
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Nieuw");
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("File qso\\12.QVL has changed. Save now?"));
    EXPECT_EQ(fileBytes(pathOf("qso\\12.QVL")).count("\r\n"), 2);
    EXPECT_EQ(entriesOf(QDir::currentPath()), QStringList{QStringLiteral("qso\\12.QVL")});
}

/// An LF-only log file that takes `savedBytes` bytes once saved with CR LF, and
/// fewer on disk: its lines are those of logFileOfSize(savedBytes).
QByteArray lfOnlyLogFile(qsizetype savedBytes)
{
    // Each line loses one byte. 32758 bytes make 655 lines of 50 and a last one of 8, 656 in all,
    // so the file takes 32102 bytes on disk.
    return logFileOfSize(savedBytes).replace("\r\n", "\n");
}

// The limit is applied to the size the log would have when saved, not to the size on disk.
// Otherwise a log could be opened and saved, and then be too large to open.
TEST_F(LogFileCommandsTest, AnLfOnlyLogOpensOnlyWhenItsSavedFileWouldOpenAgain)
{
    writeFile(QStringLiteral("before.qvl"), FirstLineInFile);
    struct Case {
        const char* name;
        qsizetype savedBytes;
        bool opens;
    };
    const Case cases[] = {
        {"just under", documents::MaxLogFileBytes - 1, true},
        {"at the limit", documents::MaxLogFileBytes, true},
        {"just over", documents::MaxLogFileBytes + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = lfOnlyLogFile(c.savedBytes);
        // Makes sure the refusal below comes from the size after saving. For the case just over
        // the limit the file has 32103 bytes.
        ASSERT_LT(file.size(), documents::MaxLogFileBytes) << "on disk each one is small enough";
        const QString name = QStringLiteral("lf%1.qvl").arg(c.savedBytes);
        writeFile(name, file);
        // Puts a known log into the window before each case, so that a refused file can be told
        // from a loaded one by text and title.
        open(pathOf("before.qvl"));
        boxes.clear();
        open(pathOf(name));
        if (c.opens) {
            EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
            EXPECT_EQ(log()->toPlainText(), latin(file.constData()));
            EXPECT_EQ(title(), QStringLiteral("Distance calculation - ") + name);
        } else {
            EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Text greater than 32K.")});
            EXPECT_EQ(logLines(), QStringList{FirstLine});
            EXPECT_EQ(title(), QStringLiteral("Distance calculation - before.qvl"));
        }
    }

    // The log at the limit saves to a file of the limit's size, which opens again whole.
    const QString atTheLimit = pathOf(QStringLiteral("lf%1.qvl").arg(documents::MaxLogFileBytes));
    // The loop ended with the refused file, so the log at the limit has to be opened again here.
    open(atTheLimit);
    const QString opened = log()->toPlainText();
    boxes.clear();
    trigger("Save1");
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
    // Saving turned each LF into CR LF, which brings the file to exactly the limit.
    EXPECT_EQ(fileBytes(atTheLimit), logFileOfSize(documents::MaxLogFileBytes));
    // Replaces the log in between, so the text compared at the end really comes from the second
    // reading.
    open(pathOf("before.qvl"));
    open(atTheLimit);
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(log()->toPlainText(), opened);
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - ") + QFileInfo(atTheLimit).fileName());
}

// Opening a FIFO for reading waits until a writer comes, which would freeze the window. The file
// must therefore be refused by its kind, before it is opened.
TEST_F(LogFileCommandsTest, AFifoChosenAsALogIsRefusedAtOnce)
{
    const QString fifo = pathOf("pipe.qvl");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Has to exist before the Open command. If the program did open the FIFO, the watch would let
    // it go on and the test would fail instead of hanging.
    const FifoWatch watch(fifo);
    confirm(QStringLiteral("IO91WM"));
    boxes.answerNext(DialogAnswer::No);
    open(fifo);
    EXPECT_FALSE(watch.readerCame()) << "the FIFO was opened";
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Cannot open file ") + fifo + u'.'});
    EXPECT_EQ(logLines(), QStringList{FirstLine});
    EXPECT_TRUE(modified());
    EXPECT_EQ(title(), QStringLiteral("Distance calculation - (new)"));
}

/// "history.lst" as a symbolic link to a file elsewhere, or to none.
class LinkedHistoryTest : public DocumentWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter: true for a link to an existing file, false for a dangling one.
    bool targetExists() const { return GetParam(); }
    QString target() const { return pathOf("elsewhere/kept.lst"); }

    // pathOf can be used here already, since the fixture sets its folder before it calls this
    // function.
    void writeHistoryBeforeStart() override
    {
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("elsewhere")));
        if (targetExists())
            writeFile(QStringLiteral("elsewhere/kept.lst"), TargetBytes);
        ASSERT_TRUE(QFile::link(target(), pathOf("history.lst")));
    }

    static constexpr const char* TargetBytes = "Remembered.QVL\r\nolder.qvl\r\n";
};

// Writing through the link would change the target, or create it where the link dangles. Instead
// the new list takes the link's own place as an ordinary file.
TEST_P(LinkedHistoryTest, CloseReplacesTheLinkAndLeavesItsTargetAsItWas)
{
    // The link is read through; a dangling one reads as no history at all.
    EXPECT_EQ(item("Bestand1")->isVisible(), targetExists());
    // Of the two lines in the target only the first is read, as with an ordinary list.
    EXPECT_EQ(mainWindow()->recentFiles(),
              targetExists() ? QStringList{QStringLiteral("Remembered.QVL")} : QStringList());
    saveAs(pathOf("Log1.qvl"));
    boxes.answerNext(DialogAnswer::Yes);
    trigger("Afsluiten1");
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_FALSE(mainWindow()->isVisible());

    const QFileInfo history(pathOf("history.lst"));
    EXPECT_FALSE(history.isSymLink());
    EXPECT_TRUE(history.isFile());
    EXPECT_EQ(fileBytes(pathOf("history.lst")), targetExists() ? "Log1.qvl\r\nRemembered.QVL\r\n" : "Log1.qvl\r\n");
    if (targetExists()) {
        EXPECT_EQ(fileBytes(target()), TargetBytes);
    } else {
        EXPECT_FALSE(QFileInfo::exists(target()));
    }
    // The folder of the target holds what it held before, so no temporary file was left there
    // either.
    EXPECT_EQ(entriesOf(pathOf("elsewhere")), targetExists() ? QStringList{QStringLiteral("kept.lst")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Targets, LinkedHistoryTest, Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ToAFile" : "Dangling");
                         });

// Without write permission on the folder no new file can be created in it, so a new file can't
// take the place of the old one. The log itself may still be written, and the save has to make use
// of that.
TEST_F(LogFileCommandsTest, AWritableLogInAFolderWithoutWritePermissionIsSaved)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders, so saving there never takes the direct write";
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("locked")));
    writeFile(QStringLiteral("locked/log.qvl"), "JN58TD    602 km.\r\n");
    const QString folder = pathOf("locked");
    // Read and search permission stay, so the log can be found and opened; creating, renaming and
    // removing entries is refused.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Gives the write permission back on each way out of the test, also after a failed ASSERT.
    // Without it the temporary folder could not be emptied.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const QString path = pathOf("locked/log.qvl");
    open(path);
    confirm(QStringLiteral("IO91WM"));
    trigger("Save1");
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_FALSE(modified());
    EXPECT_EQ(fileBytes(path), "JN58TD    602 km.\r\n" + FirstLineInFile);

    // Save as onto the same file goes the same way.
    confirm(QStringLiteral("FN31PR"));
    saveAs(path);
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(fileBytes(path).count("\r\n"), 3);
    // The log is still the only entry, so neither save left anything beside it.
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("log.qvl")});
}

}  // namespace
}  // namespace quorvel::shell::testing_support

namespace quorvel::shell::testing_support {
namespace {

/// The number of a statistics box or a total line: its digits.
long long numberIn(const QString& text)
{
    // Joins all digits of the text, so it must hold a single number: "      474 km" gives 474.
    // Blanks, unit and label are dropped, and a text without digits gives 0.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits.toLongLong();
}

// The window and the command line program work out total, best and average separately. A log saved
// by the one and read by the other must give the same figures.
TEST_F(LogFileCommandsTest, ASavedLogGoesThroughQuorvelCalcWithTheWindowsTotals)
{
    confirm(QStringLiteral("IO91WM"));
    confirm(QStringLiteral("JN58TD"));
    confirm(QStringLiteral("FN31PR"));
    confirm(QStringLiteral("PM95VQ"));
    // Scripts Yes for the question of the print command and a cancelled printing dialog. The log
    // is saved after this, so whatever the command leaves in it goes through the other program as
    // well.
    boxes.answerNext(DialogAnswer::Yes);
    printing.answerNext(false);
    trigger("Afdrukken1");
    // Read from the boxes as numbers, because the two programs set them in different text.
    const long long best = numberIn(text("Edit2"));
    const long long total = numberIn(text("Edit3"));
    const long long average = numberIn(text("Edit4"));
    saveAs(pathOf("evening.qvl"));

    QProcess calc;
    calc.start(QStringLiteral(QUORVEL_CALC_PATH), {pathOf("evening.qvl")});
    // False when the program could not be started or runs longer than a minute, so the output is
    // read only from a run that ended.
    ASSERT_TRUE(calc.waitForFinished(60000));
    EXPECT_EQ(calc.exitCode(), 0);
    EXPECT_EQ(calc.readAllStandardError(), QByteArray());
    const QStringList lines = QString::fromLatin1(calc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The three summary lines are counted from the end of the output, total, best, average, so
    // this many must be there before they are indexed.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 3].startsWith(QStringLiteral("Total  :")));
    EXPECT_EQ(numberIn(lines[lines.size() - 3]), total);
    EXPECT_EQ(numberIn(lines[lines.size() - 2]), best);
    EXPECT_EQ(numberIn(lines[lines.size() - 1]), average);
    // The result lines are the window's own.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], logLines()[i]);
}

}  // namespace
}  // namespace quorvel::shell::testing_support
