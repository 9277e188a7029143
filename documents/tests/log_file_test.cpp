// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/log_file.h"

#include "documents/log_text.h"
#include "documents/tests/expect_error.h"
#include "documents/tests/test_files.h"
#include "documents/windows1252.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>
#include <sys/stat.h>

#include <string>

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

// Also the base of ReadOnlyFolder below, which adds a write-protected folder.
class LogFile : public testing::TemporaryFolderTest {};

// In memory a log has '\n' for each line break, whichever form the file used; CR LF counts as one
// break, not two. The first NUL ends the text, and what follows is dropped. The rows with a NUL
// give their length, because a QByteArray made from a plain literal would itself stop there.
TEST_F(LogFile, ReadsEveryLineBreakAndStopsAtNul)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"CR LF", "ZO31VO\r\nJO22AB\r\n", QStringLiteral("ZO31VO\nJO22AB\n")},
        {"LF only", "ZO31VO\nJO22AB\n", QStringLiteral("ZO31VO\nJO22AB\n")},
        {"lone CR", "ZO31VO\rJO22AB\r", QStringLiteral("ZO31VO\nJO22AB\n")},
        {"mixed", "a\r\nb\nc\rd", QStringLiteral("a\nb\nc\nd")},
        {"no final line break", "ZO31VO\r\nJO22AB", QStringLiteral("ZO31VO\nJO22AB")},
        {"NUL in the middle", QByteArray("ZO31VO\r\nJO\0" "22AB\r\n", 16), QStringLiteral("ZO31VO\nJO")},
        {"NUL first", QByteArray("\0abc", 4), QString()},
        {"Windows-1252 characters", "12\xBA \xE9t\xE9 \x80" "5\r\n",
         QStringLiteral("12\u00BA \u00E9t\u00E9 \u20AC5\n")},
        {"empty file", "", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("log.qvl"));
        writeBytes(path, c.bytes);
        EXPECT_EQ(readLogFile(path), c.text);
    }
}

// Each '\n' becomes CR LF, and no final break is added where the text has none. A character
// outside Windows-1252 is written as '?', so such a text does not come back as it was; the euro
// sign is inside and takes the single byte 0x80.
TEST_F(LogFile, WritesCrLfAndWindows1252)
{
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"empty log gives an empty file", QString(), ""},
        {"three appended lines", QStringLiteral("a\nb\nc\n"), "a\r\nb\r\nc\r\n"},
        {"no final line break", QStringLiteral("a\nb"), "a\r\nb"},
        {"empty lines", QStringLiteral("\n\n"), "\r\n\r\n"},
        {"Windows-1252 characters", QStringLiteral("12\u00BA \u00E9 \u20AC\n"), "12\xBA \xE9 \x80\r\n"},
        {"characters outside the code page", QStringLiteral("\u0416\n"), "?\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("log.qvl"));
        writeLogFile(path, c.text);
        EXPECT_EQ(fileBytes(path), c.bytes);
    }
}

TEST_F(LogFile, ALogHeldAsBytesIsWrittenAsTheSameLogAsText)
{
    // Every byte but CR, with LF line breaks, as quorvel-calc holds its log.
    std::string ansi;
    // The counter is an int, since an unsigned char could never reach 256 and the loop would not
    // end. NUL is left out because it ends a log when read.
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r')
            ansi += static_cast<char>(byte);
    ansi += "\nIO91WM    474 km.\n\nlast line without a break";
    const QString asText = pathOf(QStringLiteral("text.qvl"));
    const QString asBytes = pathOf(QStringLiteral("bytes.qvl"));
    // The same log takes two ways to disk: decoded to text and encoded again, or directly as
    // bytes. A difference between the two writers shows in the comparison below.
    writeLogFile(asText, fromAnsi(ansi));
    writeLogFileBytes(asBytes, ansi);
    EXPECT_EQ(fileBytes(asBytes), fileBytes(asText));
    // The size is computed without writing anything. `ansi` has four LFs, one from the loop and
    // three from the tail, and each takes two bytes in the file, so the result is four more than
    // ansi.size().
    EXPECT_EQ(ansiLogFileBytes(ansi), fileBytes(asBytes).size());
    EXPECT_EQ(ansiLogFileBytes(ansi), logFileBytes(fromAnsi(ansi)));
}

