/*
 * Tests of run_batch, which picks each call that enough stations logged on a band where the call
 * has no log of its own, and rebuilds every call it picks. Each test writes REG1TEST logs, built
 * from Logged QSOs or from the contest generator, into a temporary Logs folder and runs the batch.
 * It then checks the calls chosen, the read_again flag, the per-band listing and the files
 * written. The results are compared against run_rebuild or rebuild_calls run on the same folder,
 * so a batch must write exactly what single runs would.
 */
#include "batch/batch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "contest.h"
#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "logformat/qso_record.h"
#include "logformat/text.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A QSO as the station that logged it wrote it down.
struct Logged {
    // The worked call exactly as logged, which may be lowercase, carry "/P" or have blanks around
    // it. Every case points at string literals, so the views stay valid.
    std::string_view worked;
    std::string_view sent, received;  // serials
    std::string_view time;            // HHMM on 2 May
    // Goes into the ninth field of the record; a value holding ';' adds fields to the line, and
    // "PA9X;PA9X" is used that way.
    std::string_view exchange = {};
};

// For example, {"PA9X", "001", "004", "1400"} becomes
// "20260502;1400;PA9X;1;59;001;59;004;;JO22KD;100;;;;" followed by CRLF. Every line gets report 59
// both ways, the same locator and the same value after it.
std::string record_lines(const std::vector<Logged>& qsos) {
    std::string text;
    for (const Logged& q : qsos) {
        text += "20260502;" + std::string(q.time) + ";" + std::string(q.worked) + ";1;59;" +
                std::string(q.sent) + ";59;" + std::string(q.received) + ";" +
                std::string(q.exchange) + ";JO22KD;100;;;;\r\n";
    }
    return text;
}

// A station's REG1TEST log of one band; no "PBand=" line when the band is empty.
std::string station_log(std::string_view call, std::string_view band,
                        const std::vector<Logged>& qsos) {
    // The [QSORecords;n] count covers only `qsos`, so records that LogFile::text appends later are
    // not included in it.
    return "[REG1TEST;1]\r\nTDate=20260502;20260503\r\nPCall=" + std::string(call) +
           "\r\nPWWLo=JO31AB\r\n" + (band.empty() ? "" : "PBand=" + std::string(band) + "\r\n") +
           "[QSORecords;" + std::to_string(qsos.size()) + "]\r\n" + record_lines(qsos);
}

// A station's log file; one that spans two bands goes on with a second "PBand=" line and records,
// one that names another call goes on with a second "PCall=" line.
struct LogFile {
    // An empty then_band, then_qsos and then_call give a plain one-band log of one station.
    std::string name, call, band;
    std::vector<Logged> qsos;
    std::string then_band = {};
    std::vector<Logged> then_qsos = {};
    std::string then_call = {};

    // The second PBand line comes before the second PCall line, and both come before then_qsos, so
    // those records fall under the changed band or call.
    [[nodiscard]] std::string text() const {
        std::string log = station_log(call, band, qsos);
        if (!then_band.empty()) {
            log += "PBand=" + then_band + "\r\n";
        }
        if (!then_call.empty()) {
            log += "PCall=" + then_call + "\r\n";
        }
        return log + record_lines(then_qsos);
    }
};

// The distinct stations whose records a rebuilt log holds.
std::size_t stations_in(const std::string& rebuilt) {
    // Only lines ending in CRLF are read; a final line without one is skipped. Calls are counted
    // as written in the kCall field, so the number is of distinct spellings.
    std::set<std::string> stations;
    std::size_t start = 0;
    for (std::size_t end = rebuilt.find("\r\n"); end != std::string::npos;
         start = end + 2, end = rebuilt.find("\r\n", start)) {
        const std::string_view line(rebuilt.data() + start, end - start);
        if (is_record_line(line)) {
            stations.insert(split_record(line).at(qso_field::kCall));
        }
    }
    return stations.size();
}

