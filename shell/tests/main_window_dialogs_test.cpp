// SPDX-License-Identifier: GPL-3.0-or-later
// The real file, print and printer setup dialogs, inspected while they are open.
#include "shell/file_dialogs.h"
#include "shell/tests/main_window_documents_fixture.h"
#include "shell/printer_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QTimer>

#include <functional>

namespace quorvel::shell {
namespace {

/// Runs `act` on the dialog of type Dialog once it is the active modal window.
template <typename Dialog>
void whenShown(std::function<void(Dialog&)> act)
{
    // Call this before opening the dialog: a modal dialog blocks its caller, and only the timer
    // still runs, inside the dialog's own event loop. The timer has no parent and deletes itself
    // once it has acted.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The cast gives null for no modal window and for one of another type, so a timer waiting
        // for a message box passes over the file dialog beneath it.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before acting, because `act` may open a message box with its own event loop, in
        // which further ticks would run `act` again.
        timer->stop();
        act(*dialog);
        // The timer is still emitting its signal here, so it must not be deleted directly.
        timer->deleteLater();
    });
    timer->start();
}

// Names only the parts of the request that the tests vary.
FileDialogRequest requestFor(FileDialogKind kind, const QString& fileName = {}, const QStringList& history = {})
{
    return FileDialogRequest{.kind = kind, .fileName = fileName, .history = history};
}

/// Runs `inspect` on the file dialog once it is shown; `inspect` must close it.
std::optional<QString> showAndInspect(const FileDialogRequest& request, const std::function<void(QFileDialog&)>& inspect)
{
    bool inspected = false;
    // Capturing by reference works because showFileDialog() returns only after the dialog has
    // closed, while these variables still exist.
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        inspected = true;
        inspect(dialog);
    });
    const std::optional<QString> chosen = showFileDialog(request);
    // Without this, a dialog that never appeared would skip every check in `inspect` unnoticed.
    EXPECT_TRUE(inspected);
    return chosen;
}

// Each test works in a temporary folder of its own, which is also the current directory, so bare
// file names in the dialogs resolve there.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    }
    // Leaves the temporary folder before it is removed together with the fixture.
    void TearDown() override { QDir::setCurrent(previous_); }

    QString pathOf(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
    void writeFile(const char* name, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("log\r\n");
        file.close();
        // Permissions come last, as the file must be writable while its content is written.
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    /// Chooses `name` in the dialog as a user would type it and press Enter.
    static void choose(QFileDialog& dialog, const QString& name)
    {
        // "fileNameEdit" is the object name inside Qt's own file dialog; a native dialog would
        // have no such child.
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(box, nullptr);
        box->setText(name);
        // A message box raised by Return runs within this call, so answerMessage() must be called
        // before choose().
        QTest::keyClick(box, Qt::Key_Return);
    }

    /// Closes the next message box shown over the dialog, keeping its text.
    void answerMessage(QMessageBox::StandardButton answer)
    {
        whenShown<QMessageBox>([this, answer](QMessageBox& box) {
            // The text is taken before the click, and it stays in message_ until the next box
            // replaces it.
            message_ = box.text();
            // A box without the expected button is rejected, so that the test fails on its checks
            // instead of hanging.
            if (QAbstractButton* button = box.button(answer))
                button->click();
            else
                box.reject();
        });
    }

    QString message_;

private:
    QTemporaryDir folder_;
    QString previous_;
};

TEST_F(FileDialogTest, TheOpenDialogIsQtsOwnWithTheLogFilterAndHistory)
{
    writeFile("first.qvl");
    // The second entry does not exist on disk and is still expected in the list.
    const QStringList history = {pathOf("first.qvl"), QStringLiteral("/elsewhere/second.qvl")};
    const std::optional<QString> chosen =
        showAndInspect(requestFor(FileDialogKind::Open, QString(), history), [&](QFileDialog& dialog) {
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog.nameFilters(),
                      (QStringList{QStringLiteral("Quorvel Files (*.QVL *.qvl)"), QStringLiteral("All Files (*)")}));
            EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Quorvel Files (*.QVL *.qvl)"));
            EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("QVL"));
            EXPECT_EQ(dialog.directory().absolutePath(), QDir::currentPath());

            auto* historyList = dialog.findChild<QComboBox*>(QStringLiteral("historyList"));
            ASSERT_NE(historyList, nullptr);
            QStringList listed;
            for (int index = 0; index < historyList->count(); ++index)
                listed << historyList->itemText(index);
            EXPECT_EQ(listed, history);
            // Choosing an entry of the list puts it in the file name box.
            historyList->setCurrentIndex(0);
            // setCurrentIndex() does not emit textActivated, which Qt reserves for a choice by the
            // user, so the signal is sent by hand.
            emit historyList->textActivated(historyList->itemText(0));
            QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        });
    EXPECT_EQ(chosen, pathOf("first.qvl"));
}

