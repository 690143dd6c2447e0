#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/rules.h"
#include "index/contest_index.h"

class RecordFields;

// The check's outputs, worded for the committee.

// check.csv's first row.
inline constexpr std::string_view kCheckCsvHeader =
    "station,band,file,line,date,time,worked,verdict,credited,points,detail\r\n";

// How many QSOs of a log got each verdict, by Verdict's value.
using VerdictCounts = std::array<std::size_t, kVerdictKinds>;
[[nodiscard]] VerdictCounts count_verdicts(const LogVerdicts& verdicts);

// What the words of a check need: the contest, its check, and each file's name as written.
class CheckWords {
public:
    CheckWords(const ContestIndex& index, const ContestCheck& check, const ContestRules& rules);

    // Appends the rows of log `log` (an index into the check's logs) to check.csv's text.
    void append_rows(std::string& csv, std::size_t log, const LogVerdicts& verdicts) const;

    // The log's check report: its totals, each verdict counted, what in the file could not count,
    // then every QSO that is not confirmed with its evidence.
    [[nodiscard]] std::string report(std::size_t log, const LogVerdicts& verdicts) const;

    // The report's file name: CALL_BAND.txt, the call and band made safe as a file name.
    [[nodiscard]] std::string report_name(std::size_t log) const;

    // "DL1ABC 144: 798 of 812 QSOs credited (3 wrong_serial, 2 not_in_log)".
    [[nodiscard]] std::string summary_line(std::size_t log, const LogVerdicts& verdicts) const;

    // What made a file or record unfit to count, for a person: "no PCall= line: not checked".
    [[nodiscard]] std::string problem_text(const LogProblem& problem) const;

private:
    void append_detail(std::string& text, const CheckedLog& log, const RecordFields& fields,
                       const QsoVerdict& v, bool whole_evidence) const;
    void append_evidence(std::string& text, const QsoVerdict& v, bool with_line) const;
    // Field `index` of the verdict's evidence, trimmed, kept in `kept`.
    std::string_view evidence_field(const QsoVerdict& v, std::size_t index,
                                    std::string& kept) const;

    const ContestIndex& index_;
    const ContestCheck& check_;
    const ContestRules& rules_;
    std::vector<std::string> file_names_;  // by file: its name, UTF-8
};
