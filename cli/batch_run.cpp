#include "cli/batch_run.h"

#include "cli/messages.h"
#include "cli/text_escape.h"
#include "geometry/centre_tables.h"
#include "geometry/errors.h"
#include "geometry/great_circle.h"
#include "geometry/grid_cell.h"
#include "geometry/locator.h"
#include "geometry/small_copy.h"
#include "geometry/text_buffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace quorvel::cli {

namespace {

constexpr Extended degreesPerRadian = 180 / 0xc.90fdaa22168c235p-2L;

void appendNumber(std::string& out, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

/// Degrees with 6 decimal places, north and east positive, into 32 characters
/// at `out`; returns the end.
char* putDegrees(char* out, const Real48& angle)
{
    const double degrees = static_cast<double>(angle.value() * degreesPerRadian);
    return std::to_chars(out, out + 32, degrees, std::chars_format::fixed, 6).ptr;
}

void appendDegrees(std::string& out, const Real48& angle)
{
    char digits[32];
    out.append(digits, putDegrees(digits, angle));
}

/// The bytes that a CSV row takes as they are: ASCII, so that each is its own
/// UTF-8 whichever way the text is read, and none that needs quotes.
constexpr std::array<bool, 256> plainCsvBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 0x80; ++c)
        plain[c] = c != '"' && c != ',' && c != '\r' && c != '\n';
    return plain;
}();

/// Whether a text goes into a CSV row as it is.
bool isPlainCsvText(std::string_view text)
{
    bool plain = true;
    for (const char c : text)
        plain &= plainCsvBytes[static_cast<unsigned char>(c)];
    return plain;
}

template <typename Integer>
void appendOptionalNumber(std::string& out, const std::optional<Integer>& value, std::string_view none)
{
    if (value)
        appendNumber(out, *value);
    else
        out += none;
}

}  // namespace

BatchRun::BatchRun(InputFormat format, const BatchOptions& options, DescriptorOutput& output,
                   DescriptorOutput& errors)
    : format_(format), options_(options), output_(output), errors_(errors)
{
    logWanted_ = options.standardOutput == StandardOutputKind::Log || options.keepLog || options.logFile;
    rowsWanted_ = options.standardOutput != StandardOutputKind::Log || options.distancesWanted;
    if (options.standardOutput == StandardOutputKind::Csv) {
        output_.write(CsvHeader);
        output_.write("\n");
    }
    if (options.ownLocator) {
        const std::optional<Confirmation> own = calculator_.changeOwnLocatorTo(*options.ownLocator);
        if (!own)
            throw std::invalid_argument("the own locator is not a locator");
        appendLogLine(own->logLine);
    }
}