// The value of a log's header line `key`.
std::string header_value(const std::string& text, std::string_view key) {
    // Takes the text after the first place `key` occurs, up to the end of that line, so `key` must
    // be present in `text`.
    const std::size_t start = text.find(key) + key.size();
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// Every file a folder holds, name by name, with its bytes.
std::map<std::string, std::string> files_in(const fs::path& folder) {
    // A map keyed by file name, so that two folders compare equal whatever order names_in lists
    // them in.
    std::map<std::string, std::string> files;
    for (const std::string& name : names_in(folder)) {
        files[name] = read_file(folder / name);
    }
    return files;
}

}  // namespace

TEST(Batch, RebuildsEveryStationWithoutALogAsASingleRunWould) {
    struct Case {
        std::string_view name;
        std::vector<LogFile> logs;
        // How many distinct stations must log a call on one band for the batch to pick it.
        std::size_t min_logs;
        // In the order run_batch returns its calls, which is alphabetical in every case here.
        std::vector<std::string> want;  // the stations rebuilt
        // The lines kept in the census's reading cannot tell the records of a station rebuilt.
        bool read_again = false;
    };
    // On 144, DL1AA and DL2BB log PA9X (DL2BB writes it as "pa9x/p"), and all three stations log
    // ON9Y. On 432, DL2BB and DL3CC log PA9X, and only DL3CC logs G9Z. So min_logs 2 picks ON9Y
    // and PA9X, 3 picks only ON9Y, and 1 also picks G9Z.
    const std::vector<LogFile> two_bands = {
        {"a144.edi",
         "DL1AA",
         "144 MHz",
         {{"PA9X", "001", "004", "1400"}, {"ON9Y", "002", "010", "1410"}}},
        {"b144.edi",
         "DL2BB",
         "144 MHz",
         {{"pa9x/p", "001", "005", "1405"}, {"ON9Y", "002", "011", "1420"}}},
        {"c144.edi", "DL3CC", "144 MHz", {{"ON9Y", "001", "012", "1430"}}},
        {"b432.edi", "DL2BB", "432 MHz", {{"PA9X", "001", "002", "1600"}}},
        {"c432.edi",
         "DL3CC",
         "432 MHz",
         {{"PA9X", "001", "001", "1550"}, {"G9Z", "002", "001", "1610"}}},
    };
    // In these cases, any own log of the station on a band stops its pick there, whether written
    // as DL4DD/P, as "2M" against "144"/"145 MHz", or as the second band of one file. A log with
    // no band line stops it too. Calls with blanks around them count for no one. A second file
    // from the same station counts once. With a corrected file, only PA9Y reaches two stations, so
    // PA9X is counted by DL2BB alone. In the last case DL1AA is still picked from DL2BB's record.
    const Case cases[] = {
        {.name = "two missing on two bands, one logged with /P",
         .logs = two_bands,
         .min_logs = 2,
         .want = {"ON9Y", "PA9X"}},
        {.name = "threshold's edge", .logs = two_bands, .min_logs = 3, .want = {"ON9Y"}},
        {.name = "one log is enough when asked",
         .logs = two_bands,
         .min_logs = 1,
         .want = {"G9Z", "ON9Y", "PA9X"}},
        {.name = "own log on one band only",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"DL4DD", "001", "003", "1400"}}},
                  {"b.edi", "DL2BB", "144 MHz", {{"DL4DD", "001", "004", "1402"}}},
                  {"d144.edi",
                   "DL4DD/P",
                   "144 MHz",
                   {{"DL1AA", "003", "001", "1400"}, {"DL2BB", "004", "001", "1402"}}},
                  {"a432.edi", "DL1AA", "432 MHz", {{"DL4DD", "001", "007", "1500"}}},
                  {"b432.edi", "DL2BB", "432 MHz", {{"DL4DD/P", "001", "008", "1510"}}}},
         .min_logs = 2,
         .want = {"DL4DD"},
         .read_again = true},
        {.name = "a busted call logged twice",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"DL4DQ", "001", "003", "1400"}}},
                  {"b.edi", "DL2BB", "144 MHz", {{"DL4DQ", "001", "004", "1402"}}},
                  {"d.edi", "DL4DD", "144 MHz", {{"DL1AA", "003", "001", "1400"}}}},
         .min_logs = 2,
         .want = {"DL4DQ"}},
        {.name = "a call written with blanks around it is no call a station is rebuilt by",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{" PA9X", "001", "004", "1400"}}},
                  {"b.edi", "DL2BB", "144 MHz", {{"PA9X\t", "001", "005", "1405"}}},
                  {"c.edi", "DL3CC", "144 MHz", {{"PA9X", "001", "006", "1410"}}}},
         .min_logs = 2,
         .want = {}},
        {.name = "own log without a band line",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"DL4DD", "001", "003", "1400"}}},
                  {"b.edi", "DL2BB", "144 MHz", {{"DL4DD", "001", "004", "1402"}}},
                  {"d.edi", "DL4DD", "", {{"DL1AA", "003", "001", "1400"}}}},
         .min_logs = 2,
         .want = {}},
        {.name = "own log naming its band by wavelength",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"DL4DD", "001", "003", "1400"}}},
                  {"b.edi", "DL2BB", "145 MHz", {{"DL4DD", "001", "004", "1402"}}},
                  {"d.edi", "DL4DD", "2M", {{"DL1AA", "003", "001", "1400"}}}},
         .min_logs = 2,
         .want = {}},
        {.name = "own log spanning two bands",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"DL4DD", "001", "003", "1400"}}},
                  {"b.edi", "DL2BB", "144 MHz", {{"DL4DD", "001", "004", "1402"}}},
                  {"a432.edi", "DL1AA", "432 MHz", {{"DL4DD", "001", "007", "1500"}}},
                  {"b432.edi", "DL2BB", "432 MHz", {{"DL4DD", "001", "008", "1510"}}},
                  {"d.edi",
                   "DL4DD",
                   "144 MHz",
                   {{"DL1AA", "003", "001", "1400"}},
                   "432 MHz",
                   {{"DL1AA", "007", "001", "1500"}}}},
         .min_logs = 2,
         .want = {}},
        {.name = "a corrected log handed in again counts as a rebuild reads it",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"PA9X", "001", "004", "1400"}}},
                  {"a-corrected.edi",
                   "DL1AA",
                   "144 MHz",
                   {{"PA9Y", "001", "004", "1400"}, {"ON9Z", "002", "003", "1410"}}},
                  {"b.edi",
                   "DL2BB",
                   "144 MHz",
                   {{"PA9X", "001", "005", "1405"}, {"PA9Y", "002", "006", "1406"}}}},
         .min_logs = 2,
         .want = {"PA9Y"}},
        {.name = "a station's log handed in twice counts once",
         .logs = {{"a.edi", "DL1AA", "144 MHz", {{"OK9Q", "001", "003", "1400"}}},
                  {"a-copy.edi", "DL1AA", "144 MHz", {{"OK9Q", "001", "003", "1400"}}}},
         .min_logs = 2,
         .want = {}},
        // One file each below, so that one worker reads the lines in the order written.
        {.name = "a station named in the exchange field after it was worked",
         .logs = {{"a.edi",
                   "DL1AA",
                   "144 MHz",
                   {{"PA9X", "001", "004", "1400"},
                    {"ON9Y", "002", "010", "1410", "pa9x/p"},
                    {"ON9Y", "003", "011", "1411", "PA9X;PA9X"},
                    {"G9Z", "004", "012", "1412", "PA9X;a remark that makes the line run long"}}}},
         .min_logs = 1,
         .want = {"G9Z", "ON9Y", "PA9X"}},
        {.name = "a station named in the exchange field before it was worked",
         .logs = {{"a.edi",
                   "DL1AA",
                   "144 MHz",
                   {{"ON9Y", "001", "010", "1400", "PA9X"}, {"PA9X", "002", "004", "1410"}}}},
         .min_logs = 1,
         .want = {"ON9Y", "PA9X"},
         .read_again = true},
        {.name = "calls without a digit or shaped like a locator",
         .logs = {{"a.edi",
                   "DL1AA",
                   "144 MHz",
                   {{"DLAA", "001", "004", "1400"}, {"JO22KD", "002", "010", "1410"}}}},
         .min_logs = 1,
         .want = {"DLAA", "JO22KD"},
         .read_again = true},
        {.name = "a log whose call changes after its first records",
         .logs = {{"a.edi",
                   "DL1AA",
                   "144 MHz",
                   {{"PA9X", "001", "004", "1400"}, {"DL1AB", "002", "005", "1401"}},
                   "",
                   {{"ON9Y", "003", "010", "1410"}},
                   "DL9ZZ"},
                  {"b.edi", "DL2BB", "144 MHz", {{"DL1AA", "001", "002", "1402"}}}},
         .min_logs = 1,
         .want = {"DL1AA", "DL1AB", "ON9Y", "PA9X"},
         .read_again = true},
    };
    // Enough stations that every record line is read and looked up rather than each sought.
    Case many{.name = "ten stations without a log", .logs = {}, .min_logs = 2, .want = {}};
    // DL1AA and DL2BB each log the same ten calls, the last written as "pa9j/p", so every call has
    // two stations on 144.
    for (const std::string_view station : {"DL1AA", "DL2BB"}) {
        LogFile log{.name = std::string(station) + ".edi",
                    .call = std::string(station),
                    .band = "144 MHz",
                    .qsos = {}};
        for (const std::string_view worked :
             {"PA9A", "PA9B", "PA9C", "PA9D", "PA9E", "PA9F", "PA9G", "PA9H", "PA9I", "pa9j/p"}) {
            log.qsos.push_back(
                {.worked = worked, .sent = "001", .received = "002", .time = "1400"});
        }
        many.logs.push_back(std::move(log));
    }
    // PA9J is expected uppercase and without "/P", the form the batch names a call by.
    many.want = {"PA9A", "PA9B", "PA9C", "PA9D", "PA9E", "PA9F", "PA9G", "PA9H", "PA9I", "PA9J"};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(std::move(many));
    // Each case gets a fresh folder, so no logs or outputs carry over from one case to the next.
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        for (const LogFile& log : c.logs) {
            temp.write(fs::path("Logs") / log.name, log.text());
        }
        // The batch writes into "all", and the single rebuilds later write into folders of their
        // own, so the two sets of output can be compared whole.
        fs::create_directory(temp.path() / "all");
        const BatchOutcome batch = run_batch(
            {.run = {.logs_folder = temp.path() / "Logs", .output_folder = temp.path() / "all"},
             .min_logs = c.min_logs},
            {});
        EXPECT_EQ(batch.calls, c.want);
        EXPECT_EQ(batch.read_again, c.read_again);
        // A rebuild outcome for each chosen call, in the same order, which the loops below rely on
        // when they index both by i.
        ASSERT_EQ(batch.rebuilt.calls.size(), batch.calls.size());
        EXPECT_TRUE(batch.rebuilt.unreadable.empty());

        // The census and the rebuild agree: each station chosen has a band whose log at least
        // min_logs stations confirm, and each log counts the stations its records came from.
        for (std::size_t i = 0; i < batch.calls.size(); ++i) {
            SCOPED_TRACE(batch.calls[i]);
            std::size_t most = 0;
            for (const RebuiltLog& log : batch.rebuilt.calls[i].logs) {
                // Each confirming log counted by the audit must show up as a distinct call in the
                // rebuilt file's records.
                EXPECT_EQ(log.audit.summary.confirming_logs, stations_in(read_file(log.path)));
                most = std::max(most, log.audit.summary.confirming_logs);
            }
            // At least one band of each chosen call must reach the threshold that picked it.
            EXPECT_GE(most, c.min_logs);
        }

        // Each station alone, into a folder of its own: the same files, byte for byte.
        std::map<std::string, std::string> alone;
        for (std::size_t i = 0; i < batch.calls.size(); ++i) {
            const fs::path out = temp.path() / ("alone-" + batch.calls[i]);
            fs::create_directory(out);
            // The same logs folder, rebuilt for this one call alone.
            const RunOutcome single = run_rebuild(
                batch.calls[i], {}, {.logs_folder = temp.path() / "Logs", .output_folder = out});
            const RunOutcome& together = batch.rebuilt.calls[i];
            EXPECT_EQ(together.qso_count, single.qso_count);
            ASSERT_EQ(together.logs.size(), single.logs.size());
            for (std::size_t l = 0; l < single.logs.size(); ++l) {
                // The logs must come in the same order, with the same file names and equal audits.
                EXPECT_EQ(together.logs[l].path.filename(), single.logs[l].path.filename());
                EXPECT_EQ(together.logs[l].audit, single.logs[l].audit);
            }
            // Collects the single runs' files under their names, to compare with everything the
            // batch wrote.
            alone.merge(files_in(out));
        }
        // Equality here also means the batch wrote no file that no single run writes.
        EXPECT_EQ(files_in(temp.path() / "all"), alone);
    }
}

