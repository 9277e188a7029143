// SPDX-License-Identifier: GPL-3.0-or-later
// A main window started the way the program starts it, in a fresh current
// directory, with its message boxes answered by the test.
#pragma once

#include "testing/file_contents.h"
#include "shell/program_windows.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "shell/message_dialogs.h"
#include "testing/qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace quorvel::shell::testing_support {

/// Answers the program's message boxes from a script and records what they
/// showed. An error box is answered OK; a question without a scripted answer
/// fails the test and answers Cancel.
class ScriptedMessageBoxes {
public:
    void answerNext(DialogAnswer result) { answers_.push_back(result); }
    const std::vector<MessageBoxRequest>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    DialogAnswer answer(const MessageBoxRequest& request)
    {
        shown_.push_back(request);
        if (request.type == MessageType::Error)
            return DialogAnswer::Ok;
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question: " << request.text.toStdString();
            return DialogAnswer::Cancel;
        }
        const DialogAnswer result = answers_.front();
        answers_.pop_front();
        return result;
    }

    std::deque<DialogAnswer> answers_;
    std::vector<MessageBoxRequest> shown_;
    // Last: in place once the rest is made, gone before it goes.
    MessageBoxSeam::Substitute substitute_{[this](const MessageBoxRequest& request) { return answer(request); }};
};

/// Watches a FIFO while it lives, so that a program that opens it for reading
/// fails its test instead of hanging it: such a reader would wait for a writer
/// for ever. Opening the FIFO for writing without blocking succeeds only while a
/// reader has it open; the watch then closes it at once, which lets the reader go
/// on with an empty text, and notes that a reader came.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : path_(QFile::encodeName(path)), thread_([this] { watch(); }) {}
    ~FifoWatch()
    {
        stop_ = true;
        thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    /// Whether anything opened the FIFO for reading.
    bool readerCame() const { return readerCame_; }

private:
    void watch()
    {
        while (!stop_) {
            const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                readerCame_ = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> readerCame_{false};
    std::thread thread_;  // last: it starts once the rest is ready
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory_.isValid());
        previousDirectory_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory_.path()));
        QCursor::setPos(0, 0);  // away from where the window opens
        windows_ = std::make_unique<ProgramWindows>();
    }

    void TearDown() override
    {
        windows_.reset();
        QDir::setCurrent(previousDirectory_);
    }

    /// The program's next start in the test's folder: the windows of this run are
    /// destroyed and new ones built, which know only what the files tell them.
    /// Call start() to show them.
    void restartProgram()
    {
        windows_.reset();
        ASSERT_TRUE(QDir::setCurrent(directory_.path()));
        windows_ = std::make_unique<ProgramWindows>();
    }

    MainWindow* mainWindow() const { return &windows_->mainWindow(); }
    AboutWindow* aboutWindow() const { return &windows_->aboutWindow(); }
    HelpWindow* helpWindow() const { return &windows_->helpWindow(); }

    /// Shows the window as the program does; its first activation runs the start-up work.
    void start()
    {
        mainWindow()->show();
        mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    }

    /// Writes a file in the test's current directory.
    void writeFile(const QString& name, const QByteArray& content)
    {
        test_support::writeBytes(directory_.filePath(name), content);
    }

    template <typename Widget = QWidget>
    Widget* control(const char* name) const
    {
        auto* widget = mainWindow()->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            ADD_FAILURE() << "no control " << name;
        return widget;
    }

    QAction* item(const char* name) const { return control<QAction>(name); }
    QLineEdit* box(const char* name) const { return control<QLineEdit>(name); }
    QString text(const char* name) const { return box(name)->text(); }
    QLineEdit* locatorBox() const { return box("Edit1"); }
    QPlainTextEdit* log() const { return control<QPlainTextEdit>("Memo1"); }
    QStringList logLines() const
    {
        QStringList lines = log()->toPlainText().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    QLabel* ownLocatorLabel() const { return control<QLabel>("Label3"); }
    QColor locatorBoxColour() const { return locatorBox()->palette().color(QPalette::Base); }

    /// Types the characters into the locator box, key by key.
    void type(const QString& keys) { QTest::keyClicks(locatorBox(), keys); }
    /// Types a locator and confirms it with Enter.
    void confirm(const QString& locator)
    {
        type(locator);
        QTest::keyClick(locatorBox(), Qt::Key_Return);
    }

    ScriptedMessageBoxes boxes;

private:
    QTemporaryDir directory_;
    QString previousDirectory_;
    std::unique_ptr<ProgramWindows> windows_;
};

/// A started window (no history file: the first start).
class StartedWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
    }
};

/// A text of the core's character set: "º" is the degree sign of every angle.
inline QString degrees(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace quorvel::shell::testing_support