TEST_F(LogFile, RoundTripsByteForByte)
{
    // Every byte value but NUL, CR and LF, in lines with and without a final break.
    QByteArray everyByte;
    // CR and LF are left out because a lone one would come back as CR LF. The bytes Windows-1252
    // leaves undefined, such as 0x81, are included and must survive the way through QString too.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            everyByte.append(static_cast<char>(byte));
    }
    const QByteArray fixtures[] = {
        "ZO31VO\r\nJO22AB\r\n",
        "no final line break\r\nlast",
        everyByte + "\r\n" + everyByte,
        "\r\n\r\n\r\n",
    };
    for (const QByteArray& bytes : fixtures) {
        // The first 20 bytes identify the fixture without printing it whole.
        SCOPED_TRACE(bytes.left(20).toStdString());
        const QString source = pathOf(QStringLiteral("source.qvl"));
        const QString copy = pathOf(QStringLiteral("copy.qvl"));
        writeBytes(source, bytes);
        writeLogFile(copy, readLogFile(source));
        EXPECT_EQ(fileBytes(copy), bytes);
    }
}

// Saving does not keep the line breaks of the source: the four bytes "a\nb\n" become six, even
// when the file is saved under its own name.
TEST_F(LogFile, LfOnlyFileIsSavedWithCrLf)
{
    const QString path = pathOf(QStringLiteral("unix.qvl"));
    writeBytes(path, "a\nb\n");
    writeLogFile(path, readLogFile(path));
    EXPECT_EQ(fileBytes(path), QByteArray("a\r\nb\r\n"));
}

TEST_F(LogFile, LineAppendedAfterTextWithoutFinalBreakGoesAfterCrLf)
{
    const QString path = pathOf(QStringLiteral("open.qvl"));
    writeBytes(path, "ZO31VO\r\nlast");
    QString log = readLogFile(path);
    // The piece depends on the log so far. As "last" has no break, the piece starts with one, and
    // it adds none after the new line; the new last line is open again.
    log += appendedLinePiece(log, QStringLiteral("JO22AB"));
    writeLogFile(path, log);
    EXPECT_EQ(fileBytes(path), QByteArray("ZO31VO\r\nlast\r\nJO22AB"));
}

TEST_F(LogFile, AcceptsUpTo32758Bytes)
{
    const QString path = pathOf(QStringLiteral("big.qvl"));
    // The limit counts file bytes: CR LF pairs are two each.
    QByteArray limit = QByteArray("ab\r\n").repeated(MaxLogFileBytes / 4) + QByteArray(MaxLogFileBytes % 4, 'z');
    // Guards the fixture's arithmetic: with a limit of 32758, 8189 groups of four bytes make
    // 32756, and two 'z' fill the rest.
    ASSERT_EQ(limit.size(), MaxLogFileBytes);
    writeBytes(path, limit);
    const QString text = readLogFile(path);
    // The text is shorter than the file, since each CR LF became one '\n'. logFileBytes counts
    // those as two again and must arrive at the size of the file.
    EXPECT_EQ(logFileBytes(text), MaxLogFileBytes);

    // One byte too many tests the boundary, 1 MB a file far beyond it. Both values are qsizetype,
    // as a braced list needs a single type.
    for (const qsizetype size : {MaxLogFileBytes + 1, qsizetype(1) << 20}) {
        SCOPED_TRACE(size);
        writeBytes(path, QByteArray(size, 'x'));
        EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Text greater than 32K"));
    }
    // The size of the file counts, not the text before a NUL.
    writeBytes(path, QByteArray(1, '\0') + QByteArray(MaxLogFileBytes, 'x'));
    // The text would be empty, but the file has MaxLogFileBytes + 1 bytes and is refused.
    EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Text greater than 32K"));
}

// A log of `savedBytes` bytes once saved with CR LF, written with `lineEnd` instead:
// lines of 16 characters (18 bytes saved), then a last line without a break.
QByteArray logSavedAs(qsizetype savedBytes, const QByteArray& lineEnd)
{
    const QByteArray line = "IO91WM    602 km";
    // Counts two bytes for the break whatever `lineEnd` is, because saving writes CR LF.
    const qsizetype savedLine = line.size() + 2;
    QByteArray content;
    qsizetype saved = 0;
    // Adds whole lines while they fit. For 32758 bytes that is 1819 lines of 18, together 32742,
    // and the last line below gets the remaining 16 characters. With a one-byte line end the
    // content itself has 1819 bytes fewer, 30939.
    for (; saved + savedLine <= savedBytes; saved += savedLine)
        content += line + lineEnd;
    return content + QByteArray(savedBytes - saved, 'z');
}

