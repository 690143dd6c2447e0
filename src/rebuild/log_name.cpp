#include "rebuild/log_name.h"

#include <algorithm>
#include <array>

#include "logformat/text.h"

namespace {

constexpr std::string_view kNoBandLabel = "NOBAND";

bool is_safe_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-';
}

// Names Windows takes as a device in any folder and with any extension: "CON.txt" is the console.
// COM0 and LPT0 are reserved beside the ports that exist.
bool is_device_name(std::string_view stem) {
    static constexpr std::array<std::string_view, 24> kDevices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM0", "COM1", "COM2", "COM3",
        "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "LPT0", "LPT1",
        "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end();
}

}  // namespace

std::string file_name_stem(std::string_view text) {
    std::string stem(text);
    for (char& c : stem) {
        if (!is_safe_name_byte(c)) {
            c = '_';
        }
    }
    // The same name on every platform, so that a log moved to Windows still opens.
    if (is_device_name(stem)) {
        stem += '_';
    }
    return stem;
}

std::string band_file_label(std::string_view key) {
    // A band value that names no known band comes from the file as it stands; cut short, it can
    // never make the file name too long to create.
    constexpr std::size_t kMaxLabel = 24;
    return key.empty() ? std::string(kNoBandLabel) : file_name_stem(key.substr(0, kMaxLabel));
}
