// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/adx_file.h"

#include "cli/adx_scanner.h"
#include "cli/markup_limits.h"
#include "cli/messages.h"
#include "cli/record_builder.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorvel::cli {

namespace {

/// The most the XML reader is fed without giving a token, and the most a
/// record held for the copy may hold.
constexpr std::size_t maxPiece = 4 * 1024 * 1024;
/// The most elements, comments and processing instructions a record held for
/// the copy may hold; each costs a few hundred bytes of memory there.
constexpr std::size_t maxHeldMarkup = 50'000;

/// The wanted field of this name, in any case as Qt compares names.
std::optional<RecordField> wantedField(QStringView name)
{
    for (const auto& [fieldName, field] : RecordFieldNames)
        if (name.compare(QLatin1StringView(fieldName.data(), static_cast<qsizetype>(fieldName.size())),
                         Qt::CaseInsensitive) == 0)
            return field;
    return std::nullopt;
}

// Callers pass the reader's local name, which leaves out a namespace prefix, so record and
// x:RECORD both match RECORD.
bool isNamed(QStringView name, const char* wanted)
{
    return name.compare(QLatin1StringView(wanted), Qt::CaseInsensitive) == 0;
}

/// A token of a record, kept until the record's distance is known.
struct HeldToken {
    QXmlStreamReader::TokenType type = QXmlStreamReader::NoToken;
    QString namespaceUri;
    QString name;  ///< element name, processing instruction target or entity name
    QString text;  ///< characters, comment or processing instruction data
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    bool cdata = false;
    bool isField = false;     ///< a child element of the record, start or end
    bool isDistance = false;  ///< that child is DISTANCE
};

class AdxReader {
public:
    /// Reads from the start of the document, or, with `resume`, from where
    /// the quick reader stopped.
    AdxReader(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy, const AdxHandover* resume = nullptr)
        : input_(input), consumer_(consumer), copy_(copy)
    {
        if (copy) {
            writer_.emplace(copy);
            writer_->setAutoFormatting(false);
        }
        if (resume && resume->offset > 0)
            resumeAt(*resume);
        if (resume) {
            carried_ = resume->carried;
            carriedLine_ = resume->line;
        }
    }

    void read()
    {
        while (true) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                    continue;
                throw AdxError(line(),
                               messages::xmlNotWellFormed(xml_.errorString().toStdString()));
            }
            fedSinceToken_ = 0;
            take(token);
            if (replayedTokens_ > 0 && --replayedTokens_ == 0)
                endReplay();
            if (token == QXmlStreamReader::EndDocument)
                return;
        }
    }

