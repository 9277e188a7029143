// SPDX-License-Identifier: GPL-3.0-or-later
// Checking that a call fails with one of the program's own messages.
#pragma once

#include "geometry/errors.h"
#include "testing/qt_printers.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::documents::testing {

// Runs the call and turns its outcome into a gtest result: success when it throws quorvel::Error
// with exactly the given text, otherwise a failure quoting what happened instead. An exception of
// an unrelated type passes through to gtest.
template <typename Call>
::testing::AssertionResult failsWith(Call&& call, const std::string& message)
{
    try {
        call();
    } catch (const quorvel::Error& error) {
        if (error.what() == message)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "failed with \"" << error.what()
                                             << "\" instead of \"" << message << '"';
    }
    return ::testing::AssertionFailure() << "did not fail; expected \"" << message << '"';
}

}  // namespace quorvel::documents::testing
