// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader hands over for each contact of its input, whatever the format,
// and the consumer that takes it.
#pragma once

#include "cli/input_buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// The forms of input, told apart by their content (input_format.h).
enum class InputFormat {
    PlainList,  ///< one locator a line
    Adif,       ///< ADIF's tagged form (.adi)
    Adx,        ///< ADIF's XML form (.adx)
    Edi,        ///< REG1TEST, the IARU Region 1 VHF contest log
    WindowLog,  ///< the log as Quorvel's window saves it (window_log_file.h)
};

/// Whether messages name a record by number and line (ADIF, ADX) or by its line
/// alone (lists and EDI, where a record is a line).
inline bool numbersRecords(InputFormat format) { return format == InputFormat::Adif || format == InputFormat::Adx; }

/// One record of the input. A reader keeps one and refills it for each record,
/// so that its buffers are reused.
struct ContactRecord {
    /// The record's number from 1 (ADIF, ADX), or its line (lists, EDI).
    std::size_t number = 0;
    /// The line that a message about the record points at: where its grid
    /// stands, or where the record begins when it has none.
    std::size_t line = 0;

    /// The contacted station's locator as written (ADIF and ADX: GRIDSQUARE with
    /// GRIDSQUARE_EXT appended); without a grid the record is skipped.
    bool hasGrid = false;
    CappedText grid;

    /// The own locator the record names (ADIF and ADX: MY_GRIDSQUARE with
    /// MY_GRIDSQUARE_EXT appended; EDI: PWWLo), and the name it goes by in messages.
    bool hasOwnGrid = false;
    CappedText ownGrid;
    std::string_view ownGridName;
    /// Without an own grid: the record states that it was measured from the
    /// standard position (a window's log), which no locator given for the run
    /// replaces.
    bool ownIsStandard = false;

    /// The contact went along the long path (ADIF's ANT_PATH L): the distance
    /// that a copy of the log gets is the long path's.
    bool longPath = false;

    /// For the rows, empty when the input has none.
    bool hasCall = false;
    bool hasQsoDate = false;
    bool hasTimeOn = false;
    CappedText call;
    CappedText qsoDate;
    CappedText timeOn;
    /// The band for the map: ADIF's BAND or the band of its FREQ, EDI's PBand;
    /// empty when the record names none.
    std::string band;

    /// Set when the reader itself refuses the record (a field that runs past
    /// the end of the input, a line that is no QSO record): the reason, without
    /// the "line N: " in front.
    std::string problem;

    void clear()
    {
        number = line = 0;
        hasGrid = hasOwnGrid = ownIsStandard = hasCall = hasQsoDate = hasTimeOn = longPath = false;
        grid.clear();
        ownGrid.clear();
        ownGridName = {};
        call.clear();
        qsoDate.clear();
        timeOn.clear();
        band.clear();
        problem.clear();
    }
};

/// Takes the records of an input in order.
class ContactConsumer {
public:
    virtual ~ContactConsumer() = default;
    /// Takes one record. Returns the contact's distance in whole km, which an
    /// ADIF or ADX copy of the input writes as its DISTANCE; none when the record
    /// gave no contact (skipped or refused).
    virtual std::optional<std::int32_t> take(const ContactRecord& record) = 0;
};

}  // namespace quorvel::cli
