// The main window: the locator box, the results, the statistics, the log and
// the status line, bound to the calculation core.
//
// Flow of one contact: a typed character passes the filter (Edit1KeyPress); Enter
// or the OK button confirms the locator (BitBtn1Click), which converts it to a
// position and shows it (showCoordinates); HandleConfirmedLocator then takes it
// as the new own locator, counts a contact in the own locator, or computes
// distance and direction (computeBearing); UpdateTotals appends the result line
// to the log and rewrites the statistics boxes.
//
// The log is the window's document: New, Open, Save, Save as and the remembered
// file replace or write it (documents/log_file.h), always after the save-changes
// question (maybeSave) where unsaved lines would be lost; setCurrentFile is the
// one place that sets its name, title and modified mark. Print appends the total
// lines and sends the log's lines, as the log shows them, to the printer.
//
// The design (controls, hints, menu) is resources/main_window.ui. Every handler
// is bound through runHandler, so that an error it raises ends it in the error box.
#pragma once

#include "geometry/calc_state.h"
#include "shell/file_dialogs.h"
#include "documents/printer.h"
#include "shell/printer_dialogs.h"
#include "ui_main_window.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

namespace quorvel::shell {
class HintTracker;
}

class TForm1 : public QMainWindow, private Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The shared calculation state of the window's commands.
    quorvel::CalcState& state() { return state_; }
    const quorvel::CalcState& state() const { return state_; }

    /// The program's printer, on which the print and printer setup commands work.
    quorvel::documents::Printer& printer() { return printer_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void FormCreate();
    void FormActivate();
    /// Whether the window may close now.
    bool FormCloseQuery();
    void DisplayHint();

    void BitBtn1Click();

    void NieuwClick();
    void Open1Click();
    /// Whether the log was written.
    bool Save1Click();
    /// Whether a name was chosen and the log written to it.
    bool Saveas1Click();
    void Printerinstelling1Click();
    void Afdrukken1Click();
    void Afsluiten1Click();
    void Bestand1Click();
    void AllesSelecteren1Click();
    void CopyClick();
    void Plakken1Click();
    void Veranderen1Click();
    void EigenLocClick();
    void About1Click();
    void Applicatie1Click();

private:
    void applyDesignedLook();
    void bindHandlers();
    void keepDesignedLayout();

    /// Key-down of the locator box, before its character (if any) is filtered.
    void Edit1KeyDown(int key);
    /// The character filter of the locator box, for one typed character.
    void Edit1KeyPress(char key);

    void showCoordinates();
    void HandleConfirmedLocator();
    void computeBearing();
    void UpdateTotals();
    void ResetTotals();

    /// Appends a line to the log; every line the program adds goes through here.
    /// Throws "Unable to insert a line" when the log would no longer fit in its
    /// file, and then leaves the log as it was.
    void appendLogLine(const QString& line);

    /// The save-changes question, asked while the log is modified: whether the
    /// asking command may go on (No, or Yes and the log was saved).
    bool maybeSave();
    /// The document's state: its name (empty: untitled), the title that shows it,
    /// and the modified mark cleared.
    void setCurrentFile(const QString& name);
    /// Replaces the log by the log file at `path` and makes it the document.
    void loadLogFile(const QString& path);
    /// The log's text with '\n' line breaks, every character as the log holds it.
    QString logText() const;
    /// The log's lines as the log shows them: a line wrapped on the screen gives
    /// one line for every row it takes.
    QStringList displayedLogLines() const;
    /// The remembered file that the last item of the File menu reopens.
    void setRememberedFile(const QString& bareName);
    /// Shows a printing dialog on the printer: whether it was confirmed. Confirmed
    /// in the middle of a job, it fails with "Printing in progress" and leaves the
    /// running job's printer as it was.
    bool confirmPrinterDialog(quorvel::shell::PrinterDialogKind kind);
    void setLocatorBoxColour(const QColor& colour);
    void setOwnLocatorLabel(const QString& text);

    quorvel::CalcState state_;
    /// The log's document name: empty for an untitled log.
    QString documentName;
    quorvel::shell::FileDialog OpenDialog1{quorvel::shell::FileDialogKind::Open};
    quorvel::shell::FileDialog SaveDialog1{quorvel::shell::FileDialogKind::Save};
    quorvel::documents::Printer printer_;
    bool activatedOnce_ = false;
    quorvel::shell::HintTracker* hintTracker_ = nullptr;
};