TEST_F(FileDialogTest, TheOpenDialogAddsTheExtensionAndTakesExistingFilesOnly)
{
    writeFile("typed.QVL");
    const std::optional<QString> chosen = showAndInspect(requestFor(FileDialogKind::Open), [&](QFileDialog& dialog) {
        // Set up before the name is entered, because the message about the missing file blocks
        // until it is answered.
        answerMessage(QMessageBox::Ok);
        choose(dialog, QStringLiteral("missing.qvl"));
        EXPECT_TRUE(message_.contains(QStringLiteral("missing.qvl"))) << message_.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        // "typed" has no extension and becomes "typed.QVL"; the capitals matter where file names
        // are case-sensitive.
        choose(dialog, QStringLiteral("typed"));
    });
    EXPECT_EQ(chosen, pathOf("typed.QVL"));
}

TEST_F(FileDialogTest, TheSaveDialogStartsWithTheNameAndAsksBeforeReplacing)
{
    writeFile("existing.qvl");
    const std::optional<QString> chosen = showAndInspect(
        requestFor(FileDialogKind::Save, pathOf("existing.qvl")), [&](QFileDialog& dialog) {
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("QVL"));
            EXPECT_EQ(dialog.selectedFiles(), QStringList{pathOf("existing.qvl")});
            // The history belongs to the open dialog only.
            EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("historyList")), nullptr);
            // No must keep the dialog open with nothing chosen; the same name is then entered
            // again and confirmed with Yes.
            answerMessage(QMessageBox::No);
            choose(dialog, QStringLiteral("existing.qvl"));
            EXPECT_TRUE(message_.contains(QStringLiteral("existing.qvl"))) << message_.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            answerMessage(QMessageBox::Yes);
            choose(dialog, QStringLiteral("existing.qvl"));
        });
    EXPECT_EQ(chosen, pathOf("existing.qvl"));
}

TEST_F(FileDialogTest, ATypedNameGetsTheDefaultExtension)
{
    const std::optional<QString> chosen = showAndInspect(
        requestFor(FileDialogKind::Save), [&](QFileDialog& dialog) { choose(dialog, QStringLiteral("newlog")); });
    // The dialog returns a name only; no file "newlog.QVL" has to exist.
    EXPECT_EQ(chosen, pathOf("newlog.QVL"));
}

TEST_F(FileDialogTest, BothDialogsRefuseAReadOnlyFileAndStayOpen)
{
    writeFile("read-only.qvl", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Checks the premise first: the refusal below depends on this file counting as read-only.
    ASSERT_TRUE(isReadOnlyFile(pathOf("read-only.qvl")));
    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Otherwise the text from the first kind could satisfy the check for the second.
        message_.clear();
        const std::optional<QString> chosen = showAndInspect(requestFor(kind), [&](QFileDialog& dialog) {
            answerMessage(QMessageBox::Ok);
            choose(dialog, QStringLiteral("read-only.qvl"));
            EXPECT_TRUE(message_.contains(QStringLiteral("read-only"))) << message_.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            // The refusal leaves the dialog open, so it has to be closed here for showAndInspect()
            // to return.
            dialog.reject();
        });
        EXPECT_EQ(chosen, std::nullopt);
    }
}

