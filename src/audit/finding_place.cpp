/*
 * Fills the fields every finding shares from one record and its origin, which sit at the same
 * index in the input.
 */
#include "audit/checks.h"
#include "logformat/qso_time.h"

std::string file_name_of(const AuditInput& input, std::uint32_t file) {
    // A file index past the list gives an empty name rather than reading out of range.
    return file < input.file_names.size() ? input.file_names[file] : std::string();
}

Finding finding_about(const AuditInput& input, std::size_t index, FindingKind kind) {
    namespace f = qso_field;
    const QsoRecord& record = input.records[index];
    const RecordOrigin& origin = input.origins[index];
    Finding finding;
    finding.kind = kind;
    finding.serial = serial_number(record.field(f::kSentNumber));
    finding.time = qso_time_text(record.field(f::kDate), record.field(f::kTime));
    finding.worked = record.field(f::kCall);
    finding.file = file_name_of(input, origin.file);
    finding.line = origin.line;
    return finding;
}
