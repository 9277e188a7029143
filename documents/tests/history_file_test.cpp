// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/history_file.h"

#include "documents/tests/expect_error.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "documents/tests/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

namespace quorvel::documents {
namespace {

using test_support::entriesOf;
using test_support::fileBytes;
using test_support::FileSizeLimit;
using test_support::writeBytes;
using testing::failsWith;
using testing::permissionBits;
using testing::runningAsRoot;
using testing::setPermissionBits;

// The tests pass full paths inside the temporary folder. Those that rely on the default name
// "history.lst" make that folder the current one first.
class HistoryFile : public testing::TemporaryFolderTest {};

// The result holds one name or none. An empty first line is still a line and gives a list with one
// empty name, while an empty file or a leading Ctrl-Z gives an empty list; callers can tell the
// two apart. CR LF, LF and a lone CR each end the line, and Ctrl-Z ends the text wherever it
// stands.
TEST_F(HistoryFile, ReadsTheFirstLineOnly)
{
    // Longer than the 255 bytes a line may have, so the rows can test both sides of the cut. In
    // the row of 254, Ctrl-Z is byte 255: still within the limit, it ends the text and is not part
    // of the name.
    const QString longName = QString(300, u'n');
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList names;
    } cases[] = {
        {"CR LF", "log2.qvl\r\nlog1.qvl\r\n", {"log2.qvl"}},
        {"LF", "log2.qvl\nlog1.qvl\n", {"log2.qvl"}},
        {"lone CR", "log2.qvl\rlog1.qvl\r", {"log2.qvl"}},
        {"no final line break", "log2.qvl", {"log2.qvl"}},
        {"capitals and a colon", "qso 12:30.QVL\r\n", {"qso 12:30.QVL"}},
        {"an empty first line", "\r\nlog1.qvl\r\n", {""}},
        {"Ctrl-Z ends the text", "log\x1A" "2.qvl\r\n", {"log"}},
        {"Ctrl-Z after the first line", "log2.qvl\r\n\x1A", {"log2.qvl"}},
        {"Ctrl-Z first", "\x1Alog1.qvl\r\n", {}},
        {"empty file", "", {}},
        {"Windows-1252 characters", "\xE9t\xE9.qvl\r\n", {QStringLiteral("\u00E9t\u00E9.qvl")}},
        {"a long line is cut to 255", longName.toLatin1() + "\r\nb\r\n", {longName.left(255)}},
        {"a line of 255", longName.left(255).toLatin1() + "\r\n", {longName.left(255)}},
        {"a line of 254 and Ctrl-Z", longName.left(254).toLatin1() + "\x1A", {longName.left(254)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("history.lst"));
        writeBytes(path, c.bytes);
        EXPECT_EQ(readHistoryFile(path), c.names);
    }
}

TEST_F(HistoryFile, AHugeFileIsReadOnlyAsFarAsItsFirstLine)
{
    // 2 GB, sparse: reading it whole would take gigabytes of memory.
    const QString path = pathOf(QStringLiteral("history.lst"));
    writeBytes(path, "log1.qvl\r\nlog0.qvl\r\n");
    QFile file(path);
    // Growing the file fills it with zero bytes after the text, so the first line break stays at
    // byte 9 and a reader can stop there. The shift is done in qint64 because 2 << 30 does not fit
    // a 32-bit int.
    if (!file.resize(qint64(2) << 30))
        GTEST_SKIP() << "this file system cannot hold a 2 GB sparse file";
    EXPECT_EQ(readHistoryFile(path), QStringList{QStringLiteral("log1.qvl")});

    // Without any line break the first line is the first 255 bytes.
    file.remove();
    // A fresh file, so that no line break of the first one is left. The resize then puts zeros
    // behind the single 'x'.
    writeBytes(path, "x");
    ASSERT_TRUE(file.resize(qint64(2) << 30));
    // One 'x' and 254 zeros make up the 255 bytes. A NUL is an ordinary character of a history
    // line, whereas it ends the text of a log file.
    EXPECT_EQ(readHistoryFile(path), QStringList{QStringLiteral("x") + QString(254, QChar(u'\0'))});
}

// Neither a missing file nor a missing folder is an error: the caller gets an empty list and needs
// no check of its own beforehand.
TEST_F(HistoryFile, MissingFileIsAnEmptyHistory)
{
    EXPECT_EQ(readHistoryFile(pathOf(QStringLiteral("history.lst"))), QStringList());
    EXPECT_EQ(readHistoryFile(pathOf(QStringLiteral("no such folder/history.lst"))), QStringList());
}

TEST_F(HistoryFile, OnlyARegularFileIsOpened)
{
    // Each exists but is not a regular file: a FIFO would block the reader until
    // someone writes into it, so it is refused at once, as a folder is.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(mkfifo(pathOf(QStringLiteral("fifo")).toLocal8Bit().constData(), 0600), 0);
    // What the link leads to decides, not the link itself: this one is refused, while a link to a
    // regular file is read through in a later test.
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("fifo")), pathOf(QStringLiteral("link to a fifo"))));
    QStringList paths = {pathOf(QStringLiteral("folder")), pathOf(QStringLiteral("fifo")),
                         pathOf(QStringLiteral("link to a fifo"))};
    // Reading this device never reaches an end. It is tried where the system has it.
    if (QFileInfo::exists(QStringLiteral("/dev/zero")))
        paths << QStringLiteral("/dev/zero");
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // failsWith compares the whole message, so the path must appear exactly as it was passed;
        // a call that does not throw fails the check too.
        EXPECT_TRUE(failsWith([&] { readHistoryFile(path); }, "Cannot open file " + path.toStdString()));
    }

    // Reported with the name as passed: the bare name in the current folder.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    // The name is relative, so the FIFO is made in the folder just made current, where the default
    // name of readHistoryFile() points.
    ASSERT_EQ(mkfifo("history.lst", 0600), 0);
    EXPECT_TRUE(failsWith([] { readHistoryFile(); }, "Cannot open file history.lst"));
    QDir::setCurrent(current);
}

