#pragma once

#include <string>
#include <string_view>
#include <tuple>

// The band a "PBand=" value names, the same for every way of writing it: the IARU Region 1 band's
// name in MHz ("144" for "145 MHZ", "2M" or "144"; "1296" for "1,3 GHZ", "1.2 GHZ" or "23CM"). A
// value that names no band keeps its trimmed text, upper-cased; an empty value gives the empty key.
[[nodiscard]] std::string band_key(std::string_view pband);

// True when `pband` names one of the IARU Region 1 bands, in any way band_key takes ("2M",
// "145 MHz", "1,3 GHz"); false for text that names no band ("5M", "145 kHz", "").
[[nodiscard]] bool names_band(std::string_view pband);

// A band key's place among the others, for sorting: known bands by frequency, then keys that name
// no band by their text, then the empty key.
[[nodiscard]] std::tuple<int, unsigned long, std::string_view> band_order(std::string_view key);