// "144 MHz" and "145 MHz" share key 144, so that band has 2 logs and "1,3 GHz" has 1. The listing
// comes in string order, so "1296" comes before "144". The text file is reported in not_logs
// instead of being read as a log.
TEST(Batch, ListsTheBandsAndLogsOfEachStationRebuilt) {
    TempFolder temp;
    temp.write("Logs/a.edi", station_log("DL1AA", "144 MHz", {{"PA9X", "001", "004", "1400"}}));
    temp.write("Logs/b.edi", station_log("DL2BB", "145 MHz", {{"PA9X", "001", "005", "1405"}}));
    temp.write("Logs/c.edi", station_log("DL3CC", "1,3 GHz", {{"PA9X", "001", "001", "1500"}}));
    temp.write("Logs/notes.txt", "nothing to do with the contest\n");
    const BatchOutcome batch =
        run_batch({.run = {.logs_folder = temp.path() / "Logs", .output_folder = temp.path()}}, {});
    EXPECT_EQ(batch.calls, std::vector<std::string>{"PA9X"});
    ASSERT_EQ(batch.listed.size(), 2U);
    EXPECT_EQ(batch.listed[0].band, "1296");
    EXPECT_EQ(batch.listed[0].logs, 1U);
    EXPECT_EQ(batch.listed[1].band, "144");
    EXPECT_EQ(batch.listed[1].logs, 2U);
    EXPECT_EQ(batch.rebuilt.not_logs, std::vector<fs::path>{temp.path() / "Logs" / "notes.txt"});
}

