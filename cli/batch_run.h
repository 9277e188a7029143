// SPDX-License-Identifier: GPL-3.0-or-later
// A whole batch: every record of the input through one calculation, in order,
// as the main window would take its locators, and what each output gets.
//
//     reader (text_lines.h, adif_file.h, adx_file.h)
//        -> BatchRun::take(record)     own locator (the record's, else --own or the
//                                      station's, else the standard position),
//                                      confirmation, counting
//           -> the log                 standard output or -o, at most 32767 contacts
//           -> a CSV or JSON row       standard output, no limit
//           -> the distance            returned to the reader for --adif-out
//           -> the map                 --map, each distinct locator once
//        -> BatchRun::finish()         total lines and closing messages
#pragma once

#include "cli/contact_record.h"
#include "cli/contest_scoring.h"
#include "cli/output_stream.h"
#include "entry/contact_calculator.h"
#include "maps/map_contents.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

/// The first row of the CSV output: the five columns the batch command has
/// always written, then those of the record and of the great circle, and the
/// path ("short" or "long") whose distance a copy of the log gets.
inline constexpr std::string_view CsvHeader =
    "locator,latitude,longitude,direction,distance_km,record,call,qso_date,time_on,own_locator,"
    "latitude_deg,longitude_deg,course_deg,long_path_course_deg,long_path_km,path";

/// The locator whose centre is the standard position, as the rows name it (the
/// window's label shows ZO31VO, which is no locator).
inline constexpr std::string_view StandardPositionLocator = "JO31IX";

/// Writes the text in capitals (a to z becoming A to Z) to `capitals` and
/// tells whether they are a grid locator (isGridLocator). Six ASCII
/// characters, the usual locator, take a few word operations and no branch.
bool isCapitalGridLocator(std::string_view text, char* capitals);

/// What standard output gets.
enum class StandardOutputKind { Log, Csv, Json };

struct BatchOptions {
    /// A locator of any supported length, in capitals (--own, else the
    /// station's locator): every record that names no own locator is measured
    /// from it, and the log begins with its own-locator line (Change answered
    /// No, then the locator confirmed). None: such records are measured from
    /// the standard position.
    std::optional<std::string> ownLocator;
    StandardOutputKind standardOutput = StandardOutputKind::Log;
    /// The log is also kept for a log file (-o).
    bool keepLog = false;
    /// The log also goes here as its file holds it, each line ending in CR LF
    /// (-o written as a stream); not owned.
    ByteSink* logFile = nullptr;
    /// Distances go back into a copy of the input (--adif-out).
    bool distancesWanted = false;
    /// The standard position was asked for (--own ZO31VO, without ownLocator):
    /// the log begins with its line, and no closing message counts the
    /// contacts measured from it.
    bool standardPositionChosen = false;
    /// Every contact also goes onto this map (--map), past the log's limit
    /// too; not owned.
    maps::MapContents* map = nullptr;
    /// Scores each contact for a contest (--points); the rows gain its band
    /// and points as their last columns. Not owned.
    ContestScoring* contest = nullptr;
};

/// The consumer of an input's records. Messages go to `errors` as they arise.
class BatchRun : public ContactConsumer {
public:
    /// The most contacts the window's log holds: its counter's limit.
    static constexpr std::int16_t maxLogContacts = 32767;

    BatchRun(InputFormat format, const BatchOptions& options, DescriptorOutput& output, DescriptorOutput& errors);

    std::optional<std::int32_t> take(const ContactRecord& record) override;

    /// The log's total lines (Print answered Yes: an empty line, Total, Best,
    /// Average) and the closing messages: how many records had no grid, how
    /// many contacts went past the log's limit (left out of it while rows went
    /// on, or refused), and how many were measured from the standard position
    /// without being asked to.
    void finish();

    /// The log with its total lines, '\n' after every line, Windows-1252; kept
    /// only with BatchOptions::keepLog.
    const std::string& log() const { return log_; }
    /// Whether every record with a grid gave a contact (and, when neither rows
    /// nor a copy were asked for, found room in the log).
    bool everyContactTaken() const { return everyContactTaken_; }

private:
    /// What take() returns, as a plain number that the steps of a record hand
    /// back in a register rather than through an optional's bytes in memory:
    /// the distance, or noContact.
    std::int64_t contactDistance(const ContactRecord& record);
    static constexpr std::int64_t noContact = -1;

    void refuse(const ContactRecord& record, std::string_view reason);
    /// Whether there is room for one more contact: false when the log is full
    /// and nothing else wants the contact; with rows, a full log is closed.
    bool makeRoom();
    bool changeOwnLocator(const ContactRecord& record);
    /// Takes note of the calculator's own locator after every change of it:
    /// which it is, and that the rows' own-locator field is to be made anew.
    void ownLocatorChanged();
    /// The own locator as the rows name it: the standard position by the
    /// locator whose centre it is.
    std::string_view rowOwnLocator() const
    {
        return ownIsDefault_ ? StandardPositionLocator : std::string_view(calculator_.ownLocator());
    }
    void appendLogLine(const LineText& line);
    /// Puts the contact just confirmed onto the map.
    void addToMap(const ContactRecord& record);
    /// A JSON row (or a CSV row, by the same steps as the JSON one).
    void writeRow(const ContactRecord& record);
    /// A JSON row as writeRow makes it, written straight into the output's
    /// buffer when its texts need no more than escaped quotes, backslashes and
    /// the degree sign; any other goes the way of writeRow. A centre's or a
    /// square's angles take the pieces kept for them, as CSV rows do, and so
    /// do the courses and the own locator; a cell of another length has its
    /// coordinate texts written from its exact centre.
    void writeJsonRow(const ContactRecord& record);
    /// A CSV row from pieces made once: those of each centre's and each
    /// square's angle, of each direction, of each course and of the own
    /// locator (a cell of another length has its angles' fields written for
    /// its row, the coordinate texts from its exact centre). Any row they do
    /// not cover goes the way of writeRow.
    void writeCsvRow(const ContactRecord& record);
    /// The record's date as the rows give it: always YYYYMMDD, an EDI date
    /// (YYMMDD) widened.
    std::string_view rowDate(const ContactRecord& record);