TEST_F(LogFile, TheLimitCountsLineEndsAsCrLf)
{
    const QString path = pathOf(QStringLiteral("unix.qvl"));
    const QString saved = pathOf(QStringLiteral("saved.qvl"));
    for (const char* lineEnd : {"\n", "\r"}) {
        // One below, at and one above the limit, counted as saved.
        for (const qsizetype size : {MaxLogFileBytes - 1, MaxLogFileBytes, MaxLogFileBytes + 1}) {
            SCOPED_TRACE(::testing::PrintToString(lineEnd) + " " + std::to_string(size));
            const QByteArray bytes = logSavedAs(size, lineEnd);
            // With this shown, a refusal below can come only from the size counted with CR LF, not
            // from the size of the file on disk.
            ASSERT_LT(bytes.size(), MaxLogFileBytes) << "the file itself is within the limit";
            writeBytes(path, bytes);
            if (size > MaxLogFileBytes) {
                EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Text greater than 32K"));
                continue;
            }
            // What is accepted can be saved, and the saved file opened again.
            const QString text = readLogFile(path);
            writeLogFile(saved, text);
            // The saved file has exactly the size that was counted on reading. Were the count too
            // low, a log could be accepted and then be too large to open after saving.
            EXPECT_EQ(QFileInfo(saved).size(), size);
            EXPECT_EQ(readLogFile(saved), text);
        }
    }

    // 1800 lines of 17 characters and LF: 32,400 bytes, 34,200 once saved.
    writeBytes(path, QByteArray("JO22AB    1234 km\n").repeated(1800));
    ASSERT_EQ(QFileInfo(path).size(), 32400);
    EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Text greater than 32K"));
}

// The limit applies to reading alone. The 5000 lines take 18 bytes each once saved, 90,000 in all,
// which readLogFile would refuse.
TEST_F(LogFile, WritesLogsOfAnySize)
{
    const QString path = pathOf(QStringLiteral("batch.qvl"));
    const QString text = QStringLiteral("JO22AB    123 km\n").repeated(5000);
    writeLogFile(path, text);
    EXPECT_EQ(QFileInfo(path).size(), logFileBytes(text));
}

TEST_F(LogFile, UnopenableFileIsReportedWithItsName)
{
    // Only a regular file is opened: a FIFO would block the window until someone
    // writes into it, and a device may never end; both are refused at once.
    QDir(folder()).mkdir(QStringLiteral("folder.qvl"));
    // Nobody writes into it, so a plain open for reading would block the test; the refusal has to
    // come from the kind of file.
    ASSERT_EQ(mkfifo(pathOf(QStringLiteral("fifo.qvl")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("fifo.qvl")), pathOf(QStringLiteral("link.qvl"))));
    // The link exists but its target does not, so this fails as a missing file does.
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("missing.qvl")), pathOf(QStringLiteral("dangling.qvl"))));
    QStringList paths = {
        pathOf(QStringLiteral("missing.qvl")),
        pathOf(QStringLiteral("folder.qvl")),
        pathOf(QStringLiteral("no such folder/log.qvl")),
        pathOf(QStringLiteral("fifo.qvl")),
        pathOf(QStringLiteral("link.qvl")),
        pathOf(QStringLiteral("dangling.qvl")),
    };
    // The devices are tried where the system has them. /dev/null would read as an empty log and
    // /dev/zero would never end, yet both are refused alike.
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        if (QFileInfo::exists(QString::fromLatin1(device)))
            paths << QString::fromLatin1(device);
    }
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // A link is reported under its own name, not that of its target, because the message
        // repeats the path as passed.
        EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Cannot open file " + path.toStdString()));
    }
}

TEST_F(LogFile, FileWithoutReadPermissionCannotBeOpened)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root reads files without permission";
    const QString path = pathOf(QStringLiteral("locked.qvl"));
    writeBytes(path, "a\r\n");
    // Not even the owner may read it now, so the open itself fails.
    QFile::setPermissions(path, {});
    EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Cannot open file " + path.toStdString()));
}

TEST_F(LogFile, UncreatableFileIsReportedWithItsName)
{
    QDir(folder()).mkdir(QStringLiteral("folder.qvl"));
    const QString paths[] = {
        pathOf(QStringLiteral("no such folder/log.qvl")),
        pathOf(QStringLiteral("folder.qvl")),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeLogFile(path, QStringLiteral("a\n")); },
                              "Cannot create file " + path.toStdString()));
    }
    // The failed save may not have replaced the folder with a file.
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("folder.qvl"))).isDir());
}