TEST(Batch, CountsAStationWhereARebuildTakesItsRecords) {
    // PA9X is DL1AA's worked call, and only DL2BB's exchange field: two stations logged it, as a
    // rebuild of PA9X alone finds, though only one names it as the worked call.
    TempFolder temp;
    temp.write("Logs/a.edi", station_log("DL1AA", "144 MHz", {{"PA9X", "001", "004", "1400"}}));
    temp.write("Logs/b.edi",
               station_log("DL2BB", "144 MHz", {{"ON9Y", "001", "010", "1405", "PA9X"}}));
    fs::create_directory(temp.path() / "all");
    const BatchOutcome batch = run_batch(
        {.run = {.logs_folder = temp.path() / "Logs", .output_folder = temp.path() / "all"},
         .min_logs = 2},
        {});
    // The census counts the exchange-field mention as a second log, agreeing with the
    // confirming_logs of the single rebuild checked below.
    EXPECT_EQ(batch.calls, std::vector<std::string>{"PA9X"});
    ASSERT_EQ(batch.listed.size(), 1U);
    EXPECT_EQ(batch.listed[0].logs, 2U);
    const RunOutcome alone = run_rebuild(
        "PA9X", {}, {.logs_folder = temp.path() / "Logs", .output_folder = temp.path()});
    ASSERT_EQ(alone.logs.size(), 1U);
    EXPECT_EQ(alone.logs[0].audit.summary.confirming_logs, 2U);
    // Both runs write PA9X.txt, and its bytes must match.
    EXPECT_EQ(read_file(temp.path() / "all" / "PA9X.txt"), read_file(temp.path() / "PA9X.txt"));
}

