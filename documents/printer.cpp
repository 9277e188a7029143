// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/printer.h"

#include "documents/messages.h"
#include "geometry/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace quorvel::documents {
namespace {

[[noreturn]] void throwPrinterNotValid()
{
    throw Error(messages::printerNotValid);
}

}  // namespace

Printer::Printer() = default;

Printer::~Printer()
{
    if (printing_)
        discardJob();
}

QPrinter& Printer::qprinter()
{
    // Made when first needed: a QPrinter sets up the print system (CUPS, its
    // printers), which the window's start-up does not need to wait for.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

QFont Printer::font() const
{
    return font_;
}

void Printer::setFont(const QFont& font)
{
    font_ = font;
}

QColor Printer::textColor() const
{
    return textColor_;
}

void Printer::setTextColor(const QColor& color)
{
    textColor_ = color;
}

bool Printer::printing() const
{
    return printing_;
}

bool Printer::aborted() const
{
    return aborted_;
}

void Printer::ensureIdle() const
{
    if (printing_)
        throw Error(messages::printingInProgress);
}

void Printer::beginJob()
{
    ensureIdle();
    if (!qprinter().isValid() || !painter_.begin(&qprinter()))
        throwPrinterNotValid();
    painter_.setFont(font_);
    painter_.setPen(textColor_);
    printing_ = true;
    aborted_ = false;
    lineTop_ = 0;
}

void Printer::writeLine(QStringView line)
{
    if (!printing_ || aborted_)
        return;

    // QTextLayout breaks the line between characters wherever the width is reached,
    // as a text channel continues a line that runs off the page.
    const QString text = line.toString();
    if (text.isEmpty()) {
        drawPiece(text);
    } else {
        QTextLayout layout(text, painter_.font(), &qprinter());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(qprinter().width());
            drawPiece(text.mid(piece.textStart(), piece.textLength()));
        }
        layout.endLayout();
    }

    if (afterLineHook_)
        afterLineHook_();
    QCoreApplication::processEvents();
}

void Printer::drawPiece(const QString& piece)
{
    const QFontMetricsF metrics(painter_.font(), &qprinter());
    // A page takes at least one line, even in a font taller than the page.
    if (lineTop_ > 0 && lineTop_ + metrics.lineSpacing() > qprinter().height()) {
        if (!qprinter().newPage()) {
            discardJob();
            throwPrinterNotValid();
        }
        lineTop_ = 0;
    }
    painter_.drawText(QPointF(0, lineTop_ + metrics.ascent()), piece);
    lineTop_ += metrics.lineSpacing();
}

void Printer::endJob()
{
    if (!printing_)
        return;
    if (aborted_) {
        discardJob();
        return;
    }
    printing_ = false;
    if (!painter_.end())
        throwPrinterNotValid();
}

void Printer::abort()
{
    if (printing_)
        aborted_ = true;
}

void Printer::setAfterLineHook(std::function<void()> hook)
{
    afterLineHook_ = std::move(hook);
}

void Printer::discardJob()
{
    printing_ = false;
    aborted_ = false;
    const bool cancelled = qprinter().abort();
    painter_.end();
    // Qt's PDF engine cannot cancel, and writes its file as it goes: remove what it
    // wrote, so an aborted print to a file leaves no partial document behind.
    if (!cancelled && !qprinter().outputFileName().isEmpty())
        QFile::remove(qprinter().outputFileName());
}

}  // namespace quorvel::documents