TEST(FileDialogs, ReadOnlyMeansTheOwnerCannotWrite)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.qvl"));
    // A missing file must not count as read-only, or a new name could not be chosen for saving.
    EXPECT_FALSE(isReadOnlyFile(path));  // missing
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(isReadOnlyFile(path));
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ReadUser));
    EXPECT_TRUE(isReadOnlyFile(path));
}

TEST(FileDialogs, NameFiltersComeFromTheFilterText)
{
    EXPECT_EQ(nameFiltersOf(QString::fromLatin1(LogFileFilter)),
              (QStringList{QStringLiteral("Quorvel Files (*.QVL *.qvl)"), QStringLiteral("All Files (*)")}));
    // The text is a row of name and pattern pairs parted by '|'. "*.QVL" gains its lower-case
    // form, "*.txt" is in lower case already and is not doubled, ';' becomes a space, and "Odd" is
    // dropped for want of a pattern.
    EXPECT_EQ(nameFiltersOf(u"Logs|*.QVL;*.txt|Odd"), QStringList{QStringLiteral("Logs (*.QVL *.qvl *.txt)")});
}

TEST_F(FileDialogTest, AChosenFileMovesTheCurrentDirectoryToItsFolder)
{
    // The folder must exist, since the current directory moves into it; the chosen file itself is
    // never created.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("sub")));
    FileDialog dialog(FileDialogKind::Save);
    dialog.setFileName(QStringLiteral("start.qvl"));
    {
        // The substitute stands in for the real dialog until the end of its block, so the two
        // blocks keep the two answers apart.
        const FileDialogSeam::Substitute chosen(
            [&](const FileDialogRequest&) { return std::optional<QString>(pathOf("sub/log.qvl")); });
        EXPECT_TRUE(dialog.execute());
    }
    EXPECT_EQ(dialog.fileName(), pathOf("sub/log.qvl"));
    EXPECT_EQ(QDir::currentPath(), pathOf("sub"));

    {
        const FileDialogSeam::Substitute cancelled([](const FileDialogRequest&) { return std::optional<QString>(); });
        EXPECT_FALSE(dialog.execute());
    }
    // Cancelling keeps the name from the earlier choice.
    EXPECT_EQ(dialog.fileName(), pathOf("sub/log.qvl"));
}

TEST(PrinterDialogs, ThePrintDialogOffersNoPartOfTheLog)
{
    QPrinter printer;
    bool inspected = false;
    whenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        inspected = true;
        EXPECT_EQ(dialog.printer(), &printer);
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        dialog.reject();
    });
    // The dialog was rejected, so the result is false and the caller must not print.
    EXPECT_FALSE(showPrinterDialog(PrinterDialogKind::Print, printer));
    EXPECT_TRUE(inspected);
}

TEST(PrinterDialogs, PrinterSetupChoosesThePrinterWithoutPrinting)
{
    QTemporaryDir folder;
    QPrinter printer;
    // Output goes to a PDF file in the temporary folder, so that printing by mistake would leave a
    // file to be found.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("log.pdf")));
    bool inspected = false;
    whenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        inspected = true;
        EXPECT_EQ(dialog.printer(), &printer);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Printer Setup"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
        // Accepts the dialog; the result below is true for a printer that was chosen, not for
        // anything printed.
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(showPrinterDialog(PrinterDialogKind::PrinterSetup, printer));
    EXPECT_TRUE(inspected);
    // QPrinter writes its file only when something is painted on it, so the missing file shows
    // that setup started no print job.
    EXPECT_FALSE(QFileInfo::exists(printer.outputFileName()));
}

}  // namespace
}  // namespace quorvel::shell
