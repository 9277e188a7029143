// ADIF's XML form (the .adx file), read with QXmlStreamReader, and written
// again with QXmlStreamWriter with each contact's DISTANCE element set.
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
/// any case. An element or text of more than 4 MiB ends the reading with an
/// AdxError, as XML that is not well-formed does.
///
/// With `copy`, the document is written there again token by token: each
/// DISTANCE element of a record with a distance gets the distance in km as its
/// text, a record with a distance and no DISTANCE element gets one after its
/// last field (preceded by the blanks that precede that field), and everything
/// else is written as it was read. A record of more than 4 MiB cannot be held
/// for that, and ends the reading with an AdxError.
void readAdx(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy);

}  // namespace quorvel::cli
