// The locators of the batch command's input: a plain list, one locator per line,
// or an ADIF log, whose records carry the locator in their GRIDSQUARE field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

/// One locator to confirm, with where it came from.
struct InputItem {
    std::size_t number = 0;  ///< line number from 1 (empty lines counted), or the ADIF record's number from 1
    std::string written;     ///< the text as written, without the blanks around it (quoted in messages)
    std::string locator;     ///< what is confirmed: `written`, or the first six characters of an 8-character grid
};

/// The text without the blanks (spaces and tabs) at its start and end.
std::string_view trimBlanks(std::string_view text);

/// Whether the text is an ADIF log: it holds an <EOH> tag or a <GRIDSQUARE:n>
/// field, in any mix of small letters and capitals.
bool isAdif(std::string_view text);

/// A plain list: every line that is not empty once its blanks are removed.
/// Lines end at LF, CR LF or a lone CR, as in the program's log files; a last
/// line without a line end counts too.
std::vector<InputItem> plainListItems(std::string_view text);

/// An ADIF log (the ADI format), read by its field lengths: `<NAME:LENGTH>` or
/// `<NAME:LENGTH:TYPE>` followed by exactly LENGTH bytes of data, whatever those
/// bytes are. Everything up to an <EOH> tag is the header; after it, each <EOR>
/// closes one record, and trailing fields without <EOR> form a last record.
/// One item per record, from its first GRIDSQUARE field (written empty when
/// there is none). Tag names count in any case; text outside tags is ignored.
std::vector<InputItem> adifItems(std::string_view text);

/// The items of the input, ADIF or plain list by isAdif; a UTF-8 byte order
/// mark at the start is ignored.
std::vector<InputItem> inputItems(std::string_view text);

}  // namespace quorvel::cli
