// SPDX-License-Identifier: GPL-3.0-or-later
// The program's printer: a QPrinter with a line-by-line text channel.
//
// The main window owns the one Printer of the program. It shows its print and
// printer setup dialogs (both QPrintDialog) on qprinter(), gives the channel the log's font and colour, and
// prints a document as beginJob(); writeLine(...) for every line; endJob(). While a
// job runs every line gives the event loop a turn, so that the user can abort() the
// job (Escape) or start other commands in the middle of it; after an abort the
// remaining lines are swallowed and the job is discarded.
//
// Page layout: the lines run down the printable area of the page from its top left
// corner, one font line spacing apart. A line wider than the printable area is
// broken between characters and continues at the left edge of the next line; a
// line that would pass the bottom of the printable area begins a new page.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace quorvel::documents {

class Printer {
public:
    Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    /// Discards a job that is still running.
    ~Printer();

    /// The current printer, for the print and printer setup dialogs (and for printing
    /// to a PDF file). Its settings cannot change while a job runs.
    QPrinter& qprinter();

    /// The font and colour the lines are drawn in; a change applies to the next job.
    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);

    /// True from beginJob() until endJob(), or until a failure ended the job.
    bool printing() const;
    /// True once abort() was called during the current job; endJob() clears it.
    bool aborted() const;

    /// Throws Error("Printing in progress") while a job runs: for beginJob() and for
    /// a printer set-up confirmed in the middle of a job.
    void ensureIdle() const;

    /// Starts a job on the current printer. Throws Error("Printing in progress") while
    /// a job runs and Error("Printer selected is not valid") when the printer cannot be
    /// reached (for a PDF file: it cannot be written); no job is started then.
    void beginJob();

    /// Draws `line` below the previous one (see the page layout above), then runs the
    /// afterLine hook and lets the event loop handle what is pending. Does nothing
    /// after abort() and outside a job. When the printer refuses a new page the job
    /// is discarded and Error("Printer selected is not valid") is thrown.
    void writeLine(QStringView line);

    /// Ends the job and returns to idle, the aborted state cleared. A job that was not
    /// aborted is completed and delivered. An aborted job is discarded as far as Qt
    /// allows: QPrinter::abort() is asked first; where the print engine cannot cancel
    /// (Qt's PDF and CUPS engines on Linux cannot), a job printed to a file leaves no
    /// file, and a job for a real printer delivers only the pages drawn before the abort.
    /// Does nothing when idle.
    void endJob();

    /// Marks the running job aborted: no further line is drawn. Does nothing when idle.
    void abort();

    /// Called after each drawn line, before the event loop runs; tests use it to act
    /// in the middle of a job.
    void setAfterLineHook(std::function<void()> hook);

private:
    void drawPiece(const QString& piece);
    void discardJob();

    std::unique_ptr<QPrinter> printer_;
    QFont font_;
    QColor textColor_ = Qt::black;
    QPainter painter_;
    bool printing_ = false;
    bool aborted_ = false;
    qreal lineTop_ = 0;
    std::function<void()> afterLineHook_;
};

}  // namespace quorvel::documents
