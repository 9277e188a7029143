// SPDX-License-Identifier: GPL-3.0-or-later
// One record of a log built from its fields as a reader meets them, whatever
// the format (ADIF's tags, ADX's elements): the first of each wanted field,
// and the locators assembled from a grid and its extension.
#pragma once

#include "cli/contact_record.h"
#include "cli/input_buffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::cli {

/// The fields a record is read for.
enum class RecordField { Grid, GridExtension, OwnGrid, OwnGridExtension, Call, QsoDate, TimeOn, AntennaPath, Band,
                         Frequency };

/// Each wanted field by its name; a reader compares the names in any case.
inline constexpr std::array<std::pair<std::string_view, RecordField>, 10> RecordFieldNames = {{
    {"GRIDSQUARE", RecordField::Grid},
    {"GRIDSQUARE_EXT", RecordField::GridExtension},
    {"MY_GRIDSQUARE", RecordField::OwnGrid},
    {"MY_GRIDSQUARE_EXT", RecordField::OwnGridExtension},
    {"CALL", RecordField::Call},
    {"QSO_DATE", RecordField::QsoDate},
    {"TIME_ON", RecordField::TimeOn},
    {"ANT_PATH", RecordField::AntennaPath},
    {"BAND", RecordField::Band},
    {"FREQ", RecordField::Frequency},
}};

/// The record being read. The reader says where each field starts and ends
/// and hands the field's data, in pieces, to the text that startField() gives;
/// handOver() then passes the record on and starts the next one.
class RecordBuilder {
public:
    /// Where the data of a field goes: the wanted field's text the first time
    /// the record has that field, else null (a field not wanted, or a second
    /// one). `line` is where the field stands, which a message about the
    /// record's grid points at.
    CappedText* startField(std::optional<RecordField> field, std::size_t line)
    {
        current_ = nullptr;
        if (!field)
            return nullptr;
        const auto index = static_cast<std::size_t>(*field);
        if (seen_[index])
            return nullptr;
        seen_[index] = true;
        switch (*field) {
        case RecordField::Grid:
            gridLine_ = line;
            current_ = &grid_;
            break;
        case RecordField::GridExtension:
            current_ = &gridExtension_;
            break;
        case RecordField::OwnGrid:
            current_ = &ownGrid_;
            break;
        case RecordField::OwnGridExtension:
            current_ = &ownGridExtension_;
            break;
        case RecordField::Call:
            record_.hasCall = true;
            current_ = &record_.call;
            break;
        case RecordField::QsoDate:
            record_.hasQsoDate = true;
            current_ = &record_.qsoDate;
            break;
        case RecordField::TimeOn:
            record_.hasTimeOn = true;
            current_ = &record_.timeOn;
            break;
        case RecordField::AntennaPath:
            current_ = &antennaPath_;
            break;
        case RecordField::Band:
            current_ = &band_;
            break;
        case RecordField::Frequency:
            current_ = &frequency_;
            break;
        }
        return current_;
    }
    /// Ends the field started last: its text loses the blanks at its end.
    void endField()
    {
        if (current_)
            current_->trim();
        current_ = nullptr;
    }

    /// Ends the field started last, whose text the reader gave whole and
    /// trimmed (CappedText::assignWhole).
    void endWholeField() { current_ = nullptr; }

    /// The reader refuses the record: the reason (only the first one given
    /// counts) and the line it points at.
    void refuse(std::string_view reason, std::size_t line);

    /// Passes the record on as record `number`, its grid being GRIDSQUARE with
    /// GRIDSQUARE_EXT appended, its own locator MY_GRIDSQUARE with
    /// MY_GRIDSQUARE_EXT, and a long path when ANT_PATH is L; a message about a record without a grid points at
    /// `lineWithoutGrid`. Then starts the next record. Returns what the
    /// consumer returns.
    std::optional<std::int32_t> handOver(ContactConsumer& consumer, std::size_t number, std::size_t lineWithoutGrid);

    /// Forgets every field so far (those of a header).
    void clear();

private:
    ContactRecord record_;
    std::array<bool, RecordFieldNames.size()> seen_{};
    CappedText grid_, gridExtension_, ownGrid_, ownGridExtension_, antennaPath_, band_, frequency_;
    std::size_t gridLine_ = 0;
    CappedText* current_ = nullptr;
    std::string problem_;
    std::size_t problemLine_ = 0;
};

}  // namespace quorvel::cli
