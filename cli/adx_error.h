// SPDX-License-Identifier: GPL-3.0-or-later
// What ends the reading of an ADX document, apart from the input's own errors.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quorvel::cli {

/// The document cannot be read on: it is not well-formed XML, or one of its
/// pieces is too large to hold. what() is the message, line() where it stands.
class AdxError : public std::runtime_error {
public:
    AdxError(std::size_t line, const std::string& message) : std::runtime_error(message), line_(line) {}
    std::size_t line() const { return line_; }

private:
    std::size_t line_;
};

}  // namespace quorvel::cli
