/*
 * Tests the command-line front end in two ways. First, parse_command_line is called directly and
 * its CommandLine fields (error, show_help, options, calls, all, min_logs, report, summary,
 * timings) are compared with each case. Second, the built tavrin-log-cli runs as a child process
 * inside a TempFolder, and its exit status, standard output, standard error and written files are
 * checked. Expected paths go through shown(), so the same text holds on every platform's
 * separator. In the cases here, a wrong argument exits with 2 and a file that cannot be read or
 * written exits with 1. The last test ties --help to the man page by comparing the option sets
 * each names.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include <algorithm>

#include "run_program.h"
#include "temp_folder.h"
#include "unreadable_entry.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

// Holds a Logs folder and the PA1ABC.txt that the first process test expects byte for byte.
const fs::path kRealisticContest = fs::path(TEST_DATA_DIR) / "realistic";

// Runs the built tavrin-log-cli in `folder` with `arguments`.
ProgramResult run_cli(const fs::path& folder, const std::vector<std::string>& arguments) {
    // The third argument is the working folder, so relative arguments and the default Logs folder
    // resolve inside the temp folder.
    return run_program(TAVRIN_LOG_CLI, arguments, folder);
}

// A path as the program prints it: "/" is the platform's separator.
std::string shown(std::string text) {
    // Only '/' is replaced, so "out/PA1ABC_144.txt" stays as is where the separator is '/' and
    // becomes "out\PA1ABC_144.txt" where it is a backslash.
    std::replace(text.begin(), text.end(), '/', static_cast<char>(fs::path::preferred_separator));
    return text;
}

// The path that UTF-8 `text` names, made without the program's own conversions.
fs::path utf8_path(std::string_view text) {
    // Building the path from a std::u8string makes the filesystem library read the bytes as UTF-8;
    // a plain std::string would be read in the platform's native narrow encoding.
    return std::u8string(text.begin(), text.end());
}

}  // namespace

// An absent field keeps its default: logs "Logs" and an empty output folder. The cases cover the
// "--logs L" and "--logs=L" forms, options mixed among call signs, and "--", after which "-x1" and
// "--out" are taken as calls.
TEST(ParseCommandLine, ReadsFoldersAndCallsInAnyOrder) {
    struct Case {
        std::vector<std::string_view> args;
        fs::path logs, out;
        std::vector<std::string> calls;
        bool complete = false;
    };
    const Case cases[] = {
        {.args = {"pa1abc"}, .logs = "Logs", .out = "", .calls = {"pa1abc"}},
        {.args = {"--logs", "L", "a", "--out", "O", "b"},
         .logs = "L",
         .out = "O",
         .calls = {"a", "b"}},
        {.args = {"--logs=L", "--out=O", "a"}, .logs = "L", .out = "O", .calls = {"a"}},
        {.args = {"--", "-x1", "--out"}, .logs = "Logs", .out = "", .calls = {"-x1", "--out"}},
        {.args = {"a", "--complete"}, .logs = "Logs", .out = "", .calls = {"a"}, .complete = true},
    };
    for (const Case& c : cases) {
        // Each case starts with a different argument, so the first one is enough to name a failing
        // case.
        SCOPED_TRACE(c.args.front());
        const CommandLine command = parse_command_line(c.args);
        EXPECT_EQ(command.error, "");
        EXPECT_FALSE(command.show_help);
        EXPECT_EQ(command.options.logs_folder, c.logs);
        EXPECT_EQ(command.options.output_folder, c.out);
        // Calls are compared as typed: "pa1abc" stays lower case here, while the process tests
        // show the upper-case PA1ABC in their output.
        EXPECT_EQ(command.calls, c.calls);
        EXPECT_EQ(command.options.complete, c.complete);
    }
    // show_help is set even though an unknown option follows --help.
    EXPECT_TRUE(parse_command_line({"a", "--help", "--bogus"}).show_help);
    // --complete with --all parses cleanly, unlike --complete with --check, which SaysWhatIsWrong
    // rejects.
    const CommandLine all_complete = parse_command_line({"--all", "--complete"});
    EXPECT_EQ(all_complete.error, "");
    EXPECT_TRUE(all_complete.options.complete);
    // Mixes both value forms in one list; "3" becomes the unsigned min_logs.
    const CommandLine all = parse_command_line(
        {"--all", "--min-logs=3", "--report", "r.csv", "--summary=s.csv", "--timings"});
    EXPECT_EQ(all.error, "");
    EXPECT_TRUE(all.all);
    EXPECT_TRUE(all.timings);
    EXPECT_EQ(all.min_logs, 3U);
    EXPECT_EQ(all.report, "r.csv");
    EXPECT_EQ(all.summary, "s.csv");
}

// Each argument list must give exactly this error text. The cases cover no call at all, options
// left without a value (a trailing --logs, an empty --out=), an unknown option, and a call that is
// only spaces and a suffix. They also cover options that conflict: --all or --check together with
// calls, --all with --check, --min-logs or --rules without their run, rebuild-only options with
// --check, and a --min-logs of zero or not a number.
TEST(ParseCommandLine, SaysWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view error;
    };
    const Case cases[] = {
        {.args = {}, .error = "no call sign given"},
        {.args = {"a", "--logs"}, .error = "--logs needs a folder"},
        {.args = {"--out=", "a"}, .error = "--out needs a folder"},
        {.args = {"--bogus", "a"}, .error = "unknown option '--bogus'"},
        {.args = {"a", " /p "}, .error = "' /p ' names no call sign"},
        {.args = {"--report"}, .error = "--report needs a file"},
        {.args = {"--all", "a"},
         .error = "--all rebuilds every station without a log: give no call sign with it"},
        {.args = {"--min-logs", "2", "a"}, .error = "--min-logs goes with --all or --check"},
        {.args = {"--check", "a"}, .error = "--check checks every log: give no call sign with it"},
        {.args = {"--check", "--all"}, .error = "--all and --check are two runs: give one of them"},
        {.args = {"--rules", "r.toml", "a"}, .error = "--rules goes with --check"},
        {.args = {"--check", "--report", "r.csv"},
         .error = "--report and --summary go with a rebuild: --check writes check.csv"},
        {.args = {"--check", "--complete"},
         .error = "--complete goes with a rebuild: --check writes no log"},
        {.args = {"--all", "--min-logs=0"},
         .error = "--min-logs needs a number of logs, 1 or more"},
        {.args = {"--all", "--min-logs", "x"},
         .error = "--min-logs needs a number of logs, 1 or more"},
    };
    for (const Case& c : cases) {
        // Traced by the error text, since several cases begin with the same argument.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parse_command_line(c.args).error, c.error);
    }
}

// "pa1abc/p" is printed and written as PA1ABC, upper case and without the suffix. DL9ZZZ has no
// QSO, so no file is made for it: names_in lists only Logs and PA1ABC.txt.
TEST(TavrinLogCli, RebuildsEachCallLikeAClickAndSaysWhatItWrote) {
    TempFolder temp;
    fs::copy(kRealisticContest / "Logs", temp.path() / "Logs");
    const ProgramResult result = run_cli(temp.path(), {"pa1abc/p", "dl9zzz"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "PA1ABC: 4 QSOs, wrote PA1ABC.txt\n"
              "  PA1ABC.txt: 4 of at least 105 QSOs found; 2 out of order\n"
              "DL9ZZZ: 0 QSOs, no log written\n");
    EXPECT_EQ(result.err, "");  // no progress: standard error is no terminal here
    // The rebuilt log must match the stored one byte for byte.
    EXPECT_EQ(read_file(temp.path() / "PA1ABC.txt"), read_file(kRealisticContest / "PA1ABC.txt"));
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
}

// One log holds two PBand sections. The QSOs of each band go to their own file with the band in
// its name: the written paths are listed first, then one count line per file.
TEST(TavrinLogCli, NamesEveryLogOfACallThatSpansBands) {
    TempFolder temp;
    temp.write("contest/Logs/dl1xyz.edi",
               "PCall=DL1XYZ\r\nPBand=144 MHz\r\n"
               "260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n"
               "PBand=432 MHz\r\n"
               "260502;1805;PA1ABC;1;59;002;59;005;;JO22KD;215;;N;;\r\n");
    fs::create_directory(temp.path() / "out");
    const ProgramResult result =
        run_cli(temp.path(), {"--logs", "contest/Logs", "--out", "out", "PA1ABC"});
    EXPECT_EQ(result.status, 0);
    // The listed paths carry the output folder and go through shown(); the count lines use bare
    // file names.
    EXPECT_EQ(result.out, "PA1ABC: 2 QSOs, wrote 2 logs, one per band:\n  " +
                              shown("out/PA1ABC_144.txt") + "\n  " + shown("out/PA1ABC_432.txt") +
                              "\n  PA1ABC_144.txt: 1 of at least 4 QSOs found\n"
                              "  PA1ABC_432.txt: 1 of at least 5 QSOs found\n");
    EXPECT_EQ(names_in(temp.path() / "out"),
              (std::vector<std::string>{"PA1ABC_144.txt", "PA1ABC_432.txt"}));
}

// Three runs must fail with the exact status and messages given. An output folder whose parent is
// absent gives status 1 and prints nothing. An absent logs folder also gives 1, yet still reports
// the call with 0 QSOs. An unknown option gives 2 and a hint to --help.
TEST(TavrinLogCli, FailsLoudlyOnFilesItCannotReadOrWriteAndOnWrongArguments) {
    TempFolder temp;
    temp.write("Logs/dl1xyz.edi",
               "PCALL=DL1XYZ\n260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;2;;;;\n");
    // Stays in scope for the whole test, so every later run, including the taken-folder run, meets
    // this unreadable entry.
    const UnreadableEntry gone(temp.path() / "Logs" / "gone.edi");
    // The platform's text for ENOENT, printed after the path in these messages.
    const std::string missing = std::generic_category().message(ENOENT);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {.args = {"--out", shown("missing/deeper"), "PA1ABC"},
         .status = 1,
         .out = "",
         .err = "tavrin-log-cli: cannot create " + shown("missing/deeper") + ": " + missing + "\n"},
        {.args = {"--logs", "absent", "PA1ABC"},
         .status = 1,
         .out = "PA1ABC: 0 QSOs, no log written\n",
         .err = "tavrin-log-cli: cannot read absent: " + missing + "\n"},
        {.args = {"--bogus", "PA1ABC"},
         .status = 2,
         .out = "",
         .err = "tavrin-log-cli: unknown option '--bogus'\nTry 'tavrin-log-cli --help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ProgramResult result = run_cli(temp.path(), c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    // A log that cannot be written (a folder holds its name) is named, each time it is asked for.
    fs::create_directories(temp.path() / "taken" / "PA1ABC.txt");
    // The call is given twice, so it is rebuilt twice and the write fails both times.
    const ProgramResult taken = run_cli(temp.path(), {"--out", "taken", "PA1ABC", "PA1ABC"});
    EXPECT_EQ(taken.status, 1);
    // "nothing written" stands in place of "wrote …", while the count line is still printed.
    EXPECT_EQ(taken.out,
              "PA1ABC: 1 QSO, nothing written\n  PA1ABC.txt: 1 of at least 4 QSOs found\n"
              "PA1ABC: 1 QSO, nothing written\n  PA1ABC.txt: 1 of at least 4 QSOs found\n");
    const std::string cannot_read = "tavrin-log-cli: cannot read " + shown("Logs/gone.edi") + ": " +
                                    UnreadableEntry::reason() + "\n";
    const std::string cannot_write = "tavrin-log-cli: cannot write " + shown("taken/PA1ABC.txt");
    // Standard error must open with the unreadable gone.edi and then the first write failure. The
    // reason after the write path is left unchecked.
    EXPECT_TRUE(taken.err.starts_with(cannot_read + cannot_write)) << taken.err;
    // The search starts just past the first write message's start, so this passes only if a second
    // write failure is also named.
    EXPECT_NE(taken.err.find(cannot_write, cannot_read.size() + 1), std::string::npos) << taken.err;

    const ProgramResult help = run_cli(temp.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    // Only the usage line is pinned here; HelpNamesTheOptionsTheManPageDescribes checks the rest
    // against the man page.
    EXPECT_TRUE(
        help.out.starts_with("usage: tavrin-log-cli [--logs DIR] [--out DIR] [--report FILE] "
                             "[--summary FILE] [--timings]\n"));
    const ProgramResult version = run_cli(temp.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tavrin-log-cli " + std::string(kTavrinLogVersion) + "\n");
}

// The logs folder, one unreadable file and the output folder all have non-ASCII names. Arguments
// pass them as UTF-8 and the program must print them back the same way. Status 1 comes from the
// unreadable file alone: the readable log still gives its QSO, and PA1ABC.txt is written.
TEST(TavrinLogCli, TakesAndNamesFoldersAndFilesInUtf8) {
    TempFolder temp;
    temp.write(utf8_path("Loguri-ț") / "dl1xyz.edi",
               "PCALL=DL1XYZ\n260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;2;;;;\n");
    const UnreadableEntry held(temp.path() / utf8_path("Loguri-ț") / utf8_path("ăîș.edi"));
    fs::create_directory(temp.path() / utf8_path("ieșire"));
    const ProgramResult result =
        run_cli(temp.path(), {"--logs", "Loguri-ț", "--out=ieșire", "pa1abc"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "PA1ABC: 1 QSO, wrote " + shown("ieșire/PA1ABC.txt") +
                              "\n  PA1ABC.txt: 1 of at least 4 QSOs found\n");
    EXPECT_EQ(result.err, "tavrin-log-cli: cannot read " + shown("Loguri-ț/ăîș.edi") + ": " +
                              UnreadableEntry::reason() + "\n");
    EXPECT_TRUE(fs::exists(temp.path() / utf8_path("ieșire") / "PA1ABC.txt"));
}

// --all rebuilds every worked call that has no log of its own. OK9ZZ is logged as "OK9ZZ" and
// "ok9zz", and the two spellings count as one call with 2 QSOs. OK3CX also has no log of its own.
// OK3CC handed in an empty log and gets no file. The summary and report tables are CSV with CRLF
// line ends.
TEST(TavrinLogCli, RebuildsEveryStationWithoutALogAndWritesTheCommitteesTables) {
    TempFolder temp;
    // OK1AA and OK2BB logged OK9ZZ, which sent no log, and OK3CX, one edit from OK3CC, which did.
    temp.write("Logs/ok1aa.edi",
               "PCall=OK1AA\r\nPBand=144 MHz\r\n"
               "20260502;1400;OK9ZZ;1;59;001;59;001;;JN79AA;100;;;;\r\n"
               "20260502;1410;OK3CX;1;59;002;59;005;;JN79AA;100;;;;\r\n");
    temp.write("Logs/ok2bb.edi",
               "PCall=OK2BB\r\nPBand=144 MHz\r\n"
               "20260502;1415;ok9zz;1;59;001;59;003;;JN79AA;100;;;;\r\n"
               "20260502;1420;OK3CX;1;59;002;59;006;;JN79AA;100;;;;\r\n");
    temp.write("Logs/ok3cc.edi", "PCall=OK3CC\r\nPBand=144 MHz\r\n");
    const ProgramResult result = run_cli(
        temp.path(), {"--all", "--out", "rebuilt", "--summary", "s.csv", "--report", "r.csv"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "OK3CX: 2 QSOs, wrote " + shown("rebuilt/OK3CX.txt") +
                              "\n"
                              "  OK3CX.txt: 2 of at least 6 QSOs found\n"
                              "OK9ZZ: 2 QSOs, wrote " +
                              shown("rebuilt/OK9ZZ.txt") +
                              "\n"
                              "  OK9ZZ.txt: 2 of at least 3 QSOs found\n"
                              "2 stations without a log; 2 logs written\n");
    EXPECT_EQ(names_in(temp.path() / "rebuilt"),
              (std::vector<std::string>{"OK3CX.txt", "OK9ZZ.txt"}));
    const std::string summary = read_file(temp.path() / "s.csv");
    // Only the first and last columns of the header are pinned.
    EXPECT_TRUE(summary.starts_with("call,band,log,qsos,confirming_logs,")) << summary;
    EXPECT_NE(summary.find(",note,serials_not_fitting,unreadable_serials,locator_typos\r\n"),
              std::string::npos)
        << summary;
    // OK3CX's row carries a note naming OK3CC, the handed-in log one edit away; the note is quoted
    // because it holds a comma.
    EXPECT_NE(summary.find("\r\nOK3CX,144,OK3CX.txt,2,2,260502 1410,260502 1420,6,4,0,0,0,0,0,0,"
                           "\"one edit from OK3CC, which handed in a log\",0,0,0\r\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("\r\nOK9ZZ,144,OK9ZZ.txt,2,2,260502 1400,260502 1415,3,1,"),
              std::string::npos)
        << summary;
    const std::string report = read_file(temp.path() / "r.csv");
    EXPECT_TRUE(report.starts_with("log,kind,serial,time,worked,file,line,detail\r\n")) << report;
    // The report gives OK9ZZ.txt a coverage row with its found and missing counts.
    EXPECT_NE(report.find("OK9ZZ.txt,coverage,3,,,,,\"2 found, 1 missing: 2\"\r\n"),
              std::string::npos)
        << report;

    // Timings go to standard error alone: the run itself says the same.
    const ProgramResult timed = run_cli(temp.path(), {"--all", "--out", "rebuilt", "--timings"});
    EXPECT_EQ(timed.status, 0);
    EXPECT_EQ(timed.out, result.out);
    // The timing values vary from run to run, so only the opening "census" step and a later "scan"
    // step are looked for.
    EXPECT_TRUE(timed.err.starts_with("timings: census ")) << timed.err;
    EXPECT_NE(timed.err.find(", scan "), std::string::npos) << timed.err;
}

// --complete adds contest header lines to a rebuilt log, on the named-call path and the --all path
// alike. TName is upper-cased from the logs. CQSOP=6 is the sum of the two QSOs' points, 1 and 5.
// A Remarks section says the log was rebuilt from 2 stations' logs.
TEST(TavrinLogCli, CompletesTheLogsOfNamedCallsAndOfAll) {
    TempFolder temp;
    temp.write("Logs/ok1aa.edi",
               "TName=Cupa Tavrin\r\nPCall=OK1AA\r\nPWWLo=JN79AA\r\nPBand=144 MHz\r\n"
               "20260502;1400;OK9ZZ;1;59;001;59;001;;JN79AA;1;;N;;\r\n");
    temp.write("Logs/ok2bb.edi",
               "TName=Cupa Tavrin\r\nPCall=OK2BB\r\nPWWLo=JN79AB\r\nPBand=144 MHz\r\n"
               "20260502;1415;OK9ZZ;1;59;001;59;002;;JN79AA;5;;N;;\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {.args = {"--out", "named", "--complete", "OK9ZZ"}, .out = "named"},
        {.args = {"--all", "--complete", "--out", "all"}, .out = "all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const ProgramResult result = run_cli(temp.path(), c.args);
        EXPECT_EQ(result.status, 0);
        // Each case writes to its own folder, so the second case cannot pass on the first case's
        // file.
        const std::string log = read_file(temp.path() / c.out / "OK9ZZ.txt");
        EXPECT_NE(log.find("\r\nTName=CUPA TAVRIN\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("\r\nCQSOs=2;1\r\nCQSOP=6\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("\r\n[Remarks]\r\nRebuilt by Tavrin Log from 2 stations' logs; not "
                           "the station's own log.\r\n[QSORecords;2]\r\n"),
                  std::string::npos)
            << log;
    }
}

// A file in Logs that is no contest log is named on standard error. PA1ABC's own log, with call
// PA1ABC/P, is matched despite the suffix: the run warns of it but still rebuilds and exits with
// 0.
TEST(TavrinLogCli, WarnsOfACallThatHandedInItsOwnLogAndNamesFilesThatAreNoLog) {
    TempFolder temp;
    temp.write("Logs/dl1xyz.edi",
               "PCALL=DL1XYZ\n260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;2;;;;\n");
    temp.write("Logs/pa1abc.edi", "PCALL=PA1ABC/P\n260502;1405;DL1XYZ;1;59;004;59;001;;;2;;;;\n");
    // Four bytes that are not text.
    temp.write("Logs/photo.jpg", std::string("\xff\xd8\xff\xe0", 4));
    const ProgramResult result = run_cli(temp.path(), {"PA1ABC"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "tavrin-log-cli: " + shown("Logs/photo.jpg") +
                              ": not a contest log\n"
                              "tavrin-log-cli: warning: PA1ABC handed in its own log " +
                              shown("Logs/pa1abc.edi") + "; rebuilt all the same\n");
    EXPECT_TRUE(result.out.starts_with("PA1ABC: 1 QSO, wrote PA1ABC.txt\n"));
}

// The one-character call "n" matches the "N" field in DL1XYZ's record, so N gets one QSO and
// N.txt, with a warning on standard error.
TEST(TavrinLogCli, WarnsThatACallOfOneOrTwoCharactersMatchesFieldsThatAreNoCall) {
    TempFolder temp;
    temp.write("Logs/dl1xyz.edi",
               "PCALL=DL1XYZ\n260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;2;;N;;\n");
    const ProgramResult result = run_cli(temp.path(), {"n", "PA1ABC"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "tavrin-log-cli: warning: N is one or two characters long: reports, serials and "
              "flags written alike are taken as its QSOs\n");
    EXPECT_TRUE(result.out.starts_with("N: 1 QSO, wrote N.txt\n"));
}

// --check judges every log against rules.toml. PA1ABC's second record has the time 2599, which is
// no time, so that QSO is unreadable and not judged: 3 of 4 QSOs are credited in all. notes.txt is
// named as no log, and the run still exits with 0.
TEST(TavrinLogCli, ChecksEveryLogAndNamesWhatCannotCount) {
    TempFolder temp;
    temp.write("Logs/dl1xyz.edi",
               "PCall=DL1XYZ\r\nPWWLo=JO31AB\r\nPBand=144 MHz\r\n"
               "260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n"
               "260502;1410;ON9ZZ;1;59;002;59;007;;JO20AA;100;;N;;\r\n");
    temp.write("Logs/pa1abc.edi",
               "PCall=PA1ABC\r\nPWWLo=JO22KD\r\nPBand=144 MHz\r\n"
               "260502;1406;DL1XYZ;1;59;004;59;001;;JO31AB;215;;N;;\r\n"
               "260502;2599;ON9ZZ;1;59;005;59;003;;JO20AA;50;;N;;\r\n");
    temp.write("Logs/notes.txt", "no log at all\r\n");
    temp.write("rules.toml", "name = \"Cupa\"\nstart = 2026-05-02T14:00:00Z\n");
    const ProgramResult result =
        run_cli(temp.path(), {"--check", "--rules", "rules.toml", "--out", "checked"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "DL1XYZ 144: 2 of 2 QSOs credited\n"
              "PA1ABC 144: 1 of 2 QSOs credited (1 unreadable)\n"
              "2 logs checked: 3 of 4 QSOs credited\n");
    EXPECT_EQ(result.err,
              "tavrin-log-cli: notes.txt: not a contest log (neither a PCall= line nor a QSO "
              "line)\n"
              "tavrin-log-cli: pa1abc.edi line 5: its date or time is no date or time: not "
              "judged\n");
    const std::string table = read_file(temp.path() / "checked" / "check.csv");
    EXPECT_TRUE(table.starts_with(
        "station,band,file,line,date,time,worked,verdict,credited,points,detail\r\n"
        "DL1XYZ,144,dl1xyz.edi,4,260502,1405,PA1ABC,confirmed,yes,215,pa1abc.edi line 4\r\n"
        "DL1XYZ,144,dl1xyz.edi,5,260502,1410,ON9ZZ,no_log,yes,100,no log; logged by 1 "
        "station\r\n"))
        << table;
    // The check writes three tables and a reports folder holding a text report and an HTML page
    // for each station and band.
    EXPECT_EQ(names_in(temp.path() / "checked"),
              (std::vector<std::string>{"check.csv", "reports", "results.csv", "results.html"}));
    EXPECT_EQ(names_in(temp.path() / "checked" / "reports"),
              (std::vector<std::string>{"DL1XYZ_144.html", "DL1XYZ_144.txt", "PA1ABC_144.html",
                                        "PA1ABC_144.txt"}));
    EXPECT_TRUE(read_file(temp.path() / "checked" / "reports" / "PA1ABC_144.txt")
                    .starts_with("Check report of PA1ABC, 144 MHz\r\nCupa\r\n"));

    // A rule the file gets wrong stops the check before anything is read, and names its line.
    temp.write("wrong.toml", "name = \"Cupa\"\n\nbands = [\"144 MHz\", \"5 m\"]\n");
    const ProgramResult wrong = run_cli(temp.path(), {"--check", "--rules", "wrong.toml"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "tavrin-log-cli: wrong.toml:3: 'bands': '5 m' is no band\n");
}

// Each option counts once because the set drops repeats; an option found in only one of the two
// texts fails the test.
TEST(TavrinLogCli, HelpNamesTheOptionsTheManPageDescribes) {
    // Every "--option" each text names, once: the man page is the reference, --help its summary.
    const auto options_in = [](const std::string& text) {
        std::set<std::string> options;
        // From each "--", letters, digits and '-' are taken up to the first other character. A
        // bare "--" followed by none of these adds nothing.
        for (std::size_t at = text.find("--"); at != std::string::npos;
             at = text.find("--", at + 2)) {
            std::size_t end = at + 2;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) {
                ++end;
            }
            if (end > at + 2) {
                options.insert(text.substr(at, end - at));
            }
        }
        return options;
    };
    std::string man = read_file(fs::path(PROJECT_SOURCE_DIR) / "packaging" / "tavrin-log-cli.1");
    // Roff writes a minus as "\-".
    for (std::size_t at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at)) {
        man.erase(at, 1);
    }
    TempFolder temp;
    const ProgramResult help = run_cli(temp.path(), {"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_EQ(options_in(help.out), options_in(man));
}
