/*
 * Reads an upper-cased header line into the scan's header values and the walk's own file values,
 * and turns what a walk gathered into the SourceFile that describes the file.
 */
#include "scan/log_walk.h"

#include "logformat/band.h"
#include "scan/call_fields.h"

namespace {

constexpr std::string_view kTdateKey = "TDATE=";
constexpr std::string_view kPcallKey = "PCALL=";
constexpr std::string_view kPbandKey = "PBAND=";
constexpr std::string_view kPwwloKey = "PWWLO=";
constexpr std::string_view kTnameKey = "TNAME=";

}  // namespace

void remember_header_line(std::string_view upper_line, SourceHeader& header,
                          FileHeaderValues& file) {
    // Returns true only when the line starts with `key`; the value after it is stored through
    // trim_blanks, replacing any earlier one.
    const auto store = [upper_line](std::string_view key, std::optional<std::string>& slot) {
        if (!upper_line.starts_with(key)) {
            return false;
        }
        // A blank after a call would break every checker that reads the mirrored records.
        slot = std::string(trim_blanks(upper_line.substr(key.size())));
        return true;
    };
    // The checks stop at the first key matched, so one line sets at most one value.
    if (store(kTdateKey, header.tdate) || store(kPcallKey, header.pcall) ||
        store(kPwwloKey, header.pwwlo)) {
        return;
    }
    if (store(kPbandKey, header.pband)) {
        file.band = header.pband;
        return;
    }
    if (upper_line.starts_with(kTnameKey)) {
        file.contest_name = trim_blanks(upper_line.substr(kTnameKey.size()));
    }
}

SourceFile describe_file(const std::optional<std::string>& pcall, const FileHeaderValues& file,
                         bool has_record) {
    SourceFile described;
    if (pcall) {
        described.station = plain_call(trim_blanks(*pcall));
    }
    if (file.band) {
        described.band = band_key(*file.band);
    }
    described.contest_name = file.contest_name;
    described.read = true;
    // A file counts as a log when it named a call or held a record line; otherwise it is read but
    // not a log.
    described.is_log = pcall.has_value() || has_record;
    return described;
}
