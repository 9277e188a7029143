#include "documents/history_file.h"

#include "documents/tests/expect_error.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "documents/tests/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel::documents {
namespace {

using test_support::entriesOf;
using test_support::fileBytes;
using test_support::FileSizeLimit;
using test_support::writeBytes;
using testing::failsWith;
using testing::runningAsRoot;

class HistoryFile : public testing::TemporaryFolderTest {};

TEST_F(HistoryFile, ReadsOneNameALine)
{
    const QString longName = QString(300, u'n');
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList names;
    } cases[] = {
        {"CR LF", "log2.qvl\r\nlog1.qvl\r\n", {"log2.qvl", "log1.qvl"}},
        {"LF", "log2.qvl\nlog1.qvl\n", {"log2.qvl", "log1.qvl"}},
        {"lone CR", "log2.qvl\rlog1.qvl\r", {"log2.qvl", "log1.qvl"}},
        {"no final line break", "log2.qvl\r\nlog1.qvl", {"log2.qvl", "log1.qvl"}},
        {"empty lines count", "\r\nlog1.qvl\r\n\r\n", {"", "log1.qvl", ""}},
        {"Ctrl-Z ends the text", "log2.qvl\r\nlog\x1A" "1.qvl\r\n", {"log2.qvl", "log"}},
        {"Ctrl-Z first", "\x1Alog1.qvl\r\n", {}},
        {"empty file", "", {}},
        {"Windows-1252 characters", "\xE9t\xE9.qvl\r\n", {QStringLiteral("\u00E9t\u00E9.qvl")}},
        {"a long line is cut to 255", longName.toLatin1() + "\r\nb\r\n", {longName.left(255), "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("history.lst"));
        writeBytes(path, c.bytes);
        EXPECT_EQ(readHistoryFile(path), c.names);
    }
}

TEST_F(HistoryFile, MissingFileIsAnEmptyHistory)
{
    EXPECT_EQ(readHistoryFile(pathOf(QStringLiteral("history.lst"))), QStringList());
    EXPECT_EQ(readHistoryFile(pathOf(QStringLiteral("no such folder/history.lst"))), QStringList());
}

TEST_F(HistoryFile, UnreadableFileIsReportedWithTheNameAsPassed)
{
    // A folder of that name exists but cannot be read as a file, for root too.
    const QString path = pathOf(QStringLiteral("history.lst"));
    QDir(folder()).mkdir(QStringLiteral("history.lst"));
    EXPECT_TRUE(failsWith([&] { readHistoryFile(path); }, "Cannot open file " + path.toStdString()));

    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    EXPECT_TRUE(failsWith([] { readHistoryFile(); }, "Cannot open file history.lst"));
    QDir::setCurrent(current);
}

TEST_F(HistoryFile, FileWithoutReadPermissionCannotBeOpened)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root reads files without permission";
    const QString path = pathOf(QStringLiteral("history.lst"));
    writeBytes(path, "log1.qvl\r\n");
    QFile::setPermissions(path, {});
    EXPECT_TRUE(failsWith([&] { readHistoryFile(path); }, "Cannot open file " + path.toStdString()));
}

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("history.lst"));
        writeHistoryFile(c.names, path);
        EXPECT_EQ(fileBytes(path), c.bytes);
        EXPECT_EQ(readHistoryFile(path), c.names);
    }
}

TEST_F(HistoryFile, DefaultNameIsInTheCurrentFolder)
{
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    writeHistoryFile({QStringLiteral("mylog.qvl")});
    const QStringList names = readHistoryFile();
    QDir::setCurrent(current);

    EXPECT_EQ(names, QStringList{QStringLiteral("mylog.qvl")});
    EXPECT_EQ(fileBytes(pathOf(QStringLiteral("history.lst"))), QByteArray("mylog.qvl\r\n"));
}

TEST_F(HistoryFile, WriteFailuresHaveTheirMessages)
{
    QDir(folder()).mkdir(QStringLiteral("history.lst"));
    for (const QString& path : {pathOf(QStringLiteral("no such folder/history.lst")),
                                pathOf(QStringLiteral("history.lst"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failsWith([&] { writeHistoryFile({QStringLiteral("a.qvl")}, path); },
                              "Cannot create file " + path.toStdString()));
    }
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        EXPECT_TRUE(failsWith([] { writeHistoryFile({QStringLiteral("a.qvl")}, QStringLiteral("/dev/full")); },
                              "Stream write error"));
    }
}

TEST_F(HistoryFile, FailedWriteLeavesTheOldFileWhole)
{
    const QString path = pathOf(QStringLiteral("history.lst"));
    const QByteArray old = "log1.qvl\r\nlog0.qvl\r\n";
    writeBytes(path, old);
    const QStringList entriesBefore = entriesOf(folder());

    {
        const FileSizeLimit limit(1024);
        const QStringList names(500, QStringLiteral("a-long-remembered-name.qvl"));
        EXPECT_TRUE(failsWith([&] { writeHistoryFile(names, path); }, "Stream write error"));
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(entriesOf(folder()), entriesBefore);
}

}  // namespace
}  // namespace quorvel::documents
