// SPDX-License-Identifier: GPL-3.0-or-later
// A quick reader for the ADX documents loggers write: UTF-8, elements with or
// without attributes, text with the predefined entities and character
// references, comments, CDATA sections and processing instructions. It gives
// the records and the copy the XML reader's way gives, byte for byte; at the
// first thing it does not fully understand it stops where the XML reader can
// take over with the same outcome.
#pragma once

#include "cli/contact_record.h"
#include "cli/input_buffer.h"

#include <QIODevice>

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::cli {

/// Where the quick reader stopped, for the XML reader to go on from there.
struct AdxHandover {
    /// The input's bytes consumed: none when the XML reader is to read the
    /// document from its start.
    std::size_t offset = 0;
    /// The line at that offset.
    std::size_t line = 1;
    /// The bytes from that offset that the input no longer holds: they are
    /// the XML reader's first.
    std::string carried;
    /// The elements open at the stop, outermost first; none is a record, as
    /// the quick reader stops before a record it cannot read whole.
    std::vector<std::string> openElements;
    /// The records handed over so far.
    std::size_t records = 0;
    /// Whether the copy's last start tag still waits for its '>', as the XML
    /// writer leaves it until it knows whether the element is empty.
    bool copyTagOpen = false;
};

/// Reads from the start of `input` what it fully understands, handing each
/// record to `consumer` and writing the copy to `copy` (if any) as readAdx()
/// does, and returns where the XML reader must go on: at the latest before
/// the root element's end tag, so that the XML reader sees the document's end.
/// A record is read only when it lies whole in the input's buffer.
AdxHandover scanAdx(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy);

}  // namespace quorvel::cli
