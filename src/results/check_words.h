#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/rules.h"
#include "index/contest_index.h"
#include "results/log_score.h"

class RecordFields;

// The check's outputs, worded for the committee.

// check.csv's first row.
inline constexpr std::string_view kCheckCsvHeader =
    "station,band,file,line,date,time,worked,verdict,credited,points,detail\r\n";

// The verdicts in the order a report counts them: the QSOs that count first.
inline constexpr std::array kReportOrder = {
    Verdict::confirmed,           Verdict::no_log,          Verdict::wrong_serial,
    Verdict::wrong_report,        Verdict::wrong_locator,   Verdict::time_off,
    Verdict::busted_call,         Verdict::not_in_log,      Verdict::duplicate,
    Verdict::serial_does_not_fit, Verdict::outside_contest, Verdict::unreadable,
};

// How many QSOs of a log got each verdict, by Verdict's value.
using VerdictCounts = std::array<std::size_t, kVerdictKinds>;
[[nodiscard]] VerdictCounts count_verdicts(const LogVerdicts& verdicts);

// Where a worker of the check's words reads the lines they quote: the log it words, and the
// others' whose records are evidence.
struct CheckLines {
    ContestLines own;
    ContestLines others;

    explicit CheckLines(const ContestIndex& index) : own(index), others(index) {}
};

// What the words of a check need: the contest, its check, and each file's name as written.
class CheckWords {
public:
    CheckWords(const ContestIndex& index, const ContestCheck& check, const ContestRules& rules);

    // Appends the rows of log `log` (an index into the check's logs) to check.csv's text.
    void append_rows(std::string& csv, std::size_t log, const LogVerdicts& verdicts,
                     CheckLines& lines) const;

    // The log's check report: its totals, each verdict counted, its claimed and checked score,
    // what in the file could not count, then every QSO that is not confirmed with its evidence.
    [[nodiscard]] std::string report(std::size_t log, const LogVerdicts& verdicts,
                                     const LogScore& score, CheckLines& lines) const;

    // The report's file name without its extension: CALL_BAND, the call and band made safe as a
    // file name.
    [[nodiscard]] std::string report_stem(std::size_t log) const;

    // Each file's name, UTF-8, by ContestIndex::files.
    [[nodiscard]] const std::vector<std::string>& file_names() const { return file_names_; }

    // problem_text with the folder's file names.
    [[nodiscard]] std::string problem_text(const LogProblem& problem) const;

private:
    void append_detail(std::string& text, const CheckedLog& log, const RecordFields& fields,
                       const QsoVerdict& v, bool whole_evidence, CheckLines& lines) const;
    void append_evidence(std::string& text, const QsoVerdict& v, bool with_line,
                         CheckLines& lines) const;
    // Field `index` of the verdict's evidence, trimmed, kept in `kept`.
    std::string_view evidence_field(const QsoVerdict& v, std::size_t index, std::string& kept,
                                    CheckLines& lines) const;

    const ContestIndex& index_;
    const ContestCheck& check_;
    const ContestRules& rules_;
    std::vector<std::string> file_names_;      // by file: its name, UTF-8
    std::vector<std::string> csv_file_names_;  // by file: its name as a CSV field
};

// What made a file or record unfit to count, for a person, its file named as `file_names` (by
// ContestIndex::files) has it: "a.edi: no PCall= line, so whose log it is is unknown: not checked".
[[nodiscard]] std::string problem_text(const LogProblem& problem,
                                       std::span<const std::string> file_names);
