// SPDX-License-Identifier: GPL-3.0-or-later
// Printed pages read back from a PDF file with poppler-utils.
#pragma once

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace quorvel::test_support {

/// Whether pdftotext is installed; the tests that read printed pages skip without it.
inline bool pdfToTextInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

/// The standard output of a tool run to its end; a tool that fails fails the test.
inline QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The text of every page of the PDF file, one string per printed line. pdftotext
/// places words by their position, so the runs of blanks between them are simplified.
inline QList<QStringList> printedPages(const QString& pdfPath)
{
    QStringList pageTexts =
        toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}).split(u'\f');
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QList<QStringList> pages;
    for (const QString& pageText : pageTexts) {
        QStringList lines;
        for (const QString& line : pageText.split(u'\n'))
            lines << line.simplified();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        pages << lines;
    }
    return pages;
}

/// The printed lines of all pages, one after the other.
inline QStringList printedLines(const QString& pdfPath)
{
    QStringList lines;
    for (const QStringList& page : printedPages(pdfPath))
        lines += page;
    return lines;
}

}  // namespace quorvel::test_support
