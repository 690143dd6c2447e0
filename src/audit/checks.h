#pragma once

#include <vector>

#include "audit/audit.h"

// The audit's checks, each over the whole log. The serials missing from the log come from
// coverage_of and feed busted_calls.

[[nodiscard]] Finding coverage_of(const AuditInput& input);
[[nodiscard]] std::vector<Finding> repeated_serials(const AuditInput& input);
[[nodiscard]] std::vector<Finding> out_of_order(const AuditInput& input);
[[nodiscard]] std::vector<Finding> busted_calls(const AuditInput& input,
                                                const std::vector<SerialRange>& missing);
[[nodiscard]] std::vector<Finding> other_locators(const AuditInput& input);
[[nodiscard]] std::vector<Finding> duplicate_logs(const AuditInput& input);

// The name of the file at `file` in the input's list, or "" when there is none.
[[nodiscard]] std::string file_name_of(const AuditInput& input, std::uint32_t file);

// A finding of `kind` about record `index`: its serial, the other station's time, call, file and
// line.
[[nodiscard]] Finding finding_about(const AuditInput& input, std::size_t index, FindingKind kind);