TEST_F(LogFile, WriteProtectedFolderOrFileCannotBeCreated)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root writes without permission";
    const QString readOnlyFile = pathOf(QStringLiteral("read-only.qvl"));
    writeBytes(readOnlyFile, "old\r\n");
    // The folder stays writable, so a new file could still be renamed over this one. The writer
    // therefore has to respect the permission of the file itself.
    QFile::setPermissions(readOnlyFile, QFile::ReadOwner);
    QDir(folder()).mkdir(QStringLiteral("protected"));
    const QString protectedFolder = pathOf(QStringLiteral("protected"));
    // Without write permission no file can be created inside; the execute permission stays so that
    // the path can still be resolved.
    QFile::setPermissions(protectedFolder, QFile::ReadOwner | QFile::ExeOwner);

    for (const QString& path : {readOnlyFile, protectedFolder + QStringLiteral("/log.qvl")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeLogFile(path, QStringLiteral("new\n")); },
                              "Cannot create file " + path.toStdString()));
    }
    EXPECT_EQ(fileBytes(readOnlyFile), QByteArray("old\r\n"));
    // Write permission is given back so that the folder can be cleaned up.
    QFile::setPermissions(protectedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LogFile, AnExistingFileKeepsItsPermissions)
{
    const QString path = pathOf(QStringLiteral("log.qvl"));
    // The modes differ from one another in every part, so a fixed mode or one made from the umask
    // cannot pass them all. The trace prints them in decimal: 0640 appears as 416.
    for (const int bits : {0600, 0640, 0604, 0664, 0755}) {
        SCOPED_TRACE(bits);
        writeBytes(path, "old\r\n");
        ASSERT_TRUE(setPermissionBits(path, bits));
        writeLogFile(path, QStringLiteral("new\n"));
        EXPECT_EQ(fileBytes(path), QByteArray("new\r\n"));
        EXPECT_EQ(permissionBits(path), bits);
    }
}

TEST_F(LogFile, ALinkIsSavedThroughToItsTarget)
{
    const QString target = pathOf(QStringLiteral("target.qvl"));
    const QString link = pathOf(QStringLiteral("link.qvl"));
    writeBytes(target, "old\r\n");
    ASSERT_TRUE(QFile::link(target, link));
    writeLogFile(link, QStringLiteral("new\n"));
    // The link must remain a link. This is the opposite of the history file, where a link is
    // replaced and its target left alone.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(target), QByteArray("new\r\n"));
}

// A writable log in a folder the user may not write: no temporary file can be made
// beside it, so it is written in place.
class ReadOnlyFolder : public LogFile {
protected:
    void SetUp() override
    {
        LogFile::SetUp();
        if (runningAsRoot())
            GTEST_SKIP() << "root writes into read-only folders, so a temporary file never fails there";
        ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("read-only")));
        writeBytes(log(), "a longer old log line\r\nand another\r\n");
        ASSERT_TRUE(setPermissionBits(log(), 0640));
        // Comes last, because after it nothing can be created in the folder. 0500 still allows
        // listing it and opening the log by name.
        ASSERT_TRUE(setPermissionBits(readOnly(), 0500));
    }
    // Runs after a skipped or failed SetUp() as well, when the folder may not exist, so the result
    // is ignored. With 0700 the log can be deleted again.
    void TearDown() override { setPermissionBits(readOnly(), 0700); }

    QString readOnly() const { return pathOf(QStringLiteral("read-only")); }
    QString log() const { return readOnly() + QStringLiteral("/log.qvl"); }
};

TEST_F(ReadOnlyFolder, AWritableFileIsSavedInPlace)
{
    // Five bytes replace a longer text, so the file must be truncated when it is written in place.
    writeLogFile(log(), QStringLiteral("new\n"));
    EXPECT_EQ(fileBytes(log()), QByteArray("new\r\n"));
    EXPECT_EQ(permissionBits(log()), 0640);
    EXPECT_EQ(entriesOf(readOnly()), QStringList{QStringLiteral("log.qvl")});
    EXPECT_EQ(readLogFile(log()), QStringLiteral("new\n"));

    // A new file or a read-only one still cannot be created.
    ASSERT_TRUE(setPermissionBits(log(), 0440));
    const QString newFile = readOnly() + QStringLiteral("/new.qvl");
    // Both ways are closed here: the folder takes no temporary file, and the one path may not be
    // written while the other does not exist.
    for (const QString& path : {log(), newFile}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeLogFile(path, QStringLiteral("newer\n")); },
                              "Cannot create file " + path.toStdString()));
    }
    EXPECT_EQ(fileBytes(log()), QByteArray("new\r\n"));
}

