// SPDX-License-Identifier: GPL-3.0-or-later
// The log file of -o, streamed through the atomic output with its direct-write
// fallback, ends up as the window's own save (documents::writeWholeFile) leaves
// it: each case is set up twice, saved once each way, and the outcomes
// compared: the failure, the entries of the folder, their kinds, permission
// bits, link targets and bytes.
#include "cli/atomic_file_output.h"
#include "documents/messages.h"
#include "documents/whole_file.h"
#include "geometry/errors.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvel::cli {
namespace {

// Each test works in temporary folders and judges a save by what it leaves on disk. outcomeOf
// turns a folder and a message into one text, so that whole results can be compared as strings.
// The first test sends every Case through streamedSave and through documents::writeWholeFile, each
// time in a fresh folder. The others hold AtomicFileOutput against fixed expectations, mainly on
// what is there before and after commit().
const std::string newBytes = "IO91WM    474 km.\r\n\r\nTotal  :     474 km.\r\n";

/// What a save left: its message ("" when it succeeded) and a description of
/// every entry of the folder.
std::string outcomeOf(const std::string& folder, const std::string& message)
{
    // The folder differs between the two saves; the message names it.
    std::string shown = message;
    // A message that does not name the folder, such as the empty one of a success, passes
    // unchanged.
    if (const std::size_t at = shown.find(folder); at != std::string::npos)
        shown.replace(at, folder.size(), "FOLDER");
    std::string outcome = "message: " + shown + "\n";
    // Sorted by name, so that two folders with the same entries give the same text. Hidden and
    // system entries are asked for too: a leftover temporary file, a dangling link or a FIFO would
    // otherwise go unseen.
    const QStringList names = QDir(QString::fromStdString(folder))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    for (const QString& name : names) {
        const std::string path = folder + "/" + name.toStdString();
        // lstat describes a link itself, not what it points to. The zeroed struct keeps a failed
        // call defined: mode 0 is no link, folder or regular file and ends as "special file".
        struct stat entry {};
        ::lstat(path.c_str(), &entry);
        outcome += name.toStdString() + ": ";
        if (S_ISLNK(entry.st_mode)) {
            char target[4096];
            // readlink adds no terminating zero, so the returned length marks the end of the
            // target; a failure (-1) gives an empty one.
            const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
            outcome += "link to " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
        } else if (S_ISDIR(entry.st_mode)) {
            outcome += "folder";
        } else if (!S_ISREG(entry.st_mode)) {
            // The bytes are left out on purpose: opening a FIFO to read would wait for a writer.
            // The outcome only shows that the entry did not become a regular file.
            outcome += "special file";
        } else {
            QFile file(QString::fromStdString(path));
            // The mask drops the file type and keeps the permission bits. They are printed in
            // decimal, so 0644 reads 420 and 0640 reads 416 in the expected texts.
            outcome += "mode " + std::to_string(entry.st_mode & 07777) + ", bytes ";
            outcome += file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
        }
        outcome += "\n";
    }
    return outcome;
}

/// Streams the bytes through a log file's output in pieces; the message of the
/// window's save for a failure, "" for none.
std::string streamedSave(const std::string& path, std::string_view bytes)
{
    AtomicFileOutput output(QString::fromStdString(path));
    output.setDirectWriteFallback(true);
    // The result is not looked at here, so a failed open has to show again in commit() and
    // failure() below.
    output.open();
    // The 43 bytes of newBytes go out as six pieces of 7 and one of 1, which splits the last CR LF
    // between two writes.
    for (std::size_t at = 0; at < bytes.size(); at += 7)
        output.write(bytes.substr(at, 7));
    if (output.commit())
        return "";
    // A write failure has a message without a path. Any other failure names the path as the caller
    // gave it, so for a link the link and not its target.
    if (output.failure() == AtomicFileOutput::Failure::Write)
        return documents::messages::streamWriteError;
    return documents::messages::cannotCreateFile + path;
}

// setUp runs once for each of the two saves, on a new empty folder, and must build the same state
// both times.
struct Case {
    const char* name;
    /// Prepares the folder; returns the path to save to.
    std::function<std::string(const std::string& folder)> setUp;
};

// The mode given to open() is reduced by the umask, so chmod sets the exact bits afterwards. A
// mode of 0444 does not hinder the write, as the descriptor of a newly created file is already
// open for writing. A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(descriptor, 0) << path;
    ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(descriptor);
    ::chmod(path.c_str(), mode);
}

// The target is stored as given. Relative targets keep the link texts equal in both folders, whose
// own names differ.
void makeLink(const char* target, const std::string& path)
{
    ASSERT_EQ(::symlink(target, path.c_str()), 0) << path;
}

