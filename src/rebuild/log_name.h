#pragma once

#include <string>
#include <string_view>

// The base made safe as a file name stem: every byte other than A-Z, 0-9 and "-" becomes "_",
// and a name that Windows keeps for a device (CON, NUL, COM1, ...) gets a "_" appended.
[[nodiscard]] std::string file_name_stem(std::string_view text);

// The band's part of a rebuilt log's file name: the key's first 24 bytes made safe, or "NOBAND" for
// the empty key.
[[nodiscard]] std::string band_file_label(std::string_view key);
