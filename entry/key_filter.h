// SPDX-License-Identifier: GPL-3.0-or-later
// The character filter of the locator box: a character enters the box only when
// it is allowed at the position being typed (LocatorLimits) and small letters
// become capitals. The codes of a confirmed locator come from the box's whole
// text at confirmation (edits that bypass the filter, Delete or a paste, would
// otherwise pair one locator's text with another's position), so the filter
// keeps only the count of characters typed.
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
/// KeyCount + 1 is checked; an accepted character raises KeyCount; a refused
/// one changes nothing. Backspace
/// sets KeyCount to 0. With six characters accepted every further character is
/// swallowed.
KeyPressResult filterLocatorKey(CalcState& state, char key);

}  // namespace quorvel
