// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/file_names.h"

#include "documents/history_file.h"
#include "documents/log_file.h"
#include "documents/tests/test_files.h"
#include "testing/file_contents.h"
#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorvel::documents {
namespace {

using test_support::writeBytes;

// Each row goes to both functions: bareFileName keeps the spelling, lowerCasedBareName lowers the
// same part. '/' alone separates, so "a:b\c/D" gives "D" and "d", while "C:\LOGS\MyLog.QVL" is one
// whole name. A path ending in '/' has nothing after it and gives an empty name. Qt compares a
// null QString equal to an empty one, so these rows do not tell the two apart.
TEST(FileNames, BareNameIsThePartAfterTheLastSlash)
{
    const struct {
        QString name;
        QString bare;
        QString lowerCased;
    } cases[] = {
        {QStringLiteral("/home/op/Logs/Field Day.qvl"), QStringLiteral("Field Day.qvl"),
         QStringLiteral("field day.qvl")},
        {QStringLiteral("/home/op/log1.QVL"), QStringLiteral("log1.QVL"), QStringLiteral("log1.qvl")},
        // ':' and '\' are ordinary characters of a name.
        {QStringLiteral("/home/op/qso 12:30.QVL"), QStringLiteral("qso 12:30.QVL"), QStringLiteral("qso 12:30.qvl")},
        {QStringLiteral("/home/op/back\\slash.qvl"), QStringLiteral("back\\slash.qvl"),
         QStringLiteral("back\\slash.qvl")},
        {QStringLiteral("C:\\LOGS\\MyLog.QVL"), QStringLiteral("C:\\LOGS\\MyLog.QVL"),
         QStringLiteral("c:\\logs\\mylog.qvl")},
        {QStringLiteral("a:b\\c/D"), QStringLiteral("D"), QStringLiteral("d")},
        {QStringLiteral("Log [*].qvl"), QStringLiteral("Log [*].qvl"), QStringLiteral("log [*].qvl")},
        {QStringLiteral("log.qvl"), QStringLiteral("log.qvl"), QStringLiteral("log.qvl")},
        {QStringLiteral("/home/op/"), QString(), QString()},
        {QString(), QString(), QString()},
        // Only A to Z are lowered; accented capitals stay as they are.
        {QStringLiteral("/x/\u00C9COLE\u00C4.QVL"), QStringLiteral("\u00C9COLE\u00C4.QVL"),
         QStringLiteral("\u00C9cole\u00C4.qvl")},
    };
    for (const auto& c : cases) {
        // All rows share the two expectations below; the trace tells which path failed.
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(bareFileName(c.name), c.bare);
        EXPECT_EQ(lowerCasedBareName(c.name), c.lowerCased);
    }
}

// A history line is cut more strictly than a path: '/' and '\' both separate, and the last of
// either decides. "mixed/one\two.qvl" gives "two.qvl", where bareFileName would keep
// "one\two.qvl". No folder part survives, so "../../etc/passwd" becomes just "passwd" and a line
// cannot lead out of the folder it is looked up in. A colon does not separate: "A:evil.qvl" stays
// whole.
TEST(FileNames, AHistoryLineIsCutAtItsLastSlashOrBackslash)
{
    const struct {
        QString line;
        QString bare;
    } cases[] = {
        {QStringLiteral("log1.qvl"), QStringLiteral("log1.qvl")},
        {QStringLiteral("qso 12:30.QVL"), QStringLiteral("qso 12:30.QVL")},
        {QStringLiteral("A:evil.qvl"), QStringLiteral("A:evil.qvl")},
        {QStringLiteral("C:\\LOGS\\sub\\evil.qvl"), QStringLiteral("evil.qvl")},
        {QStringLiteral("sub/evil.qvl"), QStringLiteral("evil.qvl")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\up.qvl"), QStringLiteral("up.qvl")},
        {QStringLiteral("mixed/one\\two.qvl"), QStringLiteral("two.qvl")},
        // A name holding '\' cannot be remembered whole.
        {QStringLiteral("back\\slash.qvl"), QStringLiteral("slash.qvl")},
        {QStringLiteral("C:\\LOGS\\"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(bareNameOfHistoryLine(c.line), c.bare);
    }
}

// A folder with the entries the lookup has to tell apart: single spellings, pairs that differ in
// case alone, a folder, a FIFO and a dangling link. It needs a case-sensitive file system;
// elsewhere "exact.qvl" and "EXACT.QVL" would be one file.
class NameOnDisk : public testing::TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        for (const char* name : {"Log1.QVL", "qso 12:30.QVL", "exact.qvl", "EXACT.QVL", "Twin.qvl", "TWIN.qvl",
                                 ".Hidden.qvl", "\u00C9COLE.QVL"})
            writeBytes(pathOf(QString::fromUtf8(name)), "IO91WM\r\n");
        // Matches "folder.qvl" apart from case, so the lookup must check the kind of entry as well
        // as its name.
        ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Folder.qvl")));
        // Shares just its beginning with "folder.qvl"; a lookup that compared prefixes would
        // return it.
        writeBytes(pathOf(QStringLiteral("folder.QVL.txt")), "");
        // Nobody writes into this FIFO, so a lookup that opened its candidates for reading would
        // hang here.
        ASSERT_EQ(mkfifo(pathOf(QStringLiteral("Pipe.qvl")).toLocal8Bit().constData(), 0600), 0);
        // The target is never made. An existence check that follows links would pass over this
        // entry, yet its name must be found.
        ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("nowhere")), pathOf(QStringLiteral("Dangling.qvl"))));
    }
};

