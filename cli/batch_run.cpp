#include "cli/batch_run.h"

#include "cli/batch_calculation.h"
#include "geometry/errors.h"

#include <stdexcept>

namespace quorvel::cli {

namespace {

std::string refusal(std::size_t number, std::string_view reason)
{
    std::string message(ProgramName);
    message += ": line ";
    message += std::to_string(number);
    message += ": ";
    message += reason;
    message += '\n';
    return message;
}

void appendCsvRow(std::string& csv, const Confirmation& contact)
{
    for (const std::string* field : {&contact.locator, &contact.coordinates.latitude,
                                     &contact.coordinates.longitude, &contact.direction}) {
        appendCsvField(csv, *field);
        csv += ',';
    }
    appendCsvField(csv, contact.distance);
    csv += '\n';
}

}  // namespace

BatchOutput runBatch(const std::vector<InputItem>& items, const BatchOptions& options)
{
    BatchOutput output;
    if (options.csv) {
        output.csv = CsvHeader;
        output.csv += '\n';
    }
    BatchCalculation calculation;

    if (options.ownLocator) {
        calculation.awaitNewOwnLocator();
        const std::optional<Confirmation> own = calculation.Confirm(*options.ownLocator);
        if (!own)
            throw std::invalid_argument("the own locator is not a locator");
        output.log += own->logLine;
        output.log += '\n';
    }

    for (const InputItem& item : items) {
        std::optional<Confirmation> confirmation;
        try {
            confirmation = calculation.Confirm(item.locator);
        } catch (const Error& error) {
            output.refusals += refusal(item.number, error.what());
            output.everyItemTaken = false;
            continue;
        }
        if (!confirmation) {
            output.refusals += refusal(item.number, "\"" + item.written + "\" is not a valid locator");
            output.everyItemTaken = false;
            continue;
        }
        output.log += confirmation->logLine;
        output.log += '\n';
        if (options.csv && confirmation->counted())
            appendCsvRow(output.csv, *confirmation);
    }

    for (const std::string& line : calculation.PrintTotalsLines()) {
        output.log += line;
        output.log += '\n';
    }
    return output;
}

void appendCsvField(std::string& csv, std::string_view field)
{
    if (field.find_first_of("\",\r\n") == std::string_view::npos) {
        csv += field;
        return;
    }
    csv += '"';
    for (const char c : field) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

}  // namespace quorvel::cli