TEST_F(HistoryFile, ALinkToAFileIsReadThrough)
{
    writeBytes(pathOf(QStringLiteral("kept.lst")), "log1.qvl\r\n");
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("kept.lst")), pathOf(QStringLiteral("history.lst"))));
    EXPECT_EQ(readHistoryFile(pathOf(QStringLiteral("history.lst"))), QStringList{QStringLiteral("log1.qvl")});
}

TEST_F(HistoryFile, FileWithoutReadPermissionCannotBeOpened)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root reads files without permission";
    const QString path = pathOf(QStringLiteral("history.lst"));
    writeBytes(path, "log1.qvl\r\n");
    // An empty set takes the read permission from the owner as well, so opening fails although the
    // file exists. Unlike a missing file, this is an error.
    QFile::setPermissions(path, {});
    EXPECT_TRUE(failsWith([&] { readHistoryFile(path); }, "Cannot open file " + path.toStdString()));
}

// The writer stores the whole list, although the reader returns its first line. An empty list and
// a list of one empty name stay distinct on disk: no bytes for the one, "\r\n" for the other.
TEST_F(HistoryFile, WritesCrLfAfterEveryName)
{
    const struct {
        const char* name;
        QStringList names;
        QByteArray bytes;
    } cases[] = {
        {"empty list gives an empty file", {}, ""},
        {"one name", {"mylog.qvl"}, "mylog.qvl\r\n"},
        {"duplicates are kept", {"log1.qvl", "log1.qvl", "log0.qvl"}, "log1.qvl\r\nlog1.qvl\r\nlog0.qvl\r\n"},
        {"empty name", {""}, "\r\n"},
        {"Windows-1252 characters", {QStringLiteral("\u00E9t\u00E9.qvl")}, "\xE9t\xE9.qvl\r\n"},
        {"a name keeps its spelling", {"qso 12:30.QVL", "Log1.QVL"}, "qso 12:30.QVL\r\nLog1.QVL\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("history.lst"));
        writeHistoryFile(c.names, path);
        EXPECT_EQ(fileBytes(path), c.bytes);
        // mid(0, 1) is the first name, or an empty list when there is none. For the three names of
        // the duplicates row the file has three lines and {"log1.qvl"} is read back.
        EXPECT_EQ(readHistoryFile(path), c.names.mid(0, 1));
    }
}

TEST_F(HistoryFile, DefaultNameIsInTheCurrentFolder)
{
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    writeHistoryFile({QStringLiteral("mylog.qvl")});
    // Read while the folder is still current. The bytes are then checked through the full path,
    // which shows that the default name was resolved there.
    const QStringList names = readHistoryFile();
    QDir::setCurrent(current);

    EXPECT_EQ(names, QStringList{QStringLiteral("mylog.qvl")});
    EXPECT_EQ(fileBytes(pathOf(QStringLiteral("history.lst"))), QByteArray("mylog.qvl\r\n"));
}

TEST_F(HistoryFile, WriteFailuresHaveTheirMessages)
{
    // Puts a folder where the file should go. The two paths thus fail for different reasons, a
    // missing parent and a name taken by a folder, with the same message.
    QDir(folder()).mkdir(QStringLiteral("history.lst"));
    for (const QString& path : {pathOf(QStringLiteral("no such folder/history.lst")),
                                pathOf(QStringLiteral("history.lst"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeHistoryFile({QStringLiteral("a.qvl")}, path); },
                              "Cannot create file " + path.toStdString()));
    }
    // Replacing must stop at folders: the failed write may not have removed this one or put a file
    // in its place.
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("history.lst"))).isDir());
}

