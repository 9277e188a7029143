// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_run.h"

#include "cli/messages.h"
#include "cli/text_escape.h"
#include "geometry/constants.h"
#include "geometry/errors.h"
#include "geometry/great_circle.h"
#include "geometry/grid_cell.h"
#include "geometry/locator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace quorvel::cli {

namespace {

constexpr Extended degreesPerRadian = 180 / Pi;

/// The squares (four-character locators) along each axis: 18 fields of 10.
constexpr int squaresPerAxis = 180;

/// The keys of a JSON row's two courses, each with the comma before it.
constexpr std::string_view jsonCourseKey = ",\"course_deg\":";
constexpr std::string_view jsonLongPathCourseKey = ",\"long_path_course_deg\":";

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
    return ContactCalculator::putSixDecimals(out, static_cast<double>(angle.value() * degreesPerRadian));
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

/// What a calculation text's byte takes in a CSV field in UTF-8: quotes
/// around the field, a second quote, or C2 in front (the degree sign).
constexpr unsigned csvQuoted = 1, csvDoubled = 2, csvDegreeSign = 4;
constexpr std::array<std::uint8_t, 256> csvByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    kinds[','] = kinds['\r'] = kinds['\n'] = csvQuoted;
    kinds['"'] = csvQuoted | csvDoubled;
    kinds[static_cast<unsigned char>(DegreeSign)] = csvDegreeSign;
    return kinds;
}();

/// A calculation text (Windows-1252) as appendAnsiAsUtf8 and appendCsvField
/// make its CSV field, with a comma after it, at `out`, which has room for
/// 2 x its size + 4 bytes; returns the end. The text goes behind room for an
/// opening quote, which it gets, moved in front, only when it holds a quote,
/// a comma or a line break.
char* putCsvOfAnsi(char* out, std::string_view ansi)
{
    unsigned quoted = 0;
    char* text = out + 1;
    for (const char c : ansi) {
        // Without branches: the byte before, when there is one, is written
        // either way and kept only when wanted.
        const unsigned kind = csvByteKinds[static_cast<unsigned char>(c)];
        quoted |= kind & csvQuoted;
        *text = '\xC2';
        text += (kind & csvDegreeSign) != 0;
        *text = '"';
        text += (kind & csvDoubled) != 0;
        *text++ = c;
    }
    if (!quoted) {
        std::memmove(out, out + 1, static_cast<std::size_t>(text - out - 1));
        --text;
    } else {
        *out = '"';
        *text++ = '"';
    }
    *text++ = ',';
    return text;
}

/// The digits of a whole number from 0 to 999 at `out`; returns their end.
char* putSmallNumber(char* out, std::int64_t value)
{
    if (value >= 100)
        *out++ = static_cast<char>('0' + value / 100);
    if (value >= 10)
        *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

/// The coordinate text of a cell's centre along one axis (cellCoordinateTexts,
/// geometry/grid_cell.h: degrees, the degree sign, minutes, "'", whole
/// seconds, '"', the hemisphere) as a row writes it in UTF-8, in one pass from
/// the exact centre: in quotes, the degree sign as C2 BA and the seconds' sign
/// as `secondsSign` (doubled in CSV, escaped in JSON), then `end`. (The CSV
/// field needs its quotes for that sign.)
char* putCellCoordinate(char* out, std::int64_t units, std::string_view hemispheres, std::string_view secondsSign,
                        std::string_view end)
{
    const std::int64_t seconds = wholeSecondsOf(units);
    *out++ = '"';
    out = putSmallNumber(out, seconds / 3600);
    *out++ = '\xC2';
    *out++ = DegreeSign;
    out = putSmallNumber(out, seconds / 60 % 60);
    *out++ = '\'';
    out = putSmallNumber(out, seconds % 60);
    out = std::copy(secondsSign.begin(), secondsSign.end(), out);
    *out++ = ' ';
    *out++ = units < 0 ? hemispheres[1] : hemispheres[0];
    *out++ = '"';
    return std::copy(end.begin(), end.end(), out);
}

/// The CSV fields, or the JSON strings, of a cell's coordinate texts.
char* putCellLatitude(char* out, const CellCentreUnits& centre, bool csv)
{
    return csv ? putCellCoordinate(out, centre.latitude, "NS", "\"\"", ",")
               : putCellCoordinate(out, centre.latitude, "NS", "\\\"", "");
}
char* putCellLongitude(char* out, const CellCentreUnits& centre, bool csv)
{
    return csv ? putCellCoordinate(out, centre.longitude, "EW", "\"\"", ",")
               : putCellCoordinate(out, centre.longitude, "EW", "\\\"", "");
}

/// A text as the JSON string that appendJsonString makes of it (of the UTF-8
/// that appendAnsiAsUtf8 makes of it, for a calculation text), quotes
/// included, at `out`, which has room for 2 x its size + 3 bytes; returns the
/// end. Null for a text with a control character or a byte above 0x7F (other
/// than a calculation text's degree sign), which the library's steps take.
char* putJsonString(char* out, std::string_view text, bool calculationText)
{
    *out++ = '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x80) {
            if (c == '"' || c == '\\')
                *out++ = '\\';
            *out++ = c;
        } else if (calculationText && c == DegreeSign) {
            *out++ = '\xC2';
            *out++ = c;
        } else {
            return nullptr;
        }
    }
    *out++ = '"';
    return out;
}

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

