// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs and outputs for the batch logic's unit tests: bytes behind a file
// descriptor, and a descriptor whose bytes can be read back.
#pragma once

#include "cli/contact_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli::test {

/// An unnamed temporary file: written with bytes to read, or read back after a
/// descriptor wrote to it.
class TemporaryFile {
public:
    TemporaryFile() : file_(std::tmpfile()) {}
    explicit TemporaryFile(std::string_view bytes) : TemporaryFile()
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::fflush(file_);
        std::rewind(file_);
    }
    ~TemporaryFile() { std::fclose(file_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return fileno(file_); }

    /// Everything written to the file so far.
    std::string contents() const
    {
        std::string text;
        std::rewind(file_);
        char chunk[65536];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0)
            text.append(chunk, got);
        return text;
    }

private:
    std::FILE* file_;
};

/// A record as a reader handed it over, copied out of the reader's buffers.
struct SeenRecord {
    std::size_t number = 0;
    std::size_t line = 0;
    std::optional<std::string> grid;
    bool gridCut = false;
    std::optional<std::string> ownGrid;
    std::optional<std::string> call;
    std::optional<std::string> qsoDate;
    std::optional<std::string> timeOn;
    std::string band;
    std::string problem;
};

/// Keeps every record and answers each with the next of `distances` (none
/// when they run out).
class RecordingConsumer : public ContactConsumer {
public:
    std::vector<SeenRecord> records;
    std::vector<std::optional<std::int32_t>> distances;

    std::optional<std::int32_t> take(const ContactRecord& record) override
    {
        SeenRecord seen;
        seen.number = record.number;
        seen.line = record.line;
        if (record.hasGrid)
            seen.grid = std::string(record.grid.text());
        seen.gridCut = record.grid.cut();
        if (record.hasOwnGrid)
            seen.ownGrid = std::string(record.ownGrid.text());
        if (record.hasCall)
            seen.call = std::string(record.call.text());
        if (record.hasQsoDate)
            seen.qsoDate = std::string(record.qsoDate.text());
        if (record.hasTimeOn)
            seen.timeOn = std::string(record.timeOn.text());
        seen.band = record.band;
        seen.problem = record.problem;
        records.push_back(seen);
        const std::size_t index = records.size() - 1;
        return index < distances.size() ? distances[index] : std::nullopt;
    }
};

}  // namespace quorvel::cli::test