TEST(Batch, RebuildsANoisyContestAsOneRunPerCallWould) {
    // A contest with every mistake the generator plants, over two bands, a third of its stations
    // without a log. Every call worked is rebuilt alone too: the batch takes exactly the calls
    // that at least two stations logged on a band without a log of their own there, and writes
    // each as its own run does.
    TempFolder temp;
    // Pairs of base call and band key, taken from each generated log's header, for the stations
    // that have their own log on a band.
    std::set<std::pair<std::string, std::string>> own_logs;  // station, band
    NoiseRates noise;
    noise.one_sided = 0.02;
    noise.report_typos = 0.01;
    noise.duplicates = 0.01;
    noise.outside_period = 0.01;
    (void)generate_contest({.seed = 5,
                            .stations = 90,
                            .qsos_per_log = 40,
                            .missing = 30,
                            .bands = {"144", "432"},
                            .noise = noise},
                           [&](const GeneratedLog& log) {
                               temp.write(fs::path("Logs") / log.file_name, log.text);
                               // The call goes through normalize_missing_call and the band through
                               // band_key, so the pairs match the forms that rebuild_calls
                               // reports.
                               own_logs.emplace(
                                   normalize_missing_call(header_value(log.text, "PCall=")).base,
                                   band_key(header_value(log.text, "PBand=")));
                           });
    const fs::path logs = temp.path() / "Logs";
    fs::create_directory(temp.path() / "all");
    const std::size_t min_logs = 2;
    const BatchOutcome batch = run_batch(
        {.run = {.logs_folder = logs, .output_folder = temp.path() / "all"}, .min_logs = min_logs},
        {});
    // Makes sure the contest gives the batch enough calls for the comparison to cover many
    // stations.
    ASSERT_GE(batch.calls.size(), 25U);

    // Every call a record names as its worked call, each rebuilt alone from one reading.
    std::set<std::string> worked;
    for (const std::string& name : names_in(logs)) {
        const std::string text = read_file(logs / name);
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (is_record_line(line)) {
                // Field 2 of a record is the worked call, as record_lines in this file also lays
                // it out.
                const MissingCall call = normalize_missing_call(split_record(line).at(2));
                if (!call.base.empty()) {
                    worked.insert(call.base);
                }
            }
        }
    }
    std::vector<MissingCall> calls;
    // The set already holds the calls sorted and unique, so `wanted` comes out in the same order
    // that batch.calls is compared in.
    for (const std::string& call : worked) {
        calls.push_back(normalize_missing_call(call));
    }
    fs::create_directory(temp.path() / "alone");
    // Every worked call is rebuilt in one run, whether or not the batch would pick it; the filter
    // below then decides which calls count.
    const CallsOutcome alone =
        rebuild_calls(calls, {}, {.logs_folder = logs, .output_folder = temp.path() / "alone"});
    std::map<std::string, std::string> expected;
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        bool wanted_here = false;
        for (const RebuiltLog& log : alone.calls[i].logs) {
            // A call is wanted if any band reaches min_logs confirming logs and the call has no
            // own log on that band.
            wanted_here = wanted_here || (log.audit.summary.confirming_logs >= min_logs &&
                                          !own_logs.contains({calls[i].base, log.band}));
        }
        if (!wanted_here) {
            continue;
        }
        wanted.push_back(calls[i].base);
        // Only the files of wanted calls go into `expected`, so the batch must write these files
        // and nothing for any other call.
        for (const fs::path& path : alone.calls[i].written) {
            expected[path.filename().string()] = read_file(path);
        }
    }
    EXPECT_EQ(batch.calls, wanted);
    EXPECT_EQ(files_in(temp.path() / "all"), expected);
}