bool isCapitalGridLocator(std::string_view text, char* capitals)
{
    // The usual locator: six characters turned and checked at once.
    if (text.size() == 6 && ContactCalculator::isCapitalLocator(text.data(), capitals))
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        capitals[i] = static_cast<char>(static_cast<unsigned>(code - 'a') <= 'z' - 'a' ? code - 'a' + 'A' : code);
    }
    return isGridLocator(std::string_view(capitals, text.size()));
}

BatchRun::BatchRun(InputFormat format, const BatchOptions& options, DescriptorOutput& output,
                   DescriptorOutput& errors)
    : format_(format), options_(options), output_(output), errors_(errors)
{
    logWanted_ = options.standardOutput == StandardOutputKind::Log || options.keepLog || options.logFile;
    // Rows alone need no result lines.
    calculator_.setResultLinesWanted(logWanted_);
    rowsWanted_ = options.standardOutput != StandardOutputKind::Log || options.distancesWanted || options.map;
    if (options.standardOutput == StandardOutputKind::Csv) {
        output_.write(CsvHeader);
        output_.write(options.contest ? ",band,points\n" : "\n");
    }
    if (options.ownLocator) {
        const std::optional<Confirmation> own = calculator_.changeOwnLocatorTo(*options.ownLocator);
        if (!own)
            throw std::invalid_argument("the own locator is not a locator");
        appendLogLine(own->logLine);
    } else if (options.standardPositionChosen) {
        // As the window's Standard locator command logs it.
        appendLogLine(StandardOwnLocatorLine);
    }
    ownLocatorChanged();
}

std::optional<std::int32_t> BatchRun::take(const ContactRecord& record)
{
    const std::int64_t distance = contactDistance(record);
    if (distance == noContact)
        return std::nullopt;
    return static_cast<std::int32_t>(distance);
}

