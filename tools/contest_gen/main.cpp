// contest-gen: writes a synthetic contest's logs into a folder, for benchmarks and demos.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/utf8.h"
#include "contest.h"

namespace fs = std::filesystem;

namespace {

// Printed whole by --help and after every usage error.
constexpr std::string_view kUsage =
    "usage: contest-gen [--seed N] [--stations N] [--qsos N] [--missing N | --missing-percent P]\n"
    "                   [--bands 144,432,...] [--noise off|KIND=RATE,...] [--truth FILE]\n"
    "                   [--check-truth FILE] --out DIR\n"
    "Writes one REG1TEST log per station and band into DIR and names the stations that\n"
    "handed in no log: N of them, or P percent of all stations (default 10). The same\n"
    "options always write the same files.\n"
    "The logs carry the mistakes of a real contest, each kind at a rate of its own (KIND=RATE):\n"
    "  neighbours=0.08     stations beside which another takes a call one letter off\n"
    "  busted_calls=0.01   records with the worked call one edit off (a fifth without locator)\n"
    "  clocks_off=0.03     logs with a stretch of records 1 or 2 hours off\n"
    "  serial_typos=0.01   records with a digit of the received serial added, dropped, swapped\n"
    "  empty_serials=0.003 records with no received serial\n"
    "  locator_typos=0.005 records with the locator one sub-square letter off\n"
    "  one_sided=0         QSOs between two logs that only one side logged\n"
    "  report_typos=0      records with the received report another of the mode's\n"
    "  duplicates=0        QSOs after which the pair works again later on the band\n"
    "  outside_period=0    QSOs each followed by one more up to 30 minutes before the start\n"
    "                      or after the end\n"
    "--noise off writes a clean contest. Every mistake is listed in the truth file, CSV,\n"
    "by default truth.csv beside DIR. The check truth, CSV, gives every record line the\n"
    "verdict a contest committee would: by default check_truth.csv beside DIR.\n";

// The whole text must be a decimal number: "12x", an empty text, a sign or a value too large for
// 64 bits all fail.
bool parse_count(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits on commas: "144,,432" yields an empty middle name, while a trailing comma adds nothing
// because the loop stops on the empty rest.
std::vector<std::string> split_bands(std::string_view text) {
    std::vector<std::string> bands;
    while (!text.empty()) {
        const auto comma = text.find(',');
        bands.emplace_back(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return bands;
}

bool write_text(const fs::path& path, const std::string& text) {
    // Binary, so each log's own CRLF or LF line endings reach the file unchanged; failures show up
    // at the flush.
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "contest-gen: cannot write %s\n", display_path(path).c_str());
        return false;
    }
    return true;
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "contest-gen: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()),
                 kUsage.data());
    // Exit code 2, as for the usage message in check-score.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const Utf8Console console;
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    ContestOptions options;
    fs::path out;
    fs::path truth;
    fs::path check_truth;
    // Every option but --help takes a value, which is consumed before the option name is checked,
    // so an unknown option also swallows its value before the error.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == "--help") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        if (i + 1 >= arguments.size()) {
            return usage_error("unknown or incomplete option: " + std::string(arg));
        }
        const std::string_view value = arguments[++i];
        std::uint64_t number = 0;
        // Parsed for every value but used only by numeric options; a non-numeric value for one of
        // them falls to the error branch.
        const bool numeric = parse_count(value, number);
        if (arg == "--out") {
            out = path_from_utf8(value);
        } else if (arg == "--truth") {
            truth = path_from_utf8(value);
        } else if (arg == "--check-truth") {
            check_truth = path_from_utf8(value);
        } else if (arg == "--noise") {
            if (!parse_noise(value, options.noise)) {
                return usage_error("bad noise: " + std::string(value));
            }
        } else if (arg == "--bands") {
            options.bands = split_bands(value);
        } else if (arg == "--seed" && numeric) {
            options.seed = number;
        } else if (arg == "--stations" && numeric && number >= 2) {
            options.stations = number;
        } else if (arg == "--qsos" && numeric) {
            options.qsos_per_log = number;
        } else if (arg == "--missing" && numeric) {
            options.missing = number;
        } else if (arg == "--missing-percent" && numeric && number <= 100) {
            options.missing_percent = static_cast<double>(number);
        } else {
            return usage_error("bad option or value: " + std::string(arg) + " " +
                               std::string(value));
        }
    }
    // An empty --bands value leaves no bands and is refused here as well.
    if (out.empty() || options.bands.empty()) {
        return usage_error("--out DIR is needed");
    }
    std::error_code error;
    // Creating an existing directory is not an error; the error_code overload reports failure
    // without throwing.
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "contest-gen: cannot create %s: %s\n", display_path(out).c_str(),
                     error.message().c_str());
        return 1;
    }
    bool written = true;
    // Each log is written as soon as it is generated, so no log texts are kept; a failed file is
    // reported and generation goes on.
    const ContestSummary summary = generate_contest(options, [&](const GeneratedLog& log) {
        std::ofstream file(out / log.file_name, std::ios::binary);
        file.write(log.text.data(), static_cast<std::streamsize>(log.text.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "contest-gen: cannot write %s\n",
                         display_path(out / log.file_name).c_str());
            written = false;
        }
    });
    // Beside the logs, never among them: a scan of the folder would take it for a log.
    if (truth.empty()) {
        // Example: --out data/logs puts the truth at data/truth.csv.
        truth = (out / "..").lexically_normal() / "truth.csv";
    }
    if (check_truth.empty()) {
        check_truth = (out / "..").lexically_normal() / "check_truth.csv";
    }
    // write_text comes before the &&, so both CSV files are attempted even after an earlier
    // failure.
    written = write_text(truth, truth_csv(summary.truth)) && written;
    written = write_text(check_truth, record_truth_csv(summary.records)) && written;
    std::printf("%zu logs, %zu QSO lines in %s\n", summary.logs, summary.qso_lines,
                display_path(out).c_str());
    for (const MissingStation& station : summary.missing) {
        std::printf("no log from %s, worked %zu times\n", station.call.c_str(), station.worked);
    }
    // Exit code 1 when any log or truth file failed to write, though every other file was still
    // written.
    return written ? 0 : 1;
}
