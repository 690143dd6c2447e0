/*
 * Drives the rebuild and check library calls directly against file-system faults and hostile
 * input. The faults include entries that are no regular file, logs or output folders that are
 * absent or are files, entries swapped after listing, and write failures injected at each step.
 * The hostile input is NUL and high bytes, records run on for hundreds of megabytes, and a hundred
 * thousand empty files. The Faults fixture owns a TempFolder and wraps run_rebuild for call
 * PA1ABC, with Logs and the output in that folder, recording every progress percent. TearDown
 * clears the injected write fault, so a test that stops early cannot leave it set for the next
 * one. Results are checked through the unreadable, unwritten, written and qso_count fields.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "files/write_faults.h"
#include "rebuild/run.h"
#include "results/check_folder.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// One DL1XYZ log with one QSO with PA1ABC, dated with a four-digit year.
constexpr std::string_view kOneQso =
    "PCALL=DL1XYZ\r\n"
    "PWWLO=JO31AB\r\n"
    "20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n";
// That QSO as PA1ABC's rebuilt log holds it. 20260502 becomes 260502, the worked call becomes
// DL1XYZ, the serials 001 and 004 trade places, and the locator JO22KD gives way to DL1XYZ's PWWLO
// JO31AB.
constexpr std::string_view kOneQsoRebuilt =
    "260502;1405;DL1XYZ;1;59;004;59;001;;JO31AB;215;;N;;\r\n";
// Placed at the output paths before a failing write, to show the write leaves them as they were.
constexpr std::string_view kEarlierLog = "the earlier rebuilt log, kept byte for byte\r\n";

std::string reason_for(int error) {
    return std::generic_category().message(error);
}

// The text expected for FIFOs, sockets, folders and links to devices.
std::string not_regular_reason() {
    return make_error_code(FileError::not_regular_file).message();
}

#ifndef _WIN32
// A Unix socket bound at `path`; the caller closes the descriptor.
int bind_socket(const fs::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The value-initialised address leaves the last byte of sun_path zero, so the copied path
    // stays terminated; a longer path would be cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // EXPECT rather than ASSERT, because gtest's ASSERT can only be used in a function returning
    // void.
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return descriptor;
}
#endif

class Faults : public ::testing::Test {
protected:
    void TearDown() override { set_write_fault({}); }

    // Each percent is stored before the caller's callback runs, so inside that callback
    // progress_.size() already counts the current call.
    RunOutcome run(const std::function<void(double)>& on_progress = {}) {
        return run_rebuild("PA1ABC",
                           [&](double percent) {
                               progress_.push_back(percent);
                               if (on_progress) {
                                   on_progress(percent);
                               }
                           },
                           {.logs_folder = logs(), .output_folder = temp_.path()});
    }
    fs::path logs() const { return temp_.path() / "Logs"; }
    // The output folder is the temp folder itself, so the rebuilt log lands beside Logs.
    fs::path output() const { return temp_.path() / "PA1ABC.txt"; }

    TempFolder temp_;
    std::vector<double> progress_;
};

}  // namespace

TEST_F(Faults, NamesEachEntryThatIsNoReadableFileAndReadsTheRest) {
#ifdef _WIN32
    GTEST_SKIP() << "needs FIFOs, Unix sockets and symbolic links: Windows has no FIFOs, and this "
                    "standard library makes no links there. UnreadableEntry's file held open "
                    "without sharing is the unreadable file on Windows.";
#else
    temp_.write("Logs/good.edi", kOneQso);
    temp_.write("Logs/folder.edi/inner.edi", kOneQso);
    fs::create_directory_symlink(logs() / "folder.edi", logs() / "folder-link.edi");
    fs::create_symlink(temp_.path() / "nowhere", logs() / "broken.edi");
    fs::create_symlink(logs() / "loop-a.edi", logs() / "loop-b.edi");
    fs::create_symlink(logs() / "loop-b.edi", logs() / "loop-a.edi");
    fs::create_symlink("/dev/zero", logs() / "zero.edi");  // endless, were it ever read
    ASSERT_EQ(::mkfifo((logs() / "fifo.edi").c_str(), 0600), 0);
    // The socket stays bound through the run and is closed only afterwards.
    const int socket = bind_socket(logs() / "socket.edi");

    const RunOutcome outcome = run();
    ::close(socket);

    const std::string not_regular = not_regular_reason();
    const std::map<std::string, std::string> want = {
        {"broken.edi", reason_for(ENOENT)}, {"fifo.edi", not_regular},
        {"loop-a.edi", reason_for(ELOOP)},  {"loop-b.edi", reason_for(ELOOP)},
        {"socket.edi", not_regular},        {"zero.edi", not_regular},
    };
    std::map<std::string, std::string> got;
    for (const FileProblem& problem : outcome.unreadable) {
        got[problem.path.filename().string()] = problem.error.message();
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(outcome.qso_count, 1U);
    EXPECT_EQ(outcome.written, (std::vector<fs::path>{output()}));
    ASSERT_EQ(progress_.size(), 7U);  // folders are not logs and take no share
    EXPECT_NEAR(progress_.back(), 100.0, 1e-9);

    // The committee's check meets the same folder alike: each entry named, the good log checked.
    const fs::path checked = temp_.path() / "checked";
    fs::create_directory(checked);
    // The check with empty rules meets the same folder and must name the same entries.
    const CheckFolderOutcome check =
        check_folder({.logs_folder = logs(), .output_folder = checked, .rules = {}}, {});
    got.clear();
    for (const FileProblem& problem : check.unreadable) {
        got[problem.path.filename().string()] = problem.error.message();
    }
    EXPECT_EQ(got, want);
    ASSERT_EQ(check.logs.size(), 1U);
    EXPECT_EQ(check.logs[0].qsos, 1U);
    // check.csv, results.csv, results.html and the good log's report as text and as a page.
    EXPECT_EQ(check.written.size(), 5U);
#endif
}

// The logs path is a plain file, absent, or an empty folder. The first two give one unreadable
// entry naming the logs path itself, while the empty folder is quiet. In all three cases no QSO,
// no progress step and no output file follow.
TEST_F(Faults, LogsFolderThatIsAFileOrMissingIsNamedAndAnEmptyOneIsQuiet) {
    struct Case {
        std::string_view name;
        std::function<void(const fs::path&)> make;
        std::size_t unreadable;
    };
    const Case cases[] = {
        {.name = "plain file",
         .make = [](const fs::path& p) { std::ofstream(p) << kOneQso; },
         .unreadable = 1},
        {.name = "missing", .make = [](const fs::path&) {}, .unreadable = 1},
        {.name = "empty folder",
         .make = [](const fs::path& p) { fs::create_directory(p); },
         .unreadable = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The error_code form keeps the first case's absent folder from throwing.
        fs::remove_all(logs(), ignored);
        progress_.clear();
        c.make(logs());
        const RunOutcome outcome = run();
        EXPECT_EQ(outcome.qso_count, 0U);
        ASSERT_EQ(outcome.unreadable.size(), c.unreadable);
        if (c.unreadable > 0) {
            EXPECT_EQ(outcome.unreadable[0].path, logs());
        }
        EXPECT_TRUE(progress_.empty());
        EXPECT_FALSE(fs::exists(output()));

        // A check of a folder it cannot list keeps the last results it wrote.
        const fs::path checked = temp_.path() / "checked";
        fs::create_directories(checked);
        std::ofstream(checked / "results.csv") << "earlier";
        const CheckFolderOutcome check =
            check_folder({.logs_folder = logs(), .output_folder = checked, .rules = {}}, {});
        EXPECT_EQ(check.unreadable.size(), c.unreadable);
        // When the folder cannot be listed, nothing is written and the earlier results.csv
        // survives. An empty folder gives three files, since there is no log to report on.
        EXPECT_EQ(check.written.size(), c.unreadable > 0 ? 0U : 3U);
        EXPECT_EQ(read_file(checked / "results.csv") == "earlier", c.unreadable > 0);
    }
}

// A FIFO with no writer would block a plain open for reading, so the test finishing at all shows
// it was not waited on.
TEST_F(Faults, AnEntryChangedAfterListingIsNamedAndNeverWaitedOn) {
    struct Case {
        std::string_view name;
        std::function<void(const fs::path&)> replace;
        std::string reason;
    };
    const Case cases[] = {
        {.name = "removed", .replace = [](const fs::path&) {}, .reason = reason_for(ENOENT)},
#ifndef _WIN32  // Windows has no FIFOs
        {.name = "FIFO",
         .replace = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         .reason = not_regular_reason()},
#endif
        {.name = "folder",
         .replace = [](const fs::path& p) { fs::create_directory(p); },
         .reason = not_regular_reason()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_.clear();
        temp_.write("Logs/a.edi", kOneQso);
        temp_.write("Logs/b.edi", kOneQso);
        // After the first file, whichever it was, both are swapped; only the second notices.
        const RunOutcome outcome = run([&](double) {
            // After the first percent, progress_ holds 1 entry and both files are swapped; from
            // the second percent on, the callback returns at once.
            if (progress_.size() > 1) {
                return;
            }
            // Both files are swapped because the listing order is not fixed; the file already read
            // keeps its QSO, so qso_count is 1.
            for (const char* name : {"a.edi", "b.edi"}) {
                fs::remove(logs() / name);
                c.replace(logs() / name);
            }
        });
        EXPECT_EQ(outcome.qso_count, 1U);
        ASSERT_EQ(outcome.unreadable.size(), 1U);
        EXPECT_EQ(outcome.unreadable[0].error.message(), c.reason);
        EXPECT_EQ(progress_.size(), 2U);
        // Cleared so the next case writes regular files again rather than over a FIFO or folder.
        fs::remove_all(logs());
    }
}

// Each case injects one errno at one write step, from create to rename. The earlier log must keep
// its bytes, no extra file may stay in the folder, and unwritten must name the output path with
// that error. Both the single-call run and the two-call batch are checked. Clearing the fault at
// the end must let the same run succeed.
TEST_F(Faults, AFailedWriteKeepsTheEarlierLogAndLeavesNoTemporaryFile) {
    struct Case {
        std::string_view name;
        WriteFault fault;
    };
    const Case cases[] = {
        {.name = "folder not writable", .fault = {.step = WriteStep::create, .error = EROFS}},
        {.name = "disc full while writing", .fault = {.step = WriteStep::write, .error = ENOSPC}},
        {.name = "the disc fails to keep it", .fault = {.step = WriteStep::sync, .error = EIO}},
        {.name = "close fails", .fault = {.step = WriteStep::close, .error = EIO}},
        {.name = "rename fails", .fault = {.step = WriteStep::rename, .error = EXDEV}},
    };
    temp_.write("Logs/a.edi", kOneQso);
    // Gives PA2DEF a QSO too, so the batch has two logs to write.
    temp_.write("Logs/b.edi",
                "PCALL=DL2XYZ\r\n20260502;1410;PA2DEF;1;59;002;59;007;;JO22KD;215;;N;;\r\n");
    temp_.write("PA1ABC.txt", kEarlierLog);
    temp_.write("PA2DEF.txt", kEarlierLog);
    const std::vector<std::string> untouched = {"Logs", "PA1ABC.txt", "PA2DEF.txt"};
    // Several calls' logs go on the disc together, one call's alone: both ways fail cleanly.
    const MissingCall both[] = {normalize_missing_call("PA1ABC"), normalize_missing_call("PA2DEF")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is set for the whole process; TearDown clears it again if an ASSERT ends the
        // test early.
        set_write_fault(c.fault);
        const RunOutcome outcome = run();
        EXPECT_EQ(outcome.qso_count, 1U);
        EXPECT_TRUE(outcome.written.empty());
        EXPECT_EQ(outcome.unwritten,
                  (std::vector<FileProblem>{
                      {.path = output(), .error = {c.fault.error, std::generic_category()}}}));
        EXPECT_EQ(read_file(output()), kEarlierLog);
        EXPECT_EQ(names_in(temp_.path()), untouched);

        const CallsOutcome batch =
            rebuild_calls(both, {}, {.logs_folder = logs(), .output_folder = temp_.path()});
        for (const RunOutcome& call : batch.calls) {
            EXPECT_TRUE(call.written.empty());
            ASSERT_EQ(call.unwritten.size(), 1U);
            EXPECT_EQ(call.unwritten[0].error.message(), reason_for(c.fault.error));
            EXPECT_EQ(read_file(call.unwritten[0].path), kEarlierLog);
        }
        EXPECT_EQ(names_in(temp_.path()), untouched);
    }
    set_write_fault({});
    EXPECT_TRUE(run().ok());
    EXPECT_TRUE(read_file(output()).ends_with(kOneQsoRebuilt));
}

// The QSO is still found, but the write is reported with the platform's errno, and nothing new
// appears in the temp folder.
TEST_F(Faults, AnOutputFolderThatIsAFileOrMissingIsReported) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("plain-file", "");
#ifdef _WIN32
    constexpr int kUnderPlainFile = ENOENT;  // Windows reports a file in the way as a missing path
#else
    constexpr int kUnderPlainFile = ENOTDIR;
#endif
    for (const auto& [folder, error] :
         {std::pair{"plain-file", kUnderPlainFile}, {"missing", ENOENT}}) {
        SCOPED_TRACE(folder);
        const RunOutcome outcome = run_rebuild(
            "PA1ABC", {}, {.logs_folder = logs(), .output_folder = temp_.path() / folder});
        EXPECT_EQ(outcome.qso_count, 1U);
        ASSERT_EQ(outcome.unwritten.size(), 1U);
        EXPECT_EQ(outcome.unwritten[0].error.message(), reason_for(error));
    }
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "plain-file"}));
}

TEST_F(Faults, HostileBytesFindNothingOrPassThroughUnchanged) {
    using namespace std::string_literals;
    std::string high_bytes;
    // The 128 byte values from 0x80 to 0xFF, once each.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        high_bytes += static_cast<char>(byte);
    }
    struct Case {
        std::string_view name;
        std::string log;
        std::string record;  // the rebuilt record line, empty when nothing is to be found
    };
    // 64 KiB of NULs, the high bytes three times over, or 100,000 CRs find nothing and raise no
    // error. CR alone still ends a line. In the last case, "pa1abc" matches in spite of its case,
    // DL1's ASCII letters are upper-cased while \xe9 and NUL stay, and the serials "0\0\xff" and
    // "004" trade places. The locator is left blank because that log has no PWWLO. The s suffix
    // keeps the embedded NULs from ending the literals early.
    const Case cases[] = {
        {.name = "NUL bytes", .log = std::string(1 << 16, '\0'), .record = ""},
        {.name = "bytes 0x80 to 0xFF", .log = high_bytes + high_bytes + high_bytes, .record = ""},
        {.name = "only CRs", .log = std::string(100000, '\r'), .record = ""},
        {.name = "CR-only log",
         .log =
             "PCALL=DL1XYZ\rPWWLO=JO31AB\r20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r",
         .record = std::string(kOneQsoRebuilt)},
        {.name = "NUL and high bytes in a record",
         .log =
             "PCALL=dl1\xe9\0\n20260502;1405;pa1abc;1;59;0\0\xff;59;004;;JO22KD;\x80\x81;;N;;\n"s,
         .record = "260502;1405;DL1\xe9\0;1;59;004;59;0\0\xff;;;\x80\x81;;N;;\r\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Removed so a case that finds nothing cannot pass on the previous case's file.
        fs::remove(output(), ignored);
        temp_.write("Logs/hostile.edi", c.log);
        const RunOutcome outcome = run();
        EXPECT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.qso_count, c.record.empty() ? 0U : 1U);
        EXPECT_EQ(fs::exists(output()), !c.record.empty());
        if (!c.record.empty()) {
            EXPECT_TRUE(read_file(output()).ends_with("[QSORecords;1]\r\n" + c.record));
        }
    }
}

TEST_F(Faults, AMatchingRecordIsFoundHoweverFarItRunsOn) {
    struct Case {
        std::string_view name;
        char filler;  // what follows the record's last field, `count` times
        std::size_t count;
        std::string_view end;
    };
    // 200U << 20 is 209,715,200 bytes. The filler runs on from the record's empty last field with
    // no line end, or as many further separators. The rebuilt record must still be exactly
    // kOneQsoRebuilt, so nothing of the filler is carried into it.
    const Case cases[] = {
        {.name = "200 MB, no line end", .filler = 'D', .count = 200U << 20, .end = ""},
        {.name = "200 MB of separators", .filler = ';', .count = 200U << 20, .end = ""},
        {.name = "100,000 fields", .filler = ';', .count = 100000, .end = "\r\n"},
    };
    // The record without its CRLF, so the filler continues its last field.
    const std::string_view record = kOneQso.substr(0, kOneQso.size() - 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_.write("Logs/long.edi", std::string(record).append(c.count, c.filler).append(c.end));
        const RunOutcome outcome = run();
        EXPECT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.qso_count, 1U);
        EXPECT_TRUE(
            read_file(output()).ends_with("[QSORecords;1]\r\n" + std::string(kOneQsoRebuilt)));
    }
}

TEST_F(Faults, OneHundredThousandEmptyFilesAreEachReadAndClosed) {
    temp_.write("Logs/a.edi", kOneQso);
    constexpr int kFiles = 100000;
    for (int i = 0; i < kFiles; ++i) {
        std::ofstream(logs() / ("empty-" + std::to_string(i) + ".edi"));
    }
    const RunOutcome outcome = run();
    EXPECT_TRUE(outcome.ok());  // a file left open each time would run out of descriptors
    EXPECT_EQ(outcome.qso_count, 1U);
    // 100,001 steps, one for each empty file and one for a.edi.
    EXPECT_EQ(progress_.size(), kFiles + 1U);
    EXPECT_NEAR(progress_.back(), 100.0, 1e-6);
}