std::int64_t BatchRun::contactDistance(const ContactRecord& record)
{
    if (!record.problem.empty()) {
        refuse(record, record.problem);
        return noContact;
    }
    if (!record.hasGrid) {
        ++withoutGrid_;
        return noContact;
    }
    // In capitals, in a buffer of the batch's own (a grid is a capped text).
    const std::string_view grid = record.grid.text();
    const std::string_view locator(locator_.data(), grid.size());
    if (record.grid.cut() || !isCapitalGridLocator(grid, locator_.data())) {
        refuse(record, messages::notALocator(record.grid.text(), record.grid.cut()));
        return noContact;
    }
    try {
        if (!makeRoom()) {
            // The window's "Integer overflow" for every one of them, told once at the end.
            if (refusedPastLimit_++ == 0)
                firstRefusedPlace_ = messages::recordPlace(numbersRecords(format_), record.number, record.line);
            everyContactTaken_ = false;
            return noContact;
        }
        if (!changeOwnLocator(record))
            return noContact;
        const std::optional<Confirmation> confirmation = calculator_.confirmGrid(locator);
        appendLogLine(confirmation->logLine);
        if (logFull_)
            ++leftOutOfLog_;
        // Only the log's total lines need the statistics.
        if (logWanted_ && !logFull_)
            calculator_.countContact();
    } catch (const Error& error) {
        refuse(record, error.what());
        return noContact;
    }
    fromStandardPosition_ += measuredFromStandard_;
    // ADIF's DISTANCE is the distance along the signal's path.
    std::int32_t distance = calculator_.distanceKm();
    longPathUsed_ = false;
    if (record.longPath) {
        if (const std::optional<std::int32_t> longPathKm = calculator_.greatCircle().longPathKm) {
            distance = *longPathKm;
            longPathUsed_ = true;
        }
    }
    if (options_.contest)
        contestColumns_ = options_.contest->score(record, measuredFromStandard_ ? std::string_view() : calculator_.ownLocator());
    if (options_.standardOutput == StandardOutputKind::Csv)
        writeCsvRow(record);
    else if (options_.standardOutput == StandardOutputKind::Json)
        writeJsonRow(record);
    if (options_.map)
        addToMap(record);
    return distance;
}

void BatchRun::addToMap(const ContactRecord& record)
{
    const CalcState& state = calculator_.state();
    options_.map->setOwnPosition(calculator_.ownLocator(),
                                 {state.OwnLatitude.exactDouble(), state.OwnLongitude.exactDouble()});
    scratch_.assign(locator_.data(), record.grid.text().size());
    options_.map->addContact(scratch_, {state.Latitude.exactDouble(), state.Longitude.exactDouble()},
                             calculator_.distanceKm(), record.hasCall ? std::string(record.call.text()) : std::string(),
                             record.band);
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
    measuredFromStandard_ = false;
    if (!record.hasOwnGrid) {
        // The record names none: the one given for the run, else the standard
        // position; a record that states the standard position keeps it.
        if (options_.ownLocator && !record.ownIsStandard) {
            if (!ownIsGiven_) {
                appendLogLine(calculator_.changeOwnLocatorTo(*options_.ownLocator)->logLine);
                ownLocatorChanged();
            }
            return true;
        }
        measuredFromStandard_ = !options_.standardPositionChosen && !record.ownIsStandard;
        if (ownIsDefault_)
            return true;
        calculator_.restoreStandardLocator();
        ownLocatorChanged();
        appendLogLine(StandardOwnLocatorLine);
        return true;
    }
    // In capitals, in a buffer of the batch's own, as the contact's locator.
    const std::string_view ownGrid = record.ownGrid.text();
    const std::string_view own(ownCapitals_.data(), ownGrid.size());
    if (record.ownGrid.cut() || !isCapitalGridLocator(ownGrid, ownCapitals_.data())) {
        refuse(record, messages::ownNotALocator(record.ownGridName, record.ownGrid.text(), record.ownGrid.cut()));
        return false;
    }
    if (own == calculator_.ownLocator())
        return true;
    const std::optional<Confirmation> confirmation = calculator_.changeOwnLocatorTo(own);
    ownLocatorChanged();
    appendLogLine(confirmation->logLine);
    return true;
}

void BatchRun::ownLocatorChanged()
{
    const std::string& own = calculator_.ownLocator();
    ownIsDefault_ = own == DefaultOwnLocator;
    ownIsGiven_ = options_.ownLocator && own == *options_.ownLocator;
    if (rowTexts_) {
        rowTexts_->ownLocator.length = 0;
        rowTexts_->jsonOwnLocator.length = 0;
    }
}

