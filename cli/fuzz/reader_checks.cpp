// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/fuzz/reader_checks.h"

#include "cli/adif_file.h"
#include "cli/adif_rewriter.h"
#include "cli/adx_file.h"
#include "cli/contact_record.h"
#include "cli/input_buffer.h"
#include "cli/text_lines.h"
#include "cli/window_log_file.h"
#include "contest/edi_claims.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace quorvel::cli::fuzz {

namespace {

/// The bytes behind a file descriptor, as the readers take their input.
class InputFile {
public:
    // Puts the bytes into an anonymous file in memory and rewinds it. Writing leaves the offset at
    // the end, where a reader would find an empty input.
    explicit InputFile(std::string_view bytes) : descriptor_(::memfd_create("input", MFD_CLOEXEC))
    {
        if (descriptor_ < 0)
            throw std::runtime_error("no file in memory");
        std::size_t written = 0;
        // write may take fewer bytes than offered, so the loop goes on from what was taken. A
        // result of 0 counts as a failure too, or the loop could turn forever.
        while (written < bytes.size()) {
            const ssize_t done = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
            if (done <= 0)
                throw std::runtime_error("the input cannot be written");
            written += static_cast<std::size_t>(done);
        }
        ::lseek(descriptor_, 0, SEEK_SET);
    }
    ~InputFile() { ::close(descriptor_); }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    // Owned by this object. InputBuffer does not close what it reads, so the InputFile has to
    // outlive the reading.
    int descriptor_;
};

/// Checks what every record must be, and answers with a distance when asked to.
class CheckingConsumer : public ContactConsumer {
public:
    CheckingConsumer(bool numbered, bool distances) : numbered_(numbered), distances_(distances) {}

    // Checks the record, adds it to the digest and then decides on the answer. A failed check does
    // not stop the reading; it is noted by fail() and looked at when the reading is over.
    std::optional<std::int32_t> take(const ContactRecord& record) override
    {
        ++records_;
        const auto capped = [](const CappedText& text) { return text.text().size() <= CappedText::limit; };
        if (!capped(record.grid) || !capped(record.ownGrid) || !capped(record.call) || !capped(record.qsoDate) ||
            !capped(record.timeOn))
            fail("a field longer than the cap");
        // records_ has been raised already, so the first record must carry number 1.
        if (numbered_ && record.number != records_)
            fail("record " + std::to_string(record.number) + " handed over as the " + std::to_string(records_) + "th");
        // Equal lines are accepted, as several records can stand on one line; going backwards is
        // not.
        if (record.line < lastLine_)
            fail("line " + std::to_string(record.line) + " after line " + std::to_string(lastLine_));
        lastLine_ = record.line;
        if (record.hasGrid && record.grid.empty())
            fail("a grid that is empty");
        // An absent field gives "|-", a present but empty one "|", and a cut one ends in "+", so a
        // change of the flags alone shows in the digest as well.
        const auto field = [&](bool present, const CappedText& text) {
            digest_ += present ? "|" + std::string(text.text()) + (text.cut() ? "+" : "") : "|-";
        };
        digest_ += std::to_string(record.number) + ":" + std::to_string(record.line);
        field(record.hasGrid, record.grid);
        field(record.hasOwnGrid, record.ownGrid);
        field(record.hasCall, record.call);
        field(record.hasQsoDate, record.qsoDate);
        field(record.hasTimeOn, record.timeOn);
        digest_ += "|" + record.band + (record.longPath ? "|L|" : "|S|") + record.problem + "\n";
        if (!distances_ || !record.hasGrid || !record.problem.empty())
            return std::nullopt;
        // Made from the record number alone, so two readings of the same records get the same
        // distances and their copies can be compared. The remainder keeps it from 0 to 19999:
        // record 20001 is answered with 1.
        return static_cast<std::int32_t>(record.number % 20000);
    }

    std::size_t records() const { return records_; }
    const std::string& fault() const { return fault_; }
    /// Every record as it was handed over, for comparing two readings.
    const std::string& digest() const { return digest_; }

private:
    // Keeps the first fault, as later ones may merely follow from it.
    void fail(const std::string& what)
    {
        if (fault_.empty())
            fault_ = what;
    }

