// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/messages.h"

#include "geometry/errors.h"

namespace quorvel::cli::messages {

// Builds the message texts that carry a value, such as a count, a path or a line number; the fixed
// ones are constants in the header. The functions return new strings and print nothing. Their
// texts carry neither the program's name nor a final line break, which line() puts round them. The
// exception is stationLocatorKept, which brings its own line break and would get a second one from
// line().
std::string line(std::string_view text)
{
    std::string message(programName);
    message += ": ";
    message += text;
    message += '\n';
    return message;
}

std::string recordPlace(bool numbered, std::size_t number, std::size_t lineNumber)
{
    if (!numbered)
        return "line " + std::to_string(lineNumber);
    return "record " + std::to_string(number) + " (line " + std::to_string(lineNumber) + ")";
}

std::string needsMap(std::string_view option)
{
    return std::string(option) + " needs --map";
}

std::string windowLogMismatch(std::size_t lineNumber, std::string_view what)
{
    return "line " + std::to_string(lineNumber) + ": " + std::string(what);
}

std::string notALocator(std::string_view text, bool cut)
{
    return quoted(text, cut) + " is not a valid locator";
}

std::string ownNotALocator(std::string_view fieldName, std::string_view text, bool cut)
{
    return "the own locator " + std::string(fieldName) + " " + notALocator(text, cut);
}

// lengthText stays text, so a length too large for an integer can still be shown. A length of 6
// with 3 bytes left reads "of length 6 runs past the end of the input, which ends 3 bytes after
// its tag".
std::string fieldPastTheEnd(std::string_view fieldName, std::string_view lengthText, std::size_t bytesLeft)
{
    return "field " + quoted(fieldName) + " of length " + std::string(lengthText) +
           " runs past the end of the input, which ends " + std::to_string(bytesLeft) + " bytes after its tag";
}

std::string linesBeforeEdiLog(std::size_t first, std::size_t last)
{
    const std::string place =
        first == last ? "line " + std::to_string(first) : "lines " + std::to_string(first) + " to " + std::to_string(last);
    return place + ": text before the EDI log's first section, skipped";
}

// needed is shown as a field's position, so it counts from 1: 10 for the 10th field.
std::string tooFewEdiFields(std::string_view text, bool cut, std::size_t fields, std::size_t needed)
{
    return quoted(text, cut) + " is not a QSO record: " + std::to_string(fields) + " fields, the locator is field " +
           std::to_string(needed);
}

std::string recordsWithoutGrid(std::size_t count, bool numbered)
{
    const bool one = count == 1;
    if (numbered)
        return std::to_string(count) + (one ? " record" : " records") + " without a grid skipped";
    return std::to_string(count) + (one ? " QSO line" : " QSO lines") + " without a locator skipped";
}

std::string logLimitReached(std::size_t leftOut)
{
    // The 32767 is written into this text, both texts of logLimitRefused and the help; a changed
    // limit has to be changed in each.
    return "the log holds the window's 32767 contacts; the " + std::to_string(leftOut) +
           (leftOut == 1 ? " contact" : " contacts") + " after them are left out of it";
}

std::string logLimitRefused(std::size_t refused)
{
    const std::string integerOverflow(quorvel::messages::integerOverflow);
    // refused counts "this one" too, so it must be at least 1: 0 would pass this test and wrap the
    // unsigned refused - 1 below. 2 gives "this one and the 1 contact after it", 4 gives "the 3
    // contacts".
    if (refused == 1)
        return integerOverflow + ": the log holds the window's 32767 contacts and refuses this one";
    return integerOverflow + ": the log holds the window's 32767 contacts and refuses this one and the " +
           std::to_string(refused - 1) + (refused == 2 ? " contact" : " contacts") + " after it";
}

std::string measuredFromStandardPosition(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " contact" : " contacts") +
           " measured from the standard position, the centre of JO31IX, as no own locator was given: "
           "give it with --own LOCATOR, or keep it with quorvel-calc --set-own LOCATOR";
}

std::string stationLocatorKept(std::string_view locator, std::string_view path)
{
    return "own locator " + std::string(locator) + " kept in " + std::string(path) +
           "; it counts for every record without its own, unless --own is given\n";
}

std::string cannotRead(std::string_view what, std::string_view reason)
{
    return "cannot read " + std::string(what) + ": " + std::string(reason);
}

std::string cannotWrite(std::string_view what, std::string_view reason)
{
    return "cannot write " + std::string(what) + ": " + std::string(reason);
}

std::string outputIsInput(std::string_view option, std::string_view path)
{
    return std::string(option) + ": " + std::string(path) + " is the input; it is left as it is";
}

std::string sameOutputTwice(std::string_view first, std::string_view second, std::string_view path)
{
    return std::string(first) + " and " + std::string(second) + " both name " + std::string(path);
}

std::string unknownPointsRule(std::string_view rule)
{
    return "--points: no rule \"" + std::string(rule) + "\"; the rule is iaru-r1";
}

std::string adifOutNeedsAdif(bool isEdi)
{
    // The std::string is needed: two plain character pointers cannot be joined with +.
    return std::string("--adif-out needs an ADIF or ADX input; this one is ") +
           (isEdi ? "an EDI contest log" : "a list of locators");
}

std::string givenTwice(std::string_view option)
{
    return std::string(option) + " given more than once";
}

std::string xmlNotWellFormed(std::string_view reason)
{
    // The limit texts below add only a number; this one takes in free text, so it goes through
    // controlsEscaped first.
    return "not well-formed ADX: " + controlsEscaped(reason);
}

std::string xmlRecordTooManyElements(std::size_t limit)
{
    return "an ADX record of more than " + std::to_string(limit) +
           " elements, comments and processing instructions, which quorvel-calc does not copy";
}

std::string xmlTooManyAttributes(std::size_t limit)
{
    // limit is the highest number allowed, not the count found: MarkupLimits stops at the first
    // excess, so the full count is not known.
    return "an XML element with more than " + std::to_string(limit) + " attributes, which quorvel-calc does not read";
}

std::string xmlNestedTooDeep(std::size_t limit)
{
    return "XML elements nested more than " + std::to_string(limit) + " deep, which quorvel-calc does not read";
}

std::string cannotHoldRecord(std::string_view reason)
{
    return "cannot keep a record of more than 4 MiB for --adif-out: " + std::string(reason);
}

std::string logFileTooLongForWindow(std::string_view path, long long bytes, long long limit)
{
    // After line() the text begins "quorvel-calc: warning: ", which sets it apart from the
    // refusals.
    return "warning: " + std::string(path) + " holds " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(limit) + " that Quorvel's window opens; the window will refuse it";
}

}  // namespace quorvel::cli::messages
