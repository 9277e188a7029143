// SPDX-License-Identifier: GPL-3.0-or-later
// ADIF's tagged form (the .adi file), read as a stream; its copy with each
// contact's DISTANCE set is written by the rewriter (adif_rewriter.h).
#pragma once

#include "cli/adif_rewriter.h"
#include "cli/contact_record.h"
#include "cli/input_buffer.h"

namespace quorvel::cli {

/// Reads an ADIF file by its field lengths: `<NAME:LENGTH>` or
/// `<NAME:LENGTH:TYPE>` followed by exactly LENGTH bytes of data, whatever those
/// bytes are. Everything up to the first <EOH> tag is the header; after it, each
/// <EOR> closes one record, and fields after the last <EOR> form a last record.
/// Tag names count in any case; text outside tags is passed over, and a '<' that
/// starts no tag within 1024 bytes is text. Per record the first GRIDSQUARE,
/// GRIDSQUARE_EXT, MY_GRIDSQUARE, MY_GRIDSQUARE_EXT, CALL, QSO_DATE and TIME_ON
/// are taken, without the blanks around them. A field whose length runs past
/// the end of the input gives its record a problem. With a rewriter, every byte
/// goes to it as well.
void readAdif(InputBuffer& input, ContactConsumer& consumer, AdifRewriter* rewriter);

}  // namespace quorvel::cli