    bool numbered_;
    bool distances_;
    std::size_t records_ = 0;
    std::string digest_;
    std::size_t lastLine_ = 0;
    std::string fault_;
};

class StringSink : public ByteSink {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

/// The stated figures' differences: each names a line that a record of the
/// input reached, in order.
class CheckingMismatches : public WindowLogChecks {
public:
    explicit CheckingMismatches(std::string_view bytes)
        // At most one line a line end, whichever of CR, LF or CR LF ends them.
        : lines_(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                          std::count(bytes.begin(), bytes.end(), '\r')) + 1)
    {
    }
    void mismatch(std::size_t line, const std::string& what) override
    {
        // Lines count from 1, so 0 can never name a line of the input.
        if (line == 0 || line > lines_)
            fail("a difference on line " + std::to_string(line) + " of " + std::to_string(lines_));
        if (what.empty())
            fail("a difference without its words");
    }
    const std::string& fault() const { return fault_; }

private:
    void fail(const std::string& what)
    {
        if (fault_.empty())
            fault_ = what;
    }

    // An upper bound, not the exact count: a CR LF adds two. "a", CR LF, "b" gives 3 for two
    // lines, so the check may let a line slightly too high pass but never rejects a real one.
    std::size_t lines_;
    std::string fault_;
};

/// Reads with `read`; the errors that end a reading are no fault.
template <typename Read>
bool readingEnds(Read&& read)
{
    // True when `read` came to its end, false when the reader refused the input. An exception of
    // another type is not caught here and goes on to the caller.
    try {
        read();
        return true;
    } catch (const InputError&) {
    } catch (const AdxError&) {
    } catch (const HoldError&) {
    }
    return false;
}

/// Text with no '<' and no line break that fills the input's buffer up to a
/// place inside `bytes` (which of them, the bytes decide), so that the buffer is
/// read again there: in a tag, a field's data or the text between, wherever a
/// fuzzed input puts them.
std::string paddingBefore(std::string_view bytes)
{
    // A simple hash of the bytes: the same input gives the same place again, so a fault found can
    // be reproduced. Overflow just wraps, as the type is unsigned.
    std::size_t place = 0;
    for (const char c : bytes)
        place = place * 31 + static_cast<unsigned char>(c);
    // The place lies from 0 to the input's length, or to the capacity for longer inputs. The + 1
    // lets the end itself be chosen and keeps the divisor from being 0 for an empty input.
    place %= std::min<std::size_t>(bytes.size(), InputBuffer::capacity) + 1;
    // With place 4 the padding is 262144 - 4 = 262140 bytes long, so a full first buffer ends
    // after the input's fourth byte. Place 0 fills the whole buffer with padding.
    return std::string(InputBuffer::capacity - place, 'x');
}

/// The records of an ADIF input, and its copy with distances when `copy` is
/// given; empty when the reading ended early.
std::optional<std::string> adifReading(std::string_view bytes, std::string* copy, std::string& fault)
{
    InputFile file(bytes);
    InputBuffer input(file.descriptor());
    CheckingConsumer consumer(true, copy != nullptr);
    // Declared before the rewriter that writes into it, so that it is destroyed after it.
    StringSink sink;
    std::optional<AdifRewriter> rewriter;
    if (copy)
        rewriter.emplace(sink);
    const bool ends = readingEnds([&] { readAdif(input, consumer, rewriter ? &*rewriter : nullptr); });
    // Taken before the early return, so a check that failed counts even when the reading ended
    // with an error.
    fault = consumer.fault();
    if (!ends)
        return std::nullopt;
    // Set after a whole reading and left as it was otherwise; callers look at the copy only when a
    // digest came back.
    if (copy)
        *copy = sink.text;
    return consumer.digest();
}

/// The same records, and the same copy behind the text, when text before the
/// input makes the buffer be read again within it.
std::string checkAdifAcrossReads(std::string_view bytes, bool withCopy)
{
    const std::string padding = paddingBefore(bytes);
    std::string copy;
    std::string paddedCopy;
    std::string fault;
    const std::optional<std::string> records = adifReading(bytes, withCopy ? &copy : nullptr, fault);
    if (!fault.empty())
        return fault;
    const std::optional<std::string> paddedRecords =
        adifReading(padding + std::string(bytes), withCopy ? &paddedCopy : nullptr, fault);
    if (!fault.empty())
        return fault;
    // Two readings that both ended early compare equal here, while one that ended early and one
    // that did not are a difference. The digests hold line numbers, which still agree because the
    // padding has no line break.
    if (records != paddedRecords)
        return "the records differ when the input's buffer is read again within them";
    // The padding stands before the input's first byte and must come through unchanged, so it is
    // expected in front of the plain copy. The comparison above has made sure that both readings
    // ended, so both copies are set.
    if (records && withCopy && paddedCopy != padding + copy)
        return "the copy differs when the input's buffer is read again within it";
    return {};
}

std::string checkAdifCopy(std::string_view bytes)
{
    if (std::string fault = checkAdifAcrossReads(bytes, true); !fault.empty())
        return fault;
    // Without distances the copy is the input, byte for byte.
    {
        InputFile file(bytes);
        InputBuffer input(file.descriptor());
        CheckingConsumer consumer(true, false);
        StringSink copy;
        AdifRewriter rewriter(copy);
        // Compared only after a whole reading, as a reading that stops early may leave part of the
        // input uncopied.
        if (readingEnds([&] { readAdif(input, consumer, &rewriter); }) && copy.text != bytes)
            return "the copy without distances differs from the input";
        if (!consumer.fault().empty())
            return consumer.fault();
    }
    // With them, the copy holds as many records.
    InputFile file(bytes);
    InputBuffer input(file.descriptor());
    CheckingConsumer consumer(true, true);
    StringSink copy;
    AdifRewriter rewriter(copy);
    // A refused input has no complete copy to check, but a fault noted before the refusal is still
    // reported; the text is empty when there was none.
    if (!readingEnds([&] { readAdif(input, consumer, &rewriter); }))
        return consumer.fault();
    if (!consumer.fault().empty())
        return consumer.fault();
    InputFile again(copy.text);
    InputBuffer copyInput(again.descriptor());
    CheckingConsumer copyConsumer(true, false);
    // The result is passed over on purpose: whether this second reading ends is not judged by
    // itself, and the record count below decides.
    readingEnds([&] { readAdif(copyInput, copyConsumer, nullptr); });
    if (copyConsumer.records() != consumer.records())
        return "the copy holds " + std::to_string(copyConsumer.records()) + " records, the input " +
               std::to_string(consumer.records());
    return {};
}

std::string checkAdxCopy(std::string_view bytes)
{
    InputFile file(bytes);
    InputBuffer input(file.descriptor());
    CheckingConsumer consumer(true, true);
    QBuffer copy;
    copy.open(QIODevice::WriteOnly);
    if (!readingEnds([&] { readAdx(input, consumer, &copy); }))
        return consumer.fault();
    if (!consumer.fault().empty())
        return consumer.fault();
    // A document read whole is copied as well-formed XML, with its records.
    QXmlStreamReader xml(copy.data());
    // atEnd() also turns true when the XML reader meets an error, so the loop stops on a malformed
    // copy and hasError() tells the two cases apart.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return "the copy is not well-formed: " + xml.errorString().toStdString();
    // The temporary string lives until the end of this statement, which is enough because the
    // constructor writes its bytes into the memory file.
    InputFile again(copy.data().toStdString());
    InputBuffer copyInput(again.descriptor());
    CheckingConsumer copyConsumer(true, false);
    // Stricter than for ADIF: the copy of a document that was read whole must itself be readable
    // to its end.
    if (!readingEnds([&] { readAdx(copyInput, copyConsumer, nullptr); }))
        return "the copy cannot be read again";
    if (copyConsumer.records() != consumer.records())
        return "the copy holds " + std::to_string(copyConsumer.records()) + " records, the input " +
               std::to_string(consumer.records());
    return {};
}

/// A record as the consumer sees it, every field in one text.
std::string describe(const ContactRecord& record)
{
    // The brackets make blanks and an empty text visible: "-" is an absent field, "[]" an empty
    // one and "[AB+]" one that was cut after AB.
    const auto text = [](bool has, const CappedText& value) {
        std::string shown = "-";
        if (has) {
            shown = '[';
            shown.append(value.text());
            shown.append(value.cut() ? "+]" : "]");
        }
        return shown;
    };
    return std::to_string(record.number) + " line " + std::to_string(record.line) + " grid " +
           text(record.hasGrid, record.grid) + " own " + text(record.hasOwnGrid, record.ownGrid) + " " +
           std::string(record.ownGridName) + " call " + text(record.hasCall, record.call) + " date " +
           text(record.hasQsoDate, record.qsoDate) + " time " + text(record.hasTimeOn, record.timeOn) +
           (record.longPath ? " long" : "") + " band " + record.band + " problem " + record.problem;
}

class DescribingConsumer : public ContactConsumer {
public:
    std::vector<std::string> records;

