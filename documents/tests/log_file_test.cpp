#include "documents/log_file.h"

#include "documents/tests/expect_error.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "documents/log_text.h"
#include "documents/tests/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>

namespace quorvel::documents {
namespace {

using test_support::entriesOf;
using test_support::fileBytes;
using test_support::FileSizeLimit;
using test_support::writeBytes;
using testing::failsWith;
using testing::runningAsRoot;

class LogFile : public testing::TemporaryFolderTest {};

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

TEST_F(LogFile, RoundTripsByteForByte)
{
    // Every byte value but NUL, CR and LF, in lines with and without a final break.
    QByteArray everyByte;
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
        SCOPED_TRACE(bytes.left(20).toStdString());
        const QString source = pathOf(QStringLiteral("source.qvl"));
        const QString copy = pathOf(QStringLiteral("copy.qvl"));
        writeBytes(source, bytes);
        writeLogFile(copy, readLogFile(source));
        EXPECT_EQ(fileBytes(copy), bytes);
    }
}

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
    log += appendedLinePiece(log, QStringLiteral("JO22AB"));
    writeLogFile(path, log);
    EXPECT_EQ(fileBytes(path), QByteArray("ZO31VO\r\nlast\r\nJO22AB"));
}

TEST_F(LogFile, AcceptsUpTo32758Bytes)
{
    const QString path = pathOf(QStringLiteral("big.qvl"));
    // The limit counts file bytes: CR LF pairs are two each.
    QByteArray limit = QByteArray("ab\r\n").repeated(MaxLogFileBytes / 4) + QByteArray(MaxLogFileBytes % 4, 'z');
    ASSERT_EQ(limit.size(), MaxLogFileBytes);
    writeBytes(path, limit);
    const QString text = readLogFile(path);
    EXPECT_EQ(logFileBytes(text), MaxLogFileBytes);

    for (const qsizetype size : {MaxLogFileBytes + 1, qsizetype(1) << 20}) {
        SCOPED_TRACE(size);
        writeBytes(path, QByteArray(size, 'x'));
        EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Text greater than 32K"));
    }
    // The size of the file counts, not the text before a NUL.
    writeBytes(path, QByteArray(1, '\0') + QByteArray(MaxLogFileBytes, 'x'));
    EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Text greater than 32K"));
}

TEST_F(LogFile, WritesLogsOfAnySize)
{
    const QString path = pathOf(QStringLiteral("batch.qvl"));
    const QString text = QStringLiteral("JO22AB    123 km\n").repeated(5000);
    writeLogFile(path, text);
    EXPECT_EQ(QFileInfo(path).size(), logFileBytes(text));
}

TEST_F(LogFile, UnopenableFileIsReportedWithItsName)
{
    QDir(folder()).mkdir(QStringLiteral("folder.qvl"));
    const QString paths[] = {
        pathOf(QStringLiteral("missing.qvl")),
        pathOf(QStringLiteral("folder.qvl")),
        pathOf(QStringLiteral("no such folder/log.qvl")),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { readLogFile(path); }, "Cannot open file " + path.toStdString()));
    }
}

TEST_F(LogFile, FileWithoutReadPermissionCannotBeOpened)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root reads files without permission";
    const QString path = pathOf(QStringLiteral("locked.qvl"));
    writeBytes(path, "a\r\n");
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
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("folder.qvl"))).isDir());
}

TEST_F(LogFile, WriteProtectedFolderOrFileCannotBeCreated)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root writes without permission";
    const QString readOnlyFile = pathOf(QStringLiteral("read-only.qvl"));
    writeBytes(readOnlyFile, "old\r\n");
    QFile::setPermissions(readOnlyFile, QFile::ReadOwner);
    QDir(folder()).mkdir(QStringLiteral("protected"));
    const QString protectedFolder = pathOf(QStringLiteral("protected"));
    QFile::setPermissions(protectedFolder, QFile::ReadOwner | QFile::ExeOwner);

    for (const QString& path : {readOnlyFile, protectedFolder + QStringLiteral("/log.qvl")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeLogFile(path, QStringLiteral("new\n")); },
                              "Cannot create file " + path.toStdString()));
    }
    EXPECT_EQ(fileBytes(readOnlyFile), QByteArray("old\r\n"));
    QFile::setPermissions(protectedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LogFile, FullDeviceGivesStreamWriteError)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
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
    if (mount("tmpfs", diskPath.constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount(path.constData()); }
    } unmount{diskPath};

    const QString path = disk + QStringLiteral("/log.qvl");
    const QByteArray old = "ZO31VO\r\nJO22AB\r\n";
    writeBytes(path, old);
    {
        // Fill the rest of the disk.
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(512, 'f')) > 0) {
        }
    }
    EXPECT_TRUE(failsWith([&] { writeLogFile(path, QStringLiteral("new log line\n").repeated(1000)); },
                          "Stream write error"));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(entriesOf(disk), (QStringList{QStringLiteral("filler"), QStringLiteral("log.qvl")}));
}

}  // namespace
}  // namespace quorvel::documents
