// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an input line by line: the plain list and the EDI contest log.
#pragma once

#include "cli/contact_record.h"
#include "cli/input_buffer.h"

#include <functional>
#include <string>

namespace quorvel::cli {

/// Reads the next line into `line` (capped, without the blanks around it and
/// without its line break: LF, CR LF or a lone CR). False at the end of the
/// input; a last line without a line break counts.
bool readLine(InputBuffer& input, CappedText& line);

/// A plain list: one record per line that is not empty once its blanks are
/// removed, numbered by its line; a UTF-8 byte order mark at the start is passed
/// over.
void readPlainList(InputBuffer& input, ContactConsumer& consumer);

/// What readEdi() says besides its records: a message, without "quorvel-calc: ".
using EdiNotice = std::function<void(const std::string&)>;

/// A REG1TEST (EDI) contest log. A "[REG1TEST" line (also "[REGITEST", a typing
/// error that logs have) starts a log, and its
/// header (up to the next line that begins with "[") may set the own locator
/// of the log's contacts with a line "PWWLo=L"; a log without one has none. In a "[QSORecords;N]" section, up to the next line
/// that begins with "[", each line that is not empty is a contact: its
/// ';'-separated fields give the date (1st), time (2nd), call (3rd) and the
/// locator (10th). A contact line with fewer than 10 fields is refused; one
/// with an empty locator field has no grid; a line of any length counts its
/// fields. Lines before the first section (the mail a contest robot got the
/// log in) are skipped, and `notice` tells which, once.
void readEdi(InputBuffer& input, ContactConsumer& consumer, const EdiNotice& notice = {});

}  // namespace quorvel::cli