    std::optional<std::int32_t> take(const ContactRecord& record) override
    {
        // Kept as text, so nothing refers to the record once take() has returned.
        records.push_back(describe(record));
        // The count rises only for records with a grid, since && skips the increment otherwise.
        // The first, third, fifth and so on get a distance, so one document exercises answers with
        // and without one. Record 3 gets 111; record 541 gets 20017 % 20000 = 17.
        if (record.hasGrid && ++withGrid_ % 2 == 1)
            return static_cast<std::int32_t>(record.number * 37 % 20'000);
        return std::nullopt;
    }

private:
    std::size_t withGrid_ = 0;
};

}  // namespace

AdxReading readAdxOneWay(std::string_view bytes, bool quick, bool copy)
{
    InputFile file(bytes);
    InputBuffer input(file.descriptor());
    DescribingConsumer consumer;
    QBuffer copied;
    copied.open(QIODevice::WriteOnly);
    AdxReading reading;
    // An error is turned into text to compare instead of being passed on. The records taken before
    // it stay in the consumer, so both ways must also agree on how far they came.
    try {
        if (quick)
            readAdx(input, consumer, copy ? &copied : nullptr);
        else
            readAdxWithXmlReader(input, consumer, copy ? &copied : nullptr);
    } catch (const AdxError& error) {
        reading.error = "line " + std::to_string(error.line()) + ": " + error.what();
    } catch (const InputError& error) {
        reading.error = std::string("input: ") + error.what();
    }
    reading.records = std::move(consumer.records);
    reading.copy = copied.data().toStdString();
    return reading;
}

std::string adxWaysDiffer(std::string_view bytes)
{
    // The bytes are read four times, by both ways without a copy and then with one. Errors are
    // compared first, then records, then the copy, and the first difference ends the search.
    for (const bool copy : {false, true}) {
        const AdxReading quick = readAdxOneWay(bytes, true, copy);
        const AdxReading xml = readAdxOneWay(bytes, false, copy);
        const std::string mode = copy ? " (with the copy)" : "";
        if (quick.error != xml.error)
            return "the errors differ" + mode + ": quick \"" + quick.error + "\", XML reader \"" + xml.error + "\"";
        // The records both ways have are compared before the counts, so that the message can name
        // the first record that differs and not just two totals.
        const std::size_t common = std::min(quick.records.size(), xml.records.size());
        for (std::size_t i = 0; i < common; ++i)
            if (quick.records[i] != xml.records[i])
                return "record " + std::to_string(i + 1) + " differs" + mode + ": quick " + quick.records[i] +
                       ", XML reader " + xml.records[i];
        if (quick.records.size() != xml.records.size())
            return "the quick reader gives " + std::to_string(quick.records.size()) + " records" + mode +
                   ", the XML reader " + std::to_string(xml.records.size());
        // A reading that ends with an error leaves no copy: the batch command
        // writes the copy's file only after a whole reading.
        if (quick.error.empty() && quick.copy != xml.copy) {
            // Ends at the first byte that differs or, when one copy is the beginning of the other,
            // at the length of the shorter.
            std::size_t at = 0;
            while (at < quick.copy.size() && at < xml.copy.size() && quick.copy[at] == xml.copy[at])
                ++at;
            // Shows up to 40 bytes before the difference and 40 from it on: at byte 100 the
            // excerpt covers 60 to 139. `from` never exceeds `at`, which is within both copies, so
            // substr() cannot throw.
            const std::size_t from = at > 40 ? at - 40 : 0;
            return "the copies differ at byte " + std::to_string(at) + ": quick \"" + quick.copy.substr(from, 80) +
                   "\", XML reader \"" + xml.copy.substr(from, 80) + "\"";
        }
    }
    return {};
}

namespace {

/// The claims of an EDI log: the rewritten log agrees with its own check, and
/// rewriting it again changes nothing.
std::string checkEdiClaims(std::string_view bytes)
{
    (void)contest::checkClaims(bytes);
    const std::string rewritten = contest::rewriteClaims(bytes);
    const contest::ClaimReport again = contest::checkClaims(rewritten);
    // The message relies on differs() being true only when one of the two lists has an entry:
    // front() on an empty list is undefined.
    if (again.differs())
        return "the rewritten log's claims differ: " +
               (again.recordDifferences.empty() ? again.headerDifferences.front() : again.recordDifferences.front());
    if (contest::rewriteClaims(rewritten) != rewritten)
        return "rewriting the rewritten log changes it";
    return {};
}

}  // namespace

// Subjects with checks of their own return early; the rest share the single reading at the end.
// Adif does both: once its padded comparison holds, it goes on to the plain reading.
std::string check(Subject subject, std::string_view bytes)
{
    if (subject == Subject::EdiClaims)
        return checkEdiClaims(bytes);
    if (subject == Subject::AdifCopy)
        return checkAdifCopy(bytes);
    if (subject == Subject::AdxCopy)
        return checkAdxCopy(bytes);
    if (subject == Subject::AdxBothWays)
        return adxWaysDiffer(bytes);
    if (subject == Subject::Adif)
        if (std::string fault = checkAdifAcrossReads(bytes, false); !fault.empty())
            return fault;
    InputFile file(bytes);
    InputBuffer input(file.descriptor());
    // Record numbers are held to the running count for ADIF and ADX alone, and of the subjects
    // that get here only the window log is answered with distances.
    CheckingConsumer consumer(subject == Subject::Adif || subject == Subject::Adx, subject == Subject::WindowLog);
    // Declared outside the lambda because the mismatches object is gone when its case ends.
    std::string mismatchFault;
    readingEnds([&] {
        switch (subject) {
        case Subject::PlainList:
            readPlainList(input, consumer);
            break;
        case Subject::Edi:
            readEdi(input, consumer, [](const std::string&) {});
            break;
        case Subject::Adif:
            readAdif(input, consumer, nullptr);
            break;
        case Subject::Adx:
            readAdx(input, consumer, nullptr);
            break;
        case Subject::WindowLog: {
            CheckingMismatches mismatches(bytes);
            readWindowLog(input, consumer, mismatches);
            mismatchFault = mismatches.fault();
            break;
        }
        // These have returned above. Naming them in place of a default lets the compiler warn when
        // a new subject is not handled here.
        case Subject::AdifCopy:
        case Subject::AdxCopy:
        case Subject::AdxBothWays:
        case Subject::EdiClaims:
            break;
        }
    });
    // The consumer's fault goes first; a fault in the stated differences is reported when the
    // records themselves held.
    return consumer.fault().empty() ? mismatchFault : consumer.fault();
}

// `subject` is written only when the name matches, so after false the caller's value is unchanged.
// A new subject needs a row in this table to be found by name.
bool subjectNamed(std::string_view name, Subject& subject)
{
    constexpr std::pair<std::string_view, Subject> names[] = {
        {"plain_list", Subject::PlainList}, {"edi", Subject::Edi},           {"adif", Subject::Adif},
        {"adx", Subject::Adx},              {"adif_copy", Subject::AdifCopy}, {"adx_copy", Subject::AdxCopy},
        {"adx_both_ways", Subject::AdxBothWays},
        {"edi_claims", Subject::EdiClaims}, {"window_log", Subject::WindowLog},
    };
    for (const auto& [known, which] : names)
        if (known == name) {
            subject = which;
            return true;
        }
    return false;
}

}  // namespace quorvel::cli::fuzz
