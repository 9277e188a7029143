// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_lines.h"

#include "cli/input_format.h"
#include "cli/messages.h"
#include "contest/band.h"
#include "contest/edi_log.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvel::cli {

namespace {

// Must run before the first line is read, or the mark would become part of the first locator or
// hide the first "[" of a log.
void skipByteOrderMark(InputBuffer& input)
{
    input.fill(Utf8ByteOrderMark.size());
    if (input.available().starts_with(Utf8ByteOrderMark))
        input.consume(Utf8ByteOrderMark.size());
}

/// How far a line's end is looked for in the buffer at once: lines of a
/// contest log are far shorter, and a file whose lines end in a lone CR is not
/// searched to the buffer's end for each line.
constexpr std::size_t longestUsualLine = 4096;

/// The EDI QSO record's fields that a contact needs, counted from 1.
constexpr std::size_t ediDateField = 1;
constexpr std::size_t ediTimeField = 2;
constexpr std::size_t ediCallField = 3;
// Also the size of the field array and the least number of fields a contact line needs. The
// numbers count from 1, so each use as an index subtracts 1.
constexpr std::size_t ediLocatorField = 10;

}  // namespace

bool readLine(InputBuffer& input, CappedText& line)
{
    // The usual line lies whole in the buffer, fits the limit and ends in LF:
    // taken at once, as the steps below would take it. The line feed is looked
    // for first, then a carriage return before it.
    const std::string_view buffered = input.available();
    const auto* const lineFeed =
        static_cast<const char*>(std::memchr(buffered.data(), '\n', std::min(buffered.size(), CappedText::limit + 1)));
    if (lineFeed) {
        const auto end = static_cast<std::size_t>(lineFeed - buffered.data());
        if (!std::memchr(buffered.data(), '\r', end)) {
            line.assignTrimmed(buffered.substr(0, end));
            input.consumeWithoutBreaks(end);
            input.consumeLineFeed();
            return true;
        }
    }

    line.clear();
    if (input.atEnd())
        return false;
    while (input.fill(1) > 0) {
        const std::string_view bytes = input.available();
        const auto lineBreak = std::find_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; });
        const std::size_t end = lineBreak == bytes.end() ? std::string_view::npos
                                                         : static_cast<std::size_t>(lineBreak - bytes.begin());
        if (end == std::string_view::npos) {
            line.append(bytes);
            input.consumeWithoutBreaks(bytes.size());
            continue;
        }
        line.append(bytes.substr(0, end));
        const bool carriageReturn = bytes[end] == '\r';
        input.consumeWithoutBreaks(end);
        input.consume(1);
        if (carriageReturn && input.fill(1) > 0 && input.available().front() == '\n')
            input.consume(1);
        break;
    }
    line.trim();
    return true;
}

void readPlainList(InputBuffer& input, ContactConsumer& consumer)
{
    skipByteOrderMark(input);
    // One record for every line: a line gives only its grid and its number,
    // the rest stays as a new record has it.
    ContactRecord record;
    record.hasGrid = true;
    while (true) {
        const std::size_t line = input.line();
        if (!readLine(input, record.grid))
            break;
        if (record.grid.empty())
            continue;
        record.number = record.line = line;
        consumer.take(record);
    }
}

