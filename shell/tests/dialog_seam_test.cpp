// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog seam on a dialog of the test's own: what reaches the handler, and
// which handler answers while substitutes come and go.
#include "shell/dialog_seam.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::shell {
namespace {

int programShowings = 0;

/// Stands in for a real dialog: it "shows" by counting, and answers with the text it got.
std::string programDialog(const std::string& question, int& shownCount)
{
    ++programShowings;
    ++shownCount;
    return "program: " + question;
}

using TestSeam = DialogSeam<programDialog>;

TEST(DialogSeam, ArgumentsReachTheHandlerAndItsAnswerComesBack)
{
    int shownCount = 0;
    EXPECT_EQ(TestSeam::show(std::string("Save?"), shownCount), "program: Save?");
    EXPECT_EQ(shownCount, 1) << "an argument by reference is the caller's own";
}

TEST(DialogSeam, EachSubstituteAnswersWhileItLivesAndTheOneBeforeComesBack)
{
    const int showingsBefore = programShowings;
    int shownCount = 0;
    {
        const TestSeam::Substitute outer([](const std::string& question, int&) { return "outer: " + question; });
        EXPECT_EQ(TestSeam::show(std::string("a"), shownCount), "outer: a");
        {
            const TestSeam::Substitute inner([](const std::string& question, int&) { return "inner: " + question; });
            EXPECT_EQ(TestSeam::show(std::string("b"), shownCount), "inner: b");
        }
        EXPECT_EQ(TestSeam::show(std::string("c"), shownCount), "outer: c");
    }
    EXPECT_EQ(programShowings, showingsBefore) << "no real dialog while a substitute was in place";
    EXPECT_EQ(TestSeam::show(std::string("d"), shownCount), "program: d");
    EXPECT_EQ(programShowings, showingsBefore + 1);
}

TEST(DialogSeam, AnEmptyHandlerBringsBackTheProgramsOwn)
{
    const TestSeam::Handler previous =
        TestSeam::replace([](const std::string&, int&) { return std::string("replaced"); });
    int shownCount = 0;
    EXPECT_EQ(TestSeam::show(std::string("q"), shownCount), "replaced");
    const TestSeam::Handler replaced = TestSeam::replace({});
    EXPECT_EQ(replaced(std::string("q"), shownCount), "replaced") << "replace returns the handler it took out";
    EXPECT_EQ(TestSeam::show(std::string("q"), shownCount), "program: q");
    TestSeam::replace(previous);
}

}  // namespace
}  // namespace quorvel::shell
