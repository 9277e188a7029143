// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/key_filter.h"

#include "geometry/locator.h"

namespace quorvel {

// Counts the key first, then takes it back if the capital does not fit that position, so a refused
// key leaves KeyCount as it was.
KeyPressResult filterLocatorKey(CalcState& state, char key)
{
    KeyPressResult result;
    if (key == BackspaceKey) {
        result.emptyBox = true;
        // Backspace still runs on below, tested as position 1.
        state.KeyCount = 0;
    }
    const char capital = (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : key;

    // KeyCount never passes 6 between keys, so the position cannot overflow.
    const int position = ++state.KeyCount;
    if (position >= 1 && position <= 6) {
        if (isAllowedAt(position, capital)) {
            result.key = capital;
        } else {
            --state.KeyCount;
        }
    }
    // A seventh key raises 6 to 7; back at 6, further keys are turned away too.
    if (position == 7)
        state.KeyCount = 6;
    return result;
}

}  // namespace quorvel