namespace {

/// The text as clear(), append(bytes) and trim() leave it, in one step for a
/// piece no longer than the limit once the blanks at its start are left out.
void assignCapped(CappedText& text, std::string_view bytes)
{
    if (bytes.size() <= CappedText::limit) {
        text.assignTrimmed(bytes);
        return;
    }
    text.clear();
    text.append(bytes);
    text.trim();
}

/// Reads the next line as readLine() does, and splits it at ';' as it goes: of
/// the first fields.size() fields, each one that has a text to go to (null:
/// only counted) capped and without the blanks around it, and `count`, how
/// many fields the line has. A long line keeps all its fields countable, as
/// only `line` itself is capped. With `fieldsWillDo`, a line of all the
/// fields that does not begin with '[' leaves `line` as it was, as only its
/// fields are wanted; `lineKept` tells whether `line` holds the line.
template <std::size_t N>
bool readFieldLine(InputBuffer& input, CappedText& line, const std::array<CappedText*, N>& fields, std::size_t& count,
                   bool fieldsWillDo, bool& lineKept)
{
    lineKept = true;
    // The usual line lies whole in the buffer and ends in LF or CR LF: split
    // at once, as the steps below would split it, in one pass over its bytes
    // that finds its separators and its end; a longer line, or one that a
    // lone CR ends, goes the general way.
    const std::string_view buffered = input.available();
    const std::size_t scanned = std::min(buffered.size(), longestUsualLine);
    std::size_t fieldStart = 0;
    std::size_t separators = 0;
    std::size_t end = 0;
    for (; end < scanned; ++end) {
        const char c = buffered[end];
        // A byte above ';' is neither separator nor line break: one comparison for most.
        if (c > ';')
            continue;
        if (c == ';') {
            if (separators < N && fields[separators])
                assignCapped(*fields[separators], buffered.substr(fieldStart, end - fieldStart));
            ++separators;
            fieldStart = end + 1;
        } else if (c == '\n' || c == '\r') {
            break;
        }
    }
    const bool lineFeedEnds = end < scanned && buffered[end] == '\n';
    const bool crLfEnds = end + 1 < scanned && buffered[end] == '\r' && buffered[end + 1] == '\n';
    if (lineFeedEnds || crLfEnds) {
        const std::string_view text = buffered.substr(0, end);
        std::size_t firstText = 0;
        while (firstText < text.size() && (text[firstText] == ' ' || text[firstText] == '\t'))
            ++firstText;
        lineKept = !fieldsWillDo || separators + 1 < N || (firstText < text.size() && text[firstText] == '[');
        if (lineKept)
            assignCapped(line, text);
        if (separators < N) {
            if (fields[separators])
                assignCapped(*fields[separators], buffered.substr(fieldStart, end - fieldStart));
            for (std::size_t index = separators + 1; index < N; ++index)
                if (fields[index])
                    fields[index]->clear();
        }
        count = separators + 1;
        input.consumeWithoutBreaks(end);
        if (crLfEnds)
            input.consume(2);
        else
            input.consumeLineFeed();
        return true;
    }
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    line.clear();
    for (CappedText* const field : fields)
        if (field)
            field->clear();
    count = 1;
    if (input.atEnd())
        return false;
    while (input.fill(1) > 0) {
        const std::string_view bytes = input.available();
        const auto partBreak = std::find_if(bytes.begin(), bytes.end(), isBreak);
        const auto partEnd = static_cast<std::size_t>(partBreak - bytes.begin());
        std::string_view part = bytes.substr(0, partEnd);
        line.append(part);
        while (true) {
            const std::size_t separator = part.find(';');
            if (count <= N && fields[count - 1])
                fields[count - 1]->append(part.substr(0, separator));
            if (separator == std::string_view::npos)
                break;
            ++count;
            part.remove_prefix(separator + 1);
        }
        input.consumeWithoutBreaks(partEnd);
        if (partBreak == bytes.end())
            continue;
        const bool carriageReturn = bytes[partEnd] == '\r';
        input.consume(1);
        if (carriageReturn && input.fill(1) > 0 && input.available().front() == '\n')
            input.consume(1);
        break;
    }
    line.trim();
    for (CappedText* const field : fields)
        if (field)
            field->trim();
    return true;
}

}  // namespace

void readEdi(InputBuffer& input, ContactConsumer& consumer, const EdiNotice& notice)
{
    skipByteOrderMark(input);
    CappedText line;
    bool inHeader = false;
    bool inQsoRecords = false;
    bool sectionSeen = false;
    std::size_t firstTextBefore = 0;  ///< the first line with text before any section
    // One record for every contact: the fields of a line go straight into it,
    // and what a log's header gives (own locator, band) stays in it until the
    // next header.
    ContactRecord record;
    record.ownGridName = messages::ediOwnLocatorName;
    std::array<CappedText*, ediLocatorField> fields{};
    fields[ediDateField - 1] = &record.qsoDate;
    fields[ediTimeField - 1] = &record.timeOn;
    fields[ediCallField - 1] = &record.call;
    fields[ediLocatorField - 1] = &record.grid;
    std::size_t count = 0;
    bool lineKept = true;
    // A QSO line with all the fields a contact needs, which are in the record.
    const auto takeContact = [&](std::size_t lineNumber) {
        record.number = record.line = lineNumber;
        record.hasGrid = !record.grid.empty();
        record.hasCall = record.hasQsoDate = record.hasTimeOn = true;
        consumer.take(record);
    };
    while (true) {
        const std::size_t lineNumber = input.line();
        if (!readFieldLine(input, line, fields, count, inQsoRecords, lineKept))
            break;
        if (!lineKept) {
            // Such a line whose own text nothing needs.
            takeContact(lineNumber);
            continue;
        }
        const std::string_view text = line.text();
        if (text.starts_with('[')) {
            if (!sectionSeen && firstTextBefore > 0 && notice)
                notice(messages::linesBeforeEdiLog(firstTextBefore, lineNumber - 1));
            sectionSeen = true;
            inQsoRecords = startsWithIgnoringCase(text, "[qsorecords");
            inHeader = contest::startsEdiLog(text);
            if (inHeader) {
                record.hasOwnGrid = false;
                record.ownGrid.clear();
                record.band.clear();
            }
            continue;
        }
        if (!sectionSeen && firstTextBefore == 0 && !line.empty())
            firstTextBefore = lineNumber;
        if (!inQsoRecords) {
            if (inHeader && startsWithIgnoringCase(text, "pband="))
                record.band = contest::bandOfEdiBand(text.substr(6));
            if (inHeader && startsWithIgnoringCase(text, "pwwlo=")) {
                record.ownGrid.clear();
                record.ownGrid.append(text.substr(6));
                record.ownGrid.trim();
                record.hasOwnGrid = !record.ownGrid.empty();
            }
            continue;
        }
        if (line.empty())
            continue;

        record.number = record.line = lineNumber;
        if (count < ediLocatorField) {
            record.grid.clear();
            record.call.clear();
            record.qsoDate.clear();
            record.timeOn.clear();
            record.hasGrid = record.hasCall = record.hasQsoDate = record.hasTimeOn = false;
            record.problem = messages::tooFewEdiFields(text, line.cut(), count, ediLocatorField);
            consumer.take(record);
            record.problem.clear();
            continue;
        }
        takeContact(lineNumber);
    }
}

}  // namespace quorvel::cli
