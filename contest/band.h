// SPDX-License-Identifier: GPL-3.0-or-later
// The band of a contact, as a map colours it and a contest scores it: ADIF's
// BAND, or the band that its FREQ (MHz) or an EDI log's PBand ("144 MHz",
// "1,3 GHz") lies in.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::contest {

/// The band's name in small letters ("20m", "70cm"); BAND as written, in
/// small letters and without blanks around it.
std::string bandName(std::string_view band);

/// The band of the amateur band plan that the frequency in MHz lies in
/// (ADIF's enumeration: 160m to 3cm); empty when it lies in none or is no number.
std::string bandOfFrequency(std::string_view megahertz);

/// The band that an EDI log's PBand names: a frequency with its unit (kHz,
/// MHz or GHz, MHz when none), a decimal comma or point.
std::string bandOfEdiBand(std::string_view pband);

}  // namespace quorvel::contest