TEST(AtomicFileOutput, ALogFileEndsAsTheWindowsOwnSave)
{
    // Holds the FIFO readers beyond setUp, which returns before the save opens the FIFO; they are
    // closed after the last case.
    std::vector<int> openReaders;
    const Case cases[] = {
        {"a new file", [](const std::string& folder) { return folder + "/new.qvl"; }},
        {"an existing file keeps its permission bits",
         [](const std::string& folder) {
             writeFile(folder + "/log.qvl", "old\r\n", 0640);
             return folder + "/log.qvl";
         }},
        {"a link is followed and stays a link",
         [](const std::string& folder) {
             writeFile(folder + "/target.qvl", "old\r\n", 0600);
             makeLink("target.qvl", folder + "/link.qvl");
             return folder + "/link.qvl";
         }},
        {"a chain of links and a dangling end",
         [](const std::string& folder) {
             makeLink("second.qvl", folder + "/first.qvl");
             makeLink("missing.qvl", folder + "/second.qvl");
             return folder + "/first.qvl";
         }},
        {"a folder of that name",
         [](const std::string& folder) {
             ::mkdir((folder + "/log.qvl").c_str(), 0755);
             return folder + "/log.qvl";
         }},
        {"no such folder", [](const std::string& folder) { return folder + "/missing/log.qvl"; }},
        {"a link into no such folder",
         [](const std::string& folder) {
             makeLink("missing/log.qvl", folder + "/link.qvl");
             return folder + "/link.qvl";
         }},
        {"a FIFO is written directly",
         [&openReaders](const std::string& folder) {
             ::mkfifo((folder + "/fifo").c_str(), 0644);
             // A reader that holds the FIFO open, so that opening it to write does not wait.
             openReaders.push_back(::open((folder + "/fifo").c_str(), O_RDONLY | O_NONBLOCK));
             return folder + "/fifo";
         }},
        {"a full device", [](const std::string&) { return std::string("/dev/full"); }},
        {"a relative name", [](const std::string& folder) {
             (void)folder;
             // Resolved against the current folder, which is why the loop changes into the
             // temporary one before it saves.
             return std::string("relative.qvl");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string outcomes[2];
        for (int which = 0; which < 2; ++which) {
            QTemporaryDir directory;
            ASSERT_TRUE(directory.isValid());
            const std::string folder = directory.path().toStdString();
            const std::string path = c.setUp(folder);
            const std::string previous = QDir::currentPath().toStdString();
            ASSERT_EQ(::chdir(folder.c_str()), 0);
            std::string message;
            // The two ways report failure differently: streamedSave returns its message,
            // writeWholeFile throws. Both end up in the same string, empty for success.
            try {
                if (which == 0)
                    message = streamedSave(path, newBytes);
                else
                    documents::writeWholeFile(QString::fromStdString(path),
                                              QByteArrayView(newBytes.data(), static_cast<qsizetype>(newBytes.size())));
            } catch (const Error& error) {
                message = error.what();
            }
            // Back before the listing and before QTemporaryDir removes the folder, so that the
            // process never stays in a deleted one.
            ASSERT_EQ(::chdir(previous.c_str()), 0);
            outcomes[which] = outcomeOf(folder, message);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
    for (const int reader : openReaders)
        ::close(reader);
}

TEST(AtomicFileOutput, AStreamTakesItsPlaceOnlyWhenCommitted)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string folder = directory.path().toStdString();
    const std::string path = folder + "/log.qvl";
    writeFile(path, "old\r\n", 0644);
    // More than one buffer, in pieces of every size.
    std::string expected;
    {
        AtomicFileOutput output(QString::fromStdString(path));
        ASSERT_TRUE(output.open());
        // Lengths run from 0 to 96, so empty pieces occur as well. Length and letter repeat
        // together only after 97 x 26 = 2522 pieces, so a lost or swapped piece would change the
        // bytes.
        for (int i = 0; expected.size() < 300 * 1024; ++i) {
            const std::string piece(static_cast<std::size_t>(i % 97), static_cast<char>('A' + i % 26));
            output.write(piece);
            expected += piece;
        }
        EXPECT_EQ(output.size(), expected.size());
        // Ended without commit(): the old file stays, and nothing else is left.
    }
    // The single line also proves that no temporary file stayed behind.
    EXPECT_EQ(outcomeOf(folder, ""), "message: \nlog.qvl: mode 420, bytes old\r\n\n");
    {
        AtomicFileOutput output(QString::fromStdString(path));
        ASSERT_TRUE(output.open());
        // The same bytes again, this time in one large write.
        output.write(expected);
        EXPECT_TRUE(output.commit());
    }
    EXPECT_EQ(outcomeOf(folder, ""), "message: \nlog.qvl: mode 420, bytes " + expected + "\n");
}

// The folder is writable, so renaming a new file over this one would succeed despite its mode
// 0444. The refusal has to come from the permissions of the file itself, even with the
// direct-write fallback on.
TEST(AtomicFileOutput, AFileThatMayNotBeWrittenStaysAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string path = directory.path().toStdString() + "/log.qvl";
    writeFile(path, "old\r\n", 0444);
    EXPECT_EQ(streamedSave(path, newBytes), documents::messages::cannotCreateFile + path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "old\r\n");
}

TEST(AtomicFileOutput, AFileInAFolderThatMayNotBeWrittenIsWrittenInPlaceOnlyAtCommit)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string folder = directory.path().toStdString() + "/locked";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/log.qvl";
    writeFile(path, "old\r\n", 0640);
    // Locked only now, since creating log.qvl needs a writable folder. The bits are given back at
    // the end so that the temporary folder can be removed.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const auto bytesOf = [&] { return outcomeOf(folder, ""); };
    // The uncommitted round comes first: the second round expects the old bytes again, which also
    // shows that the first left them alone.
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed" : "ended early");
        AtomicFileOutput output(QString::fromStdString(path));
        output.setDirectWriteFallback(true);
        ASSERT_TRUE(output.open());
        output.write(newBytes);
        // Until the run ends well, the file is as it was.
        EXPECT_EQ(bytesOf(), "message: \nlog.qvl: mode 416, bytes old\r\n\n");
        if (committed) {
            EXPECT_TRUE(output.commit());
        }
    }
    EXPECT_EQ(bytesOf(), "message: \nlog.qvl: mode 416, bytes " + newBytes + "\n");
    ::chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace quorvel::cli