void BatchRun::appendLogLine(const LineText& line)
{
    if (!logWanted_ || logFull_)
        return;
    // The line and its line break in one piece, for one write to each output:
    // the line's whole buffer is copied, a copy of known size that needs no
    // library call, and the piece then ends behind the line.
    const std::size_t size = line.size();
    if (options_.standardOutput == StandardOutputKind::Log) {
        if (char* out = output_.room(LineText::capacity + 1)) {
            std::memcpy(out, line.data(), LineText::capacity);
            out[size] = '\n';
            output_.commit(size + 1);
        }
    }
    if (options_.keepLog) {
        log_ += line.view();
        log_ += '\n';
    }
    if (options_.logFile) {
        char withBreak[LineText::capacity + 2];
        std::memcpy(withBreak, line.data(), LineText::capacity);
        withBreak[size] = '\r';
        withBreak[size + 1] = '\n';
        options_.logFile->write(std::string_view(withBreak, size + 2));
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

template <std::size_t Size>
bool BatchRun::RowPiece<Size>::assign(std::string_view field)
{
    if (field.empty() || field.size() + 1 > Size) {
        length = 0;
        return false;
    }
    std::memset(bytes, 0, Size);
    field.copy(bytes, Size);
    bytes[field.size()] = ',';
    length = static_cast<std::uint8_t>(field.size() + 1);
    return true;
}

template <std::size_t Size>
bool BatchRun::RowPiece<Size>::assignCsvOfAnsi(std::string_view ansi)
{
    char text[2 * Size + 4];
    if (2 * ansi.size() + 4 > sizeof text)
        return false;
    // The field without the comma, which assign() puts back.
    return assign(std::string_view(text, static_cast<std::size_t>(putCsvOfAnsi(text, ansi) - text - 1)));
}

template <std::size_t Size>
bool BatchRun::RowPiece<Size>::assignJsonOfAnsi(std::string_view ansi)
{
    char text[2 * Size + 4];
    if (2 * ansi.size() + 3 > sizeof text)
        return false;
    const char* const end = putJsonString(text, ansi, true);
    return end && assign(std::string_view(text, static_cast<std::size_t>(end - text)));
}

BatchRun::RowTexts::RowTexts()
    : perCentre(2 * CentresPerAxis), perSquare(2 * squaresPerAxis)
{
    for (int course = 0; course < 360; ++course) {
        char text[16];
        char* end = std::to_chars(text, text + sizeof text, course).ptr;
        *end++ = ',';
        end = std::to_chars(end, text + sizeof text, (course + 180) % 360).ptr;
        courses[course].assign(std::string_view(text, static_cast<std::size_t>(end - text)));
        char json[48];
        end = std::to_chars(std::copy_n(jsonCourseKey.data(), jsonCourseKey.size(), json), json + sizeof json, course).ptr;
        end = std::copy_n(jsonLongPathCourseKey.data(), jsonLongPathCourseKey.size(), end);
        end = std::to_chars(end, json + sizeof json, (course + 180) % 360).ptr;
        jsonCourses[course].assign(std::string_view(json, static_cast<std::size_t>(end - json)));
    }
}

const BatchRun::CentreFields* BatchRun::centreFields(int index, const Real48& angle, const ShortText<6>& hemisphere)
{
    // A centre's angle has one hemisphere text: its pieces are made once.
    CentreFields& fields = rowTexts_->perCentre[index];
    if (fields.coordinate.length != 0)
        return &fields;
    return makeCentreFields(fields, angle, hemisphere);
}

const BatchRun::CentreFields* BatchRun::makeCentreFields(CentreFields& fields, const Real48& angle,
                                                        const ShortText<6>& hemisphere)
{
    // The coordinate box's text of a stored angle with its hemisphere text,
    // as the calculation shows it (locator.h).
    return makeFields(fields, angle, coordinateText(angle, hemisphere));
}

const BatchRun::CentreFields* BatchRun::squareFields(int index, const Real48& angle, bool isLatitude)
{
    CentreFields& fields = rowTexts_->perSquare[index];
    if (fields.coordinate.length != 0)
        return &fields;
    const CoordinateTexts coordinates = calculator_.gridCoordinateTexts();
    return makeFields(fields, angle, isLatitude ? coordinates.latitude : coordinates.longitude);
}

const BatchRun::CentreFields* BatchRun::makeFields(CentreFields& fields, const Real48& angle,
                                                  std::string_view coordinate) const
{
    char degrees[32];
    const std::string_view degreesText(degrees, static_cast<std::size_t>(putDegrees(degrees, angle) - degrees));
    const bool json = options_.standardOutput == StandardOutputKind::Json;
    if (!fields.degrees.assign(degreesText) ||
        !(json ? fields.coordinate.assignJsonOfAnsi(coordinate) : fields.coordinate.assignCsvOfAnsi(coordinate)))
        return nullptr;
    return &fields;
}

bool BatchRun::keptFields(std::string_view locator, const CentreFields*& latitude, const CentreFields*& longitude)
{
    if (!rowTexts_)
        rowTexts_ = std::make_unique<RowTexts>();
    const CalcState& state = calculator_.state();
    if (locator.size() == 6) {
        // A six-character locator's coordinate texts are those of its stored
        // centre and hemisphere texts (ContactCalculator::gridCoordinateTexts).
        const CentreKey centre = calculator_.confirmedCentre();
        if (!centre.known())
            return false;
        latitude = centreFields(centre.latitude, state.Latitude, state.NorthSouth);
        longitude = centreFields(CentresPerAxis + centre.longitude, state.Longitude, state.EastWest);
    } else if (locator.size() == 4) {
        // A square's centre: field letter and digit of each axis (a grid
        // locator has A to R and 0 to 9 there).
        const int latitudeIndex = 10 * (locator[1] - 'A') + (locator[3] - '0');
        const int longitudeIndex = 10 * (locator[0] - 'A') + (locator[2] - '0');
        latitude = squareFields(latitudeIndex, state.Latitude, true);
        longitude = squareFields(squaresPerAxis + longitudeIndex, state.Longitude, false);
    } else {
        return false;
    }
    return latitude && longitude;
}

namespace {

/// Copies a piece whole to `out` and returns the end of its text: a copy of
/// known size, which needs neither a library call nor a branch on the length.
template <std::size_t Size>
char* putPiece(char* out, const char (&bytes)[Size], std::size_t length)
{
    std::memcpy(out, bytes, Size);
    return out + length;
}

}  // namespace

void BatchRun::writeCsvRow(const ContactRecord& record)
{
    // The usual row: a locator's centre, whose pieces are made once per
    // centre and then copied, and texts that need no quotes. Any other goes
    // the way of the JSON rows, field by field.
    const CalcState& state = calculator_.state();
    // take() lets only a grid locator through (capitals and digits, at most 12:
    // isGridLocator), which confirmGrid keeps as the locator text; the own
    // locator is one too, or the default own locator. Neither needs quotes.
    const std::string_view locator = state.LocatorText;
    const std::string_view own = rowOwnLocator();
    const std::string_view call = record.call.text();
    const std::string_view qsoDate = rowDate(record);
    const std::string_view timeOn = record.timeOn.text();
    const bool shortTexts = locator.size() <= 10 && own.size() <= 10 &&
                            call.size() + qsoDate.size() + timeOn.size() <= 3 * CappedText::limit;
    if (!shortTexts || !isPlainCsvText(call) || !isPlainCsvText(qsoDate) || !isPlainCsvText(timeOn)) {
        writeRow(record);
        return;
    }
    const std::optional<std::int16_t> direction = calculator_.direction();
    if (direction && (*direction < 0 || *direction >= 360)) {
        writeRow(record);
        return;
    }
    // A cell of another length has texts of its own, written for its row
    // alone: they go straight into the row.
    const CentreFields* latitude = nullptr;
    const CentreFields* longitude = nullptr;
    const bool kept = keptFields(locator, latitude, longitude);
    if (!kept && (locator.size() == 6 || locator.size() == 4)) {
        writeRow(record);  // a centre or a square whose pieces do not fit
        return;
    }
    // The exact centre of the cell: the locator text is a grid locator.
    const std::optional<CellCentreUnits> cell = kept ? std::nullopt : cellCentreUnits(locator);
    if (!kept && !cell) {
        writeRow(record);
        return;
    }
    RowPiece<16>* directionField = direction ? &rowTexts_->directions[*direction] : nullptr;
    RowPiece<16>& ownField = rowTexts_->ownLocator;
    if ((ownField.length == 0 && !ownField.assign(own)) ||
        (directionField && directionField->length == 0 &&
         !directionField->assignCsvOfAnsi(calculator_.directionText()))) {
        writeRow(record);
        return;
    }
    const GreatCircle path = calculator_.greatCircle();

    // Straight into the output's buffer. The texts hold at most 20 + 3 x
    // CappedText::limit bytes, the pieces and numbers about 150 more; each copy
    // may write up to 32 bytes past its end.
    constexpr std::size_t longestRow = 3 * CappedText::limit + 512;
    char* const row = output_.room(longestRow);
    if (!row)
        return;  // the output failed: it takes no more rows
    char* out = row;
    static_assert(CalcState{}.LocatorText.limit >= 16, "the locator text's own buffer holds 16 bytes");
    std::memcpy(out, locator.data(), 16);
    out += locator.size();
    *out++ = ',';
    if (kept) {
        out = putPiece(out, latitude->coordinate.bytes, latitude->coordinate.length);
        out = putPiece(out, longitude->coordinate.bytes, longitude->coordinate.length);
    } else {
        out = putCellLatitude(out, *cell, true);
        out = putCellLongitude(out, *cell, true);
    }
    if (directionField)
        out = putPiece(out, directionField->bytes, directionField->length);
    else
        *out++ = ',';
    out = ContactCalculator::putDecimal(out, calculator_.distanceKm());
    *out++ = ',';
    out = ContactCalculator::putDecimal(out, static_cast<long long>(record.number));
    // A list of locators has none of the record's texts.
    if (call.empty() && qsoDate.empty() && timeOn.empty()) {
        std::memcpy(out, ",,,,", 4);
        out += 4;
    } else {
        for (const std::string_view text : {call, qsoDate, timeOn}) {
            *out++ = ',';
            if (!text.empty())  // an empty view may hold no pointer, which memcpy may not be given
                std::memcpy(out, text.data(), text.size());
            out += text.size();
        }
        *out++ = ',';
    }
    out = putPiece(out, ownField.bytes, ownField.length);
    if (kept) {
        out = putPiece(out, latitude->degrees.bytes, latitude->degrees.length);
        out = putPiece(out, longitude->degrees.bytes, longitude->degrees.length);
    } else {
        out = putDegrees(out, state.Latitude);
        *out++ = ',';
        out = putDegrees(out, state.Longitude);
        *out++ = ',';
    }
    const std::optional<std::int32_t> course = path.courseDegrees;
    if (course && *course >= 0 && *course < 360 && path.longPathCourseDegrees == (*course + 180) % 360) {
        const RowPiece<16>& courses = rowTexts_->courses[*course];
        out = putPiece(out, courses.bytes, courses.length);
    } else {
        if (course)
            out = ContactCalculator::putDecimal(out, *course);
        *out++ = ',';
        if (path.longPathCourseDegrees)
            out = ContactCalculator::putDecimal(out, *path.longPathCourseDegrees);
        *out++ = ',';
    }
    if (path.longPathKm)
        out = ContactCalculator::putDecimal(out, *path.longPathKm);
    if (longPathUsed_) {
        std::memcpy(out, ",long", 5);
        out += 5;
    } else {
        std::memcpy(out, ",short", 6);
        out += 6;
    }
    if (options_.contest) {
        // A band name is a few plain characters of the band table.
        const std::string& band = contestColumns_.band;
        *out++ = ',';
        std::memcpy(out, band.data(), std::min<std::size_t>(band.size(), 16));
        out += std::min<std::size_t>(band.size(), 16);
        *out++ = ',';
        out = ContactCalculator::putDecimal(out, contestColumns_.points);
    }
    *out++ = '\n';
    output_.commit(static_cast<std::size_t>(out - row));
}

namespace {

/// A number, or null when there is none.
template <typename Integer>
char* putOptionalNumber(char* out, const std::optional<Integer>& value)
{
    if (value)
        return ContactCalculator::putDecimal(out, *value);
    std::memcpy(out, "null", 4);
    return out + 4;
}

}  // namespace

void BatchRun::writeJsonRow(const ContactRecord& record)
{
    // Straight into the output's buffer, by the steps of writeRow for the
    // usual texts; a row that holds any other goes the way of writeRow.
    const CalcState& state = calculator_.state();
    // Each text at most doubles; the keys and numbers take about 300 bytes.
    constexpr std::size_t longestRow = 6 * CappedText::limit + 1024;
    char* const row = output_.room(longestRow);
    if (!row)
        return;  // the output failed: it takes no more rows
    // A centre's or a square's texts are kept, in their JSON form; those of
    // a cell of another length are written from its exact centre, any
    // other's made for the row.
    const CentreFields* latitude = nullptr;
    const CentreFields* longitude = nullptr;
    const bool kept = keptFields(state.LocatorText, latitude, longitude);
    const std::size_t locatorSize = state.LocatorText.size();
    const std::optional<CellCentreUnits> cell =
        kept || locatorSize == 6 || locatorSize == 4 ? std::nullopt : cellCentreUnits(state.LocatorText);
    const CoordinateTexts coordinates = kept || cell ? CoordinateTexts{} : calculator_.gridCoordinateTexts();
    // Each step takes the end so far and gives the new one, null once a text
    // needs the library's steps.
    char* out = row;
    const auto text = [&out](const char* key, std::size_t keySize, bool present, std::string_view bytes,
                             bool calculationText) {
        if (!out)
            return;
        std::memcpy(out, key, keySize);
        out += keySize;
        if (present) {
            out = putJsonString(out, bytes, calculationText);
        } else {
            std::memcpy(out, "null", 4);
            out += 4;
        }
    };
    const auto number = [&out](const char* key, std::size_t keySize, auto value) {
        if (!out)
            return;
        std::memcpy(out, key, keySize);
        out = putOptionalNumber(out + keySize, value);
    };
    constexpr std::string_view locatorKey = "{\"locator\":", latitudeKey = ",\"latitude\":",
                               longitudeKey = ",\"longitude\":", directionKey = ",\"direction\":",
                               distanceKey = ",\"distance_km\":", recordKey = ",\"record\":",
                               callKey = ",\"call\":", qsoDateKey = ",\"qso_date\":", timeOnKey = ",\"time_on\":",
                               ownKey = ",\"own_locator\":", latitudeDegreesKey = ",\"latitude_deg\":",
                               longitudeDegreesKey = ",\"longitude_deg\":", longPathKmKey = ",\"long_path_km\":";
    text(locatorKey.data(), locatorKey.size(), true, state.LocatorText, true);
    // A kept piece is copied whole, and its comma left out.
    const auto keptPiece = [&out](std::string_view key, const auto& piece) {
        if (!out)
            return;
        std::memcpy(out, key.data(), key.size());
        out = putPiece(out + key.size(), piece.bytes, piece.length - 1u);
    };
    if (kept) {
        keptPiece(latitudeKey, latitude->coordinate);
        keptPiece(longitudeKey, longitude->coordinate);
    } else if (cell && out) {
        std::memcpy(out, latitudeKey.data(), latitudeKey.size());
        out = putCellLatitude(out + latitudeKey.size(), *cell, false);
        std::memcpy(out, longitudeKey.data(), longitudeKey.size());
        out = putCellLongitude(out + longitudeKey.size(), *cell, false);
    } else {
        text(latitudeKey.data(), latitudeKey.size(), true, coordinates.latitude, true);
        text(longitudeKey.data(), longitudeKey.size(), true, coordinates.longitude, true);
    }
    number(directionKey.data(), directionKey.size(), calculator_.direction());
    number(distanceKey.data(), distanceKey.size(), std::optional<std::int32_t>(calculator_.distanceKm()));
    number(recordKey.data(), recordKey.size(), std::optional<long long>(static_cast<long long>(record.number)));
    text(callKey.data(), callKey.size(), record.hasCall, record.call.text(), false);
    text(qsoDateKey.data(), qsoDateKey.size(), record.hasQsoDate, rowDate(record), false);
    text(timeOnKey.data(), timeOnKey.size(), record.hasTimeOn, record.timeOn.text(), false);
    RowPiece<16>& ownField = rowTexts_->jsonOwnLocator;
    if (out && (ownField.length != 0 || ownField.assignJsonOfAnsi(rowOwnLocator())))
        keptPiece(ownKey, ownField);
    else
        text(ownKey.data(), ownKey.size(), true, rowOwnLocator(), true);
    if (!out) {
        writeRow(record);
        return;
    }
    if (kept) {
        keptPiece(latitudeDegreesKey, latitude->degrees);
        keptPiece(longitudeDegreesKey, longitude->degrees);
    } else {
        std::memcpy(out, latitudeDegreesKey.data(), latitudeDegreesKey.size());
        out = putDegrees(out + latitudeDegreesKey.size(), state.Latitude);
        std::memcpy(out, longitudeDegreesKey.data(), longitudeDegreesKey.size());
        out = putDegrees(out + longitudeDegreesKey.size(), state.Longitude);
    }
    const GreatCircle path = calculator_.greatCircle();
    const std::optional<std::int32_t> course = path.courseDegrees;
    if (course && *course >= 0 && *course < 360 && path.longPathCourseDegrees == (*course + 180) % 360) {
        // Both courses and their keys, kept for each course.
        const RowPiece<48>& courses = rowTexts_->jsonCourses[*course];
        out = putPiece(out, courses.bytes, courses.length - 1u);
    } else {
        number(jsonCourseKey.data(), jsonCourseKey.size(), course);
        number(jsonLongPathCourseKey.data(), jsonLongPathCourseKey.size(), path.longPathCourseDegrees);
    }
    number(longPathKmKey.data(), longPathKmKey.size(), path.longPathKm);
    const std::string_view pathField = longPathUsed_ ? ",\"path\":\"long\"" : ",\"path\":\"short\"";
    std::memcpy(out, pathField.data(), pathField.size());
    out += pathField.size();
    if (options_.contest) {
        constexpr std::string_view bandKey = ",\"band\":", pointsKey = ",\"points\":";
        text(bandKey.data(), bandKey.size(), !contestColumns_.band.empty(), contestColumns_.band, false);
        if (!out) {
            writeRow(record);
            return;
        }
        number(pointsKey.data(), pointsKey.size(), std::optional<long long>(contestColumns_.points));
    }
    std::memcpy(out, "}\n", 2);
    output_.commit(static_cast<std::size_t>(out + 2 - row));
}

void BatchRun::writeRow(const ContactRecord& record)
{
    const CalcState& state = calculator_.state();
    const CoordinateTexts coordinates = calculator_.gridCoordinateTexts();
    const GreatCircle path = calculator_.greatCircle();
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
    inputField(record.hasQsoDate, rowDate(record));
    key("time_on");
    inputField(record.hasTimeOn, record.timeOn.text());
    key("own_locator");
    calculationText(rowOwnLocator());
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
    key("path");
    // Texts that need no escaping, in CSV as they are, in JSON in quotes.
    if (csv)
        row += longPathUsed_ ? "long" : "short";
    else
        row += longPathUsed_ ? "\"long\"" : "\"short\"";
    if (options_.contest) {
        key("band");
        inputField(!contestColumns_.band.empty(), contestColumns_.band);
        key("points");
        appendNumber(row, contestColumns_.points);
    }
    row += csv ? "\n" : "}\n";
    output_.write(row);
}

std::string_view BatchRun::rowDate(const ContactRecord& record)
{
    const std::string_view date = record.qsoDate.text();
    if (format_ != InputFormat::Edi || date.size() != 6 ||
        !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return date;
    // REG1TEST dates have two-digit years; the format is younger than 1980.
    const bool lastCentury = date[0] >= '8';
    std::memcpy(widenedDate_, lastCentury ? "19" : "20", 2);
    std::memcpy(widenedDate_ + 2, date.data(), 6);
    return std::string_view(widenedDate_, sizeof widenedDate_);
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
    if (refusedPastLimit_ > 0)
        errors_.write(messages::line(firstRefusedPlace_ + ": " + messages::logLimitRefused(refusedPastLimit_)));
    // Rows or a copy were asked for and are whole: the log's limit does not fail the run.
    if (leftOutOfLog_ > 0)
        errors_.write(messages::line(messages::logLimitReached(leftOutOfLog_)));
    if (fromStandardPosition_ > 0)
        errors_.write(messages::line(messages::measuredFromStandardPosition(fromStandardPosition_)));
}

}  // namespace quorvel::cli
