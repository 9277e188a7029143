// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the locator box, the results, the statistics, the log and
// the status line, bound to the contact sequence (entry/contact_calculator.h).
//
// The window owns no calculation and keeps no state in its controls: a command
// reads a control, calls the calculator or the documents layer, and writes the
// controls from the result. One contact goes
//
//     key press in Edit1 -> filterLocatorKey (the character filter)
//     Enter or OK        -> confirmLocator: confirm -> show the position and the
//                           own locator -> append the line to the log -> count
//                           and show the statistics
//
// and an error on the way (a full log, the count at its limit) ends the command
// in the error box, with the steps before it done.
//
// The log is the window's document: New, Open, Save, Save as and the remembered
// file replace or write it (documents/log_file.h), always after the save-changes
// question (maybeSave) where unsaved lines would be lost; setCurrentFile is the
// one place that sets its name, title and modified mark. Print appends the total
// lines and sends the log's lines, as the log shows them, to the printer.
//
// The design (controls, hints, menu) is resources/main_window.ui, and what the
// form cannot say of its look shell/designed_look.h; bindCommands pairs each
// designer object and event with the command it runs. The boxes' keys reach
// their commands through shell/key_events.h; the log's appends, size, copy and
// paste are shell/log_view.h's.
#pragma once

#include "documents/printer.h"
#include "entry/contact_calculator.h"
#include "shell/file_dialogs.h"
#include "shell/printer_dialogs.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class TForm1;
}

namespace quorvel::shell {

class HintTracker;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The calculation behind the window's boxes.
    ContactCalculator& calculator() { return calculator_; }
    const ContactCalculator& calculator() const { return calculator_; }

    /// The program's printer, on which the print and printer setup commands work.
    documents::Printer& printer() { return printer_; }

    /// Opens the log file at `path` once the start-up work is done, as Open does
    /// with the file its dialog chose (a file named on the command line).
    void openAtStartUp(const QString& path) { fileToOpenAtStartUp_ = path; }

    /// The remembered log names, newest first, as "history.lst" gave them.
    const QStringList& recentFiles() const { return recentFiles_; }

signals:
    /// Help > Program help, or F1 in the locator box.
    void helpRequested();
    /// Help > About.
    void aboutRequested();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void bindCommands();

    // The commands, each bound to its designer object and event in bindCommands.
    void startUp();
    /// Whether the window may close now.
    bool mayClose();
    void showStatusHint();
    void locatorKeyDown(int key);
    void filterLocatorKey(char key);
    /// The locator box shows capitals only.
    void showLocatorInCapitals(const QString& text);
    void confirmLocator();
    void newLog();
    void openLog();
    /// Whether the log was written.
    bool saveLog();
    /// Whether a name was chosen and the log written to it.
    bool saveLogAs();
    void setUpPrinter();
    void printLog();
    void closeProgram();
    void reopenRememberedFile();
    void selectWholeLog();
    void copySelection();
    void pasteIntoLog();
    void changeOwnLocator();
    void restoreStandardLocator();

    // The controls written from the calculation.
    void showPosition();
    void showOwnLocator();
    void showStatistics();
    /// A new, empty, untitled log with cleared statistics and result boxes.
    void resetTotals();

    /// The save-changes question, asked while the log is modified: whether the
    /// asking command may go on (No, or Yes and the log was saved).
    bool maybeSave();
    /// The document's state: its name (empty: untitled), the title that shows it,
    /// and the modified mark cleared.
    void setCurrentFile(const QString& name);
    /// Replaces the log by the log file at `path` and makes it the document.
    void loadLogFile(const QString& path);
    /// The remembered file that the last item of the File menu reopens.
    void setRememberedFile(const QString& bareName);
    /// Shows a printing dialog on the printer: whether it was confirmed. Confirmed
    /// in the middle of a job, it fails with "Printing in progress" and leaves the
    /// running job's printer as it was.
    bool confirmPrinterDialog(PrinterDialogKind kind);
    void setLocatorBoxColour(const QColor& colour);
    /// Open's work after its dialog, for a file named on the command line.
    void openGivenFile(const QString& path);

    std::unique_ptr<Ui::TForm1> ui;
    ContactCalculator calculator_;
    QStringList recentFiles_;
    /// The log's document name: empty for an untitled log.
    QString documentName_;
    FileDialog openDialog_{FileDialogKind::Open};
    FileDialog saveDialog_{FileDialogKind::Save};
    documents::Printer printer_;
    bool startedUp_ = false;
    std::optional<QString> fileToOpenAtStartUp_;
    HintTracker* hintTracker_ = nullptr;
};

}  // namespace quorvel::shell
