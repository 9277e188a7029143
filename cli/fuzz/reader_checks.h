// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader and both rewriters run on arbitrary bytes, with what must hold
// whatever the bytes are. The fuzz targets call these on the inputs libFuzzer
// makes; a test calls them on the stored corpora.
#pragma once

#include <string>
#include <vector>
#include <string_view>

namespace quorvel::cli::fuzz {

enum class Subject {
    PlainList,
    Edi,
    Adif,
    Adx,
    AdifCopy,  ///< the ADIF reader with the rewriter
    AdxCopy,   ///< the ADX reader writing its copy
    AdxBothWays, ///< the quick ADX reader against the XML reader alone, with and without the copy
    EdiClaims, ///< an EDI log's claims checked and rewritten
    WindowLog, ///< a log the window saved, its stated figures checked
};

/// Runs `subject` on `bytes`; an empty text when everything held, else what
/// did not. An input the reader refuses as a whole (not well-formed ADX, a
/// record too large to hold) is no fault.
std::string check(Subject subject, std::string_view bytes);

/// The subject of a corpus folder's name ("plain_list", "edi", "adif", "adx",
/// "adif_copy", "adx_copy", "adx_both_ways", "edi_claims", "window_log"); false
/// for another name.
bool subjectNamed(std::string_view name, Subject& subject);

/// An ADX document read by readAdx() and by readAdxWithXmlReader(): the
/// records each consumer saw, answered with a distance for every second
/// record with a grid; the copy when `copy`; and the error that ended the
/// reading (line and message), if any.
struct AdxReading {
    std::vector<std::string> records;
    std::string copy;
    std::string error;
};
AdxReading readAdxOneWay(std::string_view bytes, bool quick, bool copy);

/// The first difference between the two ways of reading `bytes`, with and
/// without the copy (which counts only where the reading ends without an
/// error: the batch command keeps no copy of a reading that fails); empty
/// when there is none.
std::string adxWaysDiffer(std::string_view bytes);

}  // namespace quorvel::cli::fuzz
