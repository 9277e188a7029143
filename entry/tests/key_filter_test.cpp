// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/key_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvel {
namespace {

/// The locator box as the filter sees it: characters entered at the end.
struct LocatorBox {
    CalcState state;
    std::string text;

    // The filter keeps only KeyCount, so the text has to be kept in step here: emptied on
    // Backspace, extended by an accepted key and left alone when the result is 0.
    void type(std::string_view keys)
    {
        for (const char key : keys) {
            const KeyPressResult result = filterLocatorKey(state, key);
            if (result.emptyBox)
                text.clear();
            if (result.key != 0)
                text += result.key;
        }
    }
};

TEST(KeyFilter, SmallLettersEnterAsCapitals)
{
    LocatorBox box;
    box.type("io91wm");
    EXPECT_EQ(box.text, "IO91WM");
    EXPECT_EQ(box.state.KeyCount, 6);
}

TEST(KeyFilter, LimitsOfEveryPositionAreAccepted)
{
    // AA00AA holds the lowest and RR99XX the highest character allowed at each position; JN58TD
    // lies in between.
    for (const std::string_view locator : {"AA00AA", "RR99XX", "JN58TD"}) {
        SCOPED_TRACE(std::string(locator));
        LocatorBox box;
        box.type(locator);
        EXPECT_EQ(box.text, locator);
    }
}

struct RefusedCase {
    const char* typedBefore;
    char refused;
};

// GoogleTest calls this to describe a failing case. The code is printed as a number, through
// unsigned char, so that control characters stay readable and 0xC4 appears as 196 instead of a
// negative value.
void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << "code " << static_cast<int>(static_cast<unsigned char>(c.refused)) << " after \"" << c.typedBefore << '"';
}

class KeyFilterRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(KeyFilterRefuses, CharacterNotAllowedAtItsPosition)
{
    LocatorBox box;
    box.type(GetParam().typedBefore);
    const CalcState before = box.state;

    const KeyPressResult result = filterLocatorKey(box.state, GetParam().refused);

    EXPECT_FALSE(result.emptyBox);
    EXPECT_EQ(result.key, 0);
    EXPECT_EQ(box.state.KeyCount, before.KeyCount);
}

// Besides letters past R or X and digits and letters in each other's places, the list has '@' and
// '[', the neighbours of A and Z in ASCII, and bytes above 127.
INSTANTIATE_TEST_SUITE_P(
    PositionsAndCharacters, KeyFilterRefuses,
    testing::Values(RefusedCase{"", 'S'}, RefusedCase{"I", 's'}, RefusedCase{"IO91", 'Y'}, RefusedCase{"IO91W", 'y'},
                    RefusedCase{"IO", 'A'}, RefusedCase{"IO9", 'k'}, RefusedCase{"", '5'}, RefusedCase{"I", '0'},
                    RefusedCase{"IO91", '9'}, RefusedCase{"IO91W", '1'}, RefusedCase{"", ' '}, RefusedCase{"IO", '.'},
                    RefusedCase{"IO91", '-'}, RefusedCase{"", '\x1B'}, RefusedCase{"", '\xC4'},
                    RefusedCase{"IO91", '\xE4'}, RefusedCase{"", '@'}, RefusedCase{"IO91W", '['}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
        // Test names must be unique and may not contain characters such as '.', so the refused
        // character enters as its code: 'Y' after IO91 becomes AfterIO91Code89.
        const std::string typed(info.param.typedBefore);
        return "After" + (typed.empty() ? std::string("Nothing") : typed) + "Code" +
               std::to_string(static_cast<unsigned char>(info.param.refused));
    });

TEST(KeyFilter, SeventhCharacterIsSwallowed)
{
    LocatorBox box;
    box.type("IO91WM");
    for (const char key : {'A', '5', 'x', ' '}) {
        const KeyPressResult result = filterLocatorKey(box.state, key);
        EXPECT_EQ(result.key, 0) << key;
        EXPECT_EQ(box.state.KeyCount, 6);
    }
}

TEST(KeyFilter, BackspaceEmptiesTheWholeBoxAndRestartsAtPositionOne)
{
    for (const std::string_view typed : {"", "I", "IO9", "IO91WM"}) {
        SCOPED_TRACE(std::string(typed));
        LocatorBox box;
        box.type(typed);

        const KeyPressResult result = filterLocatorKey(box.state, BackspaceKey);
        EXPECT_TRUE(result.emptyBox);
        EXPECT_EQ(result.key, 0);
        EXPECT_EQ(box.state.KeyCount, 0);

        // The filter was called directly, not through type, so the text is emptied by hand. Had
        // KeyCount stayed at 6, every letter typed next would be swallowed.
        box.text.clear();
        box.type("jn58td");
        EXPECT_EQ(box.text, "JN58TD");
    }
}

}  // namespace
}  // namespace quorvel
