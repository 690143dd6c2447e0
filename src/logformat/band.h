#pragma once

#include <string>
#include <string_view>

// The band a "PBand=" value names, the same for every way of writing it: the IARU Region 1 band's
// name in MHz ("144" for "145 MHZ", "1296" for "1,3 GHZ" or "1296 MHZ"). A value that names no band
// keeps its trimmed text; an empty value gives the empty key.
[[nodiscard]] std::string band_key(std::string_view pband);
