// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the first activation's work, the history file, and later activations.
#include "shell/tests/main_window_fixture.h"

#include <sys/stat.h>

#include <optional>

namespace quorvel::shell::testing_support {
namespace {

// Checks the main window before, at and after its first activation, which the fixture's start()
// brings about. A test that needs a history.lst puts it in place before start(), then looks at the
// message boxes and the reopen item. The tests with a missing, filled, empty or unreadable history
// all end in expectFinishedStartUp(), so each of them must reach the same window. The others look
// at the icon, the texts before start(), the tab order and a return from the help window.
class StartUpTest : public MainWindowTest {
protected:
    // Leaves out the message boxes and the reopen item, since those differ with the state of
    // history.lst. EXPECT instead of ASSERT lets one run report every difference.
    void expectFinishedStartUp()
    {
        EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation - (new)"));
        EXPECT_EQ(ownLocatorLabel()->text(), QStringLiteral("ZO31VO"));
        EXPECT_EQ(control<QLabel>("Label8")->text(), QStringLiteral("QX7ZVB"));
        // Edit2, Edit4, Edit5 and Edit8 hold designed texts such as "    0" before the first
        // activation, so finding them empty shows that start-up has cleared them.
        for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
            EXPECT_EQ(text(name), QString()) << name;
        EXPECT_EQ(log()->toPlainText(), QString());
        // A document can be empty and still be marked as modified, so the flag is checked by
        // itself.
        EXPECT_FALSE(log()->document()->isModified());
        EXPECT_EQ(mainWindow()->calculator().state().OwnLongitude.words(), DefaultOwnLongitude.words());
        EXPECT_EQ(mainWindow()->calculator().state().OwnLatitude.words(), DefaultOwnLatitude.words());
    }
};

TEST_F(StartUpTest, TheWindowShowsTheProgramIconInEverySize)
{
    start();
    // A widget without an icon of its own returns the application's, so the window passes either
    // way as long as the pictures agree.
    for (const QIcon& icon : {QApplication::windowIcon(), mainWindow()->windowIcon()}) {
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(sizes.contains(QSize(size, size)));
        }
        // Images in different pixel formats never compare equal, so both sides are converted to
        // ARGB32 first.
        const QImage globe = QImage(QStringLiteral(":/images/quorvel-icon.png")).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32), globe);
    }
}

TEST_F(StartUpTest, FirstStartWithoutHistoryShowsNoErrorAndFinishes)
{
    start();
    EXPECT_TRUE(boxes.shown().empty());
    expectFinishedStartUp();
    EXPECT_FALSE(item("Bestand1")->isVisible());
    EXPECT_TRUE(mainWindow()->recentFiles().isEmpty());
    EXPECT_TRUE(locatorBox()->hasFocus());
}

TEST_F(StartUpTest, RememberedLogNameShowsTheReopenItem)
{
    // Has to be written before start(). The item must show the first name without its line ending:
    // "log2.qvl", not "log1.qvl".
    writeFile(QStringLiteral("history.lst"), "log2.qvl\r\nlog1.qvl\r\n");
    start();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(item("Bestand1")->isVisible());
    EXPECT_EQ(item("Bestand1")->text(), QStringLiteral("log2.qvl"));
    // Only the first line is ever used, so only it is read.
    EXPECT_EQ(mainWindow()->recentFiles(), QStringList{QStringLiteral("log2.qvl")});
    expectFinishedStartUp();
}

TEST_F(StartUpTest, EmptyHistoryKeepsTheReopenItemHidden)
{
    // A file that opens but holds no name counts like a missing one: no message and no reopen
    // item.
    writeFile(QStringLiteral("history.lst"), "");
    start();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(item("Bestand1")->isVisible());
    expectFinishedStartUp();
}

