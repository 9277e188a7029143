// SPDX-License-Identifier: GPL-3.0-or-later
// How a run of the batch command ends: the exit statuses, messages on standard
// error, the last flush of standard output, and the errors that end the
// reading of an input.
#pragma once

#include "cli/adif_rewriter.h"
#include "cli/adx_error.h"
#include "cli/input_buffer.h"
#include "cli/messages.h"
#include "cli/output_stream.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// Every contact taken; some refused; a usage error, an unreadable input or
/// an output that could not be written.
inline constexpr int allTaken = 0;
inline constexpr int someRefused = 1;
inline constexpr int failed = 2;

inline void writeError(DescriptorOutput& errors, std::string_view text)
{
    errors.write(messages::line(text));
}

/// The exit status once standard output is flushed. A reader that went away
/// (a closed pipe) ends only what goes to it; any other failure is reported
/// and fails the run.
inline int statusAfterFlushing(int status, DescriptorOutput& output, DescriptorOutput& errors)
{
    if (!output.flush() && output.error() != EPIPE) {
        writeError(errors, messages::cannotWrite(messages::standardOutput, std::strerror(output.error())));
        return failed;
    }
    return status;
}

/// Runs `readInput`, which returns the exit status, and reports the errors that
/// end the reading of the input called `inputName`: `failed` after one.
template <typename ReadInput>
int reportingInputErrors(const std::string& inputName, DescriptorOutput& errors, ReadInput&& readInput)
{
    try {
        return readInput();
    } catch (const InputError& error) {
        writeError(errors, messages::cannotRead(inputName, error.what()));
    } catch (const AdxError& error) {
        writeError(errors, messages::recordPlace(false, 0, error.line()) + ": " + error.what());
    } catch (const HoldError& error) {
        writeError(errors, error.what());
    }
    return failed;
}

}  // namespace quorvel::cli