    /// A CSV field with the comma after it, made once and then copied into
    /// rows whole: a copy of known size, after which the row goes on behind
    /// its length. Its bytes past the length are zeros.
    template <std::size_t Size>
    struct RowPiece {
        char bytes[Size] = {};
        std::uint8_t length = 0;  ///< 0 while nothing is kept

        /// Keeps the field and its comma; false, keeping nothing, when they do not fit.
        bool assign(std::string_view field);
        /// Keeps a calculation text (Windows-1252) as its CSV field in UTF-8.
        bool assignCsvOfAnsi(std::string_view ansi);
        /// Keeps a calculation text as its JSON string in UTF-8, quotes
        /// included (and the comma, which a JSON row leaves out); false when
        /// it needs more than escaped quotes and backslashes and the degree sign.
        bool assignJsonOfAnsi(std::string_view ansi);
    };
    /// The pieces of one centre's angle in 32 bytes, so that those of all
    /// 8,640 centres stay within a core's own cache.
    struct alignas(32) CentreFields {
        /// The coordinate box's text as the rows write it (a CSV field or a
        /// JSON string); length 0 while not made.
        RowPiece<18> coordinate;
        RowPiece<12> degrees;     ///< degrees with 6 decimal places
    };
    /// The pieces of a centre's angle with its hemisphere text (index: the
    /// latitudes, then the longitudes, as CentreKey counts them); none when a
    /// piece does not fit.
    inline const CentreFields* centreFields(int index, const Real48& angle, const ShortText<6>& hemisphere);
    /// Makes the pieces of a centre seen for the first time.
    [[gnu::noinline]] const CentreFields* makeCentreFields(CentreFields& fields, const Real48& angle,
                                                         const ShortText<6>& hemisphere);
    /// The pieces of a square's (a four-character locator's) centre angle
    /// (index: the 180 latitudes, then the 180 longitudes, each counted from
    /// the south and from the west), made from the calculation's texts the
    /// first time; none when a piece does not fit.
    const CentreFields* squareFields(int index, const Real48& angle, bool isLatitude);
    /// Makes the pieces of an angle whose coordinate box's text is given.
    const CentreFields* makeFields(CentreFields& fields, const Real48& angle, std::string_view coordinate) const;
    /// The pieces of the last confirmed position's angles when they are kept
    /// per centre or per square (six- and four-character locators), made the
    /// first time; false for a cell of another length, or when a piece does
    /// not fit.
    bool keptFields(std::string_view locator, const CentreFields*& latitude, const CentreFields*& longitude);

    /// The pieces kept for the rows of a run, made when first needed.
    struct RowTexts {
        RowTexts();
        /// Those of each centre's angle (CentreKey's latitudes, then its longitudes).
        std::vector<CentreFields> perCentre;
        /// Those of each square's centre angle: four-character locators are
        /// as common in logs as six-character ones.
        std::vector<CentreFields> perSquare;
        /// The direction field of each whole degree.
        RowPiece<16> directions[360];
        /// "course,long path course," for each course whose long path course
        /// lies 180 degrees from it.
        RowPiece<16> courses[360];
        /// The same two courses as a JSON row writes them, their keys in
        /// front: ",\"course_deg\":C,\"long_path_course_deg\":L" and the
        /// comma that every piece ends in, which the JSON row leaves out.
        RowPiece<48> jsonCourses[360];
        /// The own-locator field as the rows name the own locator; length 0
        /// once the own locator changed, until a row makes it again.
        RowPiece<16> ownLocator;
        /// The same as a JSON string (in quotes; its comma left out), likewise.
        RowPiece<16> jsonOwnLocator;
    };

    InputFormat format_;
    BatchOptions options_;
    DescriptorOutput& output_;
    DescriptorOutput& errors_;
    ContactCalculator calculator_;

    bool logWanted_ = false;
    bool rowsWanted_ = false;
    bool logFull_ = false;
    std::string frozenTotals_;
    std::size_t leftOutOfLog_ = 0;
    std::size_t withoutGrid_ = 0;
    /// Contacts refused past the log's limit (no rows, no copy) and where the first one stood.
    std::size_t refusedPastLimit_ = 0;
    std::string firstRefusedPlace_;
    /// Whether the calculator's own locator is the default one (the standard
    /// position) and whether it is the one given for the run, as
    /// ownLocatorChanged() found them: no comparison of texts per record.
    bool ownIsDefault_ = true;
    bool ownIsGiven_ = false;
    /// The capitals of a record's own locator.
    std::array<char, CappedText::limit> ownCapitals_;
    /// Contacts measured from the standard position without being asked to.
    std::size_t fromStandardPosition_ = 0;
    bool measuredFromStandard_ = false;
    /// Whether the last contact's distance for a copy is the long path's.
    bool longPathUsed_ = false;
    char widenedDate_[8] = {};
    bool everyContactTaken_ = true;
    ContestColumns contestColumns_;
    std::string log_;
    std::string row_;
    std::string scratch_;
    std::array<char, CappedText::limit> locator_;
    std::unique_ptr<RowTexts> rowTexts_;
};

}  // namespace quorvel::cli
