// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_lines.h"

#include "cli/input_format.h"
#include "cli/messages.h"
#include "contest/band.h"
#include "contest/edi_log.h"

#include <algorithm>
#include <array>

namespace quorvel::cli {

namespace {

void skipByteOrderMark(InputBuffer& input)
{
    input.fill(Utf8ByteOrderMark.size());
    if (input.available().starts_with(Utf8ByteOrderMark))
        input.consume(Utf8ByteOrderMark.size());
}

/// The EDI QSO record's fields that a contact needs, counted from 1.
constexpr std::size_t ediDateField = 1;
constexpr std::size_t ediTimeField = 2;
constexpr std::size_t ediCallField = 3;
constexpr std::size_t ediLocatorField = 10;

}  // namespace

bool readLine(InputBuffer& input, CappedText& line)
{
    // The usual line lies whole in the buffer, fits the limit and ends in LF:
    // taken at once, as the steps below would take it.
    const std::string_view buffered = input.available();
    const std::size_t scanned = std::min(buffered.size(), CappedText::limit + 1);
    std::size_t end = 0;
    // A byte above CR is no line break: one comparison for nearly every byte.
    const auto breaksLine = [](char c) { return static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r'); };
    while (end < scanned && !breaksLine(buffered[end]))
        ++end;
    if (end < scanned && buffered[end] == '\n') {
        line.assignTrimmed(buffered.substr(0, end));
        input.consumeWithoutBreaks(end);
        input.consumeLineFeed();
        return true;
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
    ContactRecord record;
    while (true) {
        const std::size_t line = input.line();
        record.clear();
        if (!readLine(input, record.grid))
            break;
        if (record.grid.empty())
            continue;
        record.number = record.line = line;
        record.hasGrid = true;
        consumer.take(record);
    }
}

namespace {

/// Reads the next line as readLine() does, and splits it at ';' as it goes: the
/// first fields.size() fields, each capped and without the blanks around it,
/// and `count`, how many fields the line has. A long line keeps all its fields
/// countable, as only `line` itself is capped.
template <std::size_t N>
bool readFieldLine(InputBuffer& input, CappedText& line, std::array<CappedText, N>& fields, std::size_t& count)
{
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    // The usual line lies whole in the buffer and ends in LF or CR LF: split
    // at once, as the steps below would split it.
    const std::string_view buffered = input.available();
    const auto lineBreak = std::find_if(buffered.begin(), buffered.end(), isBreak);
    const auto end = static_cast<std::size_t>(lineBreak - buffered.begin());
    if (lineBreak != buffered.end() &&
        (*lineBreak == '\n' || (end + 1 < buffered.size() && buffered[end + 1] == '\n'))) {
        std::string_view rest = buffered.substr(0, end);
        line.clear();
        line.append(rest);
        line.trim();
        bool more = true;
        count = 1;
        for (CappedText& field : fields) {
            field.clear();
            if (!more)
                continue;
            const std::size_t separator = rest.find(';');
            field.append(rest.substr(0, separator));
            field.trim();
            more = separator != std::string_view::npos;
            if (more) {
                rest.remove_prefix(separator + 1);
                ++count;
            }
        }
        // The separators past the kept fields are only counted.
        if (more)
            count += static_cast<std::size_t>(std::count(rest.begin(), rest.end(), ';'));
        input.consumeWithoutBreaks(end);
        if (*lineBreak == '\r')
            input.consume(2);
        else
            input.consumeLineFeed();
        return true;
    }
    line.clear();
    for (CappedText& field : fields)
        field.clear();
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
            if (count <= N)
                fields[count - 1].append(part.substr(0, separator));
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
    for (CappedText& field : fields)
        field.trim();
    return true;
}

}  // namespace

void readEdi(InputBuffer& input, ContactConsumer& consumer, const EdiNotice& notice)
{
    skipByteOrderMark(input);
    CappedText line;
    CappedText ownLocator;
    bool hasOwnLocator = false;
    std::string band;  // PBand of the log
    bool inHeader = false;
    bool inQsoRecords = false;
    bool sectionSeen = false;
    std::size_t firstTextBefore = 0;  ///< the first line with text before any section
    ContactRecord record;
    std::array<CappedText, ediLocatorField> fields;
    std::size_t count = 0;
    while (true) {
        const std::size_t lineNumber = input.line();
        if (!readFieldLine(input, line, fields, count))
            break;
        const std::string_view text = line.text();
        if (text.starts_with('[')) {
            if (!sectionSeen && firstTextBefore > 0 && notice)
                notice(messages::linesBeforeEdiLog(firstTextBefore, lineNumber - 1));
            sectionSeen = true;
            inQsoRecords = startsWithIgnoringCase(text, "[qsorecords");
            inHeader = contest::startsEdiLog(text);
            if (inHeader) {
                hasOwnLocator = false;
                ownLocator.clear();
                band.clear();
            }
            continue;
        }
        if (!sectionSeen && firstTextBefore == 0 && !line.empty())
            firstTextBefore = lineNumber;
        if (!inQsoRecords) {
            if (inHeader && startsWithIgnoringCase(text, "pband="))
                band = contest::bandOfEdiBand(text.substr(6));
            if (inHeader && startsWithIgnoringCase(text, "pwwlo=")) {
                ownLocator.clear();
                ownLocator.append(text.substr(6));
                ownLocator.trim();
                hasOwnLocator = !ownLocator.empty();
            }
            continue;
        }
        if (line.empty())
            continue;

        record.clear();
        record.number = record.line = lineNumber;
        record.hasOwnGrid = hasOwnLocator;
        record.ownGrid.append(ownLocator);
        record.ownGridName = messages::ediOwnLocatorName;
        record.band = band;
        if (count < ediLocatorField) {
            record.problem = messages::tooFewEdiFields(text, line.cut(), count, ediLocatorField);
            consumer.take(record);
            continue;
        }
        record.grid.append(fields[ediLocatorField - 1]);
        record.hasGrid = !record.grid.empty();
        record.call.append(fields[ediCallField - 1]);
        record.qsoDate.append(fields[ediDateField - 1]);
        record.timeOn.append(fields[ediTimeField - 1]);
        record.hasCall = record.hasQsoDate = record.hasTimeOn = true;
        consumer.take(record);
    }
}

}  // namespace quorvel::cli
