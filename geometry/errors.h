// SPDX-License-Identifier: GPL-3.0-or-later
// The errors of the calculation, carrying the program's own messages.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

/// An error that ends the command that raised it. what() is the message as the
/// error box shows it (without the full stop the box adds), UTF-8 encoded.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace messages {
inline constexpr const char* integerOverflow = "Integer overflow";
inline constexpr const char* floatingPointOverflow = "Floating point overflow";
inline constexpr const char* invalidFloatingPointOperation = "Invalid floating point operation";
}  // namespace messages

}  // namespace quorvel