TEST_F(ReadOnlyFolder, AFailedWriteInPlaceKeepsTheFile)
{
    // Less than the write buffer holds: the failure shows only when it is flushed,
    // which commit() would not report for a file written in place.
    const QByteArray text = QByteArray(8000, 'x');
    {
        // Half of the text: 4096 of the 8000 bytes reach the disk before the write fails.
        const FileSizeLimit limit(4096);
        EXPECT_TRUE(failsWith([&] { writeLogFile(log(), QString::fromLatin1(text)); }, "Stream write error"));
    }
    // Written in place, the old text is gone, but what was written stays.
    const QByteArray left = fileBytes(log());
    // The exact size and the prefix check together show that the start of the new text is kept,
    // and that the file is neither removed nor emptied after the failure.
    EXPECT_EQ(left.size(), 4096);
    EXPECT_TRUE(text.startsWith(left));
    EXPECT_EQ(entriesOf(readOnly()), QStringList{QStringLiteral("log.qvl")});
}

TEST_F(LogFile, FullDeviceGivesStreamWriteError)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // This device opens normally but refuses each write as if the disk were full, so the failure
    // is one of writing, not of creating. The writer does open a device, unlike the reader.
    EXPECT_TRUE(failsWith([] { writeLogFile(QStringLiteral("/dev/full"), QStringLiteral("a\n")); },
                          "Stream write error"));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()) << "the device must stay a device";
}

TEST_F(LogFile, FailedWriteLeavesTheOldFileWhole)
{
    const QString path = pathOf(QStringLiteral("log.qvl"));
    const QByteArray old = "ZO31VO\r\nJO22AB\r\n";
    writeBytes(path, old);
    const QStringList entriesBefore = entriesOf(folder());

    {
        // The 20,000 characters exceed this limit, so the write breaks off midway. The old file
        // survives because the new text goes to a temporary file first; compare the write in place
        // above.
        const FileSizeLimit limit(4096);
        EXPECT_TRUE(failsWith([&] { writeLogFile(path, QString(20000, u'x')); }, "Stream write error"));
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(entriesOf(folder()), entriesBefore) << "no temporary file may stay behind";
}

// A real full disk: a tmpfs of a few kilobytes, where the system allows mounting one.
TEST_F(LogFile, FullDiskLeavesTheOldFileWhole)
{
    const QString disk = pathOf(QStringLiteral("disk"));
    QDir(folder()).mkdir(QStringLiteral("disk"));
    const QByteArray diskPath = disk.toLocal8Bit();
    // Mounting usually needs root, so for an ordinary user the test is skipped here.
    if (mount("tmpfs", diskPath.constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        QByteArray path;
        // Runs on each way out of the test, including a failed assertion. A disk still mounted
        // would keep the temporary folder from being deleted.
        ~Unmount() { umount(path.constData()); }
    } unmount{diskPath};

    const QString path = disk + QStringLiteral("/log.qvl");
    const QByteArray old = "ZO31VO\r\nJO22AB\r\n";
    writeBytes(path, old);
    {
        // Fill the rest of the disk.
        QFile filler(disk + QStringLiteral("/filler"));
        // Unbuffered, so that write() itself reports the full disk. With a buffer it would accept
        // data that cannot be stored, and the loop below would stop too late.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Stops at the first write that stores nothing. The filler file is closed at the end of
        // the block but stays on the disk and keeps it full.
        while (filler.write(QByteArray(512, 'f')) > 0) {
        }
    }
    // The log needs 1000 × 14 = 14,000 bytes, which an empty disk of 16k could hold; it is the
    // filler that makes the write fail.
    EXPECT_TRUE(failsWith([&] { writeLogFile(path, QStringLiteral("new log line\n").repeated(1000)); },
                          "Stream write error"));
    EXPECT_EQ(fileBytes(path), old);
    // The old log and the filler are all that is left, so the unfinished temporary file was
    // removed from the full disk.
    EXPECT_EQ(entriesOf(disk), (QStringList{QStringLiteral("filler"), QStringLiteral("log.qvl")}));
}

}  // namespace
}  // namespace quorvel::documents
