// The character filter of the locator box: a character enters the box only when
// it is allowed at the position being typed (LocatorLimits), small letters become
// capitals, and the code of every accepted character is kept in LocatorCodes.
#pragma once

#include "geometry/calc_state.h"

namespace quorvel {

inline constexpr char BackspaceKey = '\b';

struct KeyPressResult {
    /// Backspace: the whole box is emptied (it never deletes a single character).
    bool emptyBox = false;
    /// The character to enter at the caret, or 0 when the key is swallowed.
    char key = 0;
};

/// Runs the filter for one typed character (a Windows-1252 byte). Position
/// KeyCount + 1 is checked; an accepted character raises KeyCount and sets
/// LocatorCodes at that position; a refused one changes nothing. Backspace
/// sets KeyCount to 0. With six characters accepted every further character is
/// swallowed.
KeyPressResult filterLocatorKey(CalcState& state, char key);

}  // namespace quorvel