// A link named "history.lst" is replaced by the file; its target stays as it was,
// wherever it is, and a dangling link does not create its target.
TEST_F(HistoryFile, ALinkOrOtherEntryOfThatNameIsReplacedByARegularFile)
{
    // The targets get a folder of their own, so that its list of entries shows whether a write
    // went through a link.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("elsewhere")));
    const QString target = pathOf(QStringLiteral("elsewhere/precious.txt"));
    const QByteArray precious = "not a history\r\nat all\r\n";
    writeBytes(target, precious);
    const QString missingTarget = pathOf(QStringLiteral("elsewhere/missing.txt"));
    const QString path = pathOf(QStringLiteral("history.lst"));

    struct Case {
        const char* name;
        // Makes the entry at `path`, which must be free at that moment. The ASSERT macros return
        // without a value, so the function has to return void.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(target, path)); }},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(missingTarget, path)); }},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("elsewhere")), path)); }},
        {"a link to /dev/full", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path)); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        writeHistoryFile({QStringLiteral("Log1.QVL")}, path);
        const QFileInfo written(path);
        // isFile() follows links and isSymLink() looks at the entry itself. Both are needed: a
        // link to a regular file would pass the second check alone.
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_EQ(fileBytes(path), QByteArray("Log1.QVL\r\n"));
        EXPECT_EQ(fileBytes(target), precious);
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(QFileInfo::exists(missingTarget));
        EXPECT_EQ(entriesOf(pathOf(QStringLiteral("elsewhere"))), QStringList{QStringLiteral("precious.txt")});
        // Frees the name for the next case, since neither link nor mkfifo replaces an existing
        // entry.
        ASSERT_TRUE(QFile::remove(path));
    }
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // Had the write followed the link, a user allowed to change /dev could have put a regular
        // file in the place of the device.
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()) << "the device must stay a device";
    }
}

TEST_F(HistoryFile, AnExistingFileKeepsItsPermissions)
{
    const QString path = pathOf(QStringLiteral("history.lst"));
    writeBytes(path, "old.qvl\r\n");
    // Narrower than the 0644 a new file gets under the common umask 022, so a replacement made
    // without copying the old permissions would show.
    ASSERT_TRUE(setPermissionBits(path, 0600));
    writeHistoryFile({QStringLiteral("new.qvl")}, path);
    EXPECT_EQ(fileBytes(path), QByteArray("new.qvl\r\n"));
    EXPECT_EQ(permissionBits(path), 0600);
}

// Without write permission on the folder no temporary file can be made: a regular
// history file is then written in place, but a link or a FIFO cannot be replaced,
// and is neither followed nor opened.
TEST_F(HistoryFile, InAReadOnlyFolderOnlyARegularFileIsWritten)
{
    // Permissions do not stop root, so the write in place that this test is about would not
    // happen.
    if (runningAsRoot())
        GTEST_SKIP() << "root writes into read-only folders, so a temporary file never fails there";
    const QString readOnly = pathOf(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("read-only")));
    const QString regular = readOnly + QStringLiteral("/history.lst");
    const QString link = readOnly + QStringLiteral("/link.lst");
    const QString fifo = readOnly + QStringLiteral("/fifo.lst");
    const QString target = pathOf(QStringLiteral("precious.txt"));
    // The old text has 39 bytes, the new one 9. A write in place that did not truncate the file
    // would leave the old tail behind the new line.
    writeBytes(regular, "a much longer old line.qvl\r\nolder.qvl\r\n");
    writeBytes(target, "precious\r\n");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Comes after the entries are made, as nothing can be added afterwards. The execute permission
    // stays, because without it the files inside could not be reached by name.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));

    writeHistoryFile({QStringLiteral("new.qvl")}, regular);
    EXPECT_EQ(fileBytes(regular), QByteArray("new.qvl\r\n"));
    for (const QString& path : {link, fifo}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeHistoryFile({QStringLiteral("new.qvl")}, path); },
                              "Cannot create file " + path.toStdString()));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(target), QByteArray("precious\r\n"));
    // No temporary file is left. The list does not include the FIFO, which is why it is checked
    // separately below.
    EXPECT_EQ(entriesOf(readOnly), (QStringList{QStringLiteral("history.lst"), QStringLiteral("link.lst")}));
    EXPECT_TRUE(QFileInfo::exists(fifo));
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    // Write permission returns so that the folder's contents can be deleted after the test.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(HistoryFile, FailedWriteLeavesTheOldFileWhole)
{
    const QString path = pathOf(QStringLiteral("history.lst"));
    const QByteArray old = "log1.qvl\r\nlog0.qvl\r\n";
    writeBytes(path, old);
    // Compared with the entries after the failure, to show that no temporary file stays behind.
    const QStringList entriesBefore = entriesOf(folder());

    {
        // The list needs 500 × 28 = 14,000 bytes, far over this limit, so the write fails after
        // the file could be created. The block ends the limit before the results are checked.
        const FileSizeLimit limit(1024);
        const QStringList names(500, QStringLiteral("a-long-remembered-name.qvl"));
        EXPECT_TRUE(failsWith([&] { writeHistoryFile(names, path); }, "Stream write error"));
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(entriesOf(folder()), entriesBefore);
}

}  // namespace
}  // namespace quorvel::documents
