// SPDX-License-Identifier: GPL-3.0-or-later
// ADIF's XML form (the .adx file), read with QXmlStreamReader, and written
// again with QXmlStreamWriter with each contact's DISTANCE element set; the
// usual documents a quick reader of its own reads to the same result.
#pragma once

#include "cli/adx_error.h"
#include "cli/contact_record.h"
#include "cli/input_buffer.h"

#include <QIODevice>

#include <cstddef>
#include <stdexcept>

namespace quorvel::cli {

/// Reads the RECORD elements of an ADX document, fed to the XML reader a
/// buffer at a time. Per record the first GRIDSQUARE, GRIDSQUARE_EXT,
/// MY_GRIDSQUARE, MY_GRIDSQUARE_EXT, CALL, QSO_DATE and TIME_ON child elements
/// are taken, without the blanks around their text; element names count in
/// any case. An element or text of more than 4 MiB, an element of more than
/// MarkupLimits::maxAttributes attributes, elements nested deeper than
/// MarkupLimits::maxDepth and a DOCTYPE inside an element end the reading with
/// an AdxError, as XML that is not well-formed does; the records before them
/// are read.
///
/// With `copy`, the document is written there again token by token: each
/// DISTANCE element of a record with a distance gets the distance in km as its
/// text, a record with a distance and no DISTANCE element gets one after its
/// last field (preceded by the blanks that precede that field), and everything
/// else is written as it was read (a carriage return in text as "&#13;"). A
/// record of more than 4 MiB, or of more than 50,000 elements, comments and
/// processing instructions, cannot be held for that, and ends the reading with
/// an AdxError.
///
/// The usual documents are read by a quick reader of their own
/// (cli/adx_scanner.h); the XML reader goes on from where that one stops.
void readAdx(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy);

/// readAdx() with the XML reader alone, from the document's start: what the
/// quick reader is checked against.
void readAdxWithXmlReader(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy);

}  // namespace quorvel::cli