/// A "history.lst" that exists but is no regular file is never opened: a FIFO
/// would hold the start-up until someone wrote into it.
class UnreadableHistoryTest : public StartUpTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableHistoryTest, IsReportedAtOnceAndTheStartUpStillFinishes)
{
    const QString history = QDir::current().absoluteFilePath(QStringLiteral("history.lst"));
    // Stays empty for the folder. For the FIFO it is filled before start(), so that a reader
    // coming during start-up is noticed.
    std::optional<FifoWatch> watch;
    if (QLatin1String(GetParam()) == QLatin1String("a folder")) {
        ASSERT_TRUE(QDir().mkdir(history));
    } else {
        // mkfifo takes the path in the file system's encoding, hence encodeName, and returns 0 on
        // success.
        ASSERT_EQ(mkfifo(QFile::encodeName(history).constData(), 0600), 0);
        watch.emplace(history);
    }
    start();
    if (watch) {
        EXPECT_FALSE(watch->readerCame()) << "the FIFO was opened";
    }
    // ASSERT, because front() on an empty container is undefined.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().type, MessageType::Error);
    EXPECT_EQ(boxes.shown().front().caption, QStringLiteral(" "));
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Cannot open file history.lst."));
    EXPECT_FALSE(item("Bestand1")->isVisible());
    expectFinishedStartUp();
}

INSTANTIATE_TEST_SUITE_P(Entries, UnreadableHistoryTest, ::testing::Values("a folder", "a FIFO"));

TEST_F(StartUpTest, BeforeTheFirstActivationTheDesignedTextsShow)
{
    // No start() here, so the title still lacks the " - (new)" that the finished start-up adds.
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation"));
    EXPECT_EQ(text("Edit2"), QStringLiteral("      0 km"));
    EXPECT_EQ(text("Edit4"), QStringLiteral("     0 km"));
    EXPECT_EQ(text("Edit5"), QStringLiteral("    0"));
    EXPECT_EQ(text("Edit8"), QStringLiteral(" "));
}

TEST_F(StartUpTest, LaterActivationsChangeNothing)
{
    start();
    confirm(QStringLiteral("IO91WM"));
    // The answer is queued first because the question comes up within trigger(). After it, JN58TD
    // becomes the own locator instead of another log entry, and KP2 is left typed but unconfirmed.
    boxes.answerNext(DialogAnswer::No);
    item("Veranderen1")->trigger();
    confirm(QStringLiteral("JN58TD"));
    confirm(QStringLiteral("FN31PR"));
    type(QStringLiteral("KP2"));
    // The reopen item is hidden at this point. Reading the history again on a later activation
    // would make it show "other.qvl".
    writeFile(QStringLiteral("history.lst"), "other.qvl\r\n");
    const QStringList linesBefore = logLines();
    const QString countBefore = text("Edit5");
    const auto ownLongitude = mainWindow()->calculator().state().OwnLongitude.words();

    // Leaving for the help window and coming back.
    QTest::keyClick(locatorBox(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
    mainWindow()->activateWindow();
    // The checks below mean something only once the window is active again, so a timeout ends the
    // test here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));

    EXPECT_EQ(logLines(), linesBefore);
    EXPECT_TRUE(log()->document()->isModified());
    EXPECT_EQ(text("Edit5"), countBefore);
    EXPECT_EQ(ownLocatorLabel()->text(), QStringLiteral("JN58TD"));
    EXPECT_EQ(mainWindow()->calculator().state().OwnLongitude.words(), ownLongitude);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation - (new)"));
    EXPECT_FALSE(item("Bestand1")->isVisible());
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("KP2"));
    EXPECT_TRUE(boxes.shown().size() == 1u);  // only the Change question
}

TEST_F(StartUpTest, TabVisitsTheControlsInTheirDesignedOrder)
{
    start();
    // Focus starts on Edit1, so the first Tab reaches Edit2 and the tenth comes back to Edit1.
    const QStringList expected = {QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4"),
                                  QStringLiteral("Edit5"), QStringLiteral("Memo1"), QStringLiteral("BitBtn1"),
                                  QStringLiteral("Edit6"), QStringLiteral("Edit7"), QStringLiteral("Edit8"),
                                  QStringLiteral("Edit1")};
    QStringList visited;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        // Each key goes to the control that has the focus now. For BitBtn1 to follow Memo1, the
        // log must pass Tab on and not insert it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}

}  // namespace
}  // namespace quorvel::shell::testing_support