// nameOnDisk hands back the name it was asked for when it has no single match, so it needs no
// error result. "twin.qvl" fits both "Twin.qvl" and "TWIN.qvl" and equals neither, so it comes
// back unchanged. The whole name is compared: "log1" does not find "Log1.QVL".
TEST_F(NameOnDisk, FindsTheOneFileWhoseNameDiffersOnlyInCase)
{
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"Log1.QVL", "Log1.QVL"},
        {"log1.qvl", "Log1.QVL"},  // as an older history list holds it
        {"LOG1.qvl", "Log1.QVL"},
        {"qso 12:30.qvl", "qso 12:30.QVL"},
        {".hidden.qvl", ".Hidden.qvl"},
        {"\u00C9cole.qvl", "\u00C9COLE.QVL"},
        {"pipe.qvl", "Pipe.qvl"},
        {"dangling.qvl", "Dangling.qvl"},
        // The exact name wins over another spelling.
        {"exact.qvl", "exact.qvl"},
        {"EXACT.QVL", "EXACT.QVL"},
        // Several spellings: none is chosen, so opening fails as for a missing file.
        {"twin.qvl", "twin.qvl"},
        // A folder is never a log.
        {"folder.qvl", "folder.qvl"},
        {"missing.qvl", "missing.qvl"},
        {"log1", "log1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameOnDisk(QString::fromUtf8(c.name), folder()), QString::fromUtf8(c.found));
    }
}

TEST_F(NameOnDisk, LooksInTheCurrentFolderByDefault)
{
    // The current folder belongs to the whole process. It is put back before the result is
    // checked, so that later tests start where this one did.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    const QString found = nameOnDisk(QStringLiteral("log1.qvl"));
    QDir::setCurrent(current);
    EXPECT_EQ(found, QStringLiteral("Log1.QVL"));
}

// A log saved under any name is remembered by Close and reopened at the next start:
// the name written to "history.lst", read back and looked up opens the same file.
class RememberedName : public testing::TemporaryFolderTest {};

TEST_F(RememberedName, RoundTripsThroughTheHistoryFile)
{
    const QString history = pathOf(QStringLiteral("history.lst"));
    for (const char* name : {"log1.QVL", "Log1.qvl", "qso 12:30.QVL", "A:b.qvl", "Field Day [*].qvl"}) {
        SCOPED_TRACE(name);
        const QString saved = pathOf(QString::fromUtf8(name));
        writeLogFile(saved, QStringLiteral("IO91WM\n"));
        // The list gets the bare name without its folder, which is why the name has to be looked
        // up in folder() again below.
        writeHistoryFile({bareFileName(saved)}, history);
        EXPECT_EQ(test_support::fileBytes(history), QByteArray(name) + "\r\n");

        const QStringList lines = readHistoryFile(history);
        // An assertion rather than an expectation, because front() of an empty list is undefined.
        ASSERT_EQ(lines.size(), 1);
        const QString reopened = nameOnDisk(bareNameOfHistoryLine(lines.front()), folder());
        EXPECT_EQ(reopened, QString::fromUtf8(name));
        EXPECT_EQ(readLogFile(QDir(folder()).filePath(reopened)), QStringLiteral("IO91WM\n"));
        // "log1.QVL" and "Log1.qvl" differ in case alone. Removing each log keeps one spelling in
        // the folder per pass, so an earlier log cannot stand in for the current one.
        ASSERT_TRUE(QFile::remove(saved));
    }
}

TEST_F(RememberedName, ALowerCasedNameOfAnOlderListFindsTheFile)
{
    writeLogFile(pathOf(QStringLiteral("Log1.QVL")), QStringLiteral("IO91WM\n"));
    writeBytes(pathOf(QStringLiteral("history.lst")), "log1.qvl\r\n");

    const QStringList lines = readHistoryFile(pathOf(QStringLiteral("history.lst")));
    ASSERT_EQ(lines.size(), 1);
    // No entry is called "log1.qvl", so the lookup has to supply the real spelling; opening the
    // remembered name directly would fail.
    const QString reopened = nameOnDisk(bareNameOfHistoryLine(lines.front()), folder());
    EXPECT_EQ(reopened, QStringLiteral("Log1.QVL"));
    EXPECT_EQ(readLogFile(QDir(folder()).filePath(reopened)), QStringLiteral("IO91WM\n"));
}

}  // namespace
}  // namespace quorvel::documents
