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

/// Where a record's copy puts its distance, worked out alike by both ways of
/// reading from the record's tokens held between its start and end tags.
struct DistancePlacement {
    /// Whether a DISTANCE element is among the record's fields (it then holds
    /// the distance); otherwise a new one follows the last field's end.
    bool hasDistanceElement = false;
    /// The tokens that start and end the record's last field; the number of
    /// tokens when the record has no field.
    std::size_t lastFieldStart = 0;
    std::size_t lastFieldEnd = 0;
};

/// The placement for the held tokens, each with isField and isDistance;
/// `isStart` tells a field's start tag from its end tag.
template <typename Token, typename IsStart>
DistancePlacement placeDistance(const std::vector<Token>& held, IsStart isStart)
{
    DistancePlacement placement{false, held.size(), held.size()};
    for (std::size_t i = 0; i < held.size(); ++i) {
        const Token& token = held[i];
        if (!token.isField)
            continue;
        if (isStart(token)) {
            placement.hasDistanceElement = placement.hasDistanceElement || token.isDistance;
            placement.lastFieldStart = i;
        } else {
            placement.lastFieldEnd = i;
        }
    }
    return placement;
}

/// Reads from the start of `input` what it fully understands, handing each
/// record to `consumer` and writing the copy to `copy` (if any) as readAdx()
/// does, and returns where the XML reader must go on: at the latest before
/// the root element's end tag, so that the XML reader sees the document's end.
/// A record is read only when it lies whole in the input's buffer.
AdxHandover scanAdx(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy);

}  // namespace quorvel::cli
