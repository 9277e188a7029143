// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/record_builder.h"

#include "contest/band.h"
#include "cli/messages.h"

namespace quorvel::cli {

// Turns the fields gathered for one record into a contact, hands it to a consumer and empties
// itself for the next. A refuse() comes before handOver(), and the first reason is kept with its
// line; an empty reason would count as none.
void RecordBuilder::refuse(std::string_view reason, std::size_t line)
{
    if (!problem_.empty())
        return;
    problem_ = reason;
    problemLine_ = line;
}

std::optional<std::int32_t> RecordBuilder::handOver(ContactConsumer& consumer, std::size_t number,
                                                    std::size_t lineWithoutGrid)
{
    record_.number = number;
    // A field that was seen but is empty counts as no grid, and an extension alone does not make
    // one.
    record_.hasGrid = seen_[static_cast<std::size_t>(RecordField::Grid)] && !grid_.empty();
    record_.line = record_.hasGrid ? gridLine_ : lineWithoutGrid;
    record_.grid.append(grid_);
    record_.grid.append(gridExtension_);
    record_.hasOwnGrid = seen_[static_cast<std::size_t>(RecordField::OwnGrid)] && !ownGrid_.empty();
    record_.ownGrid.append(ownGrid_);
    record_.ownGrid.append(ownGridExtension_);
    record_.ownGridName = messages::adifOwnLocatorName;
    const std::string_view path = trimBlanks(antennaPath_.text());
    record_.longPath = path == "L" || path == "l";
    if (!band_.empty())
        record_.band = contest::bandName(band_.text());
    else if (!frequency_.empty())
        record_.band = contest::bandOfFrequency(frequency_.text());
    if (!problem_.empty()) {
        record_.problem = problem_;
        // The refusal's line replaces the one chosen above, so the message points at the field or
        // place refused.
        record_.line = problemLine_;
    }
    const std::optional<std::int32_t> distance = consumer.take(record_);
    // take() gets record_ itself, so the clearing has to wait until it returns; otherwise the next
    // record's grid would be appended to this one's.
    clear();
    return distance;
}

void RecordBuilder::clear()
{
    record_.clear();
    seen_.fill(false);
    for (CappedText* text : {&grid_, &gridExtension_, &ownGrid_, &ownGridExtension_, &antennaPath_, &band_, &frequency_})
        text->clear();
    current_ = nullptr;
    problem_.clear();
}

}  // namespace quorvel::cli
