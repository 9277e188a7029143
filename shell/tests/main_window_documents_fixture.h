// SPDX-License-Identifier: GPL-3.0-or-later
// A started main window whose file and printing dialogs are answered by the test,
// with helpers for the files of its log documents.
#pragma once

#include "testing/file_contents.h"
#include "shell/file_dialogs.h"
#include "testing/file_size_limit.h"
#include "shell/tests/main_window_fixture.h"
#include "shell/printer_dialogs.h"

#include <QFileInfo>
#include <QPrinter>

#include <deque>
#include <optional>

namespace quorvel::shell::testing_support {

using test_support::entriesOf;
using test_support::fileBytes;
using test_support::FileSizeLimit;

/// Answers the file dialogs from a script and records what they were opened with.
/// A dialog without a scripted answer fails the test and is cancelled.
class ScriptedFileDialogs {
public:
    /// The full name the next dialog chooses; no value cancels it.
    void answerNext(std::optional<QString> chosen) { answers_.push_back(std::move(chosen)); }
    const std::vector<FileDialogRequest>& shown() const { return shown_; }
    bool allAnswered() const { return answers_.empty(); }

private:
    std::optional<QString> answer(const FileDialogRequest& request)
    {
        shown_.push_back(request);
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected file dialog, starting with " << request.fileName.toStdString();
            return std::nullopt;
        }
        std::optional<QString> chosen = answers_.front();
        answers_.pop_front();
        return chosen;
    }

    std::deque<std::optional<QString>> answers_;
    std::vector<FileDialogRequest> shown_;
    // Last: in place once the rest is made, gone before it goes.
    FileDialogSeam::Substitute substitute_{[this](const FileDialogRequest& request) { return answer(request); }};
};

/// Answers the print and printer setup dialogs from a script and records them.
/// A dialog without a scripted answer fails the test and is cancelled.
class ScriptedPrinterDialogs {
public:
    struct Shown {
        PrinterDialogKind kind;
        const QPrinter* printer;
    };

    void answerNext(bool confirmed) { answers_.push_back(confirmed); }
    const std::vector<Shown>& shown() const { return shown_; }
    bool allAnswered() const { return answers_.empty(); }

private:
    bool answer(PrinterDialogKind kind, QPrinter& printer)
    {
        shown_.push_back({kind, &printer});
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected printing dialog";
            return false;
        }
        const bool confirmed = answers_.front();
        answers_.pop_front();
        return confirmed;
    }

    std::deque<bool> answers_;
    std::vector<Shown> shown_;
    // Last: in place once the rest is made, gone before it goes.
    PrinterDialogSeam::Substitute substitute_{
        [this](PrinterDialogKind kind, QPrinter& printer) { return answer(kind, printer); }};
};

/// A log file of exactly `bytes` bytes (at least 2): lines of 'x' with CR LF.
inline QByteArray logFileOfSize(qsizetype bytes)
{
    constexpr qsizetype lineBytes = 50;
    QByteArray content;
    while (bytes - content.size() > lineBytes + 1)
        content += QByteArray(lineBytes - 2, 'x') + "\r\n";
    content += QByteArray(bytes - content.size() - 2, 'y') + "\r\n";
    return content;
}

/// A started window (no history file) whose dialogs the test answers.
class DocumentWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        folder_ = QDir::currentPath();
        writeHistoryBeforeStart();
        start();
        boxes.clear();
    }

    /// Called before the window starts: a fixture that wants a "history.lst" writes it here.
    virtual void writeHistoryBeforeStart() {}

    /// A full name in the test's folder (the current directory at the start).
    QString pathOf(const QString& name) const { return folder_ + u'/' + name; }
    QString pathOf(const char* name) const { return pathOf(QString::fromUtf8(name)); }

    void trigger(const char* itemName) { item(itemName)->trigger(); }

    /// The texts of the message boxes shown so far.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest& request : boxes.shown())
            texts << request.text;
        return texts;
    }

    /// The texts of the error boxes shown so far.
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest& request : boxes.shown()) {
            if (request.type == MessageType::Error)
                texts << request.text;
        }
        return texts;
    }

    /// Opens the file at `path` through the Open command (the log must be unmodified).
    void open(const QString& path)
    {
        files.answerNext(path);
        trigger("Open1");
    }

    /// Saves under `path` through Save as.
    void saveAs(const QString& path)
    {
        files.answerNext(path);
        trigger("Saveas1");
    }

    bool modified() const { return log()->document()->isModified(); }
    QString title() const { return mainWindow()->windowTitle(); }

    ScriptedFileDialogs files;
    ScriptedPrinterDialogs printing;

private:
    QString folder_;
};

}  // namespace quorvel::shell::testing_support