std::optional<std::int32_t> BatchRun::take(const ContactRecord& record)
{
    if (!record.problem.empty()) {
        refuse(record, record.problem);
        return std::nullopt;
    }
    if (!record.hasGrid) {
        ++withoutGrid_;
        return std::nullopt;
    }
    // In capitals, in a buffer of the batch's own (a grid is a capped text).
    const std::string_view grid = record.grid.text();
    char* const capitals = locator_.data();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const char c = grid[i];
        capitals[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::string_view locator(capitals, grid.size());
    if (record.grid.cut() || !isGridLocator(locator)) {
        refuse(record, messages::notALocator(record.grid.text(), record.grid.cut()));
        return std::nullopt;
    }
    try {
        if (!makeRoom()) {
            refuse(record, quorvel::messages::integerOverflow);
            return std::nullopt;
        }
        if (!options_.ownLocator && !changeOwnLocator(record))
            return std::nullopt;
        const std::optional<Confirmation> confirmation = calculator_.confirmGrid(locator);
        appendLogLine(confirmation->logLine);
        if (logFull_)
            ++leftOutOfLog_;
        // Only the log's total lines need the statistics.
        if (logWanted_ && !logFull_)
            calculator_.countContact();
    } catch (const Error& error) {
        refuse(record, error.what());
        return std::nullopt;
    }
    if (options_.standardOutput == StandardOutputKind::Csv)
        writeCsvRow(record);
    else if (options_.standardOutput == StandardOutputKind::Json)
        writeRow(record);
    return calculator_.distanceKm();
}

bool BatchRun::makeRoom()
{
    if (calculator_.state().QsoCount < maxLogContacts)
        return true;
    // The window refuses a contact beyond its counter's limit ("Integer
    // overflow"); so does the log here. Rows and distances go on, and no longer
    // count the contacts.
    if (!rowsWanted_)
        return false;
    if (!logFull_) {
        logFull_ = true;
        frozenTotals_ = "\n";
        for (const TotalKind kind : {TotalKind::Total, TotalKind::Best, TotalKind::Average})
            frozenTotals_ += calculator_.totalLine(kind) + '\n';
        calculator_.resetStatistics();
    }
    return true;
}

bool BatchRun::changeOwnLocator(const ContactRecord& record)
{
    if (!record.hasOwnGrid) {
        if (calculator_.ownLocator() == DefaultOwnLocator)
            return true;
        calculator_.restoreStandardLocator();
        appendLogLine(StandardOwnLocatorLine);
        return true;
    }
    const std::string own = capitals(record.ownGrid.text());
    if (record.ownGrid.cut() || !isGridLocator(own)) {
        refuse(record, messages::ownNotALocator(record.ownGridName, record.ownGrid.text(), record.ownGrid.cut()));
        return false;
    }
    if (own == calculator_.ownLocator())
        return true;
    const std::optional<Confirmation> confirmation = calculator_.changeOwnLocatorTo(own);
    appendLogLine(confirmation->logLine);
    return true;
}

void BatchRun::appendLogLine(const LineText& line)
{
    if (!logWanted_ || logFull_)
        return;
    // The line and its line break in one piece, for one write to each output.
    char withBreak[LineText::capacity + 2];
    copySmall(withBreak, line.data(), line.size());
    if (options_.standardOutput == StandardOutputKind::Log) {
        withBreak[line.size()] = '\n';
        output_.write(std::string_view(withBreak, line.size() + 1));
    }
    if (options_.keepLog) {
        log_ += line.view();
        log_ += '\n';
    }
    if (options_.logFile) {
        withBreak[line.size()] = '\r';
        withBreak[line.size() + 1] = '\n';
        options_.logFile->write(std::string_view(withBreak, line.size() + 2));
    }
}

void BatchRun::refuse(const ContactRecord& record, std::string_view reason)
{
    std::string message = messages::recordPlace(numbersRecords(format_), record.number, record.line);
    message += ": ";
    message += reason;
    errors_.write(messages::line(message));
    everyContactTaken_ = false;
}

bool BatchRun::CachedField::assign(std::string_view text, std::string_view hemisphereText)
{
    if (text.empty() || text.size() > sizeof characters || hemisphereText.size() > sizeof hemisphere)
        return false;
    length = static_cast<std::uint8_t>(text.size());
    text.copy(characters, sizeof characters);
    hemisphereLength = static_cast<std::uint8_t>(hemisphereText.copy(hemisphere, sizeof hemisphere));
    return true;
}

bool BatchRun::CachedField::holds(std::string_view hemisphereText) const
{
    if (length == 0 || hemisphereText.size() != hemisphereLength)
        return false;
    for (std::size_t i = 0; i < hemisphereLength; ++i)
        if (hemisphere[i] != hemisphereText[i])
            return false;
    return true;
}

BatchRun::CsvTexts::CsvTexts()
    : perCentre(2 * centres::PerAxis), row(8 * CappedText::limit)
{
}

bool BatchRun::CachedField::assignCsvOfAnsi(std::string_view ansi, std::string_view hemisphereText)
{
    // As appendAnsiAsUtf8 and appendCsvField make it, without a string between.
    char text[2 * sizeof characters + 2];
    if (2 * ansi.size() + 2 > sizeof text)
        return false;
    const bool quoted = ansi.find_first_of("\",\r\n") != std::string_view::npos;
    std::size_t size = 0;
    if (quoted)
        text[size++] = '"';
    for (const char c : ansi) {
        if (c == DegreeSign)
            text[size++] = '\xC2';
        else if (c == '"')
            text[size++] = '"';
        text[size++] = c;
    }
    if (quoted)
        text[size++] = '"';
    return assign(std::string_view(text, size), hemisphereText);
}

const BatchRun::CachedField* BatchRun::cachedCoordinate(const Real48& angle, const ShortText<6>& hemisphere,
                                                        int index)
{
    if (index < 0)
        return nullptr;
    // The coordinate box's text of a stored angle with its hemisphere text,
    // as the calculation shows it (locator.h).
    CachedField& field = csvTexts_->perCentre[index].coordinate;
    if (!field.holds(hemisphere) && !field.assignCsvOfAnsi(coordinateText(angle, hemisphere), hemisphere)) {
        field.length = 0;
        return nullptr;
    }
    return &field;
}

const BatchRun::CachedField* BatchRun::cachedDegrees(const Real48& angle, int index)
{
    if (index < 0)
        return nullptr;
    CachedField& field = csvTexts_->perCentre[index].degrees;
    if (field.length == 0) {
        char text[32];
        const std::string_view degrees(text, static_cast<std::size_t>(putDegrees(text, angle) - text));
        if (!field.assign(degrees, {}))
            return nullptr;
    }
    return &field;
}

const BatchRun::CachedField* BatchRun::cachedDirection()
{
    const std::optional<std::int16_t> direction = calculator_.direction();
    // Kept for whole degrees 0 to 359; a contact without a direction has an empty field.
    if (!direction || *direction < 0 || *direction >= 360)
        return nullptr;
    CachedField& field = csvTexts_->directions[*direction];
    if (field.length == 0 && !field.assignCsvOfAnsi(calculator_.directionText(), {}))
        return nullptr;
    return &field;
}

void BatchRun::writeCsvRow(const ContactRecord& record)
{
    // The usual row: ASCII texts without quotes and a locator's centre, whose
    // texts are made once per centre and then copied. Any other goes the way
    // of the JSON rows, field by field.
    const CalcState& state = calculator_.state();
    const std::string_view locator = state.LocatorText;
    const std::string_view own = calculator_.ownLocator();
    const std::string_view call = record.call.text();
    const std::string_view qsoDate = record.qsoDate.text();
    const std::string_view timeOn = record.timeOn.text();
    const bool shortTexts =
        locator.size() + own.size() + call.size() + qsoDate.size() + timeOn.size() <= 5 * CappedText::limit;
    if (!shortTexts || !isPlainCsvText(locator) || !isPlainCsvText(own) || !isPlainCsvText(call) ||
        !isPlainCsvText(qsoDate) || !isPlainCsvText(timeOn)) {
        writeRow(record);
        return;
    }
    if (!csvTexts_)
        csvTexts_ = std::make_unique<CsvTexts>();
    const int latitude = centres::latitudeIndexOf(state.Latitude.exactDouble());
    const int longitude = centres::longitudeIndexOf(state.Longitude.exactDouble());
    const CachedField* latitudeDegrees = cachedDegrees(state.Latitude, latitude);
    const CachedField* longitudeDegrees = cachedDegrees(state.Longitude, longitude < 0 ? -1 : centres::PerAxis + longitude);
    const CachedField* direction = cachedDirection();
    // A six-character locator's coordinate texts are those of its stored
    // centre and hemisphere texts (ContactCalculator::gridCoordinateTexts);
    // other lengths have texts of their own.
    const bool sixCharacters = state.LocatorText.size() == 6;
    const CachedField* latitudeText = sixCharacters ? cachedCoordinate(state.Latitude, state.NorthSouth, latitude) : nullptr;
    const CachedField* longitudeText =
        sixCharacters && longitude >= 0 ? cachedCoordinate(state.Longitude, state.EastWest, centres::PerAxis + longitude)
                                        : nullptr;
    if (!latitudeText || !longitudeText || !latitudeDegrees || !longitudeDegrees ||
        (!direction && calculator_.direction())) {
        writeRow(record);
        return;
    }
    const GreatCircle path = greatCircle({state.OwnLatitude, state.OwnLongitude}, {state.Latitude, state.Longitude},
                                         calculator_.clearDistanceKm());

    // The texts hold at most 5 x CappedText::limit bytes, the rest a few hundred.
    char* const row = csvTexts_->row.data();
    char* out = row;
    const auto put = [&](std::string_view text) {
        copySmall(out, text.data(), text.size());
        out += text.size();
    };
    const auto number = [&](long long value) {
        auto digits = static_cast<unsigned long long>(value);
        if (value < 0) {
            *out++ = '-';
            digits = 0 - digits;
        }
        const std::size_t count = digitCount(digits);
        digitsBefore(out + count, digits);
        out += count;
    };
    const auto optionalNumber = [&](const std::optional<std::int32_t>& value) {
        if (value)
            number(*value);
    };
    put(locator);
    *out++ = ',';
    put(latitudeText->view());
    *out++ = ',';
    put(longitudeText->view());
    *out++ = ',';
    if (direction)
        put(direction->view());
    *out++ = ',';
    number(calculator_.distanceKm());
    *out++ = ',';
    number(static_cast<long long>(record.number));
    *out++ = ',';
    put(call);
    *out++ = ',';
    put(qsoDate);
    *out++ = ',';
    put(timeOn);
    *out++ = ',';
    put(own);
    *out++ = ',';
    put(latitudeDegrees->view());
    *out++ = ',';
    put(longitudeDegrees->view());
    *out++ = ',';
    optionalNumber(path.courseDegrees);
    *out++ = ',';
    optionalNumber(path.longPathCourseDegrees);
    *out++ = ',';
    optionalNumber(path.longPathKm);
    *out++ = '\n';
    output_.write(std::string_view(row, static_cast<std::size_t>(out - row)));
}

void BatchRun::writeRow(const ContactRecord& record)
{
    const CalcState& state = calculator_.state();
    const CoordinateTexts coordinates = calculator_.gridCoordinateTexts();
    const GreatCircle path = greatCircle({state.OwnLatitude, state.OwnLongitude}, {state.Latitude, state.Longitude},
                                         calculator_.clearDistanceKm());
    const bool csv = options_.standardOutput == StandardOutputKind::Csv;
    std::string& row = row_;
    std::string& text = scratch_;
    row.clear();

    // A text field: CSV quoting or a JSON string, `none` when the input has no such field.
    const auto inputField = [&](bool present, std::string_view bytes) {
        if (csv) {
            text.clear();
            appendUtf8(text, bytes);
            appendCsvField(row, text);
        } else if (present) {
            appendJsonString(row, bytes);
        } else {
            row += "null";
        }
    };
    const auto calculationText = [&](std::string_view ansi) {
        text.clear();
        appendAnsiAsUtf8(text, ansi);
        if (csv)
            appendCsvField(row, text);
        else
            appendJsonString(row, text);
    };
    const auto key = [&](std::string_view name) {
        if (csv) {
            if (name != "locator")
                row += ',';
            return;
        }
        row += name == "locator" ? "{\"" : ",\"";
        row += name;
        row += "\":";
    };
    const std::string_view none = csv ? "" : "null";

    key("locator");
    calculationText(state.LocatorText);
    key("latitude");
    calculationText(coordinates.latitude);
    key("longitude");
    calculationText(coordinates.longitude);
    key("direction");
    if (csv)
        calculationText(calculator_.directionText());
    else
        appendOptionalNumber(row, calculator_.direction(), none);
    key("distance_km");
    appendNumber(row, calculator_.distanceKm());
    key("record");
    appendNumber(row, static_cast<long long>(record.number));
    key("call");
    inputField(record.hasCall, record.call.text());
    key("qso_date");
    inputField(record.hasQsoDate, record.qsoDate.text());
    key("time_on");
    inputField(record.hasTimeOn, record.timeOn.text());
    key("own_locator");
    calculationText(calculator_.ownLocator());
    key("latitude_deg");
    appendDegrees(row, state.Latitude);
    key("longitude_deg");
    appendDegrees(row, state.Longitude);
    key("course_deg");
    appendOptionalNumber(row, path.courseDegrees, none);
    key("long_path_course_deg");
    appendOptionalNumber(row, path.longPathCourseDegrees, none);
    key("long_path_km");
    appendOptionalNumber(row, path.longPathKm, none);
    row += csv ? "\n" : "}\n";
    output_.write(row);
}

void BatchRun::finish()
{
    if (logWanted_) {
        std::string totals = frozenTotals_;
        if (!logFull_) {
            // The lines that Print answered Yes appends: an empty line, then the totals.
            totals = "\n";
            for (const TotalKind kind : {TotalKind::Total, TotalKind::Best, TotalKind::Average})
                totals += calculator_.totalLine(kind) + '\n';
        }
        if (options_.standardOutput == StandardOutputKind::Log)
            output_.write(totals);
        if (options_.keepLog)
            log_ += totals;
        if (options_.logFile) {
            for (std::size_t start = 0; start < totals.size();) {
                const std::size_t end = std::min(totals.find('\n', start), totals.size());
                options_.logFile->write(std::string_view(totals).substr(start, end - start));
                if (end < totals.size())
                    options_.logFile->write("\r\n");
                start = end + 1;
            }
        }
    }
    if (withoutGrid_ > 0)
        errors_.write(messages::line(messages::recordsWithoutGrid(withoutGrid_, numbersRecords(format_))));
    if (leftOutOfLog_ > 0) {
        errors_.write(messages::line(messages::logLimitReached(leftOutOfLog_)));
        everyContactTaken_ = false;
    }
}

}  // namespace quorvel::cli
