#pragma once

#include <cstdint>
#include <string>

#include "check/check.h"
#include "check/contest_index.h"
#include "check/rules.h"

// The check's outputs, worded for the committee.

// check.csv: "station,band,file,line,date,time,worked,verdict,credited,points,detail", a row for
// every QSO of every log checked, logs in listing order, records in file order.
[[nodiscard]] std::string check_csv(const ContestIndex& index, const ContestCheck& check);

// One log's check report: its totals, each verdict counted, then every QSO that is not confirmed
// with its evidence, and what in the file could not count.
[[nodiscard]] std::string check_report(const ContestIndex& index, const ContestCheck& check,
                                       const ContestRules& rules, std::uint32_t log);

// The report's file name: CALL_BAND.txt, the call and band made safe as a file name.
[[nodiscard]] std::string check_report_name(const IndexedLog& log);

// "DL1ABC 144: 798 of 812 QSOs credited (3 wrong_serial, 2 not_in_log)".
[[nodiscard]] std::string check_summary_line(const IndexedLog& log, const LogCheck& check);

// What made a file or record unfit to count, for a person: "no PCall= line: not checked".
[[nodiscard]] std::string log_problem_text(const ContestIndex& index, const LogProblem& problem);
