// The program's printer: one application-wide QPrinter with a line-by-line text channel.
//
// The window shows QPrintDialog / QPageSetupDialog on qprinter(), sets the font, then
// prints a document as beginJob(); writeLine(...) for every line; endJob(). While a job
// runs, every line gives the event loop a turn so that the user can call abort()
// (Escape); after that the remaining lines are swallowed and the job is discarded.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringView>

#include <functional>

namespace quorvel::documents {

class Printer {
public:
    Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    ~Printer();

    /// The current printer, for the print and page set-up dialogs and for tests that
    /// print to a PDF file. Do not change it while a job runs.
    QPrinter& qprinter();

    /// The font the lines are drawn in.
    QFont font() const;
    void setFont(const QFont& font);

    /// True from beginJob() until endJob() (or a failure that ended the job).
    bool printing() const;
    /// True once abort() was called during the current job, until the next beginJob().
    bool aborted() const;

    /// Starts a job. Throws Error("Printing in progress") while a job runs and
    /// Error("Printer selected is not valid") when the printer cannot be reached.
    void beginJob();

    /// Draws `line` below the previous one from the left edge of the printable area;
    /// what does not fit the width continues on the next line, a full page starts a new
    /// one. Afterwards the event loop runs once. Does nothing after abort() or outside
    /// a job.
    void writeLine(QStringView line);

    /// Ends the job and returns to idle. A normal job is completed; an aborted one is
    /// discarded (QPrinter::abort()), so no output is delivered for it.
    void endJob();

    /// Stops the current job: no further line is drawn. Does nothing when idle.
    void abort();

    /// Called after each line is drawn and before the event loop runs; tests use it to
    /// abort in the middle of a job.
    void setAfterLineHook(std::function<void()> hook);

private:
    void drawOnCurrentLine(const QString& piece);
    void startNewLine();
    void finishJob();

    QPrinter printer_;
    QFont font_;
    QPainter painter_;
    bool printing_ = false;
    bool aborted_ = false;
    qreal lineTop_ = 0;
    std::function<void()> afterLineHook_;
};

/// The application-wide printer.
Printer& thePrinter();

}  // namespace quorvel::documents
