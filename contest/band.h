// The band of a contact, by its ADIF name ("2m", "70cm"), from ADIF BAND,
// FREQ (MHz) or the EDI header's PBand ("144 MHz", "1,3 GHz").
#pragma once

#include <string>
#include <string_view>

namespace quorvel::contest {

/// The ADIF band name (lower case) of a frequency in MHz, or "" outside every band.
std::string bandOfFrequencyMhz(double mhz);

/// An ADIF BAND value in its lower-case form when it names a known band, else "".
std::string bandOfAdifName(std::string_view name);

/// The band of an ADIF record: BAND when it names one, else from FREQ (MHz,
/// '.' as the decimal point), else "".
std::string bandOfAdif(std::string_view band, std::string_view freq);

/// The band of an EDI PBand value: a number (',' or '.' as the decimal
/// point) and a unit kHz, MHz or GHz (MHz when none), else "".
std::string bandOfEdi(std::string_view pband);

}  // namespace quorvel::contest
