// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader and both rewriters run on arbitrary bytes, with what must hold
// whatever the bytes are. The fuzz targets call these on the inputs libFuzzer
// makes; a test calls them on the stored corpora.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::cli::fuzz {

enum class Subject {
    PlainList,
    Edi,
    Adif,
    Adx,
    AdifCopy,  ///< the ADIF reader with the rewriter
    AdxCopy,   ///< the ADX reader writing its copy
    EdiClaims, ///< an EDI log's claims checked and rewritten
    WindowLog, ///< a log the window saved, its stated figures checked
};

/// Runs `subject` on `bytes`; an empty text when everything held, else what
/// did not. An input the reader refuses as a whole (not well-formed ADX, a
/// record too large to hold) is no fault.
std::string check(Subject subject, std::string_view bytes);

/// The subject of a corpus folder's name ("plain_list", "edi", "adif", "adx",
/// "adif_copy", "adx_copy", "edi_claims", "window_log"); false for another name.
bool subjectNamed(std::string_view name, Subject& subject);

}  // namespace quorvel::cli::fuzz