private:
    /// The line of the XML reader's place in the input.
    std::size_t line() const { return static_cast<std::size_t>(xml_.lineNumber()) + lineOffset_; }

    /// The XML reader is given the XML declaration and the start tags of the
    /// elements open where the quick reader stopped, so that it stands as it
    /// would have stood there; the copy of those tokens is already written,
    /// and is written again to nowhere, for the XML writer to know the open
    /// elements.
    void resumeAt(const AdxHandover& resume)
    {
        records_ = resume.records;
        fed_ = resume.offset;
        std::string prefix = "<?xml version=\"1.0\"?>";
        for (const std::string& name : resume.openElements)
            prefix += "<" + name + ">";
        limits_.scan(prefix);
        xml_.addData(QByteArray(prefix.data(), static_cast<qsizetype>(prefix.size())));
        // The prefix holds no line break; its line is the input's.
        lineOffset_ = resume.line - 1;
        replayedTokens_ = 1 + resume.openElements.size();
        copyTagOpen_ = resume.copyTagOpen;
        if (writer_) {
            nowhere_.open(QIODevice::WriteOnly);
            writer_->setDevice(&nowhere_);
        }
    }

    void endReplay()
    {
        if (!writer_)
            return;
        // The quick reader's copy may have written the last start tag's '>'.
        if (!copyTagOpen_ && replayedTokens_ == 0 && depth_ > 0)
            writer_->writeCharacters(QString());
        writer_->setDevice(copy_);
        nowhere_.close();
    }

    bool feed()
    {
        if (!carried_.empty())
            return feedCarried();
        // The input is given in the pieces it is read in from its start, one
        // buffer's capacity each as a file is read, also after the quick
        // reader: where a piece ends, the XML reader may take the document as
        // ended after its root element.
        const std::size_t toPieceEnd = InputBuffer::capacity - fed_ % InputBuffer::capacity;
        const std::size_t available = std::min(input_.fill(toPieceEnd), toPieceEnd);
        if (available == 0)
            return false;
        // The bytes before an excess of attributes or depth are read as usual,
        // so that the records before it count; the excess ends the reading
        // when the XML reader needs more.
        const std::size_t taken = limits_.scan(input_.available().substr(0, available));
        if (taken == 0)
            // The input's line counts on to the excess, which is the next byte.
            throw AdxError(input_.line(), limits_.excess() == MarkupLimits::Excess::Attributes
                                              ? messages::xmlTooManyAttributes(MarkupLimits::maxAttributes)
                                              : messages::xmlNestedTooDeep(MarkupLimits::maxDepth));
        fedSinceToken_ += taken;
        fed_ += taken;
        if (fedSinceToken_ > maxPiece)
            throw AdxError(line(), std::string(messages::xmlPieceTooLong));
        xml_.addData(QByteArray(input_.available().data(), static_cast<qsizetype>(taken)));
        input_.consume(taken);
        return true;
    }

    /// The bytes the quick reader took from the input and did not read:
    /// the rest of a piece, given as one.
    bool feedCarried()
    {
        const std::size_t taken = limits_.scan(carried_);
        const std::string_view fed = std::string_view(carried_).substr(0, taken);
        for (std::size_t i = 0; i < fed.size(); ++i)
            if (fed[i] == '\r' || (fed[i] == '\n' && !(i > 0 && fed[i - 1] == '\r')))
                ++carriedLine_;
        if (taken == 0)
            throw AdxError(carriedLine_, limits_.excess() == MarkupLimits::Excess::Attributes
                                             ? messages::xmlTooManyAttributes(MarkupLimits::maxAttributes)
                                             : messages::xmlNestedTooDeep(MarkupLimits::maxDepth));
        fedSinceToken_ += taken;
        fed_ += taken;
        xml_.addData(QByteArray(fed.data(), static_cast<qsizetype>(fed.size())));
        carried_.erase(0, taken);
        return true;
    }

    void take(QXmlStreamReader::TokenType token)
    {
        // The XML reader takes a DOCTYPE anywhere; the document is not
        // well-formed with one inside an element, and the copy could not hold it.
        if (token == QXmlStreamReader::DTD && depth_ > 0)
            throw AdxError(line(),
                           messages::xmlNotWellFormed(messages::xmlDoctypeInsideElement));
        if (!inRecord_) {
            if (token == QXmlStreamReader::StartElement && isNamed(xml_.name(), "RECORD"))
                startRecord();
            else if (token == QXmlStreamReader::StartElement)
                ++depth_;
            else if (token == QXmlStreamReader::EndElement)
                --depth_;
            if (writer_)
                writeOutside(token);
            return;
        }

        bool isField = false;
        bool isDistance = false;
        if (token == QXmlStreamReader::StartElement) {
            ++depth_;
            if (depth_ == recordDepth_ + 1) {
                isField = true;
                isDistance = fieldIsDistance_ = isNamed(xml_.name(), "DISTANCE");
                startField();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth_ == recordDepth_) {
                endRecord();
                return;
            }
            if (depth_ == recordDepth_ + 1) {
                isField = true;
                isDistance = fieldIsDistance_;
                finishField();
            }
            --depth_;
        } else if (token == QXmlStreamReader::Characters && field_ && depth_ == recordDepth_ + 1) {
            field_->append(std::string_view(xml_.text().toUtf8()));
        }
        if (writer_)
            hold(token, isField, isDistance);
    }

    /// A token outside the records, written as it was read. The reader gives
    /// no token for the line break between the XML declaration and the root
    /// element; the copy has one there, as loggers write it.
    void writeOutside(QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::Characters && !xml_.isCDATA())
            writeText(xml_.text());
        else
            writer_->writeCurrentToken(xml_);
        if (token == QXmlStreamReader::StartDocument)
            writer_->writeCharacters(QStringLiteral("\n"));
    }

    void startRecord()
    {
        ++depth_;
        inRecord_ = true;
        recordDepth_ = depth_;
        recordLine_ = line();
        builder_.clear();
        held_.clear();
        recordStart_ = xml_.characterOffset();
        heldMarkup_ = 0;
    }

    void startField()
    {
        field_ = builder_.startField(wantedField(xml_.name()), line());
    }

    void finishField()
    {
        builder_.endField();
        field_ = nullptr;
    }

    void hold(QXmlStreamReader::TokenType token, bool isField, bool isDistance)
    {
        HeldToken held;
        held.type = token;
        held.isField = isField;
        held.isDistance = isDistance;
        switch (token) {
        case QXmlStreamReader::StartElement:
            held.namespaceUri = xml_.namespaceUri().toString();
            held.name = xml_.name().toString();
            held.attributes = xml_.attributes();
            held.namespaces = xml_.namespaceDeclarations();
            break;
        case QXmlStreamReader::Characters:
            held.text = xml_.text().toString();
            held.cdata = xml_.isCDATA();
            break;
        case QXmlStreamReader::Comment:
            held.text = xml_.text().toString();
            break;
        case QXmlStreamReader::ProcessingInstruction:
            held.name = xml_.processingInstructionTarget().toString();
            held.text = xml_.processingInstructionData().toString();
            break;
        case QXmlStreamReader::EntityReference:
            held.name = xml_.name().toString();
            break;
        default:
            break;
        }
        // The record's size as the file shows it: at least as many bytes as
        // the XML reader has characters.
        if (static_cast<std::size_t>(xml_.characterOffset() - recordStart_) > maxPiece)
            throw AdxError(line(), std::string(messages::xmlRecordTooLarge));
        if (token != QXmlStreamReader::Characters && token != QXmlStreamReader::EndElement &&
            ++heldMarkup_ > maxHeldMarkup)
            throw AdxError(line(),
                           messages::xmlRecordTooManyElements(maxHeldMarkup));
        held_.push_back(std::move(held));
    }

    void endRecord()
    {
        const std::optional<std::int32_t> distance = builder_.handOver(consumer_, ++records_, recordLine_);
        if (writer_) {
            writeHeld(distance);
            writer_->writeCurrentToken(xml_);
        }
        held_.clear();
        inRecord_ = false;
        --depth_;
    }

    void writeToken(const HeldToken& token)
    {
        switch (token.type) {
        case QXmlStreamReader::StartElement:
            writer_->writeStartElement(token.namespaceUri, token.name);
            for (const QXmlStreamNamespaceDeclaration& declaration : token.namespaces)
                writer_->writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
            writer_->writeAttributes(token.attributes);
            break;
        case QXmlStreamReader::EndElement:
            writer_->writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (token.cdata)
                writer_->writeCDATA(token.text);
            else
                writeText(token.text);
            break;
        case QXmlStreamReader::Comment:
            writer_->writeComment(token.text);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer_->writeProcessingInstruction(token.name, token.text);
            break;
        case QXmlStreamReader::EntityReference:
            writer_->writeEntityReference(token.name);
            break;
        default:
            break;
        }
    }

    /// Text as characters, a carriage return as "&#13;": written raw, it would
    /// be read back as a line feed.
    void writeText(QStringView text)
    {
        while (true) {
            const qsizetype carriageReturn = text.indexOf(u'\r');
            if (carriageReturn < 0)
                break;
            if (carriageReturn > 0)
                writer_->writeCharacters(text.first(carriageReturn).toString());
            writer_->writeEntityReference(QStringLiteral("#13"));
            text = text.sliced(carriageReturn + 1);
        }
        if (!text.isEmpty())
            writer_->writeCharacters(text.toString());
    }

    void writeHeld(std::optional<std::int32_t> distance)
    {
        const QString digits = distance ? QString::number(*distance) : QString();
        const auto [hasDistanceElement, lastFieldStart, lastFieldEnd] = placeDistance(
            held_, [](const HeldToken& token) { return token.type == QXmlStreamReader::StartElement; });
        // The new element goes on a line of its own when the last field has one.
        QString blanksBefore;
        if (lastFieldStart > 0 && lastFieldStart < held_.size()) {
            const HeldToken& before = held_[lastFieldStart - 1];
            if (before.type == QXmlStreamReader::Characters && before.text.trimmed().isEmpty())
                blanksBefore = before.text;
        }

        bool insideDistance = false;
        for (std::size_t i = 0; i < held_.size(); ++i) {
            const HeldToken& token = held_[i];
            if (distance && token.isField && token.isDistance) {
                if (token.type == QXmlStreamReader::StartElement) {
                    writeToken(token);
                    writer_->writeCharacters(digits);
                    insideDistance = true;
                } else {
                    writer_->writeEndElement();
                    insideDistance = false;
                }
                continue;
            }
            if (!insideDistance)
                writeToken(token);
            if (distance && !hasDistanceElement && i == lastFieldEnd) {
                if (!blanksBefore.isEmpty())
                    writeText(blanksBefore);
                writer_->writeTextElement(QStringLiteral("DISTANCE"), digits);
            }
        }
    }

    InputBuffer& input_;
    ContactConsumer& consumer_;
    QIODevice* copy_;
    QXmlStreamReader xml_;
    std::optional<QXmlStreamWriter> writer_;
    std::size_t fedSinceToken_ = 0;
    std::size_t fed_ = 0;  ///< bytes of the input given to the XML reader
    std::size_t lineOffset_ = 0;
    std::size_t replayedTokens_ = 0;  ///< tokens of the resuming prefix still to come
    bool copyTagOpen_ = false;
    QBuffer nowhere_;
    std::string carried_;  ///< bytes before the input's, from the quick reader
    std::size_t carriedLine_ = 0;

    int depth_ = 0;
    bool inRecord_ = false;
    int recordDepth_ = 0;
    std::size_t recordLine_ = 0;
    std::size_t records_ = 0;
    RecordBuilder builder_;
    CappedText* field_ = nullptr;
    bool fieldIsDistance_ = false;

    MarkupLimits limits_;
    std::vector<HeldToken> held_;
    qint64 recordStart_ = 0;
    std::size_t heldMarkup_ = 0;
};

}  // namespace

void readAdx(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy)
{
    const AdxHandover handover = scanAdx(input, consumer, copy);
    AdxReader(input, consumer, copy, &handover).read();
}

void readAdxWithXmlReader(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy)
{
    AdxReader(input, consumer, copy).read();
}

}  // namespace quorvel::cli
