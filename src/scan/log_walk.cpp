#include "scan/log_walk.h"

#include "logformat/band.h"
#include "scan/call_fields.h"

namespace {

constexpr std::string_view kTdateKey = "TDATE=";
constexpr std::string_view kPcallKey = "PCALL=";
constexpr std::string_view kPbandKey = "PBAND=";
constexpr std::string_view kPwwloKey = "PWWLO=";

}  // namespace

void remember_header_line(std::string_view upper_line, SourceHeader& header,
                          std::optional<std::string>& file_band) {
    const auto store = [upper_line](std::string_view key, std::optional<std::string>& slot) {
        if (!upper_line.starts_with(key)) {
            return false;
        }
        slot = std::string(upper_line.substr(key.size()));
        return true;
    };
    if (store(kTdateKey, header.tdate) || store(kPcallKey, header.pcall) ||
        store(kPwwloKey, header.pwwlo)) {
        return;
    }
    if (store(kPbandKey, header.pband)) {
        file_band = header.pband;
    }
}

SourceFile describe_file(const std::optional<std::string>& pcall,
                         const std::optional<std::string>& band, bool has_record) {
    SourceFile file;
    if (pcall) {
        file.station = plain_call(trim_blanks(*pcall));
    }
    if (band) {
        file.band = band_key(*band);
    }
    file.read = true;
    file.is_log = pcall.has_value() || has_record;
    return file;
}
