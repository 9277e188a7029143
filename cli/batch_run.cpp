#include "cli/batch_run.h"

#include "entry/contact_calculator.h"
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

void appendCsvRow(std::string& csv, const ContactCalculator& contact)
{
    const CoordinateTexts coordinates = contact.coordinateTexts();
    for (const std::string& field : {contact.state().LocatorText.str(), coordinates.latitude, coordinates.longitude,
                                     contact.directionText()}) {
        appendCsvField(csv, field);
        csv += ',';
    }
    appendCsvField(csv, contact.distanceText());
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
    ContactCalculator calculator;

    if (options.ownLocator) {
        calculator.changeOwnLocator();
        const std::optional<Confirmation> own = calculator.confirm(*options.ownLocator);
        if (!own)
            throw std::invalid_argument("the own locator is not a locator");
        output.log += own->logLine;
        output.log += '\n';
    }

    for (const InputItem& item : items) {
        std::optional<Confirmation> confirmation;
        try {
            confirmation = calculator.confirm(item.locator);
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
        if (!confirmation->isContact())
            continue;
        calculator.countContact();
        if (options.csv)
            appendCsvRow(output.csv, calculator);
    }

    // The lines that Print answered Yes appends: an empty line, then the totals.
    output.log += '\n';
    for (const TotalKind kind : {TotalKind::Total, TotalKind::Best, TotalKind::Average}) {
        output.log += calculator.totalLine(kind);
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
