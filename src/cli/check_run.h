#pragma once

#include "cli/command_line.h"

// --check: reads the contest once, checks every QSO of every log, and writes check.csv and one
// check report per log (reports/CALL_BAND.txt) into the output folder, with a line per log on
// standard output. Returns the exit status: 0 when every file was read and every output written.
[[nodiscard]] int run_check(const CommandLine& command);
