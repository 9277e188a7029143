// SPDX-License-Identifier: GPL-3.0-or-later
// A log named on the command line (quorvel FILE, as a file manager starts it):
// opened after the start-up work as Open opens the file its dialog chose.
#include "shell/tests/main_window_documents_fixture.h"

#include "documents/log_text.h"

#include <sys/stat.h>

namespace quorvel::shell::testing_support {
namespace {

class CommandLineFileTest : public MainWindowTest {
protected:
    void startWith(const QString& path)
    {
        mainWindow()->openAtStartUp(path);
        start();
    }
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest& request : boxes.shown())
            if (request.type == MessageType::Error)
                texts << request.text;
        return texts;
    }
};

TEST_F(CommandLineFileTest, AGoodLogOpensAsTheDocument)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("logs")));
    writeFile(QStringLiteral("logs/Field Day.QVL"), "IO91WM    474 km.\r\nJN58TD    553 km.\r\n");
    const QString logsFolder = QDir(QStringLiteral("logs")).absolutePath();
    startWith(QStringLiteral("logs/Field Day.QVL"));
    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_EQ(QDir::currentPath(), logsFolder) << "its folder is the current one, as after the open dialog";
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("IO91WM    474 km."), QStringLiteral("JN58TD    553 km.")}));
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation - field day.qvl"));
    EXPECT_FALSE(log()->document()->isModified());
    EXPECT_EQ(ownLocatorLabel()->text(), QStringLiteral("ZO31VO")) << "the start-up work ran first";

    // Close remembers it in "history.lst" beside the log.
    boxes.answerNext(DialogAnswer::Yes);
    item("Afsluiten1")->trigger();
    EXPECT_EQ(test_support::fileBytes(QStringLiteral("history.lst")), "Field Day.QVL\r\n");
}

TEST_F(CommandLineFileTest, AMissingOrTooLargeLogGivesTheErrorAndLeavesTheNewLog)
{
    writeFile(QStringLiteral("large.qvl"), QByteArray(documents::MaxLogFileBytes + 1, 'x'));
    // Under the limit on disk, but over it once saved with CR LF.
    QByteArray lfOnly;
    while (lfOnly.size() + 100 <= documents::MaxLogFileBytes - 200)
        lfOnly += QByteArray(99, 'x') + '\n';
    writeFile(QStringLiteral("lf-only.qvl"), lfOnly);
    ASSERT_EQ(::mkfifo("pipe.qvl", 0600), 0);
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"missing.qvl", "Cannot open file %1/missing.qvl."},
        {"large.qvl", "Text greater than 32K."},
        {"lf-only.qvl", "Text greater than 32K."},
        {"pipe.qvl", "Cannot open file %1/pipe.qvl."},
    };
    const FifoWatch noReader(QStringLiteral("pipe.qvl"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        ProgramWindows windows;
        windows.mainWindow().openAtStartUp(QString::fromLatin1(c.name));
        windows.mainWindow().show();
        windows.mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&windows.mainWindow()));
        // Named with its whole path, as a file chosen in the open dialog.
        EXPECT_EQ(errorTexts(), QStringList{QString::fromLatin1(c.error).replace(QStringLiteral("%1"), QDir::currentPath())});
        EXPECT_EQ(windows.mainWindow().windowTitle(), QStringLiteral("Distance calculation - (new)"));
        EXPECT_TRUE(windows.mainWindow().findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().isEmpty());
    }
    EXPECT_FALSE(noReader.readerCame()) << "the FIFO was opened";
}

}  // namespace
}  // namespace quorvel::shell::testing_support
