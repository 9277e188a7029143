// A whole batch: every input item confirmed in order, as the main window would
// take them, with the texts the batch command writes.
#pragma once

#include "cli/locator_input.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

inline constexpr std::string_view ProgramName = "quorvel-calc";

/// The first row of the CSV output.
inline constexpr std::string_view CsvHeader = "locator,latitude,longitude,direction,distance_km";

struct BatchOutput {
    /// The log as the main window would hold it, then the total lines that Print
    /// answered Yes appends; one '\n' after every line. Windows-1252.
    std::string log;
    /// With BatchOptions::csv: CsvHeader, then one row per counted contact;
    /// '\n' after every row. Windows-1252 (the degree sign is byte 0xBA).
    std::string csv;
    /// One message per refused item, "quorvel-calc: line N: ...", each ending in '\n'.
    std::string refusals;
    bool everyItemTaken = true;
};

struct BatchOptions {
    /// A valid locator (small letters allowed): the run starts as the Change
    /// command answered No followed by confirming it. None: the default own position.
    std::optional<std::string> ownLocator;
    bool csv = false;  ///< also make the CSV text
};

/// Runs the items through a fresh calculation, in order. An item that is not a
/// locator, or a contact beyond the counter's limit, is refused with a message
/// and skipped.
BatchOutput runBatch(const std::vector<InputItem>& items, const BatchOptions& options);

/// Appends a CSV field as RFC 4180 writes it: in double quotes, its own quotes
/// doubled, when it holds a quote, a comma or a line break; otherwise as it is.
void appendCsvField(std::string& csv, std::string_view field);

}  // namespace quorvel::cli
